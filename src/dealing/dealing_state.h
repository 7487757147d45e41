#pragma once
// State of the dealing screen that outlives its window, and the plain
// procedures of the screen that need no widgets.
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
constexpr std::uint8_t BoardCheckFirmwareMinor = 0x40;
constexpr std::uint8_t ReadFirmwareMinor = 0x24;
constexpr std::uint8_t SortFirmwareMinor = 0x69;
// HardwareId bits.
constexpr std::int32_t HardwareBoardReader = 4;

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
