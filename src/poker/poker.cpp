/*
 * Runs the dialog that makes, loads, saves and prints an order of poker deals, and lets the
 * machine's start button drive it. The constructor wires the buttons and calls Form_Load, which
 * starts PokerTimer3; that timer's handler identifies the machine and then starts PokerTimer1,
 * whose poll turns a confirmed start into a press of the first enabled run button. CurrentDeal,
 * DealCount and PokerOrder are the shared state behind the display, and UpdateNavButtons derives
 * button states from them. Generate_Click and Poker_Load_Click stop the poll while they replace
 * the order. Form_unload stops the timers and closes the link.
 */
#include "poker/poker.h"

#include "core/board_set.h"
#include "core/close_guard.h"
#include "core/file_failure.h"
#include "core/file_paths.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/setting_writes.h"
#include "core/settings_sections.h"
#include "core/text_files.h"
#include "core/widget_state.h"
#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "machine_screens/card_options.h"
#include "machine_screens/error_disp.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "poker/poker_display.h"
#include "poker/poker_exchange.h"
#include "poker/poker_file.h"
#include "poker/poker_parts.h"
#include "poker/poker_print.h"
#include "printer/printer.h"
#include "printer/printer_setup.h"
#include "protocol/machine_protocol.h"
#include "ui_poker.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <algorithm>

using namespace PokerScreen;

namespace {

// The wait between opening the window and the first exchange with the machine. PokerTimer3 is
// stopped at its first tick, so it elapses once per window.
constexpr int IdentificationDelayMs = 2000;

const QString CardIndexKey = QStringLiteral("CardIndex");

}  // namespace

Poker::Poker(QWidget* parent)
    : QDialog(parent),
      PokerTimer1(new ClockTimer(PollIntervalMs, this)),
      PokerTimer3(new ClockTimer(IdentificationDelayMs, this)),
      ui(std::make_unique<Ui::Poker>())
{
    ui->setupUi(this);
    ui->TestText->setVisible(false);
    // Presses on the card picture reach picReq_Click through eventFilter.
    ui->picReq->installEventFilter(this);
    // Only the card picture takes a click; the numbers under it are drawn
    // as they are, not greyed out.
    ui->picReq1->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Connected before Form_Load, so the option selected there can already fire the toggled
    // handlers; StartupBusy makes Card_Index_j_Click ignore that.
    ConnectHandlers();
    Form_Load();
}

// Defaulted here and not in the header, because destroying ui needs the complete Ui::Poker from
// ui_poker.h.
Poker::~Poker() = default;

void Poker::ConnectHandlers()
{
    connect(PokerTimer1, &ClockTimer::timeout, this, [this] { PokerTimer1_Timer(); });
    connect(PokerTimer3, &ClockTimer::timeout, this, [this] { PokerTimer3_Timer(); });
    const auto onClick = [this](QPushButton* button, void (Poker::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    onClick(ui->CancelDeal, &Poker::CancelDeal_Click);
    onClick(ui->First, &Poker::First_Click);
    onClick(ui->Prevoius, &Poker::Prevoius_Click);
    onClick(ui->Nextd, &Poker::Nextd_Click);
    onClick(ui->Last, &Poker::Last_Click);
    onClick(ui->NextDeal, &Poker::NextDeal_Click);
    onClick(ui->Generate, &Poker::Generate_Click);
    onClick(ui->Test, &Poker::Test_Click);
    onClick(ui->FirstDeal, &Poker::FirstDeal_Click);
    onClick(ui->SecondDeal, &Poker::SecondDeal_Click);
    onClick(ui->ThirdDeal, &Poker::ThirdDeal_Click);
    onClick(ui->FourthDeal, &Poker::FourthDeal_Click);
    onClick(ui->Read, &Poker::Read_Click);
    onClick(ui->ReadNext, &Poker::ReadNext_Click);
    onClick(ui->Poker_Load, &Poker::Poker_Load_Click);
    onClick(ui->Poker_Save, &Poker::Poker_Save_Click);
    onClick(ui->Poker_Print, &Poker::Poker_Print_Click);
    onClick(ui->Poker_print_setup, &Poker::Poker_print_setup_Click);
    // Selecting an option in code acts as the operator's click does.
    connect(ui->Card_Index_j, &QRadioButton::toggled, this, [this](bool on) {
        // A change of choice toggles two buttons, one off and one on. Acting only on the one that
        // goes on handles the change once.
        if (on) Card_Index_j_Click();
    });
    connect(ui->Card_Index_st, &QRadioButton::toggled, this, [this](bool on) {
        if (on) Card_Index_st_Click();
    });
}

// ------------------------------------------------------------ load and unload

void Poker::Form_Load()
{
    // Stays 1 until PokerTimer3_Timer has finished with the machine. It has to be set before the
    // card index is selected below.
    StartupBusy = 1;
    ui->Test->setVisible(ServiceLevel == 2);
    PokerTimer1->stop();
    SetMachineLatchOn();
    PocketOfCard.fill(0);
    ClearPokerOrder(*this);
    ReplyStatus = 0;
    // Nothing that needs an order or the machine can be pressed yet. PokerTimer3_Timer enables the
    // starting set, and UpdateNavButtons then corrects it to suit the deals.
    SetEnabled({ui->Generate, ui->Read, ui->ReadNext, ui->NextDeal, ui->FirstDeal, ui->SecondDeal, ui->ThirdDeal,
                ui->FourthDeal, ui->CancelDeal, ui->Poker_Save, ui->Poker_Print},
               false);
    StartSignal = 0;
    BoardSensed = 0;
    PokerSetPresent = 0;
    CommErrorCount = 0;
    // A window closed on a lost link must not leave its successor's poll dead.
    CommunicationLost = 0;
    // Just the stored text "1" selects the large index; a missing or different value falls to the
    // standard one.
    if (GetSetting(InitSettingsSection, CardIndexKey, QStringLiteral("0")) == QStringLiteral("1"))
        ui->Card_Index_j->setChecked(true);
    else
        ui->Card_Index_st->setChecked(true);
    CurrentDeal = 1;
    DealCount = 1;
    ui->Number_deals->setText(QStringLiteral("1"));
    PokerTimer3->start(IdentificationDelayMs);
}

// Reached from closeEvent and from CheckCommFailure. The flag makes a second call do nothing, so
// the latch and the link are released once.
void Poker::Form_unload()
{
    if (unloaded_) return;
    unloaded_ = true;
    // Both timers stop before the link is closed, so no later tick talks to a closed link.
    PokerTimer1->stop();
    PokerTimer3->stop();
    SetMachineLatchOff();
    CloseMachineLink();
    done(QDialog::Rejected);
}

// The running sequence is tested first, so the question about saving is not asked while the close
// is refused anyway. Once Form_unload has run, as after a lost link, the question is skipped and
// the window may go.
void Poker::closeEvent(QCloseEvent* event)
{
    // A run still uses the window and the link.
    if (RefuseCloseWhile(event, sequenceRunning_ || (!unloaded_ && !MayDiscardOrder()))) return;
    Form_unload();
    event->accept();
}

// Closing with an order that exists nowhere else asks first; Yes saves it,
// and the window closes only when the save went through.
bool Poker::MayDiscardOrder()
{
    if (!orderUnsaved_) return true;
    const int answer = MsgBox(QStringLiteral("    Current order has not been saved. Do you want to save it?    "),
                              MsgStyle::YesNoCancel | MsgStyle::Exclamation, PokerTitle);
    if (answer == MsgResult::Yes) Poker_Save_Click();
    // Yes counts only if Poker_Save_Click cleared orderUnsaved_. A cancelled file dialog, a
    // refused file name or a failed write leaves it set, and then the window stays open just as it
    // does on Cancel.
    return answer == MsgResult::No || (answer == MsgResult::Yes && !orderUnsaved_);
}

// QDialog calls reject for the Escape key and would hide the window without a close event. Going
// through close() puts that way out under the checks in closeEvent too.
void Poker::reject() { close(); }

bool Poker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->picReq && event->type() == QEvent::MouseButtonPress) {
        // A press on the disabled picture is swallowed as well: the filter returns true either
        // way, and only the redraw depends on the enabled state.
        if (ui->picReq->isEnabled()) picReq_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ------------------------------------------------------------ machine

void Poker::PokerTimer3_Timer()
{
    // Stopped first, so the identification below is not started again by a further tick.
    PokerTimer3->stop();
    FlushLink();
    SetEnabled({ui->Card_Index_j, ui->Card_Index_st, ui->Generate, ui->Random, ui->Empty_set, ui->Poker_Load,
                ui->Poker_print_setup, ui->Read},
               true);
    CommErrorCount = 0;
    // A poll that lost the link returns with PollBusy still set. Without this reset the poll of a
    // newly opened window would return at its first test every time.
    PollBusy = 0;
    StartSignal = 0;
    // A machine that does not answer is reported by the first poll.
    ExchangeWithResend([] { BuildCommand(MachineCommand::Version); }, [this] { ReadPokerReply(*this); });
    // A machine busy with an earlier job: the operator waits for it or stops
    // it; the stored card index is checked only against an identity read.
    const IdentityAnswers answers =
        AskWhenMachineIsFree({.exchange = [this](const std::function<void()>& build) { return Exchange(build); },
                              .queries = {[] { BuildCommand(MachineCommand::Identity, {IdentityPage}); },
                                          [] { BuildCommand(MachineCommand::Identity, {ManufacturePage}); }},
                              .boxTitle = DealingErrorTitle});
    // StartupBusy kept Card_Index_j_Click from judging the stored choice, so it is judged here,
    // once the identity has been read. A refused large index falls back to the standard one
    // without a message, and the setting is saved to match.
    if (answers.identityRead && ui->Card_Index_j->isChecked() && LargeIndexRefusal()) {
        ui->Card_Index_st->setChecked(true);
        SaveCardIndexSetting();
    }
    StartupBusy = 0;
    // Started last: the identification exchanges are over, so the poll cannot mix its own with
    // them.
    PokerTimer1->start(PollIntervalMs);
    UpdateNavButtons();
}

void Poker::PokerTimer1_Timer()
{
    // While the operator is being asked something, the machine is left
    // alone: a start pressed meanwhile waits at the machine for the answer.
    if (PollBusy != 0 || PromptShowing()) return;
    // A tick that arrives while this one is still at work returns at the test above. Each way out
    // has to free the flag, except those where the link is lost and the window closes.
    PollBusy = 1;
    ReplySeen seen;
    ExchangeOnce(BuildPokerPollCommand, [this, &seen] { seen = ReadPokerReply(*this); });
    CheckCommFailure();
    // The window is closing; the next machine screen's start-up frees the poll.
    if (CommunicationLost == 1) return;
    // Only this poll's own status reply starts anything: after a failed read
    // StartSignal still holds the start that Cancel Runs declined, or an
    // earlier reply's, and either would press a run nobody asked for.
    const bool answered = seen.good && seen.code == MachineReply::Status;
    // A predicate over the shared reply state and not a stored result, so that ConfirmStart can
    // ask it again about a newer reply. A start is either the start signal itself or, with
    // automatic start enabled, a sensed board whose latched count equals its settled count.
    const auto startReported = [] {
        return StartSignal != 0 || (BoardSensed != 0 && AutoStartEnabled && SenseLatchedCount == SenseSettledCount);
    };
    if (answered && startReported()) {
        // Taken only when the next poll still reports it: a late reply
        // carrying an earlier start must not begin a run on a feeder the
        // operator has not filled.
        const StartCheck check = ConfirmStart(Replies(), startReported);
        // PollBusy stays 1 here, as after CheckCommFailure above, so no further tick polls the
        // lost link.
        if (check == StartCheck::LinkLost) return;
        if (check != StartCheck::Confirmed) {
            PollBusy = 0;
            return;
        }
        PollBusy = 0;
        // The machine's start button goes on where the operator stands.
        const std::pair<QPushButton*, void (Poker::*)()> buttons[] = {
            {ui->ReadNext, &Poker::ReadNext_Click},   {ui->NextDeal, &Poker::NextDeal_Click},
            {ui->FirstDeal, &Poker::FirstDeal_Click}, {ui->SecondDeal, &Poker::SecondDeal_Click},
            {ui->ThirdDeal, &Poker::ThirdDeal_Click}, {ui->FourthDeal, &Poker::FourthDeal_Click},
        };
        // The table order decides: with ReadNext and FirstDeal both enabled, only ReadNext is
        // pressed. The break is needed because a handler changes which buttons are enabled;
        // NextDeal_Click, for one, calls UpdateNavButtons, and going on down the table could turn
        // one start into two runs.
        for (const auto& [button, handler] : buttons) {
            if (!button->isEnabled()) continue;
            (this->*handler)();
            break;
        }
    }
    PollBusy = 0;
}

void Poker::CheckCommFailure()
{
    if (!LinkFailed()) return;
    MsgBox(Messages[MsgLostCommunicationDealing], MsgStyle::Critical | MsgStyle::OkOnly, DealingErrorTitle);
    // Tells the poll that called this to return at once and leave PollBusy set. The operator has
    // read the message by then, and Form_unload closes the window without the question about
    // saving.
    CommunicationLost = 1;
    Form_unload();
}

// Sends what build prepares and returns what was read back. The callback assigns to a local each
// time it runs, so after a resend the result is the last reply read.
ReplySeen Poker::Exchange(const std::function<void()>& build, bool longFrame)
{
    ReplySeen seen;
    ExchangeWithResend(
        build, [this, &seen] { seen = ReadPokerReply(*this); }, longFrame);
    return seen;
}

bool Poker::LargeIndexSelected() const { return ui->Card_Index_j->isChecked(); }

// ------------------------------------------------------------ display

void Poker::ShowPokerDeal(int slotCount)
{
    ui->Deal_label->setText(QString::number(CurrentDeal));
    // Deals are counted from 1, so entry 0 is not a deal of the order. The clamp keeps the index
    // inside the array even if CurrentDeal is out of range.
    const PokerDeal& deal = PokerOrder[static_cast<std::size_t>(std::clamp<int>(CurrentDeal, 0, MaxPokerDeals))];
    const QColor background = ui->picReq->palette().color(QPalette::Window);
    // The cards and the values are drawn from the same deal with the same slotCount, so the two
    // pictures agree. Each takes the present size of its own label.
    ui->picReq->setPixmap(
        QPixmap::fromImage(DrawPokerCards(deal, slotCount, ui->picReq->contentsRect().size(), background)));
    ui->picReq1->setPixmap(
        QPixmap::fromImage(DrawPokerValues(deal, slotCount, ui->picReq1->contentsRect().size(), background,
                                           ui->picReq1->font(), ui->picReq1->palette().color(QPalette::WindowText))));
}

void Poker::RedrawDeal() { ShowPokerDeal(DealtSlots); }

// Switches the pictures to AllSlots. They stay that way until something draws with DealtSlots
// again, as AfterMove and RedrawDeal do.
void Poker::picReq_Click() { ShowPokerDeal(AllSlots); }

// ------------------------------------------------------------ navigation

void Poker::UpdateNavButtons()
{
    const bool atFirst = CurrentDeal == 1;
    const bool atLast = CurrentDeal == DealCount;
    const bool back = !atFirst;
    // Forward needs a deal after this one: deal 1 of 5 enables it, deal 5 of 5 does not, and with
    // a single deal both directions are off.
    const bool forward = !(atFirst && DealCount == 1) && (atFirst || !atLast);
    ui->First->setEnabled(back);
    ui->Prevoius->setEnabled(back);
    ui->Nextd->setEnabled(forward);
    ui->Last->setEnabled(forward);
    const bool filled = DealFilled(*this, CurrentDeal);
    // Read and FirstDeal exclude each other: an empty deal can be read from cards, a filled one
    // can be dealt. This overwrites what a caller set before, so a handler that wants other states
    // must set them after the call.
    ui->Read->setEnabled(!filled);
    ui->FirstDeal->setEnabled(filled);
    // Saving and printing need the whole order; one deal still to be read keeps both off.
    const bool complete = AllDealsFilled(*this);
    ui->Poker_Save->setEnabled(complete);
    ui->Poker_Print->setEnabled(complete);
}

void Poker::DisableNavButtons() { SetEnabled({ui->First, ui->Last, ui->Prevoius, ui->Nextd}, false); }

void Poker::AfterMove()
{
    // With these two off, a start at the machine falls to FirstDeal when the deal now shown is
    // filled, and does not go on from the deal that was left.
    SetEnabled({ui->NextDeal, ui->ReadNext}, false);
    UpdateNavButtons();
    ShowPokerDeal(DealtSlots);
}

void Poker::First_Click()
{
    CurrentDeal = 1;
    AfterMove();
}

void Poker::Prevoius_Click()
{
    // The test repeats what the button state already says, so CurrentDeal cannot drop below 1
    // however the handler is reached.
    if (CurrentDeal > 1) --CurrentDeal;
    AfterMove();
}

void Poker::Nextd_Click()
{
    if (CurrentDeal < DealCount) ++CurrentDeal;
    AfterMove();
}

void Poker::Last_Click()
{
    CurrentDeal = DealCount;
    AfterMove();
}

void Poker::NextDeal_Click()
{
    // At the last deal nothing moves and no run begins. From deal 4 of 5 this goes to 5 and starts
    // its first run; pressed again there, it returns here.
    if (CurrentDeal >= DealCount) return;
    ++CurrentDeal;
    UpdateNavButtons();
    // Drawn before the run begins, so the window already shows the deal that FirstDeal_Click is
    // about to work on.
    ShowPokerDeal(AllSlots);
    FirstDeal_Click();
}

// ------------------------------------------------------------ card index

void Poker::Card_Index_j_Click()
{
    // During start-up the machine has not been identified, so a refusal cannot be judged yet;
    // PokerTimer3_Timer makes up for it.
    if (StartupBusy == 1) return;
    if (const auto refusal = LargeIndexRefusal()) {
        // Selecting the other option fires Card_Index_st_Click, which saves. The save at the end
        // reads the button as it then stands, so a refused choice is stored as "0" and not as "1".
        ui->Card_Index_st->setChecked(true);
        MsgBox(MessageWithFirmwareVersion(*refusal), MsgStyle::Critical, DealingErrorTitle);
    }
    SaveCardIndexSetting();
}

void Poker::Card_Index_st_Click() { SaveCardIndexSetting(); }

// Stores the option as it is selected now, in the form Form_Load reads back. Both option handlers
// can share it because it takes no argument that could disagree with the buttons.
void Poker::SaveCardIndexSetting()
{
    SaveSettingOrTell(InitSettingsSection, CardIndexKey,
                      LargeIndexSelected() ? QStringLiteral("1") : QStringLiteral("0"),
                      QStringLiteral("the card index chosen holds on this screen only and is not kept"));
}

// ------------------------------------------------------------ generation

void Poker::Generate_Click()
{
    // The poll rests until the last line, which each path reaches, so a start at the machine
    // cannot begin a run on an order that is half replaced.
    PokerTimer1->stop();
    RedrawDeal();
    const bool discard =
        PokerSetPresent == 0 || MsgBox(QStringLiteral("    Discard current order and generate new one?    "),
                                       MsgStyle::OkCancel, PokerTitle) == MsgResult::Ok;
    // No count means either that the operator kept the order or that the number was not accepted.
    // The test of discard below tells the two apart, so only a bad number brings up the message.
    const std::optional<std::int16_t> count = discard ? ParseDealCount(ui->Number_deals->text()) : std::nullopt;
    if (discard && !count) {
        // The order keeps its count: nothing of it is hidden by a mistyped number.
        ui->Number_deals->setText(QString::number(DealCount));
        MsgBox(QStringLiteral("    Incorrect number of deals. Allowed values are 1 to 100.     "), MsgStyle::OkCancel,
               PokerTitle);
    }
    if (count) {
        DealCount = *count;
        PokerSetPresent = 1;
        OrderSerial = NewPokerOrderSerial();
        // An empty order holds nothing to lose until decks are read into it.
        orderUnsaved_ = !ui->Empty_set->isChecked();
        // The card and pocket tables of the former order are emptied together with its deals, so
        // nothing of it carries over into the new one.
        PocketOfCard.fill(0);
        ClearPokerOrder(*this);
        PocketList1.fill(0);
        PocketList2.fill(0);
        PocketList3.fill(0);
        for (QLineEdit* box : {ui->Poker_Event, ui->Poker_Site, ui->Poker_Date, ui->Poker_File}) box->clear();
        // Both kinds of order start at deal 1.
        CurrentDeal = 1;
        UpdateNavButtons();
        if (ui->Empty_set->isChecked()) {
            SetEnabled({ui->ReadNext, ui->FirstDeal, ui->Poker_Save, ui->Poker_Print}, false);
            ui->Read->setEnabled(true);
            ui->Read->setFocus();
            ui->Label1->setText(QStringLiteral(" Ready for read"));
        } else {
            GenerateRandomDeals(*this);
            // Called a second time because the first call saw the order just cleared. Now that the
            // deals are filled, it decides differently about reading, dealing, saving and
            // printing.
            UpdateNavButtons();
            SetEnabled({ui->Read, ui->ReadNext}, false);
            SetEnabled({ui->FirstDeal, ui->Poker_Save, ui->Poker_Print}, true);
            ui->FirstDeal->setFocus();
            ui->Label1->setText(ReadyForFirstRun);
        }
        ui->Label3->clear();
    }
    ShowPokerDeal(DealtSlots);
    ui->Generate->setEnabled(true);
    // Reached also when the old order was kept: the second to fourth runs and the step to the next
    // deal are withdrawn whichever way the question went.
    SetEnabled({ui->NextDeal, ui->SecondDeal, ui->ThirdDeal, ui->FourthDeal, ui->CancelDeal}, false);
    PokerTimer1->start(PollIntervalMs);
}

void Poker::Test_Click()
{
    const QString listing = CardFrequencyListing(*this);
    ui->TestText->setVisible(true);
    // replace changes the string it is called on and listing is const, hence the copy. The text
    // box gets plain line feeds in place of the CRLF pairs.
    ui->TestText->setPlainText(QString(listing).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// ------------------------------------------------------------ poker files

namespace {

const QString FolderKey = QStringLiteral("Init_directory");

// The folder of the last poker file while it is still a folder here, else the
// data folder (made when missing, as the start-up makes it).
QString PokerDialogFolder()
{
    // A relative, deleted or never stored folder fails this test, so the dialog is not opened on a
    // path that no longer exists.
    const QString stored = GetSetting(InitSettingsSection, FolderKey, QString());
    if (QDir::isAbsolutePath(stored) && QFileInfo(stored).isDir()) return stored;
    if (DataDrive.isEmpty()) SetDataDrive();
    const QString data = DataFolderPath();
    // mkpath also succeeds when the folder is already there; the home folder serves only when the
    // data folder cannot be made.
    return QDir().mkpath(data) ? data : HomeFolder();
}

FileDialogRequest PokerFileDialog(const QString& title, const QStringList& filters)
{
    FileDialogRequest request;
    request.title = title;
    request.folder = PokerDialogFolder();
    request.filters = filters;
    return request;
}

// PokerDialogFolder reads this value back, so the load and save dialogs share one last folder.
void RememberFolder(const QString& path)
{
    if (!path.isEmpty())
        SaveSettingOrTell(InitSettingsSection, FolderKey, FolderOfPath(path),
                          QStringLiteral("the folder of this file is not kept for the next file dialog"));
}

QString WithFileName(int message, const QString& path)
{
    // The text has "***" where the file name belongs. The replacement works on a copy, so the
    // shared message table keeps its marker for the next use.
    return QString(Messages[message]).replace(QStringLiteral("***"), FileTitleOfPath(path));
}

}  // namespace

void Poker::Poker_Load_Click()
{
    PokerTimer1->stop();
    const bool discard =
        PokerSetPresent == 0 || MsgBox(QStringLiteral("    Discard current order and load new one?    "),
                                       MsgStyle::OkCancel, PokerTitle) == MsgResult::Ok;
    if (discard) {
        // The order is replaced only by a file read whole and found good: a
        // cancelled or refused load keeps it, with its count and its deal.
        const FileDialogAnswer chosen = CurrentPrompts().OpenFile(PokerFileDialog(
            QStringLiteral("Open Board Set file"), {QStringLiteral("pkr (*.pkr)"), QStringLiteral("All files (*.*)")}));
        // This early way out must restart the poll itself, or starts at the machine would no
        // longer be noticed. The order and its picture stay as they were.
        if (!chosen.accepted) {
            PokerTimer1->start(PollIntervalMs);
            UpdateNavButtons();
            return;
        }
        // ReadPokerFile takes its path from this shared variable and not from an argument, so it
        // has to be set before the call.
        BoardSetFileName = chosen.path;
        bool loaded = false;
        if (!HasPokerExtension(chosen.path)) {
            ShowStatus(QStringLiteral("Load operation aborted"));
            ShowMessage(WithFileName(MsgUnknownFormatLoad, chosen.path), MsgStyle::Critical,
                        QStringLiteral("Load Error"));
        } else {
            loaded = ReadPokerFile();
        }
        if (loaded) {
            RememberFolder(chosen.path);
            ui->Poker_File->setText(chosen.path);
            PokerSetPresent = 1;
            OrderSerial = NewPokerOrderSerial();
            // The order just read exists on disk, so closing the window need not ask about it.
            orderUnsaved_ = false;
            CurrentDeal = 1;
            UpdateNavButtons();
            ShowPokerDeal(AllSlots);
        }
    }
    ShowPokerDeal(DealtSlots);
    // Shows the count the order really has: the new one after a load, the old one after a refused
    // file, in place of whatever was typed into the box.
    ui->Number_deals->setText(QString::number(DealCount));
    ui->Generate->setEnabled(true);
    SetEnabled({ui->Read, ui->NextDeal}, false);
    ui->FirstDeal->setEnabled(true);
    ui->FirstDeal->setFocus();
    SetEnabled({ui->SecondDeal, ui->ThirdDeal, ui->FourthDeal, ui->CancelDeal, ui->Poker_Save, ui->Poker_Print}, false);
    ui->Label1->setText(ReadyForFirstRun);
    ui->Label3->clear();
    // Has the last word on Read, FirstDeal, Poker_Save and Poker_Print. It works them out from the
    // deals themselves, so a refused load over a partly read order gets its Read button back if
    // the current deal is empty.
    UpdateNavButtons();
    // The machine was identified when the window opened; the poll goes on.
    PokerTimer1->start(PollIntervalMs);
}

// The order of the file named by BoardSetFileName; a refused file changes nothing.
bool Poker::ReadPokerFile()
{
    // Filled apart from the order. The order and the text boxes change only after the switch has
    // passed Good, and each other result returns before that.
    PokerFileContent content;
    FileFailure failure;
    switch (ReadPokerFileContent(BoardSetFileName, content, &failure)) {
    case PokerFileResult::Good: break;
    case PokerFileResult::BadFormat:
        MsgBox(QStringLiteral("File Format Error"), MsgStyle::Critical, QStringLiteral("Load Error"));
        return false;
    case PokerFileResult::TooManyDeals:
        ShowLoadError({9, QStringLiteral("More than %1 deals").arg(MaxPokerDeals)});
        return false;
    case PokerFileResult::CannotOpen: ShowLoadError(failure); return false;
    }
    ui->Poker_Event->setText(content.event);
    ui->Poker_Site->setText(content.site);
    ui->Poker_Date->setText(content.date);
    // Cleared first, so a shorter file leaves nothing of a longer order behind: after 10 deals, a
    // file of 3 must not keep deals 4 to 10.
    ClearPokerOrder(*this);
    // The file's first deal goes to entry 1, so 3 deals fill entries 1 to 3 and DealCount becomes
    // 3. Too many deals were refused above, which keeps the copy inside the array.
    std::copy(content.deals.begin(), content.deals.end(), PokerOrder.begin() + 1);
    DealCount = static_cast<std::int16_t>(content.deals.size());
    return true;
}

bool Poker::WritePokerFile(const QString& path)
{
    // Checked before the file is touched, so text that is refused leaves an existing file as it
    // was.
    if (!SingleByteTextAccepted({ui->Poker_Event->text(), ui->Poker_Site->text(), ui->Poker_Date->text()},
                                QStringLiteral("Save Poker Order")))
        return false;
    FileFailure failure;
    if (ReplaceFile(path,
                    PokerFileBytes(*this, ui->Poker_Event->text(), ui->Poker_Site->text(), ui->Poker_Date->text()),
                    &failure))
        return true;
    ShowSaveError(failure);
    return false;
}

void Poker::Poker_Save_Click()
{
    if (PokerSetPresent == 0) {
        MsgBox(QStringLiteral("     Order not exist. Request Ignored      "), MsgStyle::Critical,
               QStringLiteral("Save Error"));
    } else {
        const FileDialogAnswer chosen = CurrentPrompts().SaveFile(
            PokerFileDialog(QStringLiteral("Save Poker Order"), {QStringLiteral("pkr (*.pkr)")}));
        // The extension is checked on the chosen path before anything is written, and a refused
        // name leaves the order marked as unsaved.
        if (chosen.accepted && !HasPokerExtension(chosen.path)) {
            ShowStatus(QStringLiteral("Save operation aborted"));
            MsgBox(WithFileName(MsgUnknownFormatSave, chosen.path), MsgStyle::Critical, QStringLiteral("Save Error"));
        } else if (chosen.accepted && WritePokerFile(chosen.path)) {
            RememberFolder(chosen.path);
            ui->Poker_File->setText(chosen.path);
            // Cleared only after the write succeeded; MayDiscardOrder relies on this to tell a
            // finished save from a cancelled or failed one.
            orderUnsaved_ = false;
        }
    }
    ShowPokerDeal(AllSlots);
}

// ------------------------------------------------------------ printing

void Poker::Poker_Print_Click()
{
    if (PokerSetPresent == 0) {
        MsgBox(QStringLiteral("    Nothing to print!    "), MsgStyle::OkCancel, PokerTitle);
        return;
    }
    const PokerPrintHeader header{ui->Poker_Event->text(), ui->Poker_Site->text(), ui->Poker_Date->text(),
                                  ui->Poker_File->text()};
    // The printing is skipped when this answers false, but the redraw below follows in both cases.
    if (OfferPrinterSetupWhenNoneChosen(this, PokerPrintName(header.file)))
        PrintPokerOrder(*this, header, *NewPrintDocument());
    ShowPokerDeal(AllSlots);
}

void Poker::Poker_print_setup_Click()
{
    // Uses the same name as Poker_Print_Click, built from the file box, so the setup and the
    // printing refer to the order alike.
    ShowPrinterDialog(this, PrintSetupForm, PokerPrintName(ui->Poker_File->text()));
}
