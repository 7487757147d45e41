#pragma once
// How the screens that deal (the dealing screen's deal, read and sort, the
// poker screen's runs and its read, the maintenance screen's test deal) take
// the start of a run, find the machine free for it, and follow it to its end
// or its stop.
//
// A late or replayed reply of the very kind a command expects passes the link
// (link/machine_link.h), so no single reply starts, refuses, ends or stops a
// run:
// - A start the machine reports is taken only when the next poll still shows
//   it (ConfirmStart); a busy answer refuses a run only when two status polls
//   say the machine runs (MachineRunsAJob).
// - An end is reported by a status that says done with the run's own pocket
//   counts. It is taken only when the fetches that follow prove it: each is
//   tied to its query (the next command goes out right behind its reply,
//   SendCommandFrameBehindReply, so that an answer that was an earlier reply
//   has the query's own reply behind it, which the next command reads and
//   fails as out of step), the status poll that closes them says done with
//   the counts too, and what they brought counts the run's cards (the
//   screen's own check). A fetch answered busy means the machine still runs:
//   the done was an earlier one, and the run is polled on.
// - A stop is reported by two status replies in a row with its code (a late
//   report of a stop already answered lands once, and the machine's own state
//   follows it). It is taken only when the fetches, tied as at an end, find
//   the machine still stopped with that code and the counts the report gave
//   (what the screen makes of the stop, such as the card the test deal names,
//   is then the machine's own); answered busy, the machine runs again and
//   the polls go on. One stop is one question to the operator.
// - A continue answered done is an end reported like any other: proven
//   before it is taken.
// An end not taken (a done with other counts, fetches not proving it) asks
// the machine again, and after too many the run fails, naming what was seen:
// the machine's counts, or only the link.
#include "machine_screens/error_disp.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// Counts by pocket: South, West, East, North (pockets 1 to 4).
using PocketCounts = std::array<int, 4>;
// How many of `pockets` (one pocket code per card) name each pocket; other
// codes count nowhere.
PocketCounts PocketCountsOf(std::span<const std::uint8_t> pockets);

// What a run's card-status reply must say of each card (machine card index
// 1..52): a card of the run was read at a place of its own among the run's
// `cardsRead` feed places; a card not in the run was not read. The order the
// machine read them in is its own: a poker run follows it as reported.
struct RunCards {
    std::array<bool, 53> inRun{};
    int cardsRead = 52;
};
// Every card of a deck in the run, read anywhere among `cardsRead` places.
RunCards WholeDeckRun(int cardsRead);
// `positions[card]` (card 1..52) is where the card-status reply read each card.
bool CardStatusCountsRun(std::span<const std::uint8_t, 53> positions, const RunCards& cards);

// Why a run failed without its end confirmed, for the box that tells the operator.
enum class RunFailure {
    None,
    // The machine's own counts never came right: a done with other counts, or
    // a card status, tied to its query, that does not count the run's cards.
    Counts,
    // The machine reported the end, but what came back could not be tied to
    // the queries (a fetch answered busy, a reply out of step): only the link failed.
    Link,
};
// How a screen reads the machine's replies.
struct ScreenReplies {
    // Reads the reply with the screen's reader: the good reply's bytes, or
    // nullptr when the read failed.
    std::function<const std::uint8_t*()> read;
    // The screen's rule after each exchange (the lost-link box, its display):
    // true when the link is lost.
    std::function<bool()> linkLost;
};

// A start the machine reports (its start button, a board sensed) is taken
// only when the next status poll, which echoes nothing (the echo would end
// the machine's report), still shows it (`stillReported`, on the reply just
// read) and the machine idle: a late reply carrying an earlier start then
// starts nothing. That poll goes right behind the reply that showed the
// start, so that a reply played again in its place leaves the machine's own
// reply to be read, and two such replies in a row start nothing either. The
// poll is sent twice at most; MachineBusy when the machine says it runs.
enum class StartCheck { Confirmed, NotConfirmed, MachineBusy, LinkLost };
StartCheck ConfirmStart(const ScreenReplies& replies, const std::function<bool()>& stillReported);

// Whether the machine still runs a job before a run is set up: a status poll
// (`poll`, sent again once after a failed reply) says it runs, and so does
// the next, since a late reply of the run before may say so once. Nothing
// when the link is lost.
std::optional<bool> MachineRunsAJob(const ScreenReplies& replies, const std::function<void()>& poll);

// What a screen gives the run's watch: its fetches, its reply reader and
// rules, and what it does at a stop. The run's status poll is the watch's own
// and echoes nothing; it carries only the screen's break request.
struct RunExchanges {
    // The counts of the run's end, by pocket.
    PocketCounts expected{};
    // The fetches of the run's result at an end and at a stop, in order.
    std::vector<std::function<void()>> endFetches;
    std::vector<std::function<void()>> stopFetches;
    ScreenReplies replies;
    // What the end's fetches brought counts the run's cards.
    std::function<bool()> cardsPlaced;
    // A stop taken: the operator's answer.
    std::function<ErrorAnswer(std::uint8_t code)> answerStop;
    // The continue frame after Continue (a long frame when `longContinue`).
    std::function<void()> continueFrame;
    bool longContinue = false;
    // True while the screen asks the machine to stop the run (the test deal's
    // Cancel): every status poll of the run then carries the break flag.
    std::function<bool()> breakAsked = nullptr;
    // The wait, window events handled, before each status poll of the run
    // (the test deal's pace); 0: the polls go back to back.
    int pollIntervalMs = 0;
};

struct RunOutcome {
    enum class Kind {
        Ended,      // the end proven
        Cancelled,  // a stop not continued
        Failed,     // the end never proven: `failure` tells why
        LinkLost,
    };
    Kind kind = Kind::Ended;
    RunFailure failure = RunFailure::None;
};

// Follows a run, its set-up sent, to its end: polls, proves ends and stops,
// asks about each stop and continues it.
RunOutcome FollowRunToItsEnd(const RunExchanges& screen);
