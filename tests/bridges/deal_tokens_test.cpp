// The deal on the bridges' command line and the "Result" text.
#include "bridges/common/deal_tokens.h"
#include "bridges/common/handoff_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace handoff;

namespace {

std::vector<std::string_view> Views(const std::vector<std::string>& tokens) { return {tokens.begin(), tokens.end()}; }

// North spades and hearts, East diamonds, South clubs, West... by suit.
std::array<std::uint8_t, 53> HoldersBySuit()
{
    std::array<std::uint8_t, 53> holders{};
    for (int card = 1; card <= 52; ++card)
        holders[static_cast<std::size_t>(card)] = static_cast<std::uint8_t>(1 + (card - 1) / 13);
    return holders;
}

TEST(DealTokens, CardOrderAndHoldersOutsideTheFourHandsGiveNoToken)
{
    auto holders = HoldersBySuit();
    auto tokens = DealTokens(holders);
    ASSERT_EQ(tokens.size(), 52u);
    EXPECT_EQ(tokens[0], "NSA");
    EXPECT_EQ(tokens[12], "NS2");
    EXPECT_EQ(tokens[13], "EHA");
    EXPECT_EQ(tokens[51], "WC2");

    holders[1] = 0;
    holders[2] = 5;
    holders[3] = 255;
    tokens = DealTokens(holders);
    EXPECT_EQ(tokens.size(), 49u);
    EXPECT_EQ(tokens[0], "NSJ");
}

TEST(DealTokens, PbnTextOfFullAndDamagedDeals)
{
    auto holders = HoldersBySuit();
    // Swap a spade and a heart so that every hand has a void but two.
    holders[1] = 2;
    holders[14] = 1;
    auto tokens = DealTokens(holders);
    std::string pbn = PbnDealText(Views(tokens));
    EXPECT_EQ(pbn, "N:KQJT98765432.A.. A.KQJT98765432.. ..AKQJT98765432. ...AKQJT98765432");
    EXPECT_EQ(pbn.size(), 69u);
    EXPECT_EQ(std::count(pbn.begin(), pbn.end(), ' '), 3);
    EXPECT_EQ(std::count(pbn.begin(), pbn.end(), '.'), 12);

    // Lower case, short and unknown tokens name no card; longer ones count by
    // their first three characters.
    tokens[0] = "esa";
    tokens[1] = "NS";
    tokens[2] = "XSQ";
    tokens[3] = "NSJxyz";
    EXPECT_EQ(PbnDealText(Views(tokens)), "N:JT98765432.A.. .KQJT98765432.. ..AKQJT98765432. ...AKQJT98765432");
}

TEST(DealTokens, EngineDealTextTakesThreeCharactersOfEachToken)
{
    auto tokens = DealTokens(HoldersBySuit());
    tokens[0] = "NSAextra";
    std::string text = EngineDealText(Views(tokens));
    ASSERT_EQ(text.size(), 208u);
    EXPECT_EQ(text.substr(0, 8), "NSA NSK ");
    EXPECT_EQ(text.substr(200), "WC3 WC2 ");
}

TEST(DealTokens, ResultFromTrickTableReordersStrainsAndKeepsLevelsInRange)
{
    // [strain S H D C NT][hand N E S W]
    const int tricks[5][4] = {{9, 0, 13, 6}, {8, 1, 12, 7}, {7, 2, 11, 4}, {6, 3, 10, 5}, {10, 4, 9, 14}};
    EXPECT_EQ(ResultFromTrickTable(tricks),
              "43210"
              "00000"
              "37654"
              "00100");
}

TEST(HandoffStatus, FinalStatusesAndProgressPairs)
{
    for (const char* final : {"99", "90", "91", "92", "93", "94", "95", "96", "97"})
        EXPECT_TRUE(IsFinalStatus(final)) << final;
    for (const char* other : {"00", "01", "35", "98", "9", "999", ""}) EXPECT_FALSE(IsFinalStatus(other)) << other;
}

}  // namespace
