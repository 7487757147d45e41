#include "service/test_deal_form.h"

#include "core/log.h"
#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "machine_screens/card_options.h"
#include "machine_screens/deal_sequence.h"
#include "machine_screens/error_disp.h"
#include "machine_screens/run_watch.h"
#include "maintenance_common/test_deal.h"
#include "platform/clock.h"
#include "platform/prompts.h"
#include "protocol/frame_codec.h"
#include "protocol/machine_protocol.h"
#include "ui_test_deal_form.h"

#include <algorithm>
#include <span>

namespace {

constexpr int PollIntervalMs = 50;
constexpr int AfterErrorDialogMs = 300;
constexpr int DeckSize = 52;
// The deck dealt through: every card in pocket 4.
constexpr PocketCounts WholeDeckInPocketFour{0, 0, 0, DeckSize};

const QString TestDealTitle = QStringLiteral("Test Deal");
// What a test deal whose end the machine did not prove tells the operator:
// what was seen (the machine's counts, or only the link).
const QString DeckNotConfirmed = QStringLiteral(
    "   Quorvel did not confirm that the whole deck went to pocket 4. "
    "Please put the flashed deck in the feeder again and repeat Test Deal.    ");
const QString DeckLinkFailed = QStringLiteral(
    "   Quorvel reported the deck dealt, but the link failed to bring back its proof. "
    "Please put the flashed deck in the feeder again and repeat Test Deal.    ");

}  // namespace

TestDealForm::TestDealForm(QWidget* parent) : ServiceDialog(parent), ui(std::make_unique<Ui::TestDealForm>())
{
    ui->setupUi(this);
    connect(ui->TestDealCancel, &QPushButton::clicked, this, [this] { TestDealCancel_Click(); });
    SetUpLink([this] { ParseReply(); }, LostCommunicationBox::Logged);
}

TestDealForm::~TestDealForm() = default;

// Cancel asks the machine to stop; the test goes on until it has stopped.
void TestDealForm::TestDealCancel_Click() { TestDealBreak = 1; }

void TestDealForm::ParseReply()
{
    ParseDialogReply({{MachineReply::Status,
                       [this] {
                           const std::uint8_t state = RxReply[1];
                           RunState = state == MachineDone           ? RunStateIdle
                                      : state > MachineLastErrorCode ? RunStateBusy
                                                                     : RunStateError;
                           MachineErrorCode = state;
                           TestDealCardCount = static_cast<std::int16_t>(RxReply[5] & 63);
                           // A count past the deck fills the bar and no more.
                           ui->TestDealProgress->setValue(std::min(TestDealCardCount * 100 / DeckSize, 100));
                       }},
                      {MachineReply::CardStatus, [this] {
                           std::copy_n(RxReply.begin() + ShortFrameLength, DeckSize, cardStatus_.begin() + 1);
                       }}});
}

void TestDealForm::Form_Activate() { RunWork(); }

// A later activation of the same showing (the error dialog closing) finds
// the test started and does nothing.
void TestDealForm::WorkWhenShown()
{
    if (TestDealStarted != 0) return;
    RunTest();
    done(QDialog::Accepted);
}

void TestDealForm::RunTest()
{
    TestDealBreak = 0;
    TestDealCardText.clear();
    TestDealPassed = 0;
    TestDealStarted = 1;
    TestDealCardCount = 0;
    const CardOptions options = ToolCardOptions;
    logLine_ = QStringLiteral("   Test Deal ") + CardOptionsCodes(options);

    BuildTestDealSetup(options, false, 0);
    if (!Send(true)) return EndOnLostLink();
    const RunOutcome outcome = FollowRunToItsEnd(Exchanges(options));
    switch (outcome.kind) {
    case RunOutcome::Kind::LinkLost: return EndOnLostLink();
    case RunOutcome::Kind::Failed:
        MsgBox(outcome.failure == RunFailure::Link ? DeckLinkFailed : DeckNotConfirmed, MsgStyle::Exclamation,
               TestDealTitle);
        WriteLogLine(logLine_);
        TestDealMismatch = 0;
        return;
    case RunOutcome::Kind::Cancelled:
        // A card stop has named its card; the maintenance screen asks the
        // machine what it saw there.
        if (!TestDealCardText.isEmpty()) {
            WriteLogLine(logLine_);
            TestDealMismatch = 1;
            return;
        }
        logLine_ += QStringLiteral(" Cancel");
        break;
    case RunOutcome::Kind::Ended:
        logLine_ += QStringLiteral(" OK");
        TestDealPassed = 1;
        break;
    }
    TestDealMismatch = 0;
    WriteLogLine(logLine_);
}

// The deck's end is the machine's done with every card in pocket 4, proven by
// a card status, tied to its query, that read each card once; each stop is
// proven before it is answered.
RunExchanges TestDealForm::Exchanges(const CardOptions& options)
{
    const auto fetchCardStatus = [this] {
        cardStatus_.fill(0);
        BuildCommand(MachineCommand::CardStatus, {0});
    };
    return {
        .expected = WholeDeckInPocketFour,
        .endFetches = {fetchCardStatus},
        .stopFetches = {fetchCardStatus},
        .replies = {.read = [this]() -> const std::uint8_t* {
                        ParseReply();
                        return ReplyStatus == ReplyGood ? RxReply.data() : nullptr;
                    },
                    .linkLost = [this] { return LinkLost(); }},
        .cardsPlaced =
            [this] {
                return CardStatusCountsRun(std::span<const std::uint8_t, 53>(cardStatus_), WholeDeckRun(DeckSize));
            },
        .answerStop = [this](std::uint8_t code) { return AnswerStop(code); },
        .continueFrame =
            [this, options] {
                TestDealBreak = 0;
                BuildTestDealSetup(options, true, DealSequence);
            },
        .longContinue = true,
        .breakAsked = [this] { return TestDealBreak != 0; },
        .pollIntervalMs = PollIntervalMs,
    };
}

// A stop the machine proved: a card stop names the card after pocket 4's
// pile (the count the stop was proven with) and ends the test without a
// question; any other error asks the operator.
ErrorAnswer TestDealForm::AnswerStop(std::uint8_t code)
{
    logLine_ += QLatin1Char(' ') + QString::number(code);
    if (IsCardStop(code)) {
        TestDealCardText = FlashedDeckCard(TestDealCardCount + 1);
        logLine_ += QStringLiteral(" expected: ") + TestDealCardText;
        return ErrorAnswer::Cancel;
    }
    const ErrorAnswer answer = AskErrorDialog(this, ErrorQuestion::MachineError(code));
    WaitMs(AfterErrorDialogMs);
    CurrentClock().PumpEvents();
    return answer;
}

void TestDealForm::EndOnLostLink()
{
    WriteLogLine(logLine_);
    TestDealMismatch = 1;
}
