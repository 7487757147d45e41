#include "dealfiles/bre_csv_files.h"

#include "core/board_set.h"
#include "core/messages.h"
#include "dealfiles/deal_file_common.h"
#include "dealfiles/fixed_record_files.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

constexpr int BreHeaderLines = 3;
const QByteArray CsvSeparator = QByteArrayLiteral("\",\"");

QByteArray WithoutTrailingBlanks(QByteArray line)
{
    while (!line.isEmpty() && line.back() == ' ') line.chop(1);
    return line;
}

// A board line carries the four suit markers of each hand, also for an
// incomplete board; one that ends before them was cut short.
bool CutShort(const QByteArray& boardLine)
{
    constexpr int MarkersOfABoard = 16;
    int markers = 0;
    for (char c : boardLine) markers += SuitGlyphs.contains(QLatin1Char(c)) ? 1 : 0;
    return markers < MarkersOfABoard;
}

// A line that holds a whole board: its sixteen suit markers and nothing that
// a board line cannot hold. No event text reads like that.
bool IsWholeBoardLine(const QByteArray& line)
{
    const QByteArray board = WithoutTrailingBlanks(line);
    BoardRecord record;
    return !CutShort(board) && ParseDgeRecord(board, record, 1).isEmpty();
}

// The start of a BRE file: its three event lines, and the lines after them
// that were read with them.
struct BreStart {
    std::array<QString, BreHeaderLines> events;
    std::vector<std::pair<int, QByteArray>> boardLines;  // with their line numbers
    int lastLine = 0;                                    // the number of the last line read
    int boardAmongEvents = 0;                            // the line of a board where an event line should stand
};

// The event lines are the three lines before the boards, whatever their line
// ends. A board among the first three lines means that lines are missing
// before it, unless a CR CR LF among them was a bare CR before an empty line
// (a copy that lost an LF, mixed line ends) and counting it so makes them
// three; a file that begins with its boards has no event lines.
BreStart ReadBreStart(TextLineReader& reader)
{
    std::vector<std::pair<QByteArray, bool>> read;  // each line and whether it ended with CR CR LF
    QString line;
    while (read.size() < BreHeaderLines && reader.ReadLine(line))
        read.emplace_back(line.toLatin1(), reader.EndedWithCrCrLf());
    std::size_t firstBoard = 0;
    while (firstBoard < read.size() && !IsWholeBoardLine(read[firstBoard].first)) ++firstBoard;
    BreStart start;
    int added = 0;  // the empty lines that the bare CRs before the board ended
    if (firstBoard > 0 && firstBoard < read.size()) {
        for (std::size_t i = 0; i < firstBoard; ++i) added += read[i].second ? 1 : 0;
        if (int(firstBoard) + added != BreHeaderLines) {
            start.boardAmongEvents = int(firstBoard) + 1;
            return start;
        }
    }
    std::size_t event = 0;
    for (std::size_t i = 0; i < firstBoard; ++i) {
        start.events[event++] = QString::fromLatin1(read[i].first);
        if (added > 0 && read[i].second) ++event;  // the empty line after the bare CR
    }
    for (std::size_t i = firstBoard; i < read.size(); ++i)
        start.boardLines.emplace_back(int(i) + 1 + added, read[i].first);
    start.lastLine = int(read.size()) + added;
    return start;
}

}  // namespace

// ------------------------------------------------------------------ BRE

std::uint8_t LoadBreFile(const QString& formatName)
{
    TextLineReader reader(BoardSetFileName);
    if (!OpenForLoad(reader)) return 0;
    const bool empty = reader.AtEnd();
    BreStart start = ReadBreStart(reader);
    if (LoadReadFailed(reader)) return 0;
    if (start.boardAmongEvents != 0) {
        ReportLoadFormatError(NumberedLoadError(Messages[MsgBreEventLinesMissing], start.boardAmongEvents, true));
        return 0;
    }
    if (start.boardLines.empty() && (start.lastLine < BreHeaderLines || reader.AtEnd())) {
        ReportLoadFormatError(empty ? Messages[MsgFileEmpty] : NoBoardFoundText());
        return 0;
    }
    PutEventText(EventField::Name, start.events[0]);
    PutEventText(EventField::Site, start.events[1]);
    PutEventText(EventField::Date, start.events[2]);
    LastBoard = 0;
    // The lines of the boards whose line is cut short or holds a hand of
    // neither 13 cards nor none, by the boards' places in the file.
    std::vector<std::pair<int, int>> incomplete;
    const auto take = [&incomplete](int lineNumber, const QByteArray& line) {
        // Empty lines are passed over wherever they stand, also before the first board.
        if (line.isEmpty()) return true;
        BoardRecord record;
        const QByteArray board = WithoutTrailingBlanks(line);
        const QString error = ParseDgeRecord(board, record, 1);
        if (!TakeNextBoard(error, record, lineNumber, true)) return false;
        if (CutShort(board) || HasHandOfNeither13NorNone(record)) incomplete.emplace_back(LastBoard, lineNumber);
        return true;
    };
    for (const auto& [lineNumber, line] : start.boardLines)
        if (!take(lineNumber, line)) return 0;
    int lineNumber = start.lastLine;
    QByteArray line;
    while (NextLine(reader, line))
        if (!take(++lineNumber, line)) return 0;
    if (LoadReadFailed(reader)) return 0;
    if (LastBoard == 0) {
        ReportLoadFormatError(NoBoardFoundText());
        return 0;
    }
    LoadedFormat = formatName;
    OfferBoardNumberAllocation();
    // Told by the numbers the boards now have.
    QStringList boards;
    for (const auto& [place, boardLine] : incomplete) boards << BoardAndLine(FirstBoard + place - 1, boardLine);
    if (!boards.isEmpty()) ShowLoadNotice(MsgBreLinesIncomplete, boards);
    return 1;
}

std::uint8_t SaveBreFile(const QString& path, const QString& incompleteBoardList)
{
    const QString format = QStringLiteral("BRE");
    if (!IncompleteBoardsAccepted(format, incompleteBoardList, IncompleteBoards::Asked) ||
        !BoardNumberWarningAccepted(format))
        return 0;
    QStringList lines = {EventName, EventSite, EventDate};
    for (int b = FirstBoard; b <= LastBoard; ++b) lines << QString::fromLatin1(DgePart(BoardSet[b]));
    return WriteBoardTextFile(path, lines);
}

// ------------------------------------------------------------------ CSV

QString ParseCsvLine(const QByteArray& text, BoardRecord& record)
{
    record = EmptyBoard;
    if (text.isEmpty()) return FilledMessage(MsgInvalidCharacter, QStringLiteral("none (an empty line)"));
    if (!text.startsWith('"'))
        return FilledMessage(MsgInvalidCharacter, ReadableCharacters(QString::fromLatin1(text.left(1))));
    qsizetype pos = 1;
    int hand = 1;
    int suit = 1;
    while (hand < 5) {
        if (text.mid(pos, 3) == CsvSeparator) {
            pos += 3;
            if (++suit == 5) {
                suit = 1;
                ++hand;
            }
            continue;
        }
        // The line ends, or only the quote that closes it is left: too few holdings.
        if (pos >= text.size() || (pos == text.size() - 1 && text[pos] == '"')) return Messages[MsgBadLineLength];
        const char c = text[pos++];
        const int rank = RankOfLetter(c);
        if (rank == 0) return FilledMessage(MsgInvalidCharacter, ReadableCharacter(c));
        const int card = (suit - 1) * 13 + rank;
        if (record.Holder[card] != 0) return FilledMessage(MsgDuplicateCardInLine, QString(QLatin1Char(c)));
        record.Holder[card] = std::uint8_t(hand);
    }
    int number = 0;
    for (;; ++pos) {
        if (pos >= text.size()) return Messages[MsgBadLineLength];
        const char c = text[pos];
        if (c == '"') break;
        if (c < '0' || c > '9') return FilledMessage(MsgInvalidCharacter, ReadableCharacter(c));
        // Any number above the last board reads as one above it, however long.
        number = std::min(number * 10 + (c - '0'), MaxBoardNumber + 1);
    }
    record.BoardNumber = std::int16_t(number);
    return {};
}

QByteArray CsvLine(const BoardRecord& board, std::int16_t boardNumber)
{
    static const char* const DealerTexts[] = {"", "N/", "E/", "S/", "W/"};
    static const char* const VulnerabilityTexts[] = {"", "-", "NS", "EW", "All"};
    QByteArray line = "\"";
    for (int hand = 1; hand <= 4; ++hand) {
        int suit = 1;
        for (int card = 1; card <= 52; ++card) {
            if (board.Holder[card] != hand) continue;
            for (; suit != CardSuit[card]; ++suit) line += CsvSeparator;
            line += char(CardRankChar[card]);
        }
        for (; suit < 5; ++suit) line += CsvSeparator;
    }
    line += QByteArray::number(boardNumber) + CsvSeparator;
    if (board.Dealer <= 4) line += DealerTexts[board.Dealer];
    if (board.Vulnerability <= 4) line += VulnerabilityTexts[board.Vulnerability];
    return line + "\"";
}

std::uint8_t LoadCsvFile(const QString& /*formatName*/)
{
    TextLineReader reader(BoardSetFileName);
    if (!OpenForLoad(reader)) return 0;
    if (reader.AtEnd()) {
        ReportLoadFormatError(Messages[MsgFileEmpty]);
        return 0;
    }
    LastBoard = 0;
    std::int16_t lowest = MaxBoardNumber;
    int lineNumber = 0;
    QByteArray line;
    while (NextLine(reader, line)) {
        ++lineNumber;
        BoardRecord record;
        const QString error = ParseCsvLine(line, record);
        if (!error.isEmpty()) {
            ReportLoadFormatError(NumberedLoadError(error, lineNumber, true));
            return 0;
        }
        const std::int16_t n = record.BoardNumber;
        if (n < 1 || n > MaxBoardNumber || BoardSet[n].BoardNumber != 0) {
            ReportLoadFormatError(NumberedLoadError(Messages[MsgCsvBadBoardNumber], lineNumber, true));
            return 0;
        }
        StoreLoadedBoard(record, n);
        LastBoard = std::max(LastBoard, n);
        lowest = std::min(lowest, n);
    }
    if (LoadReadFailed(reader)) return 0;
    // Bytes without a line of a board (a byte-order mark alone) hold no set.
    if (LastBoard == 0) {
        ReportLoadFormatError(NoBoardFoundText());
        return 0;
    }
    FirstBoard = lowest;
    return 1;
}

std::uint8_t SaveCsvFile(const QString& path, const QString& incompleteBoardList)
{
    const QString format = QStringLiteral("CSV");
    if (!IncompleteBoardsAccepted(format, incompleteBoardList, IncompleteBoards::Refused) ||
        !EventWarningAccepted(format))
        return 0;
    QStringList lines;
    for (int b = FirstBoard; b <= LastBoard; ++b) lines << QString::fromLatin1(CsvLine(BoardSet[b], std::int16_t(b)));
    return WriteBoardTextFile(path, lines);
}
