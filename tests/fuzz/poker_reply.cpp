// The poker screen's reply reader, as the screen calls it after each command,
// into the screen's run tables: the input is a stream of replies, taken frame
// by frame (the first byte of a frame gives its length) and sent with a good
// check byte, or, when the input's first byte is odd, as raw link bytes.
#include "fuzz_support.h"

#include "link/machine_link.h"
#include "poker/poker_exchange.h"
#include "support/crafted_replies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CraftedReplies& machine = CraftedMachine(DealingLinkTimeout);
    if (size == 0) return 0;
    static PokerTables tables;
    RunState = RunStateIdle;
    QueueReplies(machine, data[0] & 1, data + 1, size - 1);
    bool taken = false;
    for (int replies = 0; replies < 64 && !machine.bytes.empty(); ++replies) {
        machine.SendCommandForNextReply();
        taken = ReadPokerReply(tables).good || taken;
        Require(RunState == RunStateIdle || RunState == RunStateBusy || RunState == RunStateError,
                "a run state the screen does not know");
    }
    if (taken) Accepted();
    return 0;
}
