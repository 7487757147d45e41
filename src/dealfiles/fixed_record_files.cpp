/*
 * Converts boards between BoardRecord and the four fixed-length layouts, where Holder[card] is 1
 * to 4 for N, E, S, W and 0 for a card without a holder. Loading reads one record-length chunk at
 * a time, sends it through ParseRecord to the parser of its format and hands the result to
 * TakeNextBoard. Saving runs the operator checks first, then joins the builder output for
 * FirstBoard to LastBoard and writes it in one call. DupFirstBoard and DupLastBoard carry the
 * range from the DUP parser to the end of the load, so they must be 0 before the first record is
 * parsed.
 */
#include "dealfiles/fixed_record_files.h"

#include "core/board_set.h"
#include "core/messages.h"
#include "dealfiles/deal_file_common.h"
#include "dealfiles/load_number.h"

#include <array>
#include <cerrno>

std::int16_t DupFirstBoard = 0;
std::int16_t DupLastBoard = 0;

// ParseDupRecord fills a value only while it is 0, so this lets the next DUP record supply the
// range again.
void ResetDupBoardRange()
{
    DupFirstBoard = 0;
    DupLastBoard = 0;
}

namespace {

constexpr int BriPartLength = 78;
constexpr int DgePartLength = 68;
constexpr int BriRecordLength = 128;
constexpr int DgeRecordLength = 128;
constexpr int Deal305RecordLength = 54;
constexpr int DupRecordLength = 156;
// 148 is the BRI part (78), the DGE part (68) and "YN"; the last board starts after three
// characters and "1 ", at 153.
constexpr int DupFirstBoardColumn = 148;  // 0-based start of the three characters
constexpr int DupLastBoardColumn = 153;

QString BadLength(qsizetype length) { return FilledMessage(MsgBadRecordLength, QString::number(length)); }

// 1..4 for the marker bytes of SuitGlyphs (spades, hearts, diamonds, clubs), else 0.
int SuitOfMarker(char c) { return int(SuitGlyphs.indexOf(QLatin1Char(c))) + 1; }
// The suit must be 1 to 4, as it indexes SuitGlyphs directly.
char MarkerOfSuit(int suit) { return char(SuitGlyphs[suit - 1].unicode()); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number a text begins with, blanks ignored; 0 when it begins with no digit.
std::int16_t LeadingNumber(const QByteArray& field)
{
    // Blanks are skipped wherever they stand, so "17 " and " 17" both give 17. The callers pass at
    // most three characters, which keeps the value within 16 bits.
    int value = 0;
    for (char c : field) {
        if (c == ' ') continue;
        if (!IsDigit(c)) break;
        value = value * 10 + (c - '0');
    }
    return std::int16_t(value);
}

// The first three characters of the number followed by two blanks.
QByteArray DupBoardField(std::int16_t board) { return (QByteArray::number(board) + "  ").left(3); }

}  // namespace

// The flag changes only the expected length, 78 or 128; the bytes after the 39 pairs are not
// examined. Holder is cleared first because a nonzero entry is how a duplicate is recognised, so a
// refused record can be left partly filled.
QString ParseBriRecord(const QByteArray& text, BoardRecord& record, std::uint8_t isDupPart)
{
    for (int card = 1; card <= 52; ++card) record.Holder[card] = 0;
    const qsizetype expected = isDupPart ? BriPartLength : BriRecordLength;
    if (text.size() != expected) return BadLength(text.size());
    for (int i = 0; i < BriPartLength; i += 2) {
        const QByteArray pair = text.mid(i, 2);
        const QString shown = ReadableCharacters(QString::fromLatin1(pair));
        if (!IsDigit(pair[0]) || !IsDigit(pair[1])) return FilledMessage(MsgInvalidCharacter, shown);
        const int card = (pair[0] - '0') * 10 + (pair[1] - '0');
        if (card < 1 || card > 52) return FilledMessage(MsgBadCardValue, shown);
        if (record.Holder[card] != 0) return FilledMessage(MsgDuplicateCardValue, shown);
        // Offset 24 is North's last pair and gives 1, offset 26 is East's first and gives 2.
        record.Holder[card] = std::uint8_t(i / 26 + 1);  // 13 pairs per hand: N, E, S
    }
    // 39 different cards are placed by now, so exactly 13 remain for West.
    for (int card = 1; card <= 52; ++card)
        if (record.Holder[card] == 0) record.Holder[card] = 4;
    return {};
}

// Walks the text with a current suit and hand: a marker moves them on, a rank letter gives that
// card to the current hand. Error positions count from 1.
QString ParseDgeRecord(const QByteArray& text, BoardRecord& record, std::uint8_t kind)
{
    for (int card = 1; card <= 52; ++card) record.Holder[card] = 0;
    std::array<int, 5> count{};
    QByteArray scanned = text;
    if (kind == 0) {
        if (text.size() != DgeRecordLength) return BadLength(text.size());
        // The padding is cut off, or its bytes would be read as card codes.
        scanned = text.left(DgePartLength);
    }
    int suit = 0;
    int hand = 0;
    for (int p = 1; p <= scanned.size(); ++p) {
        const char c = scanned[p - 1];
        if (const int marker = SuitOfMarker(c)) {
            // Markers must run 1, 2, 3, 4 and then 1 again. With suit still 0 only marker 1
            // passes, so the text cannot start in the middle of a hand.
            if (marker != suit + 1 && !(suit == 4 && marker == 1))
                return FilledMessage(MsgUnexpectedCharAtPosition, QString::number(p));
            suit = marker;
            // Marker 1 opens the next hand; refusing a fifth keeps hand within the bounds of
            // count.
            if (marker == 1 && ++hand > 4) return FilledMessage(MsgUnexpectedCharAtPosition, QString::number(p));
            continue;
        }
        const int rank = RankOfLetter(c);
        if (rank == 0 || suit == 0) return FilledMessage(MsgIllegalCardCode, QString::number(p));
        // Thirteen card numbers per suit: rank 3 in suit 2 is 13 + 3 = 16.
        const int card = (suit - 1) * 13 + rank;
        if (record.Holder[card] != 0) return FilledMessage(MsgDuplicateCardAtPosition, QString::number(p));
        record.Holder[card] = std::uint8_t(hand);
        ++count[hand];
    }
    // Duplicates are already refused, so thirteen in each hand means that all 52 cards are dealt.
    // For a DUP part the comparison with the BRI part finds a missing card instead.
    if (kind == 0 && (count[1] != 13 || count[2] != 13 || count[3] != 13 || count[4] != 13))
        return FilledMessage(MsgBadHandCardCount,
                             QStringLiteral("%1, %2, %3, %4").arg(count[1]).arg(count[2]).arg(count[3]).arg(count[4]));
    return {};
}

// Each card has its own position, so a card cannot appear twice. The last two bytes count towards
// the length but their values are not checked.
QString ParseDeal305Record(const QByteArray& text, BoardRecord& record)
{
    for (int card = 1; card <= 52; ++card) record.Holder[card] = 0;
    if (text.size() != Deal305RecordLength) return BadLength(text.size());
    for (int card = 1; card <= 52; ++card) {
        const char c = text[card - 1];
        if (c < '0' || c > '3') return FilledMessage(MsgInvalidCharacter, ReadableCharacter(c));
        record.Holder[card] = std::uint8_t(c - '0' + 1);
    }
    return {};
}

// Gives 78 bytes only when N, E and S hold 39 cards together; a card without a holder simply
// shortens the text.
QByteArray BriPart(const BoardRecord& board)
{
    QByteArray part;
    part.reserve(BriPartLength);
    for (int hand = 1; hand <= 3; ++hand)
        for (int card = 1; card <= 52; ++card)
            if (board.Holder[card] == hand) part += QByteArray::number(card).rightJustified(2, '0');
    return part;
}

QByteArray DgePart(const BoardRecord& board)
{
    QByteArray part;
    part.reserve(DgePartLength);
    for (int hand = 1; hand <= 4; ++hand) {
        int suit = 1;
        part += MarkerOfSuit(suit);
        // Relies on card numbers running suit by suit in ascending order. Markers of suits passed
        // over are written on the way, so a hand with only suit 3 gets markers 1, 2, 3, its cards,
        // then 4.
        for (int card = 1; card <= 52; ++card) {
            if (board.Holder[card] != hand) continue;
            while (CardSuit[card] != suit) part += MarkerOfSuit(++suit);
            part += char(CardRankChar[card]);
        }
        while (suit < 4) part += MarkerOfSuit(++suit);
    }
    return part;
}

// 78 + 32 + 18 = 128 bytes for a complete board.
QByteArray BriRecord(const BoardRecord& board) { return BriPart(board) + QByteArray(32, ' ') + QByteArray(18, '\0'); }

// The last argument allows truncation, so the result is 128 bytes whatever the length of the part.
QByteArray DgeRecord(const BoardRecord& board) { return DgePart(board).leftJustified(DgeRecordLength, '\0', true); }

QByteArray Deal305Record(const BoardRecord& board)
{
    QByteArray record;
    record.reserve(Deal305RecordLength);
    // Holder 1 becomes '0' and 4 becomes '3'. A card without a holder would become '/', which
    // ParseDeal305Record refuses, so boards must be complete here.
    for (int card = 1; card <= 52; ++card) record += char('0' + board.Holder[card] - 1);
    return record + "\r\n";
}

// The column constants of the reader match this layout only when both parts have their full
// length.
QByteArray DupRecord(const BoardRecord& board, std::int16_t firstBoard, std::int16_t lastBoard)
{
    return BriPart(board) + DgePart(board) + "YN" + DupBoardField(firstBoard) + "1 " + DupBoardField(lastBoard);
}

// ------------------------------------------------------------------ reader

namespace {

int RecordLength(const QString& formatName)
{
    if (formatName == QStringLiteral("DUP")) return DupRecordLength;
    if (formatName == QStringLiteral("DEAL305")) return Deal305RecordLength;
    return BriRecordLength;
}

// The deal is stored twice in a record, so the DGE part is parsed into a scratch board and must
// agree card for card. The BRI part always deals all 52 cards, which makes an incomplete DGE part
// fail too.
QString ParseDupRecord(const QByteArray& text, BoardRecord& record)
{
    QString error = ParseBriRecord(text.left(BriPartLength), record, 1);
    if (error.isEmpty()) {
        BoardRecord dgePart;
        error = ParseDgeRecord(text.mid(BriPartLength, DgePartLength), dgePart, 2);
        if (error.isEmpty() && dgePart.Holder != record.Holder) error = Messages[MsgDupPartsDiffer];
    }
    // The range comes from the first record that carries one.
    if (DupFirstBoard == 0) DupFirstBoard = LeadingNumber(text.mid(DupFirstBoardColumn, 3));
    if (DupLastBoard == 0) DupLastBoard = LeadingNumber(text.mid(DupLastBoardColumn, 3));
    return error;
}

QString ParseRecord(const QString& formatName, const QByteArray& text, BoardRecord& record)
{
    if (formatName == QStringLiteral("BRI")) return ParseBriRecord(text, record, 0);
    if (formatName == QStringLiteral("DGE")) return ParseDgeRecord(text, record, 0);
    if (formatName == QStringLiteral("DEAL305")) return ParseDeal305Record(text, record);
    return ParseDupRecord(text, record);
}

// A DUP file keeps its numbers when its range fits the boards read.
bool DupRangeFits(std::int16_t count)
{
    // Boards 17 to 32 fit a count of 16, as 32 - 17 + 1 = 16. A single board does not pass,
    // because the first number must be below the last.
    return DupFirstBoard != 0 && DupLastBoard != 0 && DupLastBoard - DupFirstBoard + 1 == count && DupFirstBoard >= 1 &&
           DupFirstBoard < DupLastBoard && DupLastBoard <= MaxBoardNumber;
}

}  // namespace

std::uint8_t LoadFixedRecordFile(const QString& formatName)
{
    DupFirstBoard = 0;
    DupLastBoard = 0;
    // Boards are numbered from 1 while loading; LastBoard + 1 is the next slot, and at the end
    // LastBoard is also the count.
    LastBoard = 0;
    QFile file(BoardSetFileName);
    if (!OpenForLoad(file)) return 0;
    const int length = RecordLength(formatName);
    for (;;) {
        // Clears an error number left by an earlier call, so it cannot be taken for the cause of a
        // failure in this read.
        errno = 0;
        const QByteArray text = file.read(length);
        // An empty result means either end of file or a failed read; only the file's error state
        // tells them apart.
        if (text.isEmpty()) {
            if (file.error() != QFileDevice::NoError) {
                ShowLoadError(FailureOf(file));
                return 0;
            }
            break;
        }
        BoardRecord record;
        const QString error = ParseRecord(formatName, text, record);
        if (!TakeNextBoard(error, record, LastBoard + 1, false)) return 0;
    }
    if (LastBoard == 0) {
        ReportLoadFormatError(Messages[MsgFileEmpty]);
        return 0;
    }
    LoadedFormat = formatName;
    if (formatName == QStringLiteral("DUP") && DupRangeFits(LastBoard))
        AllocateBoardNumbers(DupFirstBoard, LastBoard);
    else
        OfferBoardNumberAllocation();
    return 1;
}

// ------------------------------------------------------------------ writers

namespace {

using RecordBuilder = QByteArray (*)(const BoardRecord& board);

// The checks stop at the first refusal, before any record is built, so an existing file is not
// touched by then.
std::uint8_t SaveRecordFile(const QString& path, const QString& incompleteBoardList, const QString& formatName,
                            bool boardNumberWarning, RecordBuilder build)
{
    if (!IncompleteBoardsAccepted(formatName, incompleteBoardList, IncompleteBoards::Refused) ||
        !EventWarningAccepted(formatName) || (boardNumberWarning && !BoardNumberWarningAccepted(formatName)))
        return 0;
    QByteArray bytes;
    for (int b = FirstBoard; b <= LastBoard; ++b) bytes += build(BoardSet[b]);
    return WriteBoardFile(path, bytes);
}

// RecordBuilder is a plain function pointer and takes just the board, so the range comes from the
// globals. Each record of the file repeats the same range.
QByteArray DupRecordOfSet(const BoardRecord& board) { return DupRecord(board, FirstBoard, LastBoard); }

}  // namespace

std::uint8_t SaveBriFile(const QString& path, const QString& incompleteBoardList)
{
    return SaveRecordFile(path, incompleteBoardList, QStringLiteral("BRI"), true, BriRecord);
}

std::uint8_t SaveDgeFile(const QString& path, const QString& incompleteBoardList)
{
    return SaveRecordFile(path, incompleteBoardList, QStringLiteral("DGE"), true, DgeRecord);
}

std::uint8_t SaveDupFile(const QString& path, const QString& incompleteBoardList)
{
    // No board-number warning here: DUP records carry the range, the other three formats do not.
    return SaveRecordFile(path, incompleteBoardList, QStringLiteral("DUP"), false, DupRecordOfSet);
}

std::uint8_t SaveDeal305File(const QString& path, const QString& incompleteBoardList)
{
    return SaveRecordFile(path, incompleteBoardList, QStringLiteral("DEAL305"), true, Deal305Record);
}
