/*
 * Turns firmware files picked by the operator into the factory's output files, with the
 * conversions kept apart from dialogs and disk access. Each Run...Tool procedure reads its input
 * whole, checks or converts it in memory and writes only when everything before has succeeded. An
 * empty path means a cancelled dialog and ends the procedure silently; the read and write helpers
 * show their own failure box, so callers just return on false. TiTxtToIntelHex shows nothing and
 * hands its message back for RunTxtHexTool to show with the dump's path.
 */
#include "service/firmware_image_tools.h"

#include "core/file_failure.h"
#include "platform/prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cctype>

namespace {

const QString ToolTitle = QStringLiteral("Quorvel");
const QByteArray CrLf = QByteArrayLiteral("\r\n");
constexpr int ElementsPerLine = 16;

QByteArray HexByteText(std::uint8_t value) { return QByteArray::number(value, 16).toUpper().rightJustified(2, '0'); }

// Lowest byte first, whatever the processor's own byte order: 54981 is D6C5 in hexadecimal and
// goes out as C5 D6 00 00.
void AppendLittleEndian32(QByteArray& bytes, quint32 value)
{
    for (int i = 0; i < 4; ++i) bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void ToolMessage(const QString& text) { MsgBox(text, MsgStyle::OkOnly, ToolTitle); }

void ShowFileSizeError() { ToolMessage(QStringLiteral("File size error")); }

// The path the operator chose, or empty when the dialog was cancelled.
QString ChooseFile(bool save, const QString& filter)
{
    FileDialogRequest request;
    request.filters = QStringList{filter};
    const FileDialogAnswer answer = save ? CurrentPrompts().SaveFile(request) : CurrentPrompts().OpenFile(request);
    return answer.accepted ? answer.path : QString();
}

// The whole file, or false after telling the operator why not.
bool ReadWholeFile(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        bytes = file.readAll();
        if (file.error() == QFileDevice::NoError) return true;
    }
    ToolMessage(QStringLiteral("Cannot read ") + QDir::toNativeSeparators(path) + QStringLiteral(": ") +
                file.errorString());
    return false;
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes)
{
    FileFailure failure;
    if (ReplaceFile(path, bytes, &failure)) return true;
    // A failure of the folder names the folder too.
    const QString reason = failure.path == path ? failure.description : DescriptionWithFile(failure);
    ToolMessage(QStringLiteral("Cannot write ") + QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason);
    return false;
}

bool IsHexDigits(const QByteArray& text)
{
    if (text.isEmpty()) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

// An image of 10 bytes gets 8182 elements of 0xFF after it; one longer than BootArrayMinimum is
// written whole and unpadded.
QByteArray BootSourceText(const QByteArray& image)
{
    QByteArray text = QByteArrayLiteral("const unsigned char boot[] = {") + CrLf;
    qsizetype count = 0;
    // The image and the padding share this counter, so the padding carries on in the image's last,
    // partly filled line.
    const auto append = [&](std::uint8_t value) {
        text += "0x" + HexByteText(value) + ',';
        if (++count % ElementsPerLine == 0) text += CrLf;
    };
    for (char byte : image) append(static_cast<std::uint8_t>(byte));
    while (count < BootArrayMinimum) append(0xFF);
    text += "};" + CrLf;
    return text;
}

QByteArray FirmwarePackage(const QByteArray& dspCode, const QByteArray& fpgaBitstream)
{
    QByteArray package;
    // The four numbers take 16 bytes, so the DSP code starts at offset 16 and the bitstream at 16
    // plus the DSP length.
    AppendLittleEndian32(package, static_cast<quint32>(dspCode.size()));
    AppendLittleEndian32(package, static_cast<quint32>(fpgaBitstream.size()));
    AppendLittleEndian32(package, 0);
    AppendLittleEndian32(package, 0);
    return package + dspCode + fpgaBitstream;
}

QString NumberToHex4(int value)
{
    return QString::number(value & 0xFFFF, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

QString HexOutputPath(const QString& firstDump) { return firstDump.left(firstDump.size() - 3) + QStringLiteral("hex"); }

// Records gather in `converted` and join `records` only at the q line, so a failed dump leaves the
// caller's records as they were and a second dump adds to the first. No end record is written
// here; the caller adds one after the last dump.
bool TiTxtToIntelHex(const QByteArray& dump, QByteArray& records, QString& error)
{
    QByteArray text = dump;
    // CR LF goes first: replacing a lone CR before it would turn each line end into two and spoil
    // the line numbers in the messages.
    text.replace("\r\n", "\n").replace('\r', '\n');
    const QList<QByteArray> lines = text.split('\n');
    long address = -1;
    QByteArray converted;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QByteArray line = lines[index].trimmed();
        const QString where = QStringLiteral("line %1").arg(index + 1);
        if (line.isEmpty()) continue;
        if (line.startsWith('q') || line.startsWith('Q')) {
            records += converted;
            return true;
        }
        if (line.startsWith('@')) {
            const QByteArray digits = line.mid(1);
            bool ok = false;
            // IsHexDigits comes first because toLong would also take a sign or a 0x prefix. When
            // it fails, `ok` stays false, and toLong clears it for a number too large to hold, so
            // both cases end in the error below.
            address = IsHexDigits(digits) ? digits.toLong(&ok, 16) : -1;
            if (!ok || address > 0xFFFF) {
                error = QStringLiteral("Address %1 at %2 does not fit a four-digit HEX address")
                            .arg(QString::fromLatin1(digits), where);
                return false;
            }
            continue;
        }
        if (address < 0) {
            error = QStringLiteral("Data before the first @ address at ") + where;
            return false;
        }
        const QList<QByteArray> bytes = line.simplified().split(' ');
        // The count has to fit the record's one-byte length field.
        if (bytes.size() > 255) {
            error = QStringLiteral("Too many bytes at ") + where;
            return false;
        }
        int sum = static_cast<int>(bytes.size()) + static_cast<int>(address >> 8) + static_cast<int>(address & 0xFF);
        QByteArray data;
        for (const QByteArray& byte : bytes) {
            if (byte.size() != 2 || !IsHexDigits(byte)) {
                error = QStringLiteral("\"%1\" at %2 is not a hexadecimal byte").arg(QString::fromLatin1(byte), where);
                return false;
            }
            const int value = byte.toInt(nullptr, 16);
            sum += value;
            data += HexByteText(static_cast<std::uint8_t>(value));
        }
        // Two bytes at FFFE end at FFFF and pass; a third would not. After a line that ends at
        // FFFF the address is 10000, so a further data line without a new @ line is refused too.
        if (address + bytes.size() - 1 > 0xFFFF) {
            error = QStringLiteral("Data past address FFFF at ") + where;
            return false;
        }
        // The last byte brings the record's sum to a multiple of 256. For 31 40 at C000: 2 + 192 +
        // 0 + 49 + 64 = 307, 307 % 256 = 51, 256 - 51 = 205, which gives :02C000003140CD. The
        // outer remainder turns 256 into 0 when the sum is already a multiple.
        converted += ':' + HexByteText(static_cast<std::uint8_t>(bytes.size())) +
                     NumberToHex4(static_cast<int>(address)).toLatin1() + "00" + data +
                     HexByteText(static_cast<std::uint8_t>((256 - sum % 256) % 256)) + CrLf;
        address += bytes.size();
    }
    error = QStringLiteral("The dump ends without its q line");
    return false;
}

void RunBootTool()
{
    const QString input = ChooseFile(false, QStringLiteral("Boot code (boot.adb)"));
    QByteArray image;
    if (input.isEmpty() || !ReadWholeFile(input, image)) return;
    const QString output = ChooseFile(true, QStringLiteral("boot.c (*.c)"));
    if (output.isEmpty() || !WriteWholeFile(output, BootSourceText(image))) return;
    ToolMessage(QStringLiteral("      boot.c written OK       "));
}

void RunPrepareTool()
{
    const QString dspPath = ChooseFile(false, QStringLiteral("DSP code (code.dsp)"));
    QByteArray dspCode;
    if (dspPath.isEmpty() || !ReadWholeFile(dspPath, dspCode)) return;
    if (dspCode.size() < ShortestDspCode) {
        ShowFileSizeError();
        return;
    }
    if (dspCode.size() > LongestDspCode) {
        ToolMessage(
            QStringLiteral("File size error: code.dsp is too long; it may hold at most %1 bytes").arg(LongestDspCode));
        return;
    }
    const QString fpgaPath = ChooseFile(false, QStringLiteral("DSP code (*.bit)"));
    QByteArray bitstream;
    if (fpgaPath.isEmpty() || !ReadWholeFile(fpgaPath, bitstream)) return;
    if (bitstream.size() != FpgaBitstreamLength) {
        ShowFileSizeError();
        return;
    }
    const QString output = ChooseFile(true, QStringLiteral("Quorvel code (*.adc)"));
    if (output.isEmpty()) return;
    WriteWholeFile(output, FirmwarePackage(dspCode, bitstream));
}

void RunTxtHexTool()
{
    const QString filter = QStringLiteral("Text hex (*.txt)");
    const QString first = ChooseFile(false, filter);
    if (first.isEmpty()) return;
    // Named before a dump is converted, so each dump's path can be checked against it; main.txt
    // gives main.hex.
    const QString output = HexOutputPath(first);
    QByteArray hex;
    for (int dumpNumber = 1; dumpNumber <= 2; ++dumpNumber) {
        const QString dump = dumpNumber == 1 ? first : ChooseFile(false, filter);
        if (dump.isEmpty()) return;
        // Writing the HEX file over a dump would lose that dump.
        if (QFileInfo(dump).absoluteFilePath() == QFileInfo(output).absoluteFilePath()) {
            ToolMessage(QStringLiteral("The HEX file would replace ") + QDir::toNativeSeparators(dump) +
                        QStringLiteral("; name the dump .txt"));
            return;
        }
        QByteArray text;
        QString error;
        if (!ReadWholeFile(dump, text)) return;
        if (!TiTxtToIntelHex(text, hex, error)) {
            ToolMessage(QDir::toNativeSeparators(dump) + QStringLiteral(": ") + error);
            return;
        }
    }
    // Reached only with both dumps converted, so cancelling the second dialog or a bad line leaves
    // no partial HEX file.
    if (!WriteWholeFile(output, hex + IntelHexEndRecord)) return;
    ToolMessage(QStringLiteral("     Done     "));
}
