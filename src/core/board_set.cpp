/*
 * Holds the board set that the program shares, its event texts and identity, and the build
 * switches, and returns them to their starting values. ResetBoardSetState does the whole reset,
 * using ResetSetHeader and SetBuildSwitches for their parts.
 */
#include "core/board_set.h"

std::array<BoardRecord, MaxBoardNumber + 1> BoardSet{};
std::int16_t FirstBoard = 0;
std::int16_t LastBoard = 0;
std::int16_t CurrentBoard = 1;
QString EventName;
QString EventSite;
QString EventDate;
QString BoardSetFileName;
QString BoardSetModified = QStringLiteral("0");
BoardSetIdentity CurrentSetIdentity;
std::uint8_t ServiceLevel = 0;
std::uint8_t PokerEnabled = 0;
std::uint8_t SortEnabled = 0;
std::uint8_t ShowBridgeWindow = 0;

namespace {

std::optional<BuildSwitchValues> standInSwitches;
std::uint64_t lastSetSerial = 0;

}  // namespace

// The serial is raised before use, so 0 stays the mark of no set started.
void StartNewBoardSet(const QString& fileName) { CurrentSetIdentity = {++lastSetSerial, fileName}; }

void SetBuildSwitches()
{
    const BuildSwitchValues values = standInSwitches.value_or(BuildSwitchValues{
        QUORVEL_SERVICE_LEVEL, QUORVEL_POKER_ENABLED, QUORVEL_SORT_ENABLED, QUORVEL_SHOW_BRIDGE_WINDOW});
    ServiceLevel = values.serviceLevel;
    PokerEnabled = values.pokerEnabled;
    SortEnabled = values.sortEnabled;
    ShowBridgeWindow = values.showBridgeWindow;
}

// Only stores the values; the switches themselves change at the next SetBuildSwitches.
void StandInBuildSwitchesForTesting(std::optional<BuildSwitchValues> values) { standInSwitches = values; }

void ResetSetHeader()
{
    FirstBoard = 0;
    LastBoard = 0;
    CurrentBoard = 1;
    EventName.clear();
    EventSite.clear();
    EventDate.clear();
    BoardSetModified = QStringLiteral("0");
}

void ResetBoardSetState()
{
    BoardSet.fill(EmptyBoard);
    ResetSetHeader();
    BoardSetFileName.clear();
    CurrentSetIdentity = {};
    // Numbering starts over, so serials can be compared only between sets started since the same
    // reset.
    lastSetSerial = 0;
    SetBuildSwitches();
}
