#include "machine_screens/run_watch.h"

#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "platform/clock.h"
#include "protocol/machine_protocol.h"

#include <algorithm>
#include <optional>
#include <utility>

PocketCounts PocketCountsOf(std::span<const std::uint8_t> pockets)
{
    PocketCounts counts{};
    for (std::uint8_t pocket : pockets)
        if (pocket >= Pocket::South && pocket <= Pocket::North) ++counts[pocket - 1u];
    return counts;
}

RunCards WholeDeckRun(int cardsRead)
{
    RunCards cards;
    std::fill(cards.inRun.begin() + 1, cards.inRun.end(), true);
    cards.cardsRead = cardsRead;
    return cards;
}

bool CardStatusCountsRun(std::span<const std::uint8_t, 53> positions, const RunCards& cards)
{
    std::array<bool, 256> placeTaken{};
    for (std::size_t card = 1; card <= 52; ++card) {
        const std::uint8_t place = positions[card];
        if (!cards.inRun[card]) {
            if (place != 0) return false;
            continue;
        }
        if (place == 0 || place > cards.cardsRead || placeTaken[place]) return false;
        placeTaken[place] = true;
    }
    return true;
}

namespace {

constexpr std::uint8_t CountBits = 0x3F;

enum class RunReport {
    Running,       // keep polling
    Stopped,       // two statuses in a row report a stop
    EndReported,   // done with the run's counts: to be proven
    NotConfirmed,  // too many ends not taken: the run failed
};

// What the watch knows of the run so far.
struct RunEndWatch {
    PocketCounts expected{};
    int endsNotTaken = 0;
    // The code a status reported last time (0 none); a stop is taken when the
    // next status says it again.
    std::uint8_t stopSeen = 0;
    std::uint8_t stopCode = 0;  // the stop reported (RunReport::Stopped)
    PocketCounts stopCounts{};  // and the counts that report gave
    RunFailure lastMiss = RunFailure::None;
};

// Ends not taken that a run may meet before it fails.
constexpr int EndsNotTakenLimit = 5;

// How a command of a run goes to the machine.
enum class RunSend {
    Once,        // a status poll: never sent again (the next poll follows)
    WithResend,  // sent again once after a failed reply
    Behind,      // right behind the reply just read, which it ties to its query
};

// The pocket counts of a status reply (bytes 2..5).
PocketCounts StatusPocketCounts(const std::uint8_t* reply)
{
    PocketCounts counts{};
    for (std::size_t pocket = 0; pocket < 4; ++pocket) counts[pocket] = reply[2 + pocket] & CountBits;
    return counts;
}

// The end reported was not taken (`why`): the run goes on, or has failed.
RunReport EndNotTaken(RunEndWatch& watch, RunFailure why)
{
    watch.lastMiss = why;
    return ++watch.endsNotTaken > EndsNotTakenLimit ? RunReport::NotConfirmed : RunReport::Running;
}

// What a good status reply read while a run is on says of its end or stop.
RunReport JudgeStatusReply(RunEndWatch& watch, const std::uint8_t* reply)
{
    const std::uint8_t state = reply[1];
    const std::uint8_t stopBefore = std::exchange(watch.stopSeen, 0);
    if (state > MachineLastErrorCode) return RunReport::Running;
    if (state != MachineDone) {
        watch.stopCode = state;
        watch.stopCounts = StatusPocketCounts(reply);
        if (state == stopBefore) return RunReport::Stopped;
        watch.stopSeen = state;
        return RunReport::Running;
    }
    if (StatusPocketCounts(reply) == watch.expected) return RunReport::EndReported;
    return EndNotTaken(watch, RunFailure::Counts);
}

// One exchange of a run, sent `how`, with the screen's reader and rules.
struct Exchanged {
    bool linkLost = false;
    const std::uint8_t* reply = nullptr;  // the good reply, nullptr when the read failed
};

Exchanged Exchange(const ScreenReplies& replies, const std::function<void()>& build, RunSend how,
                   bool longFrame = false)
{
    const std::uint8_t* reply = nullptr;
    const auto read = [&] { reply = replies.read(); };
    switch (how) {
    case RunSend::Once: ExchangeOnce(build, read); break;
    case RunSend::WithResend: ExchangeWithResend(build, read, longFrame); break;
    case RunSend::Behind:
        build();
        SendCommandFrameBehindReply();
        read();
        break;
    }
    if (replies.linkLost()) return {true, nullptr};
    return {false, reply};
}

// The status poll of a run. It echoes no start or sensed board: one read
// during a run belongs to no run until the machine reports it again after
// the run's end (where the screen forgets it), and one read from a late or
// replayed reply would tell the machine that a start it never reported was
// seen, as a screen's giving up the runs of a poker deal does. It carries
// the break flag while the screen asks the machine to stop.
void BuildRunPoll(bool askBreak)
{
    BuildCommand(MachineCommand::Status, {askBreak ? PollFlag::Break : std::uint8_t{0}});
}

std::function<void()> RunPollOf(const RunExchanges& screen)
{
    return [&screen] { BuildRunPoll(screen.breakAsked && screen.breakAsked()); };
}

// The fetches, each right behind the reply before it, and the status poll
// behind the last: an answer that was an earlier reply has the query's own
// reply behind it, read by the next command and failed as out of step.
enum class Fetched { Tied, AnsweredBusy, NotTied, LinkLost };
Fetched FetchTied(const RunExchanges& screen, const std::vector<std::function<void()>>& fetches,
                  const std::uint8_t*& closingStatus)
{
    for (std::size_t i = 0; i <= fetches.size(); ++i) {
        const bool closing = i == fetches.size();
        const std::function<void()> build = closing ? RunPollOf(screen) : fetches[i];
        const Exchanged got = Exchange(screen.replies, build, i == 0 ? RunSend::WithResend : RunSend::Behind);
        if (got.linkLost) return Fetched::LinkLost;
        if (!got.reply) {
            // Something stood behind the answer before, or this reply failed:
            // the command goes again, as after any failed reply, so that a
            // reply of it come late is read as its own and the link is in
            // step. What it brings proves nothing.
            SettleLink();
            return Exchange(screen.replies, build, RunSend::WithResend).linkLost ? Fetched::LinkLost : Fetched::NotTied;
        }
        if (closing) {
            closingStatus = got.reply;
            return Fetched::Tied;
        }
        if (got.reply[0] == MachineReply::Busy) return Fetched::AnsweredBusy;
    }
    return Fetched::NotTied;
}

std::optional<RunReport> PollUntilReport(RunEndWatch& watch, const RunExchanges& screen)
{
    for (;;) {
        if (screen.pollIntervalMs > 0) WaitMs(screen.pollIntervalMs);
        const Exchanged got = Exchange(screen.replies, RunPollOf(screen), RunSend::Once);
        if (got.linkLost) return std::nullopt;
        // The run follows the machine back to back (or at the screen's pace),
        // with the window's events let through.
        CurrentClock().PumpEvents();
        if (!got.reply) {
            // The rest of a cut reply must not stand before the next poll's.
            SettleLink();
            continue;
        }
        const RunReport report = JudgeStatusReply(watch, got.reply);
        if (report != RunReport::Running) return report;
    }
}

std::optional<RunReport> ProveEnd(RunEndWatch& watch, const RunExchanges& screen)
{
    const std::uint8_t* closing = nullptr;
    switch (FetchTied(screen, screen.endFetches, closing)) {
    case Fetched::LinkLost: return std::nullopt;
    case Fetched::AnsweredBusy:
    case Fetched::NotTied: return EndNotTaken(watch, RunFailure::Link);
    case Fetched::Tied: break;
    }
    if (closing[1] != MachineDone) return EndNotTaken(watch, RunFailure::Link);
    if (StatusPocketCounts(closing) != watch.expected || !screen.cardsPlaced())
        return EndNotTaken(watch, RunFailure::Counts);
    return RunReport::EndReported;
}

// A stop reported: proven, asked about and continued. Nothing when the link
// is lost; the outcome when the run ends here; else what the continue's
// reply reported (Running to poll on).
std::optional<RunReport> AnswerStop(RunEndWatch& watch, const RunExchanges& screen, RunOutcome& outcome)
{
    const std::uint8_t* closing = nullptr;
    const Fetched fetched = FetchTied(screen, screen.stopFetches, closing);
    if (fetched == Fetched::LinkLost) return std::nullopt;
    // Running again, or not the machine's own state: a stop already answered, come late.
    if (fetched != Fetched::Tied || closing[1] != watch.stopCode || StatusPocketCounts(closing) != watch.stopCounts)
        return RunReport::Running;
    if (screen.answerStop(watch.stopCode) != ErrorAnswer::ContinueOrTryAgain) {
        outcome.kind = RunOutcome::Kind::Cancelled;
        return RunReport::Running;
    }
    const Exchanged got = Exchange(screen.replies, screen.continueFrame, RunSend::WithResend, screen.longContinue);
    if (got.linkLost) return std::nullopt;
    // A continue answered done has reported an end, to be proven as any other.
    if (got.reply && got.reply[0] != MachineReply::Busy && got.reply[1] == MachineDone)
        return JudgeStatusReply(watch, got.reply);
    return RunReport::Running;
}

// Start and sensed reports read during a run are not echoed after it: a late
// one would end the machine's report of a fresh press, and one read at the
// run's end is the operator's press for the next board or run, which the
// machine reports again to the next poll. The echoes a screen asked for (2:
// the dealing screen's question at the end of its range, the poker screen's
// Cancel Runs) stay.
void ForgetRunStartReports()
{
    constexpr std::uint8_t EchoAsked = 2;
    if (StartSignal != EchoAsked) StartSignal = 0;
    if (BoardSensed != EchoAsked) BoardSensed = 0;
}

RunOutcome FollowRun(RunEndWatch& watch, const RunExchanges& screen)
{
    RunOutcome outcome;
    std::optional<RunReport> report = RunReport::Running;
    for (;;) {
        if (report == RunReport::Running) report = PollUntilReport(watch, screen);
        if (report == RunReport::EndReported) report = ProveEnd(watch, screen);
        if (!report) return {RunOutcome::Kind::LinkLost};
        switch (*report) {
        case RunReport::Running: continue;
        case RunReport::EndReported: return outcome;
        case RunReport::NotConfirmed: return {RunOutcome::Kind::Failed, watch.lastMiss};
        case RunReport::Stopped:
            report = AnswerStop(watch, screen, outcome);
            if (!report) return {RunOutcome::Kind::LinkLost};
            if (outcome.kind == RunOutcome::Kind::Cancelled) return outcome;
            break;
        }
    }
}

}  // namespace

StartCheck ConfirmStart(const ScreenReplies& replies, const std::function<bool()>& stillReported)
{
    const std::uint8_t* last = nullptr;
    const auto buildPoll = [] { BuildRunPoll(false); };
    for (int poll = 0; poll < 2; ++poll) {
        // The first goes right behind the reply that showed the start: when
        // that was a late or replayed one, the machine's own reply to the poll
        // stands behind it, and is what this poll reads.
        const Exchanged got = Exchange(replies, buildPoll, poll == 0 ? RunSend::Behind : RunSend::Once);
        if (got.linkLost) return StartCheck::LinkLost;
        last = got.reply;
        if (!last) {
            SettleLink();
            continue;
        }
        if (last[1] > MachineLastErrorCode) continue;
        if (stillReported()) return StartCheck::Confirmed;
    }
    // Running twice: the run's own check refuses the board and says why.
    return last && last[1] > MachineLastErrorCode ? StartCheck::MachineBusy : StartCheck::NotConfirmed;
}

std::optional<bool> MachineRunsAJob(const ScreenReplies& replies, const std::function<void()>& poll)
{
    for (int asked = 0; asked < 2; ++asked) {
        const Exchanged got = Exchange(replies, poll, RunSend::WithResend);
        if (got.linkLost) return std::nullopt;
        if (got.reply && got.reply[1] <= MachineLastErrorCode) return false;
    }
    return true;
}

RunOutcome FollowRunToItsEnd(const RunExchanges& screen)
{
    RunEndWatch watch;
    watch.expected = screen.expected;
    const RunOutcome outcome = FollowRun(watch, screen);
    ForgetRunStartReports();
    return outcome;
}
