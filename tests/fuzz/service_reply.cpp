// The reply parsers of the service and factory windows, reached as the
// program reaches them: the window's work runs against a machine whose
// replies are the input, taken frame by frame (the first byte of a frame
// gives its length) and sent with a good check byte, or, when the input's
// first byte is odd, as raw link bytes. Bits 1 and 2 of the first byte choose
// the window (the factory window's load, error-log clear and identity update;
// the board-switch calibration; the test deal; the firmware download of a
// small package); bit 3 says whether a dealing-error dialog is continued. The
// work ends when the replies run out and the link counts as lost; replies
// that carry the window's work to its own end are accepted.
#include "fuzz_support.h"

#include "core/board_set.h"
#include "core/startup.h"
#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "maintenance_common/firmware_images.h"
#include "maintenance_common/test_deal.h"
#include "service/advance_form.h"
#include "service/board_calibration.h"
#include "service/firmware.h"
#include "service/test_deal_form.h"
#include "support/crafted_replies.h"
#include "support/scripted_prompts.h"

namespace {

void RunFactoryWindow()
{
    ServiceLevel = 2;
    Advance_form window;
    window.Form_Load();
    if (CommunicationLost) return;
    window.ErrorClear_Click();
    if (CommunicationLost) return;
    window.Update_Click();
}

void RunDownload()
{
    DspImage.fill(0);
    FpgaImage.fill(0);
    DspImageLength = 200;  // two data blocks
    FpgaImageLength = 10;
    FirmwareFileSize = DspImageLength + FpgaImageLength + ImageHeaderSize;
    for (std::int32_t i = 0; i < DspImageLength; ++i)
        DspImage[static_cast<std::size_t>(ImageHeaderSize + i)] = static_cast<std::uint8_t>(i);
    Firmware window;
    window.Form_Activate();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CraftedReplies& machine = CraftedMachine(MaintenanceLinkTimeout);
    if (size == 0) return 0;
    ScriptedPrompts prompts;
    prompts.unscriptedAnswer = MsgResult::Yes;
    const ErrorDialogAnswerer answerer((data[0] >> 3) & 1);
    CommunicationLost = 0;
    CommErrorCount = 0;
    const int window = (data[0] >> 1) & 3;
    QueueReplies(machine, data[0] & 1, data + 1, size - 1);
    switch (window) {
    case 0: RunFactoryWindow(); break;
    case 1: {
        Board_calibration calibration;
        calibration.Form_Activate();
        break;
    }
    case 2: {
        TestDealStarted = 0;
        TestDealForm test;
        test.Form_Activate();
        break;
    }
    default: RunDownload(); break;
    }
    RequireBoxesSaySomething(prompts);
    if (!CommunicationLost) Accepted();
    return 0;
}
