// Whether a read's board-cards reply is the run's own: judged card by card
// against the run's card status and set-up payload.
#include "dealing/run_procedures.h"
#include "protocol/frame_codec.h"
#include "protocol/machine_protocol.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>

namespace {

// A read of a whole deck dealt one card to each pocket in turn: card c was
// the c-th fed, so place c went to pocket (c - 1) % 4 + 1, and places 1 and
// 5 went to the same pocket.
struct ReadRun {
    std::array<std::uint8_t, LongFrameLength> boardCards{};  // payload from byte 8: card 1 at byte 8
    std::array<std::uint8_t, 57> cardStatus{};               // the place in the feed of each card, 0: not read
    RunPayload payload{};                                    // the pocket of each place

    ReadRun()
    {
        for (std::uint8_t place = 1; place <= 52; ++place) payload[place - 1u] = (place - 1) % 4 + 1;
        for (std::uint8_t card = 1; card <= 52; ++card) {
            cardStatus[card] = card;
            SetPocket(card, payload[card - 1u]);
        }
    }
    void SetPocket(int card, std::uint8_t pocket) { boardCards[ShortFrameLength - 1 + card] = pocket; }
    bool Agree() const { return BoardCardsAgree(boardCards.data(), cardStatus, payload); }
};

TEST(BoardCardsAgree, EachCardMustBeInThePocketItsPlaceWasGiven)
{
    const struct {
        const char* what;
        std::function<void(ReadRun&)> change;
        bool agree;
    } cases[] = {
        {"every card in its place's pocket", [](ReadRun&) {}, true},
        {"a deck fed short: the cards not read are in no pocket",
         [](ReadRun& run) {
             for (int card = 40; card <= 52; ++card) {
                 run.cardStatus[card] = 0;
                 run.SetPocket(card, 0);
             }
         },
         true},
        // Places 1 and 5 went to the same pocket, so only the place tells.
        {"a feed place named twice", [](ReadRun& run) { run.cardStatus[5] = 1; }, false},
        {"a pocket that differs from its place's", [](ReadRun& run) { run.SetPocket(7, Pocket::North); }, false},
        {"a card read but missing from the pockets", [](ReadRun& run) { run.SetPocket(52, 0); }, false},
        {"a card not read but found in a pocket", [](ReadRun& run) { run.cardStatus[52] = 0; }, false},
        {"a place beyond the deck", [](ReadRun& run) { run.cardStatus[13] = 53; }, false},
        {"a card the machine did not report", [](ReadRun& run) { run.cardStatus[13] = CardStatusNotKnown; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReadRun run;
        c.change(run);
        EXPECT_EQ(run.Agree(), c.agree);
    }
}

}  // namespace
