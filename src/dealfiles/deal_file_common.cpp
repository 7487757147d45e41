/*
 * Supplies the steps that board-set readers and writers have in common, with their error boxes. On
 * a load, OpenForLoad opens the file and checks its byte-order mark, NextLine fetches text, and
 * TakeNextBoard passes a parsed record to StoreLoadedBoard, which writes it into BoardSet.
 * LastBoard is the shared counter and has to be 0 before the first TakeNextBoard for boards to
 * count from 1. On a save, the text lines are joined in memory and handed to ReplaceFile in one
 * piece.
 */
#include "dealfiles/deal_file_common.h"

#include "core/board_set.h"
#include "platform/prompts.h"

#include <QStringList>
#include <array>

QString FilledMessage(MessageSlot slot, const QString& fill)
{
    QString text = Messages[slot];
    text.replace(QStringLiteral("***"), fill);
    return text;
}

// One blank or unprintable character turns the whole text into codes, so the two forms are not
// mixed: "A" followed by a tab gives "0x41 0x09". Characters above 0xFF take four digits.
QString ReadableCharacters(const QString& text)
{
    bool readable = true;
    for (QChar c : text) readable = readable && c.isPrint() && !c.isSpace();
    if (readable) return text;
    QStringList codes;
    for (QChar c : text) {
        const int digits = c.unicode() > 0xFF ? 4 : 2;
        codes << QStringLiteral("0x") + QString::number(c.unicode(), 16).rightJustified(digits, u'0').toUpper();
    }
    return codes.join(u' ');
}

// A letter that is not found gives index -1 and so 0, while "A" gives 1 and "2" gives 13.
int RankOfLetter(char c) { return c == 0 ? 0 : int(RankLetters.indexOf(QLatin1Char(c))) + 1; }

// Does not check the number, so the caller must keep it within BoardSet. The record is taken by
// value, which leaves the caller's copy without the statistics.
void StoreLoadedBoard(BoardRecord record, std::int16_t boardNumber)
{
    ComputeBoardStats(record);
    record.Vulnerability = DefaultVulnerability(boardNumber);
    record.Dealer = DefaultDealer(boardNumber);
    record.BoardNumber = boardNumber;
    BoardSet[boardNumber] = record;
}

QString NumberedLoadError(QString errorText, int number, bool inLine)
{
    errorText.replace(QStringLiteral("###"), QString::number(number));
    if (inLine) errorText.replace(QStringLiteral("record"), QStringLiteral("line"));
    return errorText;
}

void ReportLoadFormatError(const QString& text)
{
    ShowStatus(QStringLiteral("Load operation aborted"));
    ShowMessage(FirstLineNamingFile(text, BoardSetFileName), MsgStyle::Critical, QStringLiteral("Load Error"));
}

QString NoBoardFoundText()
{
    return QString(Messages[MsgFileEmpty]).replace(QStringLiteral("File is empty"), QStringLiteral("No board found"));
}

// A parse error is reported ahead of a full set, and LastBoard moves only once both checks have
// passed, so a refused board leaves no gap in the count.
bool TakeNextBoard(const QString& error, const BoardRecord& record, int position, bool inLine)
{
    if (!error.isEmpty()) {
        ReportLoadFormatError(NumberedLoadError(error, position, inLine));
        return false;
    }
    if (LastBoard == MaxBoardNumber) {
        ReportLoadFormatError(Messages[MsgTooManyRecords]);
        return false;
    }
    ++LastBoard;
    StoreLoadedBoard(record, LastBoard);
    return true;
}

QString UnreadableEncodingOf(const QByteArray& firstBytes)
{
    // The four-byte marks go first because the UTF-32 mark FF FE 00 00 begins with the UTF-16 mark
    // FF FE. QByteArrayLiteral keeps the zero bytes, at which a plain C string would end.
    if (firstBytes.startsWith(QByteArrayLiteral("\xFF\xFE\0\0")) ||
        firstBytes.startsWith(QByteArrayLiteral("\0\0\xFE\xFF")))
        return QStringLiteral("UTF-32");
    if (firstBytes.startsWith("\xFF\xFE") || firstBytes.startsWith("\xFE\xFF")) return QStringLiteral("UTF-16");
    return {};
}

QString UnreadableEncodingText(const QString& encoding) { return FilledMessage(MsgUnsupportedEncoding, encoding); }

namespace {

// Refuses, after the format error box, a file whose first bytes name an
// encoding the readers cannot read.
bool EncodingReadable(const QByteArray& firstBytes)
{
    const QString encoding = UnreadableEncodingOf(firstBytes);
    if (encoding.isEmpty()) return true;
    ReportLoadFormatError(UnreadableEncodingText(encoding));
    return false;
}

}  // namespace

bool OpenForLoad(QFile& file)
{
    FileFailure failure;
    // Peeking leaves the file position at the start, so the reader still gets these bytes.
    if (OpenRegularFileForReading(file, &failure)) return EncodingReadable(file.peek(4));
    ShowLoadError(failure);
    return false;
}

bool OpenForLoad(TextLineReader& reader)
{
    FileFailure failure;
    if (reader.Open(&failure)) return EncodingReadable(reader.FirstBytes(4));
    ShowLoadError(failure);
    return false;
}

// False does not tell the end of the file from a failure; LoadReadFailed makes that distinction
// after the loop.
bool NextLine(TextLineReader& reader, QByteArray& line)
{
    QString text;
    if (!reader.ReadLine(text)) return false;
    line = text.toLatin1();
    return true;
}

bool LoadReadFailed(const TextLineReader& reader)
{
    FileFailure failure;
    if (!reader.Failed(&failure)) return false;
    ShowLoadError(failure);
    return true;
}

void ShowLoadNotice(MessageSlot message, const QStringList& items)
{
    ShowMessage(FilledMessage(message, ListWithinLimit(items, LoadNoticeListLimit)), MsgStyle::Exclamation,
                QStringLiteral("Load Board Set"));
}

bool HasHandOfNeither13NorNone(const BoardRecord& board)
{
    // Slot 0 is counted but not examined, and holders above 4 are skipped. Hands of 13, 13, 0 and
    // 0 cards give false; 13, 13, 13 and 12 give true.
    std::array<int, 5> cards{};
    for (int card = 1; card <= 52; ++card) {
        const std::uint8_t hand = board.Holder[std::size_t(card)];
        if (hand <= 4) ++cards[hand];
    }
    for (int hand = 1; hand <= 4; ++hand)
        if (cards[std::size_t(hand)] != 0 && cards[std::size_t(hand)] != 13) return true;
    return false;
}

QString BoardAndLine(int board, int line) { return QStringLiteral("%1 (line %2)").arg(board).arg(line); }

std::uint8_t WriteBoardFile(const QString& path, const QByteArray& bytes)
{
    FileFailure failure;
    if (ReplaceFile(path, bytes, &failure)) return 1;
    ShowSaveError(failure);
    return 0;
}

std::uint8_t WriteBoardTextFile(const QString& path, const QStringList& lines)
{
    // The question comes before anything is written, so declining leaves an existing file as it
    // was.
    if (!SingleByteTextAccepted(lines, QStringLiteral("Save Board Set"))) return 0;
    QByteArray bytes;
    for (const QString& line : lines) bytes += SingleByteText(line) + "\r\n";
    return WriteBoardFile(path, bytes);
}
