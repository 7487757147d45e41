// The poker screen's Load with the input as the chosen .pkr file. A file that
// loads is an order of 1..100 deals, each card 1..52 at most once a deal; a
// refused file shows its box and leaves the empty order of one deal that the
// load starts from.
#include "fuzz_support.h"

#include "link/machine_link.h"
#include "poker/poker.h"
#include "support/scripted_prompts.h"

#include <QLineEdit>
#include <set>

namespace {

bool OrderHoldsOnlyCards(const Poker& screen)
{
    for (int deal = 1; deal <= screen.DealCount; ++deal) {
        std::set<int> cards;
        for (int slot = 1; slot <= PokerSlots; ++slot) {
            const int card = screen.PokerOrder[static_cast<std::size_t>(deal)][static_cast<std::size_t>(slot)];
            if (card > DeckCards || (card != 0 && !cards.insert(card).second)) return false;
        }
    }
    return true;
}

bool OrderEmpty(const Poker& screen)
{
    for (int deal = 1; deal <= MaxPokerDeals; ++deal)
        if (screen.PokerOrder[static_cast<std::size_t>(deal)] != PokerDeal{}) return false;
    return screen.DealCount == 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CraftedMachine(DealingLinkTimeout);
    Poker& screen = ScreenMadeOnce<Poker>();
    ScriptedPrompts prompts;
    const QString path = WriteInputFile(QStringLiteral("fuzz.pkr"), data, size);
    if (screen.PokerSetPresent) prompts.AnswerBox(MsgResult::Ok);  // discard the order loaded before
    prompts.AnswerFile({true, path});
    screen.Poker_Load_Click();

    const QString shown = screen.findChild<QLineEdit*>(QStringLiteral("Poker_File"))->text();
    if (screen.PokerSetPresent == 1) {
        Require(screen.DealCount >= 1 && screen.DealCount <= MaxPokerDeals, "a loaded order outside 1..100 deals");
        Require(OrderHoldsOnlyCards(screen), "a loaded deal with a card twice or past the deck");
        Require(shown == path, "a loaded file not shown");
        Accepted();
    } else {
        Require(!prompts.boxes().empty() && prompts.boxes().back().title == QStringLiteral("Load Error"),
                "a refused file without its load error");
        Require(OrderEmpty(screen) && shown.isEmpty(), "a refused file left an order");
    }
    RequireBoxesSaySomething(prompts);
    return 0;
}
