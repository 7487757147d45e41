/*
 * Fills the shared command buffer TxCmd for a machine run and turns the replies into board data
 * and text. BuildSetupBytes writes bytes 0 to 6 and one of the two payload builders writes bytes 8
 * to 59. SetupPayload copies those 52 bytes out, so call it before TxCmd is filled for another
 * command. BoardCardsAgree compares a reply with that copy, and ApplyBoardCardsReply writes a
 * reply into BoardSet. The globals keep their values until ResetDealingState or other code changes
 * them.
 */
#include "dealing/run_procedures.h"

#include "core/board.h"
#include "core/board_set.h"
#include "core/log.h"
#include "core/messages.h"
#include "link/machine_link.h"
#include "machine_screens/deal_sequence.h"
#include "protocol/machine_protocol.h"

#include <algorithm>

std::int16_t NumberOfCopies = 0;
std::int16_t SubRangeFirst = 0;
std::int16_t SubRangeLast = 0;
bool ShowBoards = false;
std::array<std::int16_t, 4> PocketCount{};
double DealStartTime = 0;

namespace {
// The same offset serves TxCmd and the replies, so sent and received card bytes line up.
constexpr int PayloadStart = 8;
constexpr std::uint8_t HighestPocketCode = 4;
}  // namespace

RunPayload SetupPayload()
{
    RunPayload payload{};
    std::copy_n(TxCmd.begin() + PayloadStart, payload.size(), payload.begin());
    return payload;
}

bool BoardCardsAgree(const std::uint8_t* boardCardsReply, const std::array<std::uint8_t, 57>& cardStatus,
                     const RunPayload& payload)
{
    std::array<bool, 53> placeSeen{};
    for (std::size_t card = 1; card <= 52; ++card) {
        const std::uint8_t place = cardStatus[card];
        // Cards count from 1 here, so card 1 is reply byte 8 and card 52 is byte 59.
        const std::uint8_t pocket = boardCardsReply[PayloadStart - 1 + card];
        if (place == 0) {
            if (pocket != 0) return false;
            continue;
        }
        // The range test has to come first because place indexes placeSeen. CardStatusNotKnown
        // (99) also fails here, so a run with an unreported card does not agree.
        if (place > 52 || placeSeen[place]) return false;
        placeSeen[place] = true;
        // Places count from 1 and the payload from 0. Card 14 read at place 3 must have in reply
        // byte 21 the pocket in payload[2].
        if (pocket != payload[place - 1u]) return false;
    }
    return true;
}

void ApplyBoardCardsReply(const std::uint8_t* reply, std::int16_t board)
{
    if (board < 0 || board > MaxBoardNumber) return;
    // The changes go into a copy, which is stored once its holders, number and statistics are all
    // set.
    BoardRecord record = BoardSet[static_cast<std::size_t>(board)];
    for (int suit = 1; suit <= 4; ++suit) {
        for (int rank = 1; rank <= 13; ++rank) {
            // The machine orders each suit from the two up to the ace.
            const int offset = 13 * (suit - 1) + (13 - rank);
            // Rank 1 is the ace and rank 13 the two. Suit 2 rank 1 gives offset 25, so card 14 is
            // read from reply byte 33.
            const std::uint8_t code = reply[PayloadStart + offset];
            const int card = (suit - 1) * 13 + rank;
            if (code > HighestPocketCode) {
                WriteLogLine(QStringLiteral(" Board cards: pocket code %1 for card %2").arg(code).arg(card));
                record.Holder[static_cast<std::size_t>(card)] = 0;
                continue;
            }
            record.Holder[static_cast<std::size_t>(card)] = MachineToHand[code];
        }
    }
    record.BoardNumber = board;
    ComputeBoardStats(record);
    BoardSet[static_cast<std::size_t>(board)] = record;
    // Boards read are changes to the set: closing asks before they are lost,
    // and a board read beyond the set's end is saved with it.
    BoardSetModified = QStringLiteral("1");
    // LastBoard can only grow here; reading a board inside the set leaves the end where it is.
    if (board > LastBoard) LastBoard = board;
}

void BuildSetupBytes(std::uint8_t code, std::uint8_t phase, const CardOptions& options)
{
    TxCmd[0] = code;
    TxCmd[1] = phase;
    TxCmd[2] = CardOptionsByte(options);
    TxCmd[3] = DealSequence;
    // The low two bits pick one of four table entries, while byte 3 carries the whole number. A
    // DealSequence of 6 takes entry 2 of both tables.
    TxCmd[4] = SetupTableOne[DealSequence & 3];
    TxCmd[5] = SetupTableTwo[DealSequence & 3];
    TxCmd[6] = SmallIndexByte(options);
}

void BuildDealPayload(const BoardRecord& board)
{
    for (int suit = 1; suit <= 4; ++suit)
        for (int rank = 1; rank <= 13; ++rank) {
            const int card = (suit - 1) * 13 + rank;
            // Must stay the inverse of the offset in ApplyBoardCardsReply, or a board would read
            // back with other cards than were sent. Card 1 goes to byte 20 and card 13 to byte 8.
            TxCmd[static_cast<std::size_t>(PayloadStart + 13 * (suit - 1) + (13 - rank))] =
                HandToMachine[board.Holder[static_cast<std::size_t>(card)]];
        }
}

void BuildReadPayload(std::int16_t boardNumber, bool simulateHandDealing)
{
    if (!simulateHandDealing) {
        const std::uint8_t pockets[4] = {Pocket::South, Pocket::West, Pocket::East, Pocket::North};
        for (int i = 0; i < 52; ++i) TxCmd[static_cast<std::size_t>(PayloadStart + i)] = pockets[i / 13];
        return;
    }
    // One card to each hand in turn from the dealer: North, West, South, East.
    std::uint8_t pocket = HandToMachine[DefaultDealer(boardNumber)];
    for (int i = 0; i < 52; ++i) {
        TxCmd[static_cast<std::size_t>(PayloadStart + i)] = pocket;
        switch (pocket) {
        case Pocket::North: pocket = Pocket::West; break;
        case Pocket::West: pocket = Pocket::South; break;
        case Pocket::South: pocket = Pocket::East; break;
        // East comes here and leads back to North, so the cycle has four steps and 52 places give
        // thirteen to a pocket.
        default: pocket = Pocket::North; break;
        }
    }
}

QString BoardLogLine(std::int16_t boardNumber, const QString& codes)
{
    return QStringLiteral("  %1 : ").arg(boardNumber, 3, 10, QLatin1Char('0')) + codes;
}

QString TestReplyText(const std::uint8_t* reply)
{
    QString text;
    // Reads reply bytes 9 to 135, so the caller's buffer must hold at least 136 bytes.
    for (int i = 1; i <= 127; ++i) text += QStringLiteral("%1  %2\r\n").arg(i).arg(reply[PayloadStart + i]);
    return text;
}

QString IdentificationLogLine(std::uint32_t serialNumber, std::uint32_t boardsDealt)
{
    // The minor version holds one decimal digit in each half of the byte: 0x24 prints as 24, not
    // as 36.
    return QStringLiteral("  S/N:%1 Dealt:%2 Firmware:%3.%4%5")
        .arg(serialNumber)
        .arg(boardsDealt)
        .arg(FirmwareMajor)
        .arg(FirmwareMinor / 16)
        .arg(FirmwareMinor % 16);
}

void ResetDealingState()
{
    NumberOfCopies = 0;
    SubRangeFirst = 0;
    SubRangeLast = 0;
    ShowBoards = false;
    PocketCount.fill(0);
    DealStartTime = 0;
}
