#pragma once
// State of the dealing screen that outlives its window, and the plain
// procedures of the screen that need no widgets.
#include "core/board.h"

#include <QString>
#include <array>
#include <cstdint>

extern std::int16_t NumberOfCopies;
extern std::int16_t SubRangeFirst;
extern std::int16_t SubRangeLast;
extern bool ShowBoards;
extern std::uint8_t DealSequence;              // 0..3, steps after each board
extern std::array<std::int16_t, 4> PocketCount;  // South, West, East, North
extern double DealStartTime;                   // seconds since midnight

// The board-number check is served from this firmware on (2.40): the
// version from which every machine with a board-number reader handles it.
// Its refusal (message 69) names this version.
constexpr std::uint8_t BoardCheckFirmwareMinor = 0x40;
constexpr std::uint8_t ReadFirmwareMinor = 0x24;
constexpr std::uint8_t SortFirmwareMinor = 0x69;
// HardwareId bits.
constexpr std::int32_t HardwareBoardReader = 4;

// The card options of the panel, as the set-up and sort frames carry them.
struct CardOptions {
    int national = 0;    // 0 standard .. 6 Swedish
    bool framed = false;
    int threshold = 0;   // 0 normal, 1 fine, 2 bold
    int index = 0;       // 0 standard, 1 large, 2 small
};
// Firmware that the national card sets need (2.xy).
constexpr std::uint8_t NationalFirmwareMinor = 0x27;
constexpr std::uint8_t DanishFirmwareMinor = 0x32;
constexpr std::uint8_t SwedishFirmwareMinor = 0x90;
constexpr int DanishSet = 5;
constexpr int SwedishSet = 6;

// Byte 2 of a set-up or sort frame.
std::uint8_t CardOptionsByte(const CardOptions& options);
// Byte 6: the small index's threshold bits.
std::uint8_t SmallIndexByte(const CardOptions& options);
// The options in a board's log codes: "national,type,threshold,index".
QString CardOptionsCodes(const CardOptions& options);
// TxCmd bytes 0..6 of a set-up, continue or sort frame (`phase` 0 start, 1
// continue), with the set-up constants of DealSequence.
void BuildSetupBytes(std::uint8_t code, std::uint8_t phase, const CardOptions& options);
// TxCmd bytes 8..59 for dealing board `board`: the pocket of each card's hand.
void BuildDealPayload(const BoardRecord& board);
// TxCmd bytes 8..59 for reading board `boardNumber`: one card to each hand in
// turn from the dealer (`simulateHandDealing`), else thirteen cards a pocket.
void BuildReadPayload(std::int16_t boardNumber, bool simulateHandDealing);
// DealSequence one step on, 0 after 3.
void AdvanceDealSequence();
// A board's log line: "  005 : " and its codes.
QString BoardLogLine(std::int16_t boardNumber, const QString& codes);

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
