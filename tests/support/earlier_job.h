#pragma once
// A machine still busy with a job that no screen of this test started, as a
// screen closed in the middle of a board leaves it: a whole deck dealt, set up
// over the open link. It goes on at each status poll, like any run.
// Beside it, what the operator is told when a screen meets it.
#include "core/messages.h"
#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "protocol/frame_codec.h"
#include "protocol/machine_protocol.h"
#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

inline void StartEarlierDeal()
{
    BuildCommand(MachineCommand::DealSetup, {SetupStart, 0, 0, SetupTableOne[0], SetupTableTwo[0]});
    for (std::size_t card = 1; card <= 52; ++card)
        TxCmd[static_cast<std::size_t>(ShortFrameLength) + card - 1] =
            static_cast<std::uint8_t>(Pocket::South + card % 4);
    SendLongCommandFrame();
    ReadReplyFrame();
}

// The box a screen shows on meeting the earlier job: the last one shown, and
// the only one since `boxesBefore`.
inline ::testing::AssertionResult ToldOfEarlierJob(const ScriptedPrompts& prompts, std::size_t boxesBefore)
{
    const std::vector<ShownBox>& boxes = prompts.boxes();
    if (boxes.size() != boxesBefore + 1)
        return ::testing::AssertionFailure() << boxes.size() - boxesBefore << " boxes shown";
    if (boxes.back().text != Messages[MsgMachineBusyAtStart])
        return ::testing::AssertionFailure() << "the box says: " << boxes.back().text.toStdString();
    if (boxes.back().style != (MsgStyle::RetryCancel | MsgStyle::Exclamation))
        return ::testing::AssertionFailure() << "style " << boxes.back().style;
    return ::testing::AssertionSuccess();
}
