/*
 * Brings the shared values of the program's modules back to their start-up state by calling one
 * reset function per owner, after building the start-up tables again. It holds no state itself and
 * can run any number of times in one process. Prompts, clock, random source, cursor source and
 * program folder are not touched here; callers such as EnterFreshHome set those before calling.
 */
#include "support/reset_shared_state.h"

#include "core/board.h"
#include "core/board_set.h"
#include "core/history.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/pending_request.h"
#include "core/screens.h"
#include "core/set_statistics.h"
#include "core/startup.h"
#include "dealfiles/deal_files.h"
#include "dealfiles/fixed_record_files.h"
#include "dealing/run_procedures.h"
#include "editor/set_editing.h"
#include "generation_dialog/generate.h"
#include "generator/entropy_pool.h"
#include "generator/hash_generator.h"
#include "generator/shuffle.h"
#include "link/machine_link.h"
#include "machine_screens/deal_sequence.h"
#include "maintenance_common/camera_picture.h"
#include "maintenance_common/firmware_images.h"
#include "maintenance_common/maintenance_state.h"
#include "maintenance_common/parameter_restore.h"
#include "maintenance_common/test_deal.h"
#include "platform/settings_file.h"
#include "printer/printer.h"
#include "service/dialog_exchange.h"
#include "service/service_file_view.h"

// Each owner of shared values resets its own, beside their declaration; a new
// owner adds its call here.
void ResetSharedState()
{
    // The tables the program builds once at start-up, built afresh.
    BuildStartupTables();

    StandInBuildSwitchesForTesting(std::nullopt);
    ResetBoardSetState();
    ResetStatusState();
    ResetLogState();
    ResetLinkState();  // with the machine screens' flags
    ResetHistoryState();
    ResetShuffleState();
    ResetEntropyPool();
    ResetHashGenerator();
    ResetGenerationWindow();
    ResetRequests();
    ResetSetStatistics();
    ResetStartupValues();
    ResetScreens();
    ResetClipartBoard();
    ResetLoadedFormat();
    ResetDupBoardRange();
    ResetDealingState();
    ResetDealSequence();
    ResetMaintenanceState();
    ResetOwedRestoreDrops();
    ResetCameraPictures();
    ResetFirmwareImages();
    ResetDialogExchange();
    ResetTestDealState();
    ResetServiceViewerValues();
    ResetPrintingState();
    // StoreWithoutWrites turns this on and off by itself; clearing it here also covers a test that
    // sets the switch directly.
    settings_file::FailWritesForTesting(false);
}
