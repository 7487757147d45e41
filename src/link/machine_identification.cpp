#include "link/machine_identification.h"

#include "core/messages.h"
#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "platform/prompts.h"
#include "protocol/machine_protocol.h"

namespace {

void BuildStatusPoll() { BuildCommand(MachineCommand::Status, {PollEchoFlags()}); }

// Polls until the machine reports the earlier job ended (done or stopped on
// an error), at most EarlierJobPolls times; the operator is asked again after.
void WaitForEarlierJob(const MachineQueries& queries)
{
    for (int poll = 0; poll < EarlierJobPolls; ++poll) {
        const ReplySeen seen = queries.exchange(BuildStatusPoll);
        if (CommunicationLost == 1 || LinkFailed()) return;
        if (seen.good && seen.code == MachineReply::Status && seen.first <= MachineLastErrorCode) return;
        WaitMs(EarlierJobPollMs);
    }
}

// A break stops the run; the version query then makes the machine give it up.
void StopEarlierJob(const MachineQueries& queries)
{
    queries.exchange([] { BuildCommand(MachineCommand::Status, {PollFlag::Break}); });
    if (CommunicationLost == 1) return;
    queries.exchange([] { BuildCommand(MachineCommand::Version, {0}); });
}

}  // namespace

ReplySeen LastReplySeen()
{
    if (ReplyStatus != ReplyGood) return {};
    return {true, RxReply[0], RxReply[1]};
}

std::vector<std::function<void()>> IdentificationQueries()
{
    return {
        [] { BuildCommand(MachineCommand::Identity, {IdentityPage}); },
        [] { BuildCommand(MachineCommand::Identity, {ManufacturePage}); },
        [] {
            BuildCommand(MachineCommand::Counters, {0, 0});
        },
    };
}

IdentityAnswers AskWhenMachineIsFree(const MachineQueries& queries)
{
    for (;;) {
        IdentityAnswers answers;
        bool busy = false;
        for (const auto& query : queries.queries) {
            const ReplySeen seen = queries.exchange(query);
            if (CommunicationLost == 1) return answers;
            if (!seen.good) continue;
            // The rest would be answered busy too.
            if (seen.code == MachineReply::Busy) {
                busy = true;
                break;
            }
            if (seen.code == MachineReply::Identity && seen.first == IdentityPage) answers.identityRead = true;
        }
        if (!busy) return answers;
        if (MsgBox(Messages[MsgMachineBusyAtStart], MsgStyle::RetryCancel | MsgStyle::Exclamation, queries.boxTitle) ==
            MsgResult::Retry)
            WaitForEarlierJob(queries);
        else
            StopEarlierJob(queries);
        if (CommunicationLost == 1) return {};
    }
}
