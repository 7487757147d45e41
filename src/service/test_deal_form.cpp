#include "service/test_deal_form.h"

#include "core/log.h"
#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "machine_screens/card_options.h"
#include "machine_screens/deal_sequence.h"
#include "machine_screens/error_disp.h"
#include "maintenance_common/test_deal.h"
#include "platform/clock.h"
#include "protocol/machine_protocol.h"
#include "ui_test_deal_form.h"

#include <algorithm>

namespace {

constexpr int PollIntervalMs = 50;
constexpr int AfterErrorDialogMs = 300;
constexpr int DeckSize = 52;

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
    ParseDialogReply({{MachineReply::Status, [this] {
                           const std::uint8_t state = RxReply[1];
                           RunState = state == MachineDone           ? RunStateIdle
                                      : state > MachineLastErrorCode ? RunStateBusy
                                                                     : RunStateError;
                           MachineErrorCode = state;
                           TestDealCardCount = static_cast<std::int16_t>(RxReply[5] & 63);
                           // A count past the deck fills the bar and no more.
                           ui->TestDealProgress->setValue(std::min(TestDealCardCount * 100 / DeckSize, 100));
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
    TestDealStarted = 1;
    TestDealCardCount = 0;
    const CardOptions options = ToolCardOptions;
    logLine_ = QStringLiteral("   Test Deal ") + CardOptionsCodes(options);

    const auto lostLink = [this] {
        WriteLogLine(logLine_);
        TestDealMismatch = 1;
    };
    BuildTestDealSetup(options, false, 0);
    if (!Send(true)) return lostLink();

    for (;;) {
        do {
            WaitMs(PollIntervalMs);
            BuildCommand(MachineCommand::Status, {TestDealBreak});
            if (!Send(false)) return lostLink();
        } while (RunState == RunStateBusy);

        if (MachineErrorCode != 0) logLine_ += QLatin1Char(' ') + QString::number(MachineErrorCode);
        if (IsCardStop(MachineErrorCode)) {
            TestDealCardText = FlashedDeckCard(TestDealCardCount + 1);
            logLine_ += QStringLiteral(" expected: ") + TestDealCardText;
            WriteLogLine(logLine_);
            TestDealMismatch = 1;
            return;
        }
        ErrorAnswer answer = ErrorAnswer::Cancel;
        if (MachineErrorCode != 0) {
            answer = AskErrorDialog(this, ErrorQuestion::MachineError(MachineErrorCode));
            WaitMs(AfterErrorDialogMs);
            CurrentClock().PumpEvents();
        }
        if (answer == ErrorAnswer::ContinueOrTryAgain) {
            RunState = RunStateBusy;
            TestDealBreak = 0;
            BuildTestDealSetup(options, true, DealSequence);
            if (!Send(true)) return lostLink();
        }
        if (MachineErrorCode == 0 || answer == ErrorAnswer::Cancel) break;
    }
    TestDealMismatch = 0;
    logLine_ += MachineErrorCode == 0 ? QStringLiteral(" OK") : QStringLiteral(" Cancel");
    WriteLogLine(logLine_);
}
