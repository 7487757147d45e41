/*
 * Writes a ServiceFile as lines of text and reads such text back. ServiceFileLines lays the fields
 * out in a fixed order and ServiceFileText joins them into bytes; ParseServiceFile splits bytes
 * into lines, which ReadServiceFile takes in the same order through one ServiceFileReader. Fields
 * have no labels and are known by line and position alone, so a change to the order or count on
 * one side needs the same change on the other. The reader's line number also serves to report
 * where reading failed.
 */
#include "maintenance_common/service_file.h"

#include <QStringList>
#include <algorithm>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace {

// Used for both directions: writing indexes it by value, reading searches it for the digit.
// Lower-case digits are not found and make a picture row fail.
const QString HexDigits = QStringLiteral("0123456789ABCDEF");

// A list of fields written as they stand after ServiceFileField.
template <std::size_t N>
QString TextFields(const std::array<QString, N>& texts)
{
    QStringList fields;
    for (const QString& text : texts) fields << ServiceFileField(text);
    return fields.join(QLatin1Char(','));
}

template <typename Number, std::size_t N>
QString NumberFields(const std::array<Number, N>& numbers)
{
    QStringList fields;
    for (Number number : numbers) fields << QString::number(number);
    return fields.join(QLatin1Char(','));
}

QString PictureRowText(const std::array<std::uint8_t, ServicePictureWidth>& row)
{
    // Two digits per pixel, high half first: 63 becomes "3F". The row has no separators.
    QString text;
    text.reserve(2 * ServicePictureWidth);
    for (std::uint8_t pixel : row) {
        text += HexDigits[pixel >> 4];
        text += HexDigits[pixel & 0x0F];
    }
    return text;
}

// The order is that of the box line in the file; ReadLaterLines takes the eight numbers apart in
// the same order.
std::array<std::int16_t, 8> BoxValues(const ServiceFile& file)
{
    return {file.symbolBox.Left, file.symbolBox.Right, file.symbolBox.Top, file.symbolBox.Bottom,
            file.suitBox.Left,   file.suitBox.Right,   file.suitBox.Top,   file.suitBox.Bottom};
}

QStringList ServiceFileLines(const ServiceFile& file)
{
    QStringList lines;
    // Only line ends are replaced here. Commas may stay, because the title is read back as a whole
    // line and not split.
    QString title = file.title;
    title.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    lines << title;
    lines << TextFields(file.identity);
    // The numbers come first, so the reader finds the sensor texts from field 8 on.
    lines << NumberFields(file.outputs) + QLatin1Char(',') + TextFields(file.sensors);
    lines << TextFields(file.motorsAndPhotos);
    // Nine fields: three texts, the card index as field 3, the flags from field 4, then two texts
    // as fields 7 and 8.
    lines << TextFields(std::array<QString, 3>{file.national, file.cardType, file.cardFont}) + QLatin1Char(',') +
                 QString::number(file.cardIndex) + QLatin1Char(',') + NumberFields(file.flags) + QLatin1Char(',') +
                 TextFields(std::array<QString, 2>{file.paramId, file.recoOption});
    for (const IndexWindowValues& window : file.windows) lines << NumberFields(window);
    lines << TextFields(file.thresholds);
    for (const auto& row : file.grey) lines << PictureRowText(row);
    // The reader steps over one line after each picture, so this empty line must stay.
    lines << QString();
    for (const auto& row : file.classes) lines << PictureRowText(row);
    lines << QString();
    lines << TextFields(file.recognition);
    for (const auto& page : file.counters) lines << TextFields(page);
    for (const auto& tests : file.tests) lines << TextFields(tests);
    const QString later[] = {
        TextFields(std::array<QString, 3>{file.focus, file.bootVersion, file.fpgaVersion}) + QLatin1Char(',') +
            QString::number(file.photoBits),
        TextFields(file.values),
        NumberFields(BoxValues(file)),
        TextFields(file.video),
    };
    // With laterLines at 2 only the focus and values lines are written. The empty line after them
    // tells the reader that no more follow; a later line itself is never empty, as it has its
    // commas even when all its texts are empty.
    for (int i = 0; i < file.laterLines && i < 4; ++i) lines << later[i];
    lines << QString();
    return lines;
}

// Lines of single-byte text; CR LF, a bare LF and a bare CR each end a line,
// and text after the last line end is a line of its own.
std::vector<QString> SplitLines(const QByteArray& bytes)
{
    std::vector<QString> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') continue;
        lines.push_back(QString::fromLatin1(bytes.mid(start, i - start)));
        // Steps over the LF of a CR LF pair, which would otherwise count as an empty line and
        // shift each line number after it.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < bytes.size()) lines.push_back(QString::fromLatin1(bytes.mid(start)));
    return lines;
}

// Takes an optional minus and one to six digits and nothing else, so "", "-", "+5" and " 5" are
// refused. Six digits cover the 16-bit range and cannot overflow the conversion to int.
std::optional<int> WholeNumber(const QString& text, int minimum, int maximum)
{
    const qsizetype digitsFrom = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    const qsizetype digits = text.size() - digitsFrom;
    if (digits < 1 || digits > 6) return std::nullopt;
    for (qsizetype i = digitsFrom; i < text.size(); ++i)
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9')) return std::nullopt;
    const int value = text.toInt();
    if (value < minimum || value > maximum) return std::nullopt;
    return value;
}

constexpr int Int16Min = std::numeric_limits<std::int16_t>::min();
constexpr int Int16Max = std::numeric_limits<std::int16_t>::max();
constexpr int CheckBoxMax = 2;  // unticked, ticked, greyed

// Walks the lines in order; every step names the line it reads, so a failure
// is reported at that line.
class ServiceFileReader {
public:
    explicit ServiceFileReader(const QByteArray& bytes) : lines_(SplitLines(bytes)) {}

    int lineNumber() const { return lineNumber_; }

    // Moves to the next line; false when the file has ended before it.
    bool next(QString& line)
    {
        // Counted even when no line is left: after a file of 10 lines the number becomes 11, by
        // which ParseServiceFile tells an ended file from an unreadable line.
        ++lineNumber_;
        if (static_cast<std::size_t>(lineNumber_) > lines_.size()) return false;
        line = lines_[static_cast<std::size_t>(lineNumber_ - 1)];
        return true;
    }

    // The next line split into `count` fields: fields the line lacks are
    // empty, fields past them are not read.
    bool nextFields(qsizetype count, QStringList& fields)
    {
        QString line;
        if (!next(line)) return false;
        fields = line.split(QLatin1Char(','));
        // "a,b" with a count of 4 becomes "a", "b" and two empty fields, so the callers can index
        // up to the count. A missing text thus reads as empty, while a missing number is refused
        // by WholeNumber.
        fields.resize(count);
        return true;
    }

private:
    std::vector<QString> lines_;
    int lineNumber_ = 0;
};

template <std::size_t N>
void TakeTexts(const QStringList& fields, qsizetype from, std::array<QString, N>& texts)
{
    for (std::size_t i = 0; i < N; ++i) texts[i] = fields[from + static_cast<qsizetype>(i)];
}

// The limits must fit Number, as the cast does not check. On failure the numbers before the bad
// one have already been stored.
template <typename Number, std::size_t N>
bool TakeNumbers(const QStringList& fields, qsizetype from, int minimum, int maximum, std::array<Number, N>& numbers)
{
    for (std::size_t i = 0; i < N; ++i) {
        const auto value = WholeNumber(fields[from + static_cast<qsizetype>(i)], minimum, maximum);
        if (!value) return false;
        numbers[i] = static_cast<Number>(*value);
    }
    return true;
}

// A row shorter than its 256 digits reads 0 for each missing digit; digits
// past them are not read.
bool TakePictureRow(const QString& line, std::array<std::uint8_t, ServicePictureWidth>& row)
{
    // Gives -1 for a character that is no digit, which refuses the row, and 0 past the end of the
    // line.
    const auto digit = [&line](qsizetype at) { return at < line.size() ? HexDigits.indexOf(line[at]) : 0; };
    for (int x = 0; x < ServicePictureWidth; ++x) {
        const qsizetype high = digit(2 * x);
        const qsizetype low = digit(2 * x + 1);
        if (high < 0 || low < 0) return false;
        row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return true;
}

bool ReadPicture(ServiceFileReader& reader, ServicePicture& picture)
{
    QString line;
    for (auto& row : picture)
        if (!reader.next(line) || !TakePictureRow(line, row)) return false;
    return true;
}

bool ReadLaterLines(ServiceFileReader& reader, ServiceFile& file)
{
    QStringList fields;
    // Fields in each later line, in the order in which they are written.
    const qsizetype counts[] = {4, 9, 8, 3};
    // The member itself is the loop counter. It goes up only after a line has been taken, so on
    // failure it holds the number of later lines read whole.
    for (file.laterLines = 0; file.laterLines < 4; ++file.laterLines) {
        QString line;
        // A file that ends here has neither a further later line nor the closing empty line, and
        // is reported as ended too early.
        if (!reader.next(line)) return false;
        if (line.isEmpty()) return true;
        fields = line.split(QLatin1Char(','));
        fields.resize(counts[file.laterLines]);
        switch (file.laterLines) {
        case 0: {
            file.focus = fields[0];
            file.bootVersion = fields[1];
            file.fpgaVersion = fields[2];
            const auto bits = WholeNumber(fields[3], 0, 255);
            if (!bits) return false;
            file.photoBits = static_cast<std::uint8_t>(*bits);
            break;
        }
        case 1: TakeTexts(fields, 0, file.values); break;
        case 2: {
            std::array<std::int16_t, 8> boxes{};
            if (!TakeNumbers(fields, 0, Int16Min, Int16Max, boxes)) return false;
            file.symbolBox = {boxes[0], boxes[1], boxes[2], boxes[3]};
            file.suitBox = {boxes[4], boxes[5], boxes[6], boxes[7]};
            break;
        }
        default: TakeTexts(fields, 0, file.video); break;
        }
    }
    return true;
}

bool ReadServiceFile(ServiceFileReader& reader, ServiceFile& file)
{
    QStringList fields;
    QString line;
    if (!reader.next(line) || line.size() < 13) return false;
    file.title = line;
    if (!reader.nextFields(10, fields)) return false;
    TakeTexts(fields, 0, file.identity);
    if (!reader.nextFields(15, fields) || !TakeNumbers(fields, 0, 0, CheckBoxMax, file.outputs)) return false;
    TakeTexts(fields, 8, file.sensors);
    if (!reader.nextFields(9, fields)) return false;
    TakeTexts(fields, 0, file.motorsAndPhotos);

    if (!reader.nextFields(9, fields)) return false;
    file.national = fields[0];
    file.cardType = fields[1];
    file.cardFont = fields[2];
    const auto cardIndex = WholeNumber(fields[3], Int16Min, Int16Max);
    // The card index is checked together with the flags before it is stored, as both stand on the
    // same line.
    if (!cardIndex || !TakeNumbers(fields, 4, 0, CheckBoxMax, file.flags)) return false;
    file.cardIndex = static_cast<std::int16_t>(*cardIndex);
    file.paramId = fields[7];
    file.recoOption = fields[8];
    for (IndexWindowValues& window : file.windows)
        if (!reader.nextFields(12, fields) || !TakeNumbers(fields, 0, Int16Min, Int16Max, window)) return false;
    if (!reader.nextFields(4, fields)) return false;
    TakeTexts(fields, 0, file.thresholds);

    // The line after the picture must exist, but what it holds is not checked.
    if (!ReadPicture(reader, file.grey) || !reader.next(line)) return false;
    if (!ReadPicture(reader, file.classes) || !reader.next(line)) return false;

    if (!reader.nextFields(9, fields)) return false;
    TakeTexts(fields, 0, file.recognition);
    for (auto& page : file.counters) {
        if (!reader.nextFields(32, fields)) return false;
        TakeTexts(fields, 0, page);
    }
    for (auto& tests : file.tests) {
        if (!reader.nextFields(32, fields)) return false;
        TakeTexts(fields, 0, tests);
    }
    return ReadLaterLines(reader, file);
}

}  // namespace

// Serial 1001, 4 March 2026, number 2 and not complete give
// "Service_file_1001_2026_3_4__2_incomplete.txt"; month and day get no leading zero.
QString ServiceFileName(const QString& serial, const QDate& date, int number, bool complete)
{
    return QStringLiteral("Service_file_%1_%2_%3_%4__%5%6.txt")
        .arg(serial)
        .arg(date.year())
        .arg(date.month())
        .arg(date.day())
        .arg(number)
        .arg(complete ? QString() : QStringLiteral("_incomplete"));
}

// Keeps a text from adding fields or lines of its own. The change is not undone on reading: "1,5"
// comes back as "1;5", and a CR LF as two spaces.
QString ServiceFileField(const QString& text)
{
    QString field = text;
    field.replace(QLatin1Char(','), QLatin1Char(';'));
    field.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return field;
}

QByteArray ServiceFileText(const ServiceFile& file, int lineCount)
{
    const QStringList lines = ServiceFileLines(file);
    QByteArray text;
    // Stops after lineCount lines, so a smaller count gives the beginning of the file; a count
    // above the number of lines gives all of it.
    for (qsizetype i = 0; i < lines.size() && i < lineCount; ++i) text += lines[i].toLatin1() + "\r\n";
    return text;
}

// Returns 0 when the text was read, otherwise the number of the line at fault, counted from 1.
// After a failure the file keeps what was read before it, and linesRead tells how far that goes.
int ParseServiceFile(const QByteArray& bytes, ServiceFile& file)
{
    ServiceFileReader reader(bytes);
    // Starts from empty values, so nothing of an earlier file remains when reading stops early.
    file = ServiceFile{};
    file.linesRead = ServiceFileLine::Count;
    if (!ReadServiceFile(reader, file)) {
        file.linesRead = reader.lineNumber() - 1;
        file.cutShort = reader.lineNumber() > static_cast<int>(SplitLines(bytes).size());
        return reader.lineNumber();
    }
    // Every line is written with its line end, so a last line without one was
    // cut off, perhaps inside its last value.
    if (!bytes.isEmpty() && !bytes.endsWith('\r') && !bytes.endsWith('\n')) {
        const int cut = static_cast<int>(SplitLines(bytes).size());
        file.linesRead = cut - 1;
        file.cutShort = true;
        // The cut line may already have been counted as a later line. Taking off the number of the
        // focus line leaves the later lines before the cut: a cut two lines after it leaves 2.
        file.laterLines = std::min(file.laterLines, cut - ServiceFileLine::Focus);
        return cut;
    }
    return 0;
}
