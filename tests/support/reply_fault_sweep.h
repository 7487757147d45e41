#pragma once
// The faults that the sweeps of the machine screens' runs aim at each write of
// a session with the simulated machine, and the tally of what the sweep found.
//
// A single fault is one reply dropped, doubled, damaged, answered busy in its
// place, late by some writes, or played again some writes later. A replayed
// burst is two to four replies in a row played again 1 to 16 writes later,
// each where a late reply would come: the link, or a hub between it and the
// machine, giving back what it carried before.
#include "protocol/machine_protocol.h"
#include "simulator/simulated_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

struct AimedFault {
    std::string name;
    // Frame numbers counted from 0, the write aimed at.
    std::vector<ReplyFault> faults;
};

inline std::vector<AimedFault> SingleReplyFaults()
{
    std::vector<AimedFault> faults{
        {"dropped", {{.frame = 0, .kind = ReplyFaultKind::Drop}}},
        {"doubled", {{.frame = 0, .kind = ReplyFaultKind::Duplicate}}},
        {"damaged", {{.frame = 0, .kind = ReplyFaultKind::FlipBit, .byteIndex = 1, .bit = 0}}},
        {"answered busy",
         {{.frame = 0, .kind = ReplyFaultKind::Earlier, .earlier = {MachineReply::Busy, 0, 0, 0, 0, 0, 0}}}},
    };
    for (int late : {1, 2, 3, 5, 8}) {
        faults.push_back(
            {"late by " + std::to_string(late), {{.frame = 0, .kind = ReplyFaultKind::Delay, .releaseAfter = late}}});
        faults.push_back({"played again " + std::to_string(late) + " later",
                          {{.frame = 0, .kind = ReplyFaultKind::Replay, .releaseAfter = late}}});
    }
    return faults;
}

inline std::vector<AimedFault> ReplayedBursts()
{
    std::vector<AimedFault> bursts;
    for (int size = 2; size <= 4; ++size)
        for (int late = 1; late <= 16; ++late) {
            AimedFault burst{std::to_string(size) + " replies played again " + std::to_string(late) + " later", {}};
            for (int reply = 0; reply < size; ++reply)
                burst.faults.push_back({.frame = reply, .kind = ReplyFaultKind::Replay, .releaseAfter = late});
            bursts.push_back(burst);
        }
    return bursts;
}

// `fault` aimed at the machine's frame `frame` (its count since it was made).
inline std::vector<ReplyFault> AimedAt(const AimedFault& fault, int frame)
{
    std::vector<ReplyFault> faults = fault.faults;
    for (ReplyFault& each : faults) each.frame += frame;
    return faults;
}

// Which cases of a sweep run: all, or `perWrite` of the faults at each write,
// drawn by a seeded chance, so that every write is aimed at.
struct SweepSample {
    int perWrite = 0;  // 0: every fault at every write
    unsigned seed = 1;

    std::vector<std::size_t> FaultsAt(int write, std::size_t faultCount) const
    {
        std::vector<std::size_t> chosen;
        for (std::size_t i = 0; i < faultCount; ++i) chosen.push_back(i);
        if (perWrite <= 0 || static_cast<std::size_t>(perWrite) >= faultCount) return chosen;
        std::mt19937 random(seed * 7919u + static_cast<unsigned>(write));
        std::shuffle(chosen.begin(), chosen.end(), random);
        chosen.resize(static_cast<std::size_t>(perWrite));
        return chosen;
    }
};

// What one case of a sweep ended in: wrong outcomes, and outcomes that are
// the honest answer to what the fault did (the link lost after two replies
// in a row out of step, a run refused while the machine's status said twice
// that it ran), noted apart.
struct CaseOutcome {
    std::vector<std::string> wrongs;
    std::vector<std::string> notes;

    void Wrong(const std::string& what) { Add(wrongs, what); }
    void Note(const std::string& what) { Add(notes, what); }

private:
    static void Add(std::vector<std::string>& list, const std::string& what)
    {
        if (std::find(list.begin(), list.end(), what) == list.end()) list.push_back(what);
    }
};

// The cases run, the wrong outcomes and the noted ones by what happened,
// with the first cases of each.
class SweepTally {
public:
    void Count(const std::string& caseName, const CaseOutcome& outcome)
    {
        ++cases_;
        if (!outcome.wrongs.empty()) ++wrong_;
        if (!outcome.notes.empty()) ++noted_;
        for (const std::string& wrong : outcome.wrongs) Tell("wrong: " + wrong, caseName);
        for (const std::string& note : outcome.notes) Tell("noted: " + note, caseName);
    }
    int Cases() const { return cases_; }
    int Wrong() const { return wrong_; }
    std::string Report() const
    {
        std::ostringstream text;
        text << wrong_ << " of " << cases_ << " cases wrong, " << noted_ << " noted";
        for (const auto& [what, count] : countOf_) {
            text << "\n  " << count << " x " << what << ", first:";
            for (const std::string& name : firstCases_.at(what)) text << " [" << name << "]";
        }
        return text.str();
    }

private:
    void Tell(const std::string& what, const std::string& caseName)
    {
        ++countOf_[what];
        auto& first = firstCases_[what];
        if (first.size() < 3) first.push_back(caseName);
    }

    int cases_ = 0;
    int wrong_ = 0;
    int noted_ = 0;
    std::map<std::string, int> countOf_;
    std::map<std::string, std::vector<std::string>> firstCases_;
};

// A session's writes as the machine counts them: write 0 is the first frame
// it receives after Begin.
class SessionWrites {
public:
    void Begin(const SimulatedMachine& machine)
    {
        first_ = machine.ReceivedFrameCount();
        firstKept_ = machine.ReceivedFrames().size();
    }
    // `fault` aimed at write `write` (the machine counts its frames from 1).
    std::vector<ReplyFault> Aim(const AimedFault& fault, int write) const { return AimedAt(fault, first_ + 1 + write); }
    int Count(const SimulatedMachine& machine) const { return machine.ReceivedFrameCount() - first_; }
    // The first write whose frame `matches`, -1 for none.
    int FirstWhere(const SimulatedMachine& machine, const std::function<bool(const ReceivedFrame&)>& matches) const
    {
        const auto& frames = machine.ReceivedFrames();
        for (std::size_t i = firstKept_; i < frames.size(); ++i)
            if (matches(frames[i])) return static_cast<int>(i - firstKept_);
        return -1;
    }

private:
    int first_ = 0;
    std::size_t firstKept_ = 0;
};

// Runs a session under one fault aimed at a write and tells what it ended
// in; `writes` (when given) gets the number of writes the session took.
using SessionRun = std::function<CaseOutcome(const AimedFault& fault, int write, int* writes)>;

// Every write of a session (`name`) met by each of `faults`, or by the
// `sample` of them at each write. A clean session first tells how many
// writes there are, and must end with nothing wrong or noted.
inline SweepTally SweepEveryWrite(const std::string& name, const std::vector<AimedFault>& faults, SweepSample sample,
                                  const SessionRun& run)
{
    int writes = 0;
    SweepTally tally;
    const CaseOutcome clean = run({}, 0, &writes);
    if (!clean.wrongs.empty() || !clean.notes.empty()) tally.Count(name + ", clean", clean);
    for (int write = 0; write < writes; ++write)
        for (std::size_t i : sample.FaultsAt(write, faults.size()))
            tally.Count(name + ", write " + std::to_string(write) + ", " + faults[i].name,
                        run(faults[i], write, nullptr));
    return tally;
}

// The whole sweep of every session, single faults and replayed bursts, its
// figures printed under `screen`: what the disabled whole-sweep tests run by
// hand (--gtest_also_run_disabled_tests). `sweep(session, faults, sample)`
// is the screen's own sweep of one session.
template <class Sessions, class SessionSweep>
void PrintWholeSweeps(const char* screen, const Sessions& sessions, const SessionSweep& sweep)
{
    for (const auto& session : sessions)
        for (const bool bursts : {false, true}) {
            const SweepTally tally = sweep(session, bursts ? ReplayedBursts() : SingleReplyFaults(), SweepSample{});
            std::printf("%s, %s, %s: %s\n", screen, session.name, bursts ? "replayed bursts" : "single faults",
                        tally.Report().c_str());
            EXPECT_EQ(tally.Wrong(), 0) << session.name;
        }
}
