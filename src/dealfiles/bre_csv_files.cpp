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

}  // namespace

// ------------------------------------------------------------------ BRE

std::uint8_t LoadBreFile(const QString& formatName)
{
    TextLineReader reader(BoardSetFileName);
    if (!OpenForLoad(reader)) return 0;
    const bool empty = reader.AtEnd();
    std::array<QString, BreHeaderLines> header;
    int lineNumber = 0;
    while (lineNumber < BreHeaderLines && reader.ReadLine(header[lineNumber])) ++lineNumber;
    if (LoadReadFailed(reader)) return 0;
    if (lineNumber < BreHeaderLines || reader.AtEnd()) {
        ReportLoadFormatError(empty ? Messages[MsgFileEmpty] : NoBoardFoundText());
        return 0;
    }
    PutEventText(EventField::Name, header[0]);
    PutEventText(EventField::Site, header[1]);
    PutEventText(EventField::Date, header[2]);
    LastBoard = 0;
    // The lines of the boards whose line is cut short or holds a hand of
    // neither 13 cards nor none, by the boards' places in the file.
    std::vector<std::pair<int, int>> incomplete;
    QByteArray line;
    while (NextLine(reader, line)) {
        ++lineNumber;
        // Empty lines are passed over wherever they stand, also before the first board.
        if (line.isEmpty()) continue;
        BoardRecord record;
        const QByteArray board = WithoutTrailingBlanks(line);
        const QString error = ParseDgeRecord(board, record, 1);
        if (!TakeNextBoard(error, record, lineNumber, true)) return 0;
        if (CutShort(board) || HasHandOfNeither13NorNone(record)) incomplete.emplace_back(LastBoard, lineNumber);
    }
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
