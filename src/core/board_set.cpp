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
std::uint8_t ServiceLevel = 0;
std::uint8_t PokerEnabled = 0;
std::uint8_t SortEnabled = 0;
std::uint8_t ShowBridgeWindow = 0;

void SetBuildSwitches()
{
    ServiceLevel = QUORVEL_SERVICE_LEVEL;
    PokerEnabled = QUORVEL_POKER_ENABLED;
    SortEnabled = QUORVEL_SORT_ENABLED;
    ShowBridgeWindow = QUORVEL_SHOW_BRIDGE_WINDOW;
}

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
    SetBuildSwitches();
}
