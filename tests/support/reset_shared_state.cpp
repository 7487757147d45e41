#include "support/reset_shared_state.h"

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
#include "maintenance_common/firmware_images.h"
#include "maintenance_common/maintenance_state.h"
#include "maintenance_common/test_deal.h"
#include "service/dialog_exchange.h"
#include "service/service_file_view.h"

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
}
