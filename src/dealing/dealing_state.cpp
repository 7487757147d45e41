/*
 * Keeps the dealing globals, which the run code writes directly, and turns raw machine replies
 * into a board of the set or into text. The reply functions take no length, so the caller must
 * pass a whole frame.
 */
#include "dealing/dealing_state.h"

#include "core/board.h"
#include "core/board_set.h"
#include "core/log.h"
#include "link/machine_link.h"

std::int16_t NumberOfCopies = 0;
std::int16_t SubRangeFirst = 0;
std::int16_t SubRangeLast = 0;
bool ShowBoards = false;
std::uint8_t DealSequence = 0;
std::array<std::int16_t, 4> PocketCount{};
double DealStartTime = 0;

namespace {
constexpr int PayloadStart = 8;
constexpr std::uint8_t HighestPocketCode = 4;
}  // namespace

void ApplyBoardCardsReply(const std::uint8_t* reply, std::int16_t board)
{
    if (board < 0 || board > MaxBoardNumber) return;
    // Work on a copy, so BoardSet gets the new holders, number and statistics together at the end.
    BoardRecord record = BoardSet[static_cast<std::size_t>(board)];
    for (int suit = 1; suit <= 4; ++suit) {
        for (int rank = 1; rank <= 13; ++rank) {
            // The machine orders each suit from the two up to the ace.
            const int offset = 13 * (suit - 1) + (13 - rank);
            // Rank 1 is the ace: for suit 2 the offset is 13 + 12 = 25, so byte 33 holds card 14.
            const std::uint8_t code = reply[PayloadStart + offset];
            const int card = (suit - 1) * 13 + rank;
            // The code indexes MachineToHand below, so higher ones must stop here.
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
}

QString TestReplyText(const std::uint8_t* reply)
{
    QString text;
    // Reads up to reply byte 135.
    for (int i = 1; i <= 127; ++i) text += QStringLiteral("%1  %2\r\n").arg(i).arg(reply[PayloadStart + i]);
    return text;
}

QString IdentificationLogLine(std::uint32_t serialNumber, std::uint32_t boardsDealt)
{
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
    DealSequence = 0;
    PocketCount.fill(0);
    DealStartTime = 0;
}
