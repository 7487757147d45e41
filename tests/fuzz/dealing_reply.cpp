// The dealing screen's reply reader: the input is a stream of replies, taken
// frame by frame (the first byte of a frame gives its length) and sent with a
// good check byte, or, when the input's first byte is odd, as raw link bytes.
#include "fuzz_support.h"

#include "core/screens.h"
#include "dealing/dealin_prog.h"
#include "dealing/run_procedures.h"
#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "support/crafted_replies.h"
#include "support/scripted_prompts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CraftedReplies& machine = CraftedMachine(DealingLinkTimeout);
    DealinProg& screen = ScreenMadeOnce<DealinProg>();
    if (size == 0) return 0;
    ScriptedPrompts prompts;
    RunState = (data[0] & 2) ? RunStateBusy : RunStateIdle;
    SortMode = (data[0] >> 2) & 1;
    QueueReplies(machine, data[0] & 1, data + 1, size - 1);
    for (int replies = 0; replies < 64 && !machine.bytes.empty(); ++replies) {
        machine.SendCommandForNextReply();
        screen.ParseMachineReply();
    }
    return 0;
}
