/*
 * Runs the dialog that prints the current board set. Opening it loads the stored choices into the
 * controls; after that a changed radio button or check box is stored at once, and CurrentOptions
 * reads the controls afresh when a run begins. A print click checks the board range, offers
 * printer setup where a printer is needed, and hands one PrintOptions to the routine of the chosen
 * mode. Events are still served during a run, so the Printing flag keeps a second run from
 * starting and the window from closing.
 */
#include "printing/hand_record.h"

#include "core/board_set.h"
#include "core/close_guard.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/setting_writes.h"
#include "core/settings_sections.h"
#include "core/text_helpers.h"
#include "core/widget_state.h"
#include "machine_screens/firmware_request.h"
#include "platform/clock.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "printer/printer.h"
#include "printer/printer_setup.h"
#include "printing/hand_record_pages.h"
#include "printing/score_cards.h"
#include "printing/text_hand_records.h"
#include "ui_hand_record.h"

#include <QCloseEvent>
#include <QLocale>
#include <QPrinter>
#include <QTimer>
#include <algorithm>

namespace {

QString Get(const char* key, const char* defaultValue)
{
    return GetSetting(InitSettingsSection, QString::fromLatin1(key), QString::fromLatin1(defaultValue));
}

// A failed save does not undo the choice: the control keeps its new state, and a run reads the
// controls, not the settings.
void Put(const char* key, const QString& value)
{
    SaveSettingOrTell(InitSettingsSection, QString::fromLatin1(key), value,
                      QStringLiteral("the print options chosen hold while the print dialog is open and are not kept"));
}

QString OnOff(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

constexpr int MaxBoardBox = 999;
constexpr int MaxCopiesBox = 99;
constexpr int FirmwareTickMs = 100;
constexpr int AfterPrintDelayMs = 500;

// One non-zero value among the first 20 entries is enough, so a board whose entries are all 0
// counts as not analysed.
bool Analysed(const BoardRecord& board)
{
    return std::any_of(board.DdTricks.begin(), board.DdTricks.begin() + 20, [](std::uint8_t v) { return v != 0; });
}

}  // namespace

HandRecord::HandRecord(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::HandRecord>())
{
    ui->setupUi(this);
    // The timer has to exist before Form_Load, which stops and restarts it.
    Timer1Print = new QTimer(this);
    Timer1Print->setObjectName(QStringLiteral("Timer1Print"));
    Timer1Print->setInterval(FirmwareTickMs);
    connect(Timer1Print, &QTimer::timeout, this, [this] { FirmwareNoticeTick(); });
    // Loading comes before connecting. With the handlers already connected, the resets at the top
    // of RestoreOptions would be saved over the stored choices before those are read.
    Form_Load();
    ConnectHandlers();
}

// Defined here, where ui_hand_record.h makes Ui::HandRecord a complete type; the unique_ptr could
// not delete it from the header's forward declaration.
HandRecord::~HandRecord() = default;

void HandRecord::ConnectHandlers()
{
    // A choice in a group fires toggled twice, for the button going off and for the one coming on.
    // Saving on the second alone stores each choice once.
    const auto onSelected = [this](QRadioButton* button, void (HandRecord::*save)()) {
        connect(button, &QRadioButton::toggled, this, [this, save](bool on) {
            if (on) (this->*save)();
        });
    };
    for (QRadioButton* b : {ui->Option2, ui->Option3, ui->Option4, ui->Option5})
        onSelected(b, &HandRecord::SavePrintPerPage);
    for (QRadioButton* b : {ui->PrintMode1, ui->PrintMode2, ui->PrintMode3}) onSelected(b, &HandRecord::SavePrintMode);
    for (QRadioButton* b : {ui->Stat1, ui->Stat2, ui->Stat3}) onSelected(b, &HandRecord::SavePrintStat);
    for (QRadioButton* b : {ui->Ten1, ui->Ten2}) onSelected(b, &HandRecord::SavePrintTen);
    for (QRadioButton* b : {ui->National_1, ui->National_2, ui->National_3, ui->National_4, ui->National_5,
                            ui->National_6, ui->National_7})
        onSelected(b, &HandRecord::SaveNational);
    connect(ui->chkPrintBoards, &QCheckBox::toggled, this, [this] { SavePrintScoreCardMode(); });
    connect(ui->chkPrintNS, &QCheckBox::toggled, this, [this](bool on) {
        SavePrintScoreCardMode();
        ui->lblOffset->setEnabled(on);
        ui->txtNSoffset->setEnabled(on);
    });
    connect(ui->ColorPrint, &QCheckBox::toggled, this, [this] { SavePrintColor(); });
    connect(ui->DeepPrint, &QCheckBox::toggled, this, [this] { SavePrintAnalyze(); });
    connect(ui->PrintHCP, &QCheckBox::toggled, this, [this] { SavePrintHCP(); });

    // The lambda keeps a bare pointer to lastGood, which is sound because the strings are members
    // of the dialog. Installing the event filter is what brings the box's focus changes to
    // eventFilter.
    const auto filter = [this](QLineEdit* box, QString* lastGood, int max) {
        connect(box, &QLineEdit::textChanged, this,
                [box, lastGood, max] { FilterPositiveNumberText(box, *lastGood, max); });
        box->installEventFilter(this);
    };
    filter(ui->txtFromBoard, &LastFromText, MaxBoardBox);
    filter(ui->txtToBoard, &LastToText, MaxBoardBox);
    filter(ui->txtNSoffset, &LastNsOffsetText, MaxBoardBox);
    filter(ui->txtCopies, &LastCopiesText, MaxCopiesBox);

    connect(ui->cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(ui->cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    connect(ui->cmdPrinterSetup, &QPushButton::clicked, this, [this] { cmdPrinterSetup_Click(); });
}

// ------------------------------------------------------------------ loading

void HandRecord::Form_Load()
{
    Timer1Print->stop();
    ui->txtFileName->setText(BoardSetFileName);
    ui->Header->setText(EventName + QLatin1Char(' ') + EventSite + QLatin1Char(' ') + EventDate);
    ui->txtFirstBoard->setText(QString::number(FirstBoard));
    ui->txtLastBoard->setText(QString::number(LastBoard));
    // Each Last text is set to the same value as its box, so the number filter starts from what
    // the box shows when the first edit comes.
    LastFromText = QString::number(FirstBoard);
    ui->txtFromBoard->setText(LastFromText);
    LastToText = QString::number(LastBoard);
    ui->txtToBoard->setText(LastToText);
    LastCopiesText = QStringLiteral("1");
    ui->txtCopies->setText(LastCopiesText);
    LastNsOffsetText = QStringLiteral("1");
    ui->txtNSoffset->setText(LastNsOffsetText);
    RestoreOptions();
    ui->Printing_progress->hide();
    ui->lblPrinting->hide();
    UpdatePrintControls();
    // The C locale keeps the time in the log in one form whatever the system's language.
    WriteLogLine(QStringLiteral(" Print: ") +
                 QLocale::c().toString(CurrentClock().Now().time(), QStringLiteral("h:mm:ss AP")));
    Timer1Print->start();
}

// Runs before the handlers are connected, so restoring stores nothing.
void HandRecord::RestoreOptions()
{
    // The designed state, which a stored value that matches no row leaves.
    ui->Option2->setChecked(true);
    ui->PrintMode1->setChecked(true);
    ui->Stat1->setChecked(true);
    ui->National_1->setChecked(true);
    ui->Ten1->setChecked(true);
    ui->chkPrintBoards->setChecked(true);
    ui->chkPrintNS->setChecked(false);
    ui->PrintHCP->setChecked(true);
    ui->DeepPrint->setChecked(true);
    ui->ColorPrint->setChecked(true);

    // The codes are 2, 3 and 4 for 12, 15 and 18 boards a page. The default 0 and the code 1 both
    // leave Option2, which is 10 boards.
    const QString perPage = Get("PrintPerPage", "0");
    if (perPage == QStringLiteral("2")) ui->Option3->setChecked(true);
    if (perPage == QStringLiteral("3")) ui->Option4->setChecked(true);
    if (perPage == QStringLiteral("4")) ui->Option5->setChecked(true);

    const QString mode = Get("PrintMode", "0");
    if (mode == QStringLiteral("1")) ui->PrintMode2->setChecked(true);
    if (mode == QStringLiteral("2")) ui->PrintMode3->setChecked(true);

    // The code is a sum: 1 for the pair cards and 2 for the board cards, so 3 ticks both boxes and
    // 0 clears both. The value 2 is not tested, as it equals the state set above.
    const QString scoreCards = Get("PrintScoreCardMode", "2");
    if (scoreCards == QStringLiteral("0") || scoreCards == QStringLiteral("1") || scoreCards == QStringLiteral("3")) {
        const int code = scoreCards.toInt();
        ui->chkPrintNS->setChecked(code & 1);
        ui->chkPrintBoards->setChecked(code & 2);
    }
    // For these three switches just a stored 0 means off; an unknown value leaves the box ticked.
    ui->ColorPrint->setChecked(Get("PrintColor", "1") != QStringLiteral("0"));
    ui->DeepPrint->setChecked(Get("PrintAnalyze", "1") != QStringLiteral("0"));
    ui->PrintHCP->setChecked(Get("PrintHCP", "1") != QStringLiteral("0"));

    const QString stat = Get("PrintStat", "1");
    if (stat == QStringLiteral("2")) ui->Stat2->setChecked(true);
    if (stat == QStringLiteral("3")) ui->Stat3->setChecked(true);

    const QString national = Get("National", "0");
    // The array starts at National_2 because code 0 is National_1, already checked above. Code 3
    // takes sets[2], which is National_4, the same number CurrentOptions gives for that button.
    const QRadioButton* const sets[] = {ui->National_2, ui->National_3, ui->National_4,
                                        ui->National_5, ui->National_6, ui->National_7};
    for (int i = 1; i <= 6; ++i)
        if (national == QString::number(i)) const_cast<QRadioButton*>(sets[i - 1])->setChecked(true);

    if (Get("PrintTen", "1") != QStringLiteral("1")) ui->Ten2->setChecked(true);
    ui->lblOffset->setEnabled(ui->chkPrintNS->isChecked());
    ui->txtNSoffset->setEnabled(ui->chkPrintNS->isChecked());
}

// The copies box is disabled while the text file mode is chosen, and a disabled box cannot take
// the focus.
void HandRecord::Form_Activate()
{
    if (ui->txtCopies->isEnabled()) ui->txtCopies->setFocus();
    ui->txtCopies->setCursorPosition(2);
}

void HandRecord::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // ActivationChange arrives when the window loses activation as well as when it gains it;
    // isActiveWindow picks out the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

// A number box left empty or at 0 becomes "1".
bool HandRecord::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        const std::pair<QLineEdit*, QString*> boxes[] = {{ui->txtFromBoard, &LastFromText},
                                                         {ui->txtToBoard, &LastToText},
                                                         {ui->txtCopies, &LastCopiesText},
                                                         {ui->txtNSoffset, &LastNsOffsetText}};
        for (const auto& [box, lastGood] : boxes) {
            if (watched != box || NumberBoxValue(box->text()) != 0) continue;
            *lastGood = QStringLiteral("1");
            // Writing the text fires textChanged and so the number filter, which is why lastGood
            // is brought up to date first.
            box->setText(*lastGood);
        }
    }
    // The event is passed on even when a box was corrected, so that the box still handles its own
    // loss of focus.
    return QDialog::eventFilter(watched, event);
}

// ------------------------------------------------------------------ options

PrintOptions HandRecord::CurrentOptions() const
{
    // The board numbers, copies and offset are handed over as text, just as typed. Enter in a box
    // can start a run without a focus change, so a text may still be empty here.
    PrintOptions o;
    o.fromText = ui->txtFromBoard->text();
    o.toText = ui->txtToBoard->text();
    o.copiesText = ui->txtCopies->text();
    o.nsOffsetText = ui->txtNSoffset->text();
    o.header = ui->Header->text();
    // This is the real number of boards a page, not the stored code: code 3 checks Option4, which
    // gives 15.
    o.boardsPerPage = ui->Option3->isChecked()   ? 12
                      : ui->Option4->isChecked() ? 15
                      : ui->Option5->isChecked() ? 18
                                                 : 10;
    o.statistics = ui->Stat2->isChecked()   ? StatisticsPlace::BeforeFirstBoard
                   : ui->Stat3->isChecked() ? StatisticsPlace::AfterLastBoard
                                            : StatisticsPlace::None;
    o.analysis = ui->DeepPrint->isChecked();
    o.hcp = ui->PrintHCP->isChecked();
    o.colour = ui->ColorPrint->isChecked();
    o.tenAsTen = ui->Ten2->isChecked();
    const QRadioButton* const sets[] = {ui->National_1, ui->National_2, ui->National_3, ui->National_4,
                                        ui->National_5, ui->National_6, ui->National_7};
    // The set number counts from 0, so National_1 gives 0 and National_7 gives 6; SaveNational
    // stores this same number.
    for (int i = 0; i < 7; ++i)
        if (sets[i]->isChecked()) o.nationalSet = i;
    o.printNsPairs = ui->chkPrintNS->isChecked();
    o.printBoards = ui->chkPrintBoards->isChecked();
    o.mode = ui->PrintMode2->isChecked()   ? PrintMode::ScoreCards
             : ui->PrintMode3->isChecked() ? PrintMode::TextFile
                                           : PrintMode::HandRecords;
    return o;
}

void HandRecord::SavePrintPerPage()
{
    // These codes must stay in step with the ones RestoreOptions tests, or a stored choice would
    // come back as another page size.
    const QString value = ui->Option2->isChecked()   ? QStringLiteral("1")
                          : ui->Option3->isChecked() ? QStringLiteral("2")
                          : ui->Option4->isChecked() ? QStringLiteral("3")
                          : ui->Option5->isChecked() ? QStringLiteral("4")
                                                     : QStringLiteral("0");
    Put("PrintPerPage", value);
}

void HandRecord::SavePrintMode()
{
    // The enum's own number is stored, and RestoreOptions reads 1 as PrintMode2 and 2 as
    // PrintMode3. Renumbering PrintMode would change what the values already stored mean.
    Put("PrintMode", QString::number(static_cast<int>(CurrentOptions().mode)));
    // A new mode changes which of the other controls apply, so they are switched right after the
    // save.
    UpdatePrintControls();
}

void HandRecord::SavePrintScoreCardMode()
{
    // Both boxes share one setting: pair cards alone give 1, board cards alone 2, both 3 and
    // neither 0.
    Put("PrintScoreCardMode",
        QString::number((ui->chkPrintNS->isChecked() ? 1 : 0) + (ui->chkPrintBoards->isChecked() ? 2 : 0)));
}

void HandRecord::SavePrintColor() { Put("PrintColor", OnOff(ui->ColorPrint->isChecked())); }
void HandRecord::SavePrintAnalyze() { Put("PrintAnalyze", OnOff(ui->DeepPrint->isChecked())); }
void HandRecord::SavePrintHCP() { Put("PrintHCP", OnOff(ui->PrintHCP->isChecked())); }

void HandRecord::SavePrintStat()
{
    // Stored one higher than the enum, to match RestoreOptions, where 2 checks Stat2 and 3 checks
    // Stat3.
    Put("PrintStat", QString::number(static_cast<int>(CurrentOptions().statistics) + 1));
}

void HandRecord::SaveNational() { Put("National", QString::number(CurrentOptions().nationalSet)); }

void HandRecord::SavePrintTen() { Put("PrintTen", ui->Ten2->isChecked() ? QStringLiteral("2") : QStringLiteral("1")); }

// Switches the controls by mode: statistics and page size go with hand records, the card choices
// with score cards, and the printer controls with either. In text file mode these groups are all
// disabled. The offset needs two conditions, score card mode and a ticked chkPrintNS.
void HandRecord::UpdatePrintControls()
{
    const bool handRecords = ui->PrintMode1->isChecked();
    const bool scoreCards = ui->PrintMode2->isChecked();
    const bool printer = handRecords || scoreCards;
    SetEnabled({ui->StatFrame, ui->Stat1, ui->Stat2, ui->Stat3, ui->frameBoardsPerPage, ui->Option2, ui->Option3,
                ui->Option4, ui->Option5},
               handRecords);
    SetEnabled({ui->frameNSPairNumber, ui->chkPrintNS, ui->chkPrintBoards}, scoreCards);
    ui->lblOffset->setEnabled(scoreCards && ui->chkPrintNS->isChecked());
    ui->txtNSoffset->setEnabled(scoreCards && ui->chkPrintNS->isChecked());
    SetEnabled({ui->cmdPrinterSetup, ui->Label6, ui->txtCopies, ui->ColorPrint, ui->PrintHCP}, printer);
}

// ------------------------------------------------------------------ commands

void HandRecord::RefuseRange(int message, QLineEdit* focus)
{
    const QString title = QStringLiteral("Printing Parameter Error");
    // The status text carries the error title before the message is shown and is put back to the
    // dialog's usual one after it; the focus then goes to the box to correct.
    ShowStatus(title);
    ShowMessage(Messages[message], MsgStyle::Critical, title);
    ShowStatus(QStringLiteral("Printing"));
    focus->setFocus();
}

// Checks both ends against the set before comparing them with each other, so the message names the
// box that is wrong. A refusal has already been shown when this returns false, and the caller just
// stops.
bool HandRecord::CheckPrintRange()
{
    const int from = NumberBoxValue(ui->txtFromBoard->text());
    const int to = NumberBoxValue(ui->txtToBoard->text());
    if (from < FirstBoard || from > LastBoard) {
        RefuseRange(MsgFromBoardInvalid, ui->txtFromBoard);
        return false;
    }
    if (to < FirstBoard || to > LastBoard) {
        RefuseRange(MsgToBoardInvalid, ui->txtToBoard);
        return false;
    }
    if (to < from) {
        RefuseRange(MsgToBeforeFrom, ui->txtFromBoard);
        return false;
    }
    if (ui->DeepPrint->isChecked()) {
        // The first unanalysed board settles the matter: the question is asked once and its answer
        // is the result. For boards 3 to 8 with 5 and 7 unanalysed, it is asked at 5 and 7 is not
        // looked at. The tests above keep n between FirstBoard and LastBoard when it indexes
        // BoardSet.
        for (int n = from; n <= to; ++n) {
            if (Analysed(BoardSet[static_cast<std::size_t>(n)])) continue;
            return MsgBox(Messages[MsgPrintUnanalysed], MsgStyle::YesNo | MsgStyle::Exclamation,
                          QStringLiteral("Printing")) == MsgResult::Yes;
        }
    }
    return true;
}

void HandRecord::SetPrintButtonsEnabled(bool enabled)
{
    ui->cmdPrint->setEnabled(enabled);
    ui->cmdExit->setEnabled(enabled);
    // Printer setup stays off in text file mode even when the buttons come back after a run, as in
    // UpdatePrintControls.
    ui->cmdPrinterSetup->setEnabled(enabled && !ui->PrintMode3->isChecked());
}

void HandRecord::cmdPrint_Click()
{
    // The run pumps events, so a second click can arrive while this method is still on the stack;
    // the flag turns it away.
    if (Printing || !CheckPrintRange()) return;
    // Writing a text file needs no printer, so that mode skips the offer. Giving up here leaves
    // nothing to undo, since the flag and the buttons are changed below.
    if (!ui->PrintMode3->isChecked() && !OfferPrinterSetupWhenNoneChosen(this, BoardSetPrintName())) return;
    Printing = true;
    SetPrintButtonsEnabled(false);
    ui->Printing_progress->setValue(0);
    ui->Printing_progress->show();
    ui->lblPrinting->show();
    // Lets the window draw the bar and the label before the routine takes over. Printing is
    // already set, so events handled here cannot start another run or close the window.
    CurrentClock().PumpEvents();
    RunSelectedRoutine();
    PrintDelay(AfterPrintDelayMs);
    SetPrintButtonsEnabled(true);
    ui->Printing_progress->hide();
    ui->lblPrinting->hide();
    ui->Printing_progress->setValue(0);
    // Cleared last, after the window's controls have been used for the last time, because from
    // here on the dialog may close.
    Printing = false;
}

void HandRecord::RunSelectedRoutine()
{
    // The options are copied once, so a control changed while events are pumped does not alter a
    // run in progress.
    const PrintOptions options = CurrentOptions();
    PrintRunHooks hooks;
    hooks.setProgress = [this](int value) { ui->Printing_progress->setValue(value); };
    hooks.delay = [this](int ms) { PrintDelay(ms); };
    switch (options.mode) {
    case PrintMode::HandRecords: {
        // The object returned by NewPrintDocument is a temporary that lives to the end of the full
        // expression, and so through the whole print call.
        const HandRecordRun run = PrintHandRecords(options, *NewPrintDocument(), hooks);
        // A header that had to be cut to fit the page is shown in its cut form, so the window
        // agrees with the paper.
        if (run.header != options.header) ui->Header->setText(run.header);
        break;
    }
    case PrintMode::ScoreCards: PrintScoreCards(options, *NewPrintDocument(), hooks); break;
    case PrintMode::TextFile: PrintHandRecordsToText(options); break;
    }
}

void HandRecord::PrintDelay(int ms) { CurrentClock().Wait(ms); }

void HandRecord::cmdExit_Click() { close(); }

void HandRecord::cmdPrinterSetup_Click()
{
    ShowStatus(QStringLiteral("Printer Setup"));
    ShowPrinterDialog(this, PrintSetupForm, BoardSetPrintName());
    ShowStatus(QStringLiteral("Printing"));
}

void HandRecord::FirmwareNoticeTick()
{
    // The timer is off while a request is served, so events handled meanwhile cannot start a
    // second tick inside this one. The next 100 ms count from the end of the work.
    Timer1Print->stop();
    ServeFirmwareRequest(this);
    Timer1Print->start();
}

// A print run pumps events and uses the window after its routine returns, so
// the window stays open until the run ends.
void HandRecord::closeEvent(QCloseEvent* event)
{
    if (RefuseCloseWhile(event, Printing)) return;
    Timer1Print->stop();
    QDialog::closeEvent(event);
}

// Escape reaches a QDialog through reject and not through a close event, so the test for a run in
// progress is needed here as well.
void HandRecord::reject()
{
    if (Printing) return;
    Timer1Print->stop();
    QDialog::reject();
}
