// Both analysis programs on the same fifty random deals: evaltwo's table is the
// solver's, and evalone, through the engine library, gives the same.
#include "bridge_process.h"

#include "bridges/common/deal_tokens.h"

#include <dds/dll.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

// The table of the solver called here, as "Result" digits: for each declarer
// N, E, S, W the tricks above six in no-trump, spades, hearts, diamonds, clubs.
std::string DirectTable(const std::vector<std::string>& tokens)
{
    ddTableDeal deal{};
    const std::string holders = "NESW", suits = "SHDC", ranks = "AKQJT98765432";
    for (const std::string& token : tokens)
        deal.cards[holders.find(token[0])][suits.find(token[1])] |= 1u << (14 - ranks.find(token[2]));
    ddTableResults table{};
    EXPECT_EQ(CalcDDtable(deal, &table), RETURN_NO_FAULT);
    const int solverStrain[5] = {4, 0, 1, 2, 3};  // NT, S, H, D, C
    std::string result;
    for (int hand = 0; hand < 4; ++hand)
        for (int strain : solverStrain)
            result += static_cast<char>('0' + std::max(0, table.resTable[strain][hand] - 6));
    return result;
}

std::vector<BridgeRun> RunOnDeals(const std::string& program, const std::vector<std::vector<std::string>>& deals,
                                  std::vector<settings_file::Values>& values)
{
    std::vector<BridgeJob> jobs;
    for (std::size_t i = 0; i < deals.size(); ++i) {
        std::string config = std::string(std::getenv("HOME")) + "/" + program + std::to_string(i);
        SetHandoffValues({{"App_path", QUORVEL_PROGRAM_FOLDER}, {"Break", "00"}, {"Done", "00"}}, config);
        jobs.push_back({program, deals[i], config, {}});
    }
    // Each program solves on one thread, so one board per processor at once.
    auto runs = RunBridges(jobs, std::max(2u, std::thread::hardware_concurrency()));
    values.clear();
    for (const BridgeJob& job : jobs) values.push_back(HandoffValues(job.configFolder));
    return runs;
}

TEST(Bridges, FiftyDealsGiveTheSolversTableThroughBothPrograms)
{
    std::vector<std::vector<std::string>> deals;
    for (unsigned seed = 1; seed <= 50; ++seed) deals.push_back(RandomDealTokens(seed));

    std::vector<settings_file::Values> two, one;
    auto twoRuns = RunOnDeals("evaltwo", deals, two);
    auto oneRuns = RunOnDeals("evalone", deals, one);
    for (std::size_t i = 0; i < deals.size(); ++i) {
        EXPECT_EQ(twoRuns[i].exitCode, 0);
        EXPECT_EQ(oneRuns[i].exitCode, 0);
        EXPECT_EQ(two[i]["Done"], "99") << i;
        EXPECT_EQ(one[i]["Done"], "99") << i << oneRuns[i].console;
        EXPECT_EQ(two[i]["Result"], DirectTable(deals[i])) << i;
        EXPECT_EQ(one[i]["Result"], two[i]["Result"]) << i;
        EXPECT_EQ(one[i]["Error"], "");
        EXPECT_EQ(one[i]["evalone_version"], "01.00");
    }
}

// Each hand a whole suit, in all four turns: every opening leader holds
// thirteen equivalent cards, which the solver answers as one card unless it is
// told to search.
TEST(Bridges, DealsOfWholeSuitsGiveTheSolversTableThroughBothPrograms)
{
    std::vector<std::vector<std::string>> deals;
    for (int turn = 0; turn < 4; ++turn) {
        std::array<std::uint8_t, 53> holders{};
        for (int card = 1; card <= 52; ++card)
            holders[static_cast<std::size_t>(card)] = static_cast<std::uint8_t>(((card - 1) / 13 + turn) % 4 + 1);
        deals.push_back(handoff::DealTokens(holders));
    }
    ASSERT_EQ(deals[0][0], "NSA");
    ASSERT_EQ(deals[1][0], "ESA");

    std::vector<settings_file::Values> two, one;
    RunOnDeals("evaltwo", deals, two);
    auto oneRuns = RunOnDeals("evalone", deals, one);
    for (std::size_t turn = 0; turn < deals.size(); ++turn) {
        EXPECT_EQ(two[turn]["Result"], DirectTable(deals[turn])) << turn;
        EXPECT_EQ(one[turn]["Done"], "99") << turn << oneRuns[turn].console;
        EXPECT_EQ(one[turn]["Error"], "") << turn;
        EXPECT_EQ(one[turn]["Result"], two[turn]["Result"]) << turn;
    }
}

}  // namespace
