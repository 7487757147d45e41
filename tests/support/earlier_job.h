#pragma once
// A machine still busy with a job that no screen of this test started, as a
// screen closed in the middle of a board leaves it: a whole deck dealt, set up
// over the open link. It goes on at each status poll, like any run.
#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "protocol/frame_codec.h"
#include "protocol/machine_protocol.h"

inline void StartEarlierDeal()
{
    BuildCommand(MachineCommand::DealSetup, {SetupStart, 0, 0, SetupTableOne[0], SetupTableTwo[0]});
    for (std::size_t card = 1; card <= 52; ++card)
        TxCmd[static_cast<std::size_t>(ShortFrameLength) + card - 1] = static_cast<std::uint8_t>(Pocket::South + card % 4);
    SendLongCommandFrame();
    ReadReplyFrame();
}
