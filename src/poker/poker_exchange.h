#pragma once
// The poker screen's side of the machine exchange: its commands, built in
// TxCmd, and its own reply reader, which reads the device itself into a reply
// buffer of its own and applies what the poker screen uses of each reply.
// The sequence of a run (set-up, polls, error dialog, read-back) is the
// screen's (poker.h), on the shared exchange with its one resend.
#include "link/machine_identification.h"
#include "machine_screens/card_options.h"
#include "poker/poker_order.h"

#include <array>
#include <cstdint>

// Expected-order frame (0x9F, long): the card count of the run and, from
// byte 8, ExpectedPosition of card values 1..55.
void BuildExpectedOrderCommand(std::int16_t cardCount, const PokerTables& tables);
// Deal set-up frame (0x98, long): start or resume, the card options, the guard
// pair of sequence position 0 and, from byte 8, PocketOfCard of 1..55.
void BuildDealSetupCommand(bool resume, const CardOptions& options, const PokerTables& tables);
// Status poll (0x19) echoing the start signal and the sensed board.
void BuildPokerPollCommand();
// Read-back request (0x20) and board-data request (0x1D).
void BuildReadBackCommand();
void BuildBoardDataCommand();

// Reads one reply, checks it and applies it: the busy reply, identity page 1
// (HardwareId), the status reply (RunState, MachineErrorCode, StartSignal),
// the version reply and the read-back reply (ReadBackPosition). Sets
// ReplyStatus and CommErrorCount; a failed reply flushes the device. Tells
// what was read, for the callers that act on the reply itself.
ReplySeen ReadPokerReply(PokerTables& tables);
// The reply the poker reader read last, as read (good to use only when it was good).
const std::array<std::uint8_t, 136>& LastPokerReply();
