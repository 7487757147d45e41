/*
 * Finds the sensitivity at which the board switch reacts by stepping a value through write, pause
 * and read. WorkWhenShown runs the sweep downwards and then upwards through SweepStep; ParseReply
 * stores each switch reading in BoardSwitchState, which ends the loops. Command1_Click only raises
 * a flag that SweepStep tests after pumping events. AdviseBoardSensitivity turns the value where
 * the downward sweep stopped into the recommendation put to the operator.
 */
#include "service/board_calibration.h"

#include "core/log.h"
#include "core/messages.h"
#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "maintenance_common/maintenance_state.h"
#include "platform/clock.h"
#include "platform/prompts.h"
#include "protocol/machine_protocol.h"
#include "ui_board_calibration.h"

namespace {

const QString CalibrationTitle = QStringLiteral("Board Switch Calibration");
constexpr int SettleMs = 10;

}  // namespace

// Takes a tenth off, in whole numbers: 149 gives 149 - 14 = 135. The highest value reduced this
// way is 199, which gives 180, so a result of 200 can only come from the default case.
BoardSwitchAdvice AdviseBoardSensitivity(int switchOnValue)
{
    if (switchOnValue < LowestSweepValue) return {0, true};
    if (switchOnValue >= DefaultBoardSensitivity) return {static_cast<std::uint8_t>(DefaultBoardSensitivity), false};
    return {static_cast<std::uint8_t>(switchOnValue - switchOnValue / 10), false};
}

Board_calibration::Board_calibration(QWidget* parent)
    : ServiceDialog(parent), ui(std::make_unique<Ui::Board_calibration>())
{
    ui->setupUi(this);
    connect(ui->Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    SetUpLink([this] { ParseReply(); }, LostCommunicationBox::Plain);
}

Board_calibration::~Board_calibration() = default;

void Board_calibration::Command1_Click() { CalibrationCancelled = 1; }

void Board_calibration::ParseReply()
{
    ParseDialogReply({{MachineReply::BoardNumber, [this] {
                           // A reply for another page leaves the state as it was, so the sweep
                           // simply goes on.
                           if (RxReply[1] == BoardSwitchPage) BoardSwitchState = RxReply[2];
                       }}});
}

bool Board_calibration::SweepStep(int step)
{
    // This window sends 0 in the bytes a command does not use.
    TxCmd.fill(0);
    TxCmd[0] = MachineCommand::ParameterWrite;
    TxCmd[1] = VideoPage;
    TxCmd[4] = static_cast<std::uint8_t>(SweepValue);
    TxCmd[5] = SensitivityOnly;
    if (!Send()) return false;
    WaitMs(SettleMs);
    TxCmd.fill(0);
    TxCmd[0] = MachineCommand::BoardNumber;
    TxCmd[1] = BoardSwitchPage;
    if (!Send()) return false;
    // The value moves on after the reading, so the loops and labels see it one step past the value
    // just tested. A lost link returns before this point.
    SweepValue = static_cast<std::int16_t>(SweepValue + step);
    ui->Label1->setText(QStringLiteral("Check: ") + QString::number(SweepValue) + QStringLiteral("    "));
    CurrentClock().PumpEvents();
    // Each sweep has half of the bar: at 150 the downward sweep shows 21, the upward one 79.
    const int done = step < 0 ? qRound((255 - SweepValue) * 50 / 255.0) : qRound(SweepValue * 50 / 255.0) + 50;
    ui->ProgressBar1->setValue(done);
    return CalibrationCancelled == 0;
}

void Board_calibration::Form_Activate() { RunWork(); }

void Board_calibration::WorkWhenShown()
{
    BoardSwitchResult = 0;
    CalibrationCancelled = 0;
    ui->ProgressBar1->setValue(0);
    // State 1 lets the downward loop start before the first reading. If it still holds at the
    // bottom, the upward loop is skipped and the advice reports a failure.
    BoardSwitchState = 1;
    SweepValue = 255;

    bool going = true;
    while (going && BoardSwitchState == 1 && SweepValue >= LowestSweepValue) going = SweepStep(-1);
    if (going) {
        ui->Label2->setText(QStringLiteral("On: ") + QString::number(SweepValue));
        SwitchOnValue = SweepValue;
        while (going && BoardSwitchState == 0 && SweepValue < 255) going = SweepStep(+1);
    }
    if (!going) {
        // Cancelled or the link lost: no result, no box, no log line.
        done(QDialog::Rejected);
        return;
    }
    ui->Label3->setText(QStringLiteral("Off: ") + QString::number(SweepValue));
    ui->ProgressBar1->setValue(100);

    const BoardSwitchAdvice advice = AdviseBoardSensitivity(SwitchOnValue);
    // The failure box offers no choice, so the answer stays Yes and the result is the 0 from the
    // advice.
    int answer = MsgResult::Yes;
    if (advice.failed) {
        MsgBox(Messages[MsgBoardSwitchFailed], MsgStyle::OkOnly | MsgStyle::Critical, CalibrationTitle);
    } else if (advice.result == DefaultBoardSensitivity) {
        answer = MsgBox(Messages[MsgBoardSwitchDefault], MsgStyle::YesNo | MsgStyle::Information, CalibrationTitle);
    } else {
        QString text = Messages[MsgBoardSwitchValue];
        text.replace(QStringLiteral("***"), QString::number(advice.result));
        answer = MsgBox(text, MsgStyle::YesNo | MsgStyle::Information, CalibrationTitle);
    }
    BoardSwitchResult = advice.result;
    WriteLogLine(QStringLiteral("   Board Switch Calibration: ") + QString::number(SwitchOnValue) + QLatin1Char(',') +
                 QString::number(SweepValue));
    if (answer == MsgResult::No) BoardSwitchResult = 0;
    // Accepted is also returned after No or a failed sweep; only BoardSwitchResult tells them
    // apart from a value to apply.
    done(QDialog::Accepted);
}
