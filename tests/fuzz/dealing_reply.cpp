// The dealing screen's reply reader: the input is a stream of replies, taken
// frame by frame (the first byte of a frame gives its length) and sent with a
// good check byte, or, when the input's first byte is odd, as raw link bytes.
#include "fuzz_support.h"

#include "core/screens.h"
#include "core/startup.h"
#include "dealing/dealin_prog.h"
#include "dealing/dealing_state.h"
#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "support/crafted_replies.h"
#include "support/scripted_prompts.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CraftedReplies device;
    static std::unique_ptr<DealinProg> screen = [] {
        ScriptedPrompts prompts;
        BuildBoardCodeTable();
        SetMachineApiForTesting(&device);
        OpenMachineLink(DealingLinkTimeout);
        Require(UsbHandle != -1, "the link did not open");
        return std::make_unique<DealinProg>();
    }();
    if (size == 0) return 0;
    ScriptedPrompts prompts;
    device.bytes.clear();
    const bool raw = data[0] & 1;
    RunState = (data[0] & 2) ? RunStateBusy : RunStateIdle;
    SortMode = (data[0] >> 2) & 1;
    ++data;
    --size;
    if (raw) {
        device.QueueRaw(data, size);
    } else {
        for (std::size_t at = 0; at < size;) {
            std::array<std::uint8_t, LongFrameLength> plain{};
            const std::size_t length = std::min<std::size_t>(FrameLengthOf(data[at]), size - at);
            std::copy(data + at, data + at + length, plain.begin());
            device.Queue(plain);
            at += length;
        }
    }
    for (int replies = 0; replies < 64 && !device.bytes.empty(); ++replies) screen->ParseMachineReply();
    return 0;
}
