#pragma once
// The plain procedures of the deal, read and sort runs that need no widgets
// (set-up frames and payloads, the end of a run, the cards read back, the log
// lines), the firmware gates and card options they apply, and the state of
// the dealing screen that outlives its window.
#include "core/board.h"
#include "machine_screens/card_options.h"
#include "machine_screens/run_watch.h"

#include <QString>
#include <array>
#include <cstdint>

extern std::int16_t NumberOfCopies;
extern std::int16_t SubRangeFirst;
extern std::int16_t SubRangeLast;
extern bool ShowBoards;
extern std::array<std::int16_t, 4> PocketCount;  // South, West, East, North
extern double DealStartTime;                     // seconds since midnight

// The board-number check is served from this firmware on (2.40): the
// version from which every machine with a board-number reader handles it.
// Its refusal (message 69) names this version.
constexpr std::uint8_t BoardCheckFirmwareMinor = 0x40;
constexpr std::uint8_t ReadFirmwareMinor = 0x24;
constexpr std::uint8_t SortFirmwareMinor = 0x69;
// HardwareId bits.
constexpr std::int32_t HardwareBoardReader = 4;

// Firmware that the national card sets need (2.xy).
constexpr std::uint8_t NationalFirmwareMinor = 0x27;
constexpr std::uint8_t DanishFirmwareMinor = 0x32;
constexpr std::uint8_t SwedishFirmwareMinor = 0x90;
constexpr int DanishSet = 5;
constexpr int SwedishSet = 6;

// TxCmd bytes 0..6 of a set-up, continue or sort frame (`phase` 0 start, 1
// continue), with the set-up constants of DealSequence.
void BuildSetupBytes(std::uint8_t code, std::uint8_t phase, const CardOptions& options);
// TxCmd bytes 8..59 for dealing board `board`: the pocket of each card's hand.
void BuildDealPayload(const BoardRecord& board);
// TxCmd bytes 8..59 for reading board `boardNumber`: one card to each hand in
// turn from the dealer (`simulateHandDealing`), else thirteen cards a pocket.
void BuildReadPayload(std::int16_t boardNumber, bool simulateHandDealing);
// A card of the screen's card status that the machine has not reported.
constexpr std::uint8_t CardStatusNotKnown = 99;
// A deal or read reads every card of the deck once; a sort reads four decks
// and ends with a suit of them in each pocket.
constexpr int DeckCardsRead = 52;
constexpr PocketCounts SortPocketCounts{52, 52, 52, 52};
constexpr int SortCardsRead = 4 * 52;

// A board's log line: "  005 : " and its codes.
QString BoardLogLine(std::int16_t boardNumber, const QString& codes);

// The set-up payload of a deal or read (TxCmd 8..59): the pocket of each
// card, or of each place in the feed.
using RunPayload = std::array<std::uint8_t, 52>;
RunPayload SetupPayload();
// A board read is this run's only when its board-cards reply agrees card by
// card with the card status of the same run: every card read went to the
// pocket that the payload gave its place in the feed, no place was read
// twice, and a card not read went nowhere. A late reply of an earlier run
// (another deck, another order) does not agree.
bool BoardCardsAgree(const std::uint8_t* boardCardsReply, const std::array<std::uint8_t, 57>& cardStatus,
                     const RunPayload& payload);

// The board-cards reply (payload from byte 8: one pocket code per card in the
// machine's card order) written into board `board` of the set. A code outside
// 0..4 leaves its card without a hand and is logged.
void ApplyBoardCardsReply(const std::uint8_t* reply, std::int16_t board);

// The test box's text for a test-data reply: "i  value" lines, CR LF ended.
QString TestReplyText(const std::uint8_t* reply);

// The identification's log line.
QString IdentificationLogLine(std::uint32_t serialNumber, std::uint32_t boardsDealt);

// Start-up values of the above.
void ResetDealingState();
