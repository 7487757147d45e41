// The maintenance screen's reply decoder, as the screen calls it after each
// command: the input is a stream of replies, taken frame by frame (the first
// byte of a frame gives its length) and sent with a good check byte, or, when
// the input's first byte is odd, as raw link bytes. Bit 1 of the first byte
// says whether the screen has identified the machine.
#include "fuzz_support.h"

#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "maintenance/maintenance.h"
#include "maintenance_common/maintenance_state.h"
#include "support/crafted_replies.h"
#include "support/scripted_prompts.h"

#include <QPlainTextEdit>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CraftedReplies& machine = CraftedMachine(MaintenanceLinkTimeout);
    Maintenance& screen = ScreenMadeOnce<Maintenance>();
    if (size == 0) return 0;
    ScriptedPrompts prompts;
    // The test-value box only grows while the screen is open; a long run
    // would fill the memory with it.
    screen.findChild<QPlainTextEdit*>(QStringLiteral("TestText"))->clear();
    MaintenanceOnline = (data[0] >> 1) & 1;
    QueueReplies(machine, data[0] & 1, data + 1, size - 1);
    bool taken = false;
    for (int replies = 0; replies < 64 && !machine.bytes.empty(); ++replies) {
        machine.SendCommandForNextReply();
        screen.DecodeMaintenanceReply();
        taken = taken || ReplyStatus == ReplyGood;
    }
    RequireBoxesSaySomething(prompts);
    if (taken) Accepted();
    return 0;
}
