/*
 * Fills TxCmd for a deal that sends all 52 cards to one pocket, works out which card the deck held
 * at a place, and turns the outcome flags into the screen's next step. The flags are plain globals
 * that keep the last deal's values until something writes them, so a new run depends on
 * ResetTestDealState or its own assignments.
 */
#include "maintenance_common/test_deal.h"

#include "core/messages.h"
#include "link/machine_link.h"
#include "protocol/machine_protocol.h"

std::uint8_t TestDealStarted = 0;
std::uint8_t TestDealMismatch = 0;
QString TestDealCardText;
std::uint8_t TestDealPassed = 0;
CardOptions ToolCardOptions;

void BuildTestDealSetup(const CardOptions& options, bool resume, std::uint8_t sequence)
{
    // The remainder wraps a running sequence number to SetupTableOne's size; a first frame takes
    // pair 0 whatever the sequence.
    const std::size_t pair = resume ? sequence % SetupTableOne.size() : 0;
    TxCmd[0] = MachineCommand::DealSetup;
    TxCmd[1] = resume ? SetupContinue : SetupStart;
    TxCmd[2] = CardOptionsByte(options);
    TxCmd[3] = static_cast<std::uint8_t>(pair);
    TxCmd[4] = SetupTableOne[pair];
    TxCmd[5] = SetupTableTwo[pair];
    TxCmd[6] = SmallIndexByte(options);
    for (std::size_t card = 0; card < 52; ++card) TxCmd[8 + card] = Pocket::North;
}

bool IsCardStop(std::uint8_t machineErrorCode)
{
    return machineErrorCode == DeckError::IncorrectOrder || (machineErrorCode >= 25 && machineErrorCode <= 54);
}

QString FlashedDeckCard(int place)
{
    static const char suits[] = {'S', 'H', 'D', 'C'};
    const int suit = place <= 13 ? 0 : place <= 26 ? 1 : place <= 39 ? 2 : 3;
    // Place 22 is suit 1 and rank 22 - 13 = 9, so "TH"; place 53 gives rank 14, which neither
    // branch takes, leaving "C".
    const int rank = place - 13 * suit;
    QString text;
    if (rank >= 1 && rank <= 8)
        text = QString::number(rank + 1);
    else if (rank >= 9 && rank <= 13)
        text = QString(QLatin1Char("TJQKA"[rank - 9]));
    return text + QLatin1Char(suits[suit]);
}

AfterTestDeal NextStepAfterTestDeal()
{
    // Tested first because a lost link may also have set TestDealMismatch.
    if (CommunicationLost != 0) return AfterTestDeal::LinkLost;
    if (TestDealMismatch == 1) return AfterTestDeal::AskStoppedCard;
    if (TestDealPassed == 1) return AfterTestDeal::OfferAnotherDeal;
    return AfterTestDeal::End;
}

QString TestDealStopMessage(std::uint8_t code, const QString& recognised)
{
    if (code != DeckError::IncorrectOrder)
        return QString(Messages[MsgTestDealMachineError]).replace(QStringLiteral("***"), QString::number(code));
    return QString(Messages[MsgTestDealWrongCard])
        .replace(QStringLiteral("***"), recognised)
        .replace(QStringLiteral("###"), TestDealCardText);
}

void ResetTestDealState()
{
    TestDealStarted = 0;
    TestDealMismatch = 0;
    TestDealCardText.clear();
    TestDealPassed = 0;
    ToolCardOptions = {};
}
