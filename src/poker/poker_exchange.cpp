/*
 * Builds the poker commands in the shared TxCmd buffer and turns good replies into changes of the
 * shared machine state or of the caller's PokerTables. A long frame is made in two steps, the
 * header by BuildCommand and then a card table by PutCardTable, so the tables must be filled
 * before the builder is called. Replies pass through one static buffer, which the next read
 * overwrites.
 */
#include "poker/poker_exchange.h"

#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "protocol/frame_codec.h"
#include "protocol/machine_protocol.h"

#include <algorithm>

namespace {

constexpr std::size_t PayloadStart = ShortFrameLength;

// The long frames carry one byte per card value from byte 8 on; the bytes
// after them are sent as 0, never as what the buffer held from another frame.
void PutCardTable(const PokerCardTable& table)
{
    std::fill(TxCmd.begin() + PayloadStart, TxCmd.begin() + LongFrameLength, 0);
    // Entry 0 is skipped, so card value 1 goes to byte 8 and value 55 to byte 62.
    std::copy(table.begin() + 1, table.end(), TxCmd.begin() + PayloadStart);
}

void ApplyPokerReply(const std::array<std::uint8_t, LongFrameLength>& reply, PokerTables& tables)
{
    const std::uint8_t code = reply[0];
    if (code == MachineReply::Busy) RunState = RunStateBusy;
    // The high byte comes first: bytes 1 and 44 give 1 * 256 + 44 = 300.
    if (code == MachineReply::Identity && reply[1] == 1) HardwareId = reply[4] * 256 + reply[5];
    if (code == MachineReply::Status) {
        const std::uint8_t state = reply[1];
        RunState = state == MachineDone ? RunStateIdle : state > MachineLastErrorCode ? RunStateBusy : RunStateError;
        // Stored for idle and busy states too, so it is an error code just while RunState is
        // RunStateError.
        MachineErrorCode = state;
        StartSignal = reply[6] & StatusFlag::StartSignal;
    }
    if (code == MachineReply::Version) {
        FirmwareMajor = reply[1];
        FirmwareMinor = reply[2];
    }
    if (code == MachineReply::CardStatus)
        std::copy_n(reply.begin() + PayloadStart, PokerCardValues, tables.ReadBackPosition.begin() + 1);
}

}  // namespace

void BuildExpectedOrderCommand(std::int16_t cardCount, const PokerTables& tables)
{
    BuildCommand(MachineCommand::ExpectedOrder, {static_cast<std::uint8_t>(cardCount), 0, 0, 0, 0});
    PutCardTable(tables.ExpectedPosition);
}

void BuildDealSetupCommand(bool resume, const CardOptions& options, const PokerTables& tables)
{
    BuildCommand(MachineCommand::DealSetup, {resume ? SetupContinue : SetupStart, CardOptionsByte(options), 0,
                                             SetupTableOne[0], SetupTableTwo[0]});
    PutCardTable(tables.PocketOfCard);
}

void BuildPokerPollCommand() { BuildCommand(MachineCommand::Status, {PollEchoFlags()}); }

void BuildReadBackCommand() { BuildCommand(MachineCommand::CardStatus, {0, 0, 0, 0, 0}); }

void BuildBoardDataCommand() { BuildCommand(MachineCommand::BoardCards, {0, 0, 0, 0, 0}); }

namespace {

// The poker screen's own reply buffer.
std::array<std::uint8_t, LongFrameLength> PokerReply{};

}  // namespace

const std::array<std::uint8_t, LongFrameLength>& LastPokerReply() { return PokerReply; }

ReplySeen ReadPokerReply(PokerTables& tables)
{
    // Cleared first so that bytes of an earlier reply cannot be taken for part of this one.
    PokerReply.fill(0);
    ReadReplyFrameInto(PokerReply);
    // A failed reply is not applied, so the tables keep their values.
    if (ReplyStatus != ReplyGood) return {};
    ApplyPokerReply(PokerReply, tables);
    return {true, PokerReply[0], PokerReply[1]};
}
