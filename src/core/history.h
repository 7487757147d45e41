#pragma once
// The history of recorded board sets: "history1.dat" in the data folder, a
// ring of 16-byte records that is read into memory at start-up, kept open for
// the whole run and appended to in place.
//
// Record layout (byte 0 is the kind):
//   0    board: bytes 1, 2 the board number mod 100 and div 100; bytes 3..15
//        the holders of cards 1..52, two bits each (holder - 1), four cards a
//        byte, the first card in the two highest bits;
//   254  set header, first part: bytes 1, 2 the board count mod 100 and div
//        100; bytes 3..15 characters 1..13 of the set name;
//   253  set header, second part: characters 14..28 of the name;
//   252  set header, third part: characters 29..43 of the name;
//   255  end marker, fifteen "=": the next record is written here.
// A board record whose hands do not hold thirteen cards each, a record of any
// other kind and a record cut short at the end are damaged: skipped at
// start-up, counted and told once.
#include "core/board.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

constexpr int HistoryCapacity = 20000;  // records in the ring
constexpr int HistoryRecordSize = 16;
constexpr int HistoryNameLength = 43;

namespace HistoryKind {
constexpr std::uint8_t Board = 0;
constexpr std::uint8_t NameThird = 252;
constexpr std::uint8_t NameSecond = 253;
constexpr std::uint8_t SetHeader = 254;
constexpr std::uint8_t EndMarker = 255;
// In memory only: a record read that is none of the above (never written).
constexpr std::uint8_t Damaged = 1;
}  // namespace HistoryKind

using HistoryRecord = std::array<std::uint8_t, HistoryRecordSize>;

// By record number 1..HistoryCapacity; element 0 is unused.
extern std::array<std::uint8_t, HistoryCapacity + 1> HistoryKinds;
extern std::array<BoardRecord, HistoryCapacity + 1> HistoryBoards;
// Recorded sets 1..HistorySessionCount in the order read, then appended:
// the name and the record number of the set's 254 header. Element 0 unused.
extern std::vector<QString> HistorySessionNames;
extern std::vector<int> HistorySessionRecord;
extern int HistorySessionCount;
extern int HistoryWritePos;   // record number of the end marker
extern int HistoryMaxRecord;  // highest record number in use
extern std::uint8_t HistoryEnabled;
extern HistoryRecord HistoryBuffer;
// Goes up whenever the in-memory history changes, so that searches can keep
// derived tables and know when to rebuild them.
extern std::uint64_t HistoryVersion;

// Start-up: enters or makes the data folder, converts an old "history.dat"
// of the program folder once, reads "history1.dat" into memory and leaves it
// open. Reports its own failures and switches the history off after them.
void LoadHistory();
// Exit: closes the history file (the history is off afterwards).
void CloseHistory();
// The state before start-up: file closed, memory empty, history off.
void ResetHistoryState();

// Appends the current set (BoardSet, FirstBoard..LastBoard) as one recorded
// set under `name`.
void AppendHistory(const QString& name);
// Index of the newest recorded set whose name equals `name` (blanks trimmed,
// letter case ignored); 0 when there is none.
int FindHistorySession(const QString& name);
// Index of the newest recorded set whose 254 header is at `recordNo`; 0 when
// there is none.
int FindSessionByRecord(int recordNo);

// Bytes 3..15 of HistoryBuffer from the board's holders, and back.
void PackHistoryBoard(const BoardRecord& board);
BoardRecord UnpackHistoryBoard();

QString HistoryFilePath();
