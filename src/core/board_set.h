#pragma once
// The board set every screen works on, and the application's build switches.
#include "core/board.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

constexpr std::int16_t MaxBoardNumber = 640;

// Boards 0..640 indexed by board number; FirstBoard..LastBoard are in use and
// LastBoard 0 means there is no set.
extern std::array<BoardRecord, MaxBoardNumber + 1> BoardSet;
extern std::int16_t FirstBoard;
extern std::int16_t LastBoard;
extern std::int16_t CurrentBoard;

// The event boxes keep a text only while it is shorter than its limit.
constexpr int EventNameLimit = 200;  // name and site
constexpr int EventDateLimit = 50;
extern QString EventName;
extern QString EventSite;
extern QString EventDate;
extern QString BoardSetFileName;
// "0" or "1"; "1" while the set has changes not saved.
extern QString BoardSetModified;

// Which set the board set is, for what is printed of it: each generation (New)
// and each load makes another set, however alike their names, and the file
// it was loaded from or saved to names its printouts. A poker file that the
// poker screen loads names BoardSetFileName, never this.
struct BoardSetIdentity {
    std::uint64_t serial = 0;
    QString fileName;  // empty for a set not loaded or saved yet
};
extern BoardSetIdentity CurrentSetIdentity;
// A set just generated (no file) or loaded from `fileName` is another set.
void StartNewBoardSet(const QString& fileName);

// Build switches, fixed at start-up from the build configuration.
extern std::uint8_t ServiceLevel;
extern std::uint8_t PokerEnabled;
extern std::uint8_t SortEnabled;
extern std::uint8_t ShowBridgeWindow;

// Sets the build switches from the build configuration.
void SetBuildSwitches();

// Switch values that tests stand in for the build's, so that start-up shows
// the commands a build with these switches shows.
struct BuildSwitchValues {
    std::uint8_t serviceLevel = 0;
    std::uint8_t pokerEnabled = 0;
    std::uint8_t sortEnabled = 0;
    std::uint8_t showBridgeWindow = 0;
};

// From now on SetBuildSwitches takes `values` in place of the build
// configuration; nullopt goes back to the build configuration.
void StandInBuildSwitchesForTesting(std::optional<BuildSwitchValues> values);

// No set yet: no boards in use, board 1 current, no event texts, nothing
// unsaved. The boards themselves and the file name stay.
void ResetSetHeader();

// The set, its event texts and file name, and the build switches as at start-up.
void ResetBoardSetState();
