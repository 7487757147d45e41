#include "core/board_set.h"

#include "core/history.h"
#include "core/log.h"
#include "core/requests.h"
#include "core/screens.h"
#include "core/set_statistics.h"
#include "core/startup.h"
#include "dealing/dealing_state.h"
#include "generator/entropy_pool.h"
#include "generator/generate.h"
#include "generator/hash_generator.h"
#include "generator/shuffle.h"
#include "link/machine_link.h"
#include "maintenance/maintenance_state.h"
#include "service/board_calibration.h"
#include "service/dialog_exchange.h"
#include "service/firmware_images.h"
#include "service/test_deal.h"
#include "service/service_file_view.h"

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

void ResetSharedState()
{
    BoardSet.fill(EmptyBoard);
    FirstBoard = 0;
    LastBoard = 0;
    CurrentBoard = 1;
    EventName.clear();
    EventSite.clear();
    EventDate.clear();
    BoardSetFileName.clear();
    BoardSetModified = QStringLiteral("0");
    SetBuildSwitches();
    ResetLogState();
    ResetLinkState();
    ResetHistoryState();
    ResetShuffleState();
    ResetEntropyPool();
    ResetHashGenerator();
    ResetGenerationWindow();
    ResetRequests();
    ResetSetStatistics();
    ResetStartupValues();
    ResetScreens();
    ResetDealingState();
    ResetMaintenanceState();
    ResetFirmwareImages();
    ResetDialogExchange();
    ResetTestDealState();
    ResetServiceViewerValues();
    BoardSwitchResult = 0;
}
