#include "machine_screens/error_disp.h"

#include "core/messages.h"
#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/prompts.h"
#include "protocol/machine_protocol.h"
#include "ui_error_disp.h"

#include <QCloseEvent>

namespace {

constexpr int PollIntervalMs = 100;
constexpr int WrongBoardCode = 65;
constexpr int UnreadableBoardCode = 64;

const QString LostCommunicationText =
    QStringLiteral("            Lost Communication with Quorvel  -  Dealing Aborted             ");
const QString ApplicationTitle = QStringLiteral("Quorvel");

QString MachineErrorText(std::uint8_t code, ErrorButtons& buttons)
{
    static const char* const pocketMissed[] = {"Card did not go to South", "Card did not go to West",
                                               "Card did not go to East", "Card did not go to North"};
    static const char* const extraCard[] = {"Extra Card in South", "Extra Card in West", "Extra Card in East",
                                            "Extra Card in North"};
    buttons = ErrorButtons::CancelOnly;
    if (code >= 1 && code <= 4) return QString::fromLatin1(pocketMissed[code - 1]);
    // Code 5 has always carried a trailing blank.
    if (code == 5) return QStringLiteral("Extra Card in South ");
    if (code >= 6 && code <= 8) return QString::fromLatin1(extraCard[code - 5]);
    if (code >= 9 && code <= 16) return QStringLiteral("Card Jam Error");
    if (code >= 17 && code <= 20) return QString::fromLatin1(pocketMissed[code - 17]);
    if (code >= 21 && code <= 24) return QString::fromLatin1(extraCard[code - 21]);
    if (code >= 25 && code <= 60) {
        buttons = ErrorButtons::ContinueOrCancel;
        if (code <= 53) return QStringLiteral("Card Recognition Error");
        switch (code) {
        case 54: return QStringLiteral("Duplicate Card Error");
        case 55:
        case 56: return QStringLiteral("Card Feeding Error");
        case 57: return QStringLiteral("Break Dealing");
        case 58: return QStringLiteral("Board or Board Insert not fitted correctly");
        case 59: return QStringLiteral("No Top Cover");
        default: return QStringLiteral("Flip Plate open");
        }
    }
    if (code == 61) return QStringLiteral("Card does not belong to selected National Settings");
    if (code == 62) return QStringLiteral("Incorrect Card Order");
    return QStringLiteral("Undefine Error");
}

}  // namespace

ErrorDialogContent ErrorContentFor(const ErrorQuestion& question)
{
    ErrorDialogContent content;
    if (!question.IsBoardCheck()) {
        content.text = MachineErrorText(question.machineErrorCode, content.buttons);
        content.codeShown = question.machineErrorCode;
        return content;
    }
    content.buttons = ErrorButtons::All;
    if (question.boardNumberRead != 0) {
        content.text = Messages[MsgWrongBoardInserted];
        content.text.replace(QStringLiteral("***"), QString::number(question.currentBoard));
        content.text.replace(QStringLiteral("###"), QString::number(question.boardNumberRead));
        content.codeShown = WrongBoardCode;
    } else {
        content.text = Messages[MsgBoardNumberUnreadable];
        content.codeShown = UnreadableBoardCode;
    }
    return content;
}

ErrorAnswer AskErrorDialog(QWidget* parent, const ErrorQuestion& question)
{
    Error_disp dialog(question, parent);
    dialog.exec();
    return dialog.ErrorDialogAnswer();
}

Error_disp::Error_disp(const ErrorQuestion& question, QWidget* parent)
    : QDialog(parent),
      Error_Timer1(new ClockTimer(PollIntervalMs, this)),
      ui(std::make_unique<Ui::Error_disp>()),
      question_(question)
{
    ui->setupUi(this);
    connect(ui->Continue_button, &QPushButton::clicked, this, [this] { Continue_button_Click(); });
    connect(ui->Cancel_button, &QPushButton::clicked, this, [this] { Cancel_button_Click(); });
    connect(ui->Cancel2, &QPushButton::clicked, this, [this] { Cancel2_Click(); });
    connect(Error_Timer1, &ClockTimer::timeout, this, [this] { ErrorDialogPoll(); });
    Form_Load();
}

Error_disp::~Error_disp() = default;

void Error_disp::Form_Load()
{
    Error_Timer1->stop();
    const bool boardCheck = question_.IsBoardCheck();
    ui->Continue_button->setText(boardCheck ? QStringLiteral("Try again") : QStringLiteral("Continue"));
    ui->Cancel_button->setText(QStringLiteral("Cancel"));
    ui->Cancel2->setText(boardCheck ? QStringLiteral("Deal to the current board") : QStringLiteral("Cancel"));

    const ErrorDialogContent content = ErrorContentFor(question_);
    ErrorDialogButtons = content.buttons;
    ui->Cancel2->setVisible(ErrorDialogButtons != ErrorButtons::ContinueOrCancel);
    ui->Continue_button->setVisible(ErrorDialogButtons != ErrorButtons::CancelOnly);
    ui->Cancel_button->setVisible(ErrorDialogButtons != ErrorButtons::CancelOnly);
    ui->Error_label->setText(content.text);
    ui->Error_code->setText(QStringLiteral("Error Code: ") + QString::number(content.codeShown));

    Error_Timer1->start();
    PlaySoundFile(ProgramFolder() + QLatin1Char('/') + ErrorSoundFile);
}

void Error_disp::CloseWith(ErrorAnswer answer)
{
    answer_ = answer;
    Error_Timer1->stop();
    // The last poll's reply failed: the poll goes again before the dialog
    // closes, as after any failed reply, so that its reply, come late, is
    // read as a poll's and not taken for the caller's next command's.
    if (CommErrorCount == 1) {
        SettleLink();
        SendPoll();
        ErrorDialogReadReply();
    }
    done(QDialog::Accepted);
}

void Error_disp::Continue_button_Click() { CloseWith(ErrorAnswer::ContinueOrTryAgain); }

void Error_disp::Cancel_button_Click() { CloseWith(ErrorAnswer::Cancel); }

void Error_disp::Cancel2_Click()
{
    CloseWith(question_.IsBoardCheck() ? ErrorAnswer::DealToCurrentBoard : ErrorAnswer::Cancel);
}

// Escape or the close box: no board is dealt on them, and a stopped run
// goes no further.
void Error_disp::closeEvent(QCloseEvent* event)
{
    if (isVisible()) CloseWith(ErrorAnswer::Cancel);
    event->accept();
}

void Error_disp::reject() { CloseWith(ErrorAnswer::Cancel); }

void Error_disp::SendPoll()
{
    // Byte 2 keeps what the buffer held; bytes 3..6 are zero. A start this
    // dialog's poll has seen is not echoed yet: the echo would end the
    // machine's report of it, and the report must come again.
    TxCmd[0] = MachineCommand::Status;
    TxCmd[1] = PollEchoFlags();
    if (startToConfirm_) TxCmd[1] &= static_cast<std::uint8_t>(~PollFlag::StartEcho);
    for (int i = 3; i <= 6; ++i) TxCmd[static_cast<std::size_t>(i)] = 0;
    SendCommandFrame();
}

void Error_disp::ErrorDialogPoll()
{
    SendPoll();
    const bool statusRead = ErrorDialogReadReply();
    if (ErrorDialogCommFailure()) return;
    if (!statusRead) return;
    // A start reported once may be a late reply of a start long answered:
    // it is the operator's only when the next status reports it again.
    const bool confirmed = startToConfirm_ && StartSignal != 0;
    startToConfirm_ = StartSignal != 0 && !confirmed;
    if (!confirmed) return;
    PollBusy = 0;
    // The start button goes on where Continue is offered; at a failed
    // board-number check it checks the board again, so a press never deals
    // to a board that was not verified.
    const bool goOn = ErrorDialogButtons == ErrorButtons::ContinueOrCancel || question_.IsBoardCheck();
    CloseWith(goOn ? ErrorAnswer::ContinueOrTryAgain : ErrorAnswer::Cancel);
}

bool Error_disp::ErrorDialogReadReply()
{
    ReadReplyFrame();
    if (ReplyStatus != ReplyGood || RxReply[0] != MachineReply::Status) return false;
    ApplyStatusFlags(RxReply[6]);
    return true;
}

// The calling screen meets the failure at its own next exchange: the count
// is left as it is and CommunicationLost is not set here.
bool Error_disp::ErrorDialogCommFailure()
{
    if (!LinkFailed()) return false;
    Error_Timer1->stop();
    MsgBox(LostCommunicationText, MsgStyle::OkOnly, ApplicationTitle);
    CloseWith(ErrorAnswer::Cancel);
    return true;
}
