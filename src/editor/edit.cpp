/*
 * Runs the board editor dialog on WorkBoard, a working copy of the current board. DisplayBoard
 * loads the copy from BoardSet, the card handlers change it and call RefreshBoardView, and
 * cmdAccept_Click stores it back. RefreshBoardView compares the copy with the stored board and
 * turns navigation and the set commands off while they differ. Those commands pass through
 * RunSetCommand, which reloads the display afterwards. One timer gives the focus back to the
 * active suit box and another serves firmware requests.
 */
#include "editor/edit.h"

#include "core/board_set.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/screens.h"
#include "core/settings_sections.h"
#include "core/startup.h"
#include "core/suit_font.h"
#include "editor/board_editing.h"
#include "editor/set_editing.h"
#include "generator/shuffle.h"
#include "link/machine_link.h"
#include "machine_screens/firmware_request.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "ui_edit.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

namespace {

constexpr int TimerMs = 100;

const QColor FocusedBoxColour(255, 255, 0);
const QColor BoxColour(255, 255, 255);
const QColor SpareColour(255, 128, 128);
const QColor FullHandColour(0, 255, 0);
const QColor WrongHandColour(255, 0, 0);
const QColor VulnerableColour(255, 0, 0);
const QColor NotVulnerableColour(0, 0, 0);

// Insert and Paste refuse a full set instead of pushing a board past the last number.
const QString SetFullText = QStringLiteral("The Board Set is full: it cannot hold more than 640 boards.");

// The form must have a widget of the right type for each index, such as txtSuit_0 to txtSuit_15,
// because the pointers are used without a null check.
template <typename T, std::size_t N>
void FindArray(const QWidget* window, std::array<T*, N>& controls, const char* name)
{
    for (std::size_t i = 0; i < N; ++i)
        controls[i] = window->findChild<T*>(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
}

void SetColour(QWidget* control, QPalette::ColorRole role, const QColor& colour)
{
    QPalette palette = control->palette();
    palette.setColor(role, colour);
    control->setPalette(palette);
}

// The dealer's marker: a small red dot.
QPixmap DealerDot()
{
    QPixmap dot(12, 12);
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 0, 0));
    painter.drawEllipse(1, 1, 10, 10);
    return dot;
}

// Zero shows as a blank, so a board whose analysis FollowStoredAnalysis has cleared gets an empty
// grid.
QString TrickText(std::uint8_t tricks) { return tricks == 0 ? QStringLiteral(" ") : QString::number(tricks); }

}  // namespace

Edit::Edit(QWidget* parent)
    : QDialog(parent), Timer1Edit(new QTimer(this)), Timer3(new QTimer(this)), ui(std::make_unique<Ui::Edit>())
{
    ui->setupUi(this);
    FindArray(this, suitBoxes_, "txtSuit");
    FindArray(this, handLabels_, "lblHand");
    FindArray(this, dealerMarks_, "lblDealer");
    FindArray(this, countLabels_, "lblCnt");
    FindArray(this, hcpLabels_, "lblHCP");
    FindArray(this, spareLabels_, "lblSpare");
    FindArray(this, trickCells_, "DF_NR");

    // A hand's access key leads to its spade box.
    for (int hand = 0; hand < 4; ++hand) handLabels_[hand]->setBuddy(suitBoxes_[hand * 4]);
    for (int box = 0; box < SuitBoxCount; ++box) {
        connect(suitBoxes_[box], &QLineEdit::textChanged, this, [this, box] { txtSuit_Change(box); });
        suitBoxes_[box]->installEventFilter(this);
    }
    std::array<QPushButton*, 13> cards{};
    FindArray(this, cards, "cmdCard");
    for (int k = 0; k < 13; ++k) connect(cards[k], &QPushButton::clicked, this, [this, k] { cmdCard_Click(k); });
    std::array<QPushButton*, 8> swaps{};
    FindArray(this, swaps, "cmdSwap");
    for (int k = 0; k < 8; ++k) connect(swaps[k], &QPushButton::clicked, this, [this, k] { cmdSwap_Click(k); });

    const std::pair<QPushButton*, void (Edit::*)()> buttons[] = {
        {ui->cmdClear, &Edit::cmdClear_Click},
        {ui->cmdRandom, &Edit::cmdRandom_Click},
        {ui->cmdRestore, &Edit::cmdRestore_Click},
        {ui->cmdAccept, &Edit::cmdAccept_Click},
        {ui->cmdFirst, &Edit::cmdFirst_Click},
        {ui->cmdPrev, &Edit::cmdPrev_Click},
        {ui->cmdNext, &Edit::cmdNext_Click},
        {ui->cmdLast, &Edit::cmdLast_Click},
        {ui->cmdExit, &Edit::cmdExit_Click},
        {ui->Analyze, &Edit::Analyze_Click},
        {ui->cmdAdd, &Edit::cmdAdd_Click},
        {ui->cmdInsert, &Edit::cmdInsert_Click},
        {ui->cmdDelete, &Edit::cmdDelete_Click},
        {ui->cmdCut, &Edit::cmdCut_Click},
        {ui->cmdCopy, &Edit::cmdCopy_Click},
        {ui->cmdPaste, &Edit::cmdPaste_Click},
        {ui->cmdShiftLeft, &Edit::cmdShiftLeft_Click},
        {ui->cmdShiftRight, &Edit::cmdShiftRight_Click},
    };
    // A structured binding cannot be captured by name alone in C++17, so the handler is copied
    // into a capture of its own.
    for (auto [button, handler] : buttons)
        connect(button, &QPushButton::clicked, this, [this, handler = handler] { (this->*handler)(); });

    // Enter belongs to the window (it moves between the hands), never to a
    // default button or the focused control.
    for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);
    installEventFilter(this);
    // A key press goes to the focused control first, so the children need the filter as well as
    // the window. The suit boxes already have it, but Qt keeps one entry per filter object, so
    // they still report an event once.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);

    Timer1Edit->setInterval(TimerMs);
    connect(Timer1Edit, &QTimer::timeout, this, [this] { Timer1Edit_Timer(); });
    Timer3->setInterval(TimerMs);
    // Single shot: a further start within the 100 ms restarts the wait, and the focus moves once.
    Timer3->setSingleShot(true);
    connect(Timer3, &QTimer::timeout, this, [this] { Timer3_Timer(); });

    // Comes last because it fills the controls found above and starts both timers.
    Form_Load();
}

Edit::~Edit() = default;

// ------------------------------------------------------------------ opening

void Edit::Form_Load()
{
    QLabel* const symbolLabels[4][4] = {{ui->lblS_0, ui->lblH_0, ui->lblD_0, ui->lblC_0},
                                        {ui->lblS_1, ui->lblH_1, ui->lblD_1, ui->lblC_1},
                                        {ui->lblS_2, ui->lblH_2, ui->lblD_2, ui->lblC_2},
                                        {ui->lblS_3, ui->lblH_3, ui->lblD_3, ui->lblC_3}};
    QLabel* const headings[4] = {ui->DF_S, ui->DF_H, ui->DF_D, ui->DF_C};
    for (int suit = 1; suit <= 4; ++suit) {
        // The outer index of symbolLabels is the hand and the inner one the suit, so this loop
        // sets one suit's symbol for all four hands.
        for (auto& hand : symbolLabels) {
            hand[suit - 1]->setText(ScreenSuitSymbol(suit));
            UseSuitFont(hand[suit - 1]);
        }
        headings[suit - 1]->setText(ScreenSuitSymbol(suit));
        UseSuitFont(headings[suit - 1]);
    }
    for (QLabel* cell : trickCells_) cell->setText(QString());
    const QPixmap dot = DealerDot();
    for (QLabel* mark : dealerMarks_) mark->setPixmap(dot);
    for (QLabel* spare : spareLabels_) SetColour(spare, QPalette::Window, SpareColour);
    for (QLineEdit* box : suitBoxes_) SetColour(box, QPalette::Base, BoxColour);

    ui->txtFileName->setText(BoardSetFileName);
    // A set without boards gets one empty board, so that CurrentBoard has a record to show and
    // edit.
    if (LastBoard == 0) {
        FirstBoard = 1;
        LastBoard = 1;
        BoardSet[1] = EmptyBoard;
    }
    CurrentBoard = FirstBoard;
    RenumberBoards();
    // A delta of 0 leaves LastBoard alone and just brings the total up to date.
    ChangeLastBoard(0);
    DisplayBoard();
    WriteLogLine(QStringLiteral(" Edit: ") + LogTimeOfDay());
    Timer3->start();
    Timer1Edit->start();
}

void Edit::ChangeLastBoard(int delta)
{
    LastBoard = static_cast<std::int16_t>(LastBoard + delta);
    // Both ends count: boards 3 to 10 make 8.
    ui->txtTotalBoards->setText(QString::number(LastBoard - FirstBoard + 1));
}

// ------------------------------------------------------------------ display

void Edit::DisplayBoard()
{
    // Overwrites the working copy, so edits that were not accepted are lost here. Restore relies
    // on this.
    WorkBoard = BoardSet[CurrentBoard];
    // A record without a number of its own shows its position in the set.
    ui->txtCurrentBoard->setText(QString::number(WorkBoard.BoardNumber > 0 ? WorkBoard.BoardNumber : CurrentBoard));
    ui->txtFirstBoard->setText(QString::number(FirstBoard));
    ui->txtLastBoard->setText(QString::number(LastBoard));
    DisplayInProgress = true;
    ShowDealer(EffectiveDealer(WorkBoard, CurrentBoard));
    ShowVulnerability(EffectiveVulnerability(WorkBoard, CurrentBoard));
    RefreshBoardView();
    DisplayInProgress = false;
    // Back to North's spades; callers that start Timer3 afterwards put the focus there.
    ActiveSuitBox = 0;
    if (ClipartFull == 1) ui->Clipart_lbl->setText(ClipboardText(ClipartBoard));
}

void Edit::ShowDealer(int dealer)
{
    ui->lblDeal->setText(dealer >= 1 && dealer <= 4 ? HandNames[dealer].left(1) : QString());
    // A dealer outside 1..4 matches no mark, so all four are hidden.
    for (int i = 0; i < 4; ++i) dealerMarks_[i]->setVisible(i == dealer - 1);
}

void Edit::ShowVulnerability(int vulnerability)
{
    ui->lblVul->setText(vulnerability >= 1 && vulnerability <= 4 ? VulNames[vulnerability] : QString());
    // Less one, the value works as two bits: bit 0 for North-South and bit 1 for East-West.
    // Vulnerability 3 gives 2, so East and West turn red; 4 gives 3 and all four do.
    const int x = vulnerability - 1;
    const QColor northSouth = (x & 1) != 0 ? VulnerableColour : NotVulnerableColour;
    const QColor eastWest = (x & 2) != 0 ? VulnerableColour : NotVulnerableColour;
    SetColour(handLabels_[0], QPalette::WindowText, northSouth);
    SetColour(handLabels_[2], QPalette::WindowText, northSouth);
    SetColour(handLabels_[1], QPalette::WindowText, eastWest);
    SetColour(handLabels_[3], QPalette::WindowText, eastWest);
}

void Edit::ShowHandCounts()
{
    // The handlers change just the holders, so counts and points have to be computed again before
    // they are shown.
    ComputeBoardStats(WorkBoard);
    for (int hand = 1; hand <= 4; ++hand) {
        QLabel* count = countLabels_[hand - 1];
        count->setText(QString::number(WorkBoard.CardCount[hand]));
        SetColour(count, QPalette::Window, WorkBoard.CardCount[hand] == 13 ? FullHandColour : WrongHandColour);
        hcpLabels_[hand - 1]->setText(QString::number(WorkBoard.Hcp[hand]));
    }
}

void Edit::RefreshBoardView()
{
    // The boxes are rewritten from WorkBoard; that rewrite is not input.
    const bool wasDisplaying = DisplayInProgress;
    // Stops txtSuit_Change from taking the texts set below as typing. The earlier value is put
    // back afterwards, not false, because DisplayBoard calls this with the flag already set.
    DisplayInProgress = true;
    for (int box = 0; box < SuitBoxCount; ++box) {
        const QString text = HoldingText(WorkBoard, box);
        // setText moves the caret to the end, so a box whose text is already right is left alone
        // and typing in its middle can go on.
        if (suitBoxes_[box]->text() != text) suitBoxes_[box]->setText(text);
    }
    DisplayInProgress = wasDisplaying;
    for (int suit = 1; suit <= 4; ++suit) {
        const QString spare = SpareCardsText(WorkBoard, suit);
        if (!spare.isEmpty()) spareLabels_[suit - 1]->setText(spare);
        spareLabels_[suit - 1]->setVisible(!spare.isEmpty());
    }
    ShowHandCounts();

    // Accept, Cut, Copy and the grid all take the analysis from WorkBoard.
    const bool changed = FollowStoredAnalysis(WorkBoard, BoardSet[CurrentBoard]);
    // Comes after FollowStoredAnalysis, which has just put either the stored tricks or zeros into
    // WorkBoard.
    for (int i = 0; i < 20; ++i) trickCells_[i]->setText(TrickText(WorkBoard.DdTricks[i]));
    ui->cmdAccept->setEnabled(changed);
    ui->cmdRestore->setEnabled(changed);
    ui->cmdClear->setEnabled(HasHeldCard(WorkBoard));
    ui->cmdRandom->setEnabled(HasUnheldCard(WorkBoard));

    const bool unchanged = !changed;
    // Add, Insert, Paste and Shift right share this condition, which keeps LastBoard from passing
    // MaxBoardNumber.
    const bool canGrow = unchanged && LastBoard < MaxBoardNumber;
    ui->cmdPrev->setEnabled(unchanged && CurrentBoard > FirstBoard);
    ui->cmdFirst->setEnabled(unchanged && CurrentBoard > FirstBoard);
    ui->cmdNext->setEnabled(unchanged && CurrentBoard < LastBoard);
    ui->cmdLast->setEnabled(unchanged && CurrentBoard < LastBoard);
    ui->cmdExit->setEnabled(unchanged);
    ui->cmdCopy->setEnabled(unchanged);
    // The last remaining board cannot be deleted or cut, so these buttons never leave the set
    // empty.
    const bool canDelete = unchanged && CurrentBoard <= LastBoard && FirstBoard != LastBoard;
    ui->cmdDelete->setEnabled(canDelete);
    ui->cmdCut->setEnabled(canDelete);
    ui->cmdAdd->setEnabled(canGrow);
    ui->cmdInsert->setEnabled(canGrow);
    ui->cmdShiftRight->setEnabled(canGrow);
    ui->cmdShiftLeft->setEnabled(unchanged && FirstBoard > 1);
    ui->cmdPaste->setEnabled(ClipartFull == 1 && canGrow);
}

// --------------------------------------------------------------- card entry

void Edit::txtSuit_Change(int box)
{
    // Without this, the first box rewritten by RefreshBoardView would be applied to WorkBoard
    // while the other boxes still show the old cards.
    if (DisplayInProgress) return;
    SetHolding(WorkBoard, box, suitBoxes_[box]->text());
    // The card may have come from another hand. Typing a heart into box 1 that East held also has
    // to remove it from box 5, and the refresh does that.
    RefreshBoardView();
}

void Edit::cmdCard_Click(int k)
{
    QLineEdit* box = suitBoxes_[ActiveSuitBox];
    // Setting the text fires textChanged, so txtSuit_Change moves the card and the refresh puts
    // the letters in order. A letter already there is dropped the same way, as "AKA" comes back as
    // "AK".
    box->setText(box->text().trimmed() + RankLetters[k]);
    // The click may have moved the focus to the card button; the timer returns it to the suit box.
    Timer3->start();
}

void Edit::Timer3_Timer()
{
    Timer3->stop();
    suitBoxes_[ActiveSuitBox]->setFocus();
}

bool Edit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Steps on from the active box, not from the control that got the key. Returning true
            // then keeps Enter from reaching any control.
            ActiveSuitBox = SuitBoxAfterEnter(ActiveSuitBox);
            Timer3->start();
            return true;
        }
    }
    for (int box = 0; box < SuitBoxCount; ++box) {
        if (watched != suitBoxes_[box]) continue;
        if (event->type() == QEvent::FocusIn) {
            SetColour(suitBoxes_[box], QPalette::Base, FocusedBoxColour);
            // Follows the focus into a box but is not cleared on FocusOut, so a card button still
            // knows which box to fill after taking the focus.
            ActiveSuitBox = box;
            // After the box has placed its caret for the click that focused it.
            QMetaObject::invokeMethod(suitBoxes_[box], &QLineEdit::selectAll, Qt::QueuedConnection);
        } else if (event->type() == QEvent::FocusOut) {
            SetColour(suitBoxes_[box], QPalette::Base, BoxColour);
        }
    }
    // Focus events go on to the box itself; the code above just adds colour and selection.
    return QDialog::eventFilter(watched, event);
}

// -------------------------------------------------------- board operations

void Edit::cmdSwap_Click(int k)
{
    ApplySwapButton(WorkBoard, k);
    RefreshBoardView();
    Timer3->start();
}

void Edit::cmdClear_Click()
{
    // Replaces the whole record and not just the holders. The stored board stays as it was until
    // Accept, so Restore can bring it back.
    WorkBoard = EmptyBoard;
    RefreshBoardView();
}

void Edit::cmdRandom_Click()
{
    ShuffleDeckRnd();
    // Just the unheld cards are dealt, so cards already placed by hand stay where they are.
    FillUnheldCards(WorkBoard, Deck);
    ComputeBoardStats(WorkBoard);
    RefreshBoardView();
    Timer3->start();
    ShowStatus(QStringLiteral("Board generated"));
}

void Edit::cmdRestore_Click()
{
    DisplayBoard();
    Timer3->start();
}

// Shows the message itself and returns true, so a caller has nothing to do but return.
bool Edit::RefuseWhileAnalysing()
{
    if (AnalysisRunning != 1) return false;
    MsgBox(Messages[MsgBusyAnalysing], MsgStyle::Critical, QStringLiteral("Edit Error"));
    return true;
}

void Edit::cmdAccept_Click()
{
    if (RefuseWhileAnalysing()) return;
    // Must come before the refresh, which then finds both boards equal, disables Accept and opens
    // navigation again. WorkBoard's tricks were cleared when its cards changed, so no old analysis
    // is stored with new cards.
    BoardSet[CurrentBoard] = WorkBoard;
    // An accepted board is a change of the set that has not been saved.
    BoardSetModified = QStringLiteral("1");
    RefreshBoardView();
    WriteLogLine(QStringLiteral("   Accept: ") + QString::number(CurrentBoard) + QStringLiteral("  ") +
                 BoardToText(WorkBoard, 0));
    Timer3->start();
}

// --------------------------------------------------------------- navigation

void Edit::cmdFirst_Click()
{
    // The navigation buttons are off while there are unaccepted changes, so reloading WorkBoard
    // loses no edits.
    CurrentBoard = FirstBoard;
    DisplayBoard();
    Timer3->start();
}

void Edit::cmdPrev_Click()
{
    if (CurrentBoard > FirstBoard) --CurrentBoard;
    DisplayBoard();
    Timer3->start();
}

void Edit::cmdNext_Click()
{
    if (CurrentBoard < LastBoard) ++CurrentBoard;
    DisplayBoard();
    Timer3->start();
}

void Edit::cmdLast_Click()
{
    CurrentBoard = LastBoard;
    DisplayBoard();
    Timer3->start();
}

// ----------------------------------------------------------------- analysis

void Edit::Analyze_Click()
{
    if (RefuseWhileAnalysing()) return;
    // An enabled Accept button stands for unaccepted changes. The analysis is given a board number
    // and not WorkBoard, so the edits have to be in the set first.
    if (ui->cmdAccept->isEnabled()) {
        MsgBox(Messages[MsgAcceptBeforeAnalysis], MsgStyle::Critical, QStringLiteral("Analyze Error"));
        return;
    }
    AnalysisBoard = CurrentBoard;
    // A missing setting counts as "0" and gives engine 0; any other text gives 1.
    AnalysisEngine =
        GetSetting(SetupSection, QStringLiteral("Analyzer"), QStringLiteral("0")) == QStringLiteral("0") ? 0 : 1;
    // The pointer deletes the screen when exec returns, instead of leaving it to the parent until
    // the editor closes. A null screen is skipped.
    if (std::unique_ptr<QDialog> screen{CreateScreen(ScreenName::DeepF, this)}) screen->exec();
    // Loads the record again so that results stored during the analysis appear in the grid.
    DisplayBoard();
}

// ---------------------------------------------------------- firmware request

void Edit::Timer1Edit_Timer()
{
    // Stopped while a request is served: if that runs an event loop, as a message box does, the
    // timer could otherwise fire again inside it.
    Timer1Edit->stop();
    ServeFirmwareRequest(this);
    Timer1Edit->start();
}

// ------------------------------------------------------------------ closing

void Edit::cmdExit_Click() { close(); }

void Edit::closeEvent(QCloseEvent* event)
{
    // Exit is disabled while there are changes, but Escape and the window's close button still
    // come here. CardsDiffer looks at the cards alone, so a difference in dealer or vulnerability
    // does not raise the question.
    if (CardsDiffer(WorkBoard, BoardSet[CurrentBoard]) &&
        MsgBox(Messages[MsgDiscardChanges], MsgStyle::OkCancel | MsgStyle::Information, QStringLiteral("Edit")) !=
            MsgResult::Ok) {
        event->ignore();
        return;
    }
    Timer1Edit->stop();
    Timer3->stop();
    event->accept();
    // Ends exec() directly. Calling reject() would lead back to close(), since it is overridden
    // below.
    QDialog::done(QDialog::Rejected);
}

// Escape calls reject(), and passing it to close() makes it ask about unaccepted changes too.
void Edit::reject() { close(); }

// ------------------------------------------------------------ set commands

void Edit::RunSetCommand(const QString& logText, const std::function<bool()>& command, bool renumber)
{
    // The command runs only when no analysis is going on. If it returns false, nothing is
    // renumbered, marked as modified, redrawn or logged.
    if (RefuseWhileAnalysing()) return;
    if (!command()) return;
    if (renumber) {
        RenumberBoards();
        // Every command but Copy changes the set.
        BoardSetModified = QStringLiteral("1");
    }
    // The command may have moved FirstBoard, LastBoard or CurrentBoard, so the total and the board
    // are both shown afresh, after any renumbering.
    ChangeLastBoard(0);
    DisplayBoard();
    Timer3->start();
    WriteLogLine(SetCommandLogLine(logText));
}

bool Edit::RefuseWhenSetFull()
{
    if (!BoardSetFull()) return false;
    MsgBox(SetFullText, MsgStyle::Critical, QStringLiteral("Edit Error"));
    return true;
}

void Edit::cmdAdd_Click() { RunSetCommand(QStringLiteral("   Add: "), AddBoard); }

void Edit::cmdInsert_Click()
{
    // The full-set test comes first and shows its own message; InsertBoard is then not called.
    RunSetCommand(QStringLiteral("   Insert: "), [this] { return !RefuseWhenSetFull() && InsertBoard(); });
}

void Edit::cmdDelete_Click() { RunSetCommand(QStringLiteral("   Delete: "), DeleteBoard); }

void Edit::cmdCut_Click()
{
    // Cut and Copy pass WorkBoard, which matches the stored board because both buttons are off
    // while the two differ.
    RunSetCommand(QStringLiteral("   Cut: "), [this] { return CutBoard(WorkBoard); });
}

void Edit::cmdCopy_Click()
{
    RunSetCommand(
        QStringLiteral("   Copy: "),
        [this] {
            CopyBoard(WorkBoard);
            // Copy reports success so that RunSetCommand redraws: that shows the new clipboard
            // text and can enable Paste. The false below keeps the set from being renumbered or
            // marked as modified.
            return true;
        },
        false);
}

void Edit::cmdPaste_Click()
{
    // An empty clipboard ends the command silently, before the full-set message can appear.
    RunSetCommand(QStringLiteral("   Paste: "),
                  [this] { return ClipartFull == 1 && !RefuseWhenSetFull() && PasteBoard(); });
}

// The shifts have no message of their own. RefreshBoardView disables Shift left when FirstBoard is
// 1 and Shift right when LastBoard is at MaxBoardNumber.
void Edit::cmdShiftLeft_Click() { RunSetCommand(QStringLiteral("   Shift_left: "), ShiftSetLeft); }

void Edit::cmdShiftRight_Click() { RunSetCommand(QStringLiteral("   Shift_right: "), ShiftSetRight); }
