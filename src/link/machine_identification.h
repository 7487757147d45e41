#pragma once
// How every machine screen (dealing, maintenance, poker, the factory window)
// asks the machine who it is when it opens.
//
// A machine still running an earlier job (a link lost in the middle of a
// board, a screen closed while the machine dealt) answers the identity and
// counter queries busy. Such an answer tells nothing about the machine, so
// nothing of it may be shown, stored or acted on: the operator is told, waits
// for the job (Retry polls until the machine has finished) or stops it
// (Cancel), and the queries go again until the machine answers them.
//
// Each screen keeps its own exchange (its reply reader, its resend, its rule
// for a lost link) and passes it in; this module only looks at what came back.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

// What one exchange read in answer to its command.
struct ReplySeen {
    bool good = false;       // a good reply that answers the command
    std::uint8_t code = 0;   // its reply code
    std::uint8_t first = 0;  // its byte 1: a status reply's run state, an identity reply's page
};

// The reply in RxReply as a ReplySeen (screens that read with ReadReplyFrame).
ReplySeen LastReplySeen();

struct MachineQueries {
    // Sends what `build` puts in TxCmd the screen's way and reads its reply.
    std::function<ReplySeen(const std::function<void()>& build)> exchange;
    // The queries in the order they go; each builds its command in TxCmd.
    std::vector<std::function<void()>> queries;
    // Title of the box that tells the operator about the earlier job.
    QString boxTitle;
};

struct IdentityAnswers {
    bool identityRead = false;  // identity page 1 answered: HardwareId and the serial are the machine's
    bool countersRead = false;  // counter page 0 answered
};

// Identity pages 1 and 2 and counter page 0, in that order.
std::vector<std::function<void()>> IdentificationQueries();

// Asks `queries.queries` until the machine answers none of them busy (after
// the operator's wait or stop), or the link is lost (CommunicationLost set by
// the screen's exchange, or two failed replies in a row). Tells which of the
// identity and counters the machine answered in the last round.
IdentityAnswers AskWhenMachineIsFree(const MachineQueries& queries);

// Polls between two looks at an earlier job, and how many polls one Retry
// waits before the operator is asked again.
constexpr int EarlierJobPollMs = 100;
constexpr int EarlierJobPolls = 600;
