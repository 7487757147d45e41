// The dealing screen: moving among the boards of the range and the copies
// of a board, clearing a board, the range and copies boxes.
#include "dealing/dealin_prog.h"

#include "core/board_set.h"
#include "core/messages.h"
#include "core/screens.h"
#include "core/text_helpers.h"
#include "dealing/dealin_prog_parts.h"
#include "dealing/run_procedures.h"
#include "platform/prompts.h"
#include "ui_dealin_prog.h"

#include <QEvent>

using namespace DealingScreen;

// ------------------------------------------------------------ navigation

// Without the copies controls each board is dealt once, whatever count an
// earlier opening left.
int DealinProg::CopiesToDeal() const { return copiesShown_ ? NumberOfCopies : std::min<int>(NumberOfCopies, 1); }

// Sets the four move buttons from the board's place in the range. In a range of 3 to 8, board 3
// has First and Previous off and Next and Last on; a range of one board turns all four off.
void DealinProg::RefreshBoardButtons()
{
    // A run has turned these buttons off and must keep them so until it ends.
    if (sequenceRunning_) return;
    // While a range box is being edited the board can lie outside the range for a moment; the
    // buttons then stay as they were.
    if (CurrentBoard < SubRangeFirst || CurrentBoard > SubRangeLast) return;
    const bool atFirst = CurrentBoard == SubRangeFirst;
    const bool atLast = CurrentBoard == SubRangeLast;
    ui->cmdFirst->setEnabled(!atFirst);
    ui->cmdPrev->setEnabled(!atFirst);
    ui->cmdNext->setEnabled(!atLast);
    ui->cmdLast->setEnabled(!atLast);
}

void DealinProg::RefreshCopyButtons()
{
    // The outside callers go through this guard; code that must show the copy buttons during a run
    // calls ShowCopyButtonsOfCurrentCopy directly.
    if (!sequenceRunning_) ShowCopyButtonsOfCurrentCopy();
}

void DealinProg::ShowCopyButtonsOfCurrentCopy()
{
    if (CurrentCopy < 1 || CurrentCopy > NumberOfCopies) return;
    ui->NextCopy->setEnabled(CurrentCopy < NumberOfCopies);
    ui->PrevCopy->setEnabled(CurrentCopy > 1);
}

// Steps to the next copy, or to the first copy of the next board when none is left. With two
// copies and a range ending at 5, board 4 copy 2 leads to board 5 copy 1. From board 5 copy 2 the
// board stays and the copy returns to 1.
void DealinProg::AdvanceBoardOrCopy()
{
    ResetCardStatus();
    ui->Deal_next->setEnabled(false);
    if (CurrentCopy < CopiesToDeal()) {
        ++CurrentCopy;
    } else {
        CurrentCopy = 1;
        if (CurrentBoard < SubRangeLast) ++CurrentBoard;
    }
    RefreshBoardButtons();
    RefreshClearButton();
    DisplayHand(0);
}

void DealinProg::ClearBoardRecord(std::int16_t board)
{
    // The number is used as an index into the set, so one outside its slots is ignored.
    if (board < 0 || board > MaxBoardNumber) return;
    BoardRecord& record = BoardSet[static_cast<std::size_t>(board)];
    // The copy is taken before the reset, because the fields put back below come from it. The rest
    // of the record returns to its defaults.
    const BoardRecord kept = record;
    record = BoardRecord{};
    record.BoardNumber = board;
    record.Dealer = kept.Dealer;
    record.Vulnerability = kept.Vulnerability;
    record.DealId = kept.DealId;
    record.DdTricks[20] = kept.DdTricks[20];
    ui->cmdClear->setEnabled(false);
    BoardSetModified = QStringLiteral("1");
}

// After a move: buttons, the clear command and the diagram for the new board.
// `readNextAtRangeEnd`: reading may go on beyond the range's last board.
void DealinProg::NavigationDone(bool readNextAtRangeEnd)
{
    RefreshBoardButtons();
    // BeginMove has turned Deal next off, so it is turned on again only here. An example is a
    // range of 5 to 5 in reading: First stays on 5 and Deal next can go on to 6.
    if (readNextAtRangeEnd && ReadMode != 0 && CurrentBoard == SubRangeLast && CurrentBoard < MaxBoardNumber)
        ui->Deal_next->setEnabled(true);
    RefreshClearButton();
    DisplayHand(0);
}

// Callers must return when this gives false. It comes before the move, so that NavigationDone can
// still turn Deal next on afterwards.
bool DealinProg::BeginMove()
{
    if (sequenceRunning_) return false;
    ResetCardStatus();
    ui->Deal_next->setEnabled(false);
    return true;
}

BoardRecord& DealinProg::CurrentBoardRecord()
{
    // The result refers into the set itself, so it must be fetched again once CurrentBoard
    // changes.
    return BoardSet[static_cast<std::size_t>(std::clamp<int>(CurrentBoard, 0, MaxBoardNumber))];
}

void DealinProg::MoveToBoard(std::int16_t board)
{
    // Staying on the same board keeps its copy: First pressed on the first board at copy 3 leaves
    // copy 3.
    if (board == CurrentBoard) return;
    CurrentBoard = board;
    CurrentCopy = 1;
    RefreshCopyButtons();
    // Deal next would step past that first copy.
    ui->Deal_next->setEnabled(false);
}

void DealinProg::cmdFirst_Click()
{
    if (!BeginMove()) return;
    MoveToBoard(SubRangeFirst);
    NavigationDone(true);
}

void DealinProg::cmdPrev_Click()
{
    if (!BeginMove()) return;
    // The limit is tested here as well as by the button's state, so the board never steps below
    // the range.
    if (CurrentBoard > SubRangeFirst) MoveToBoard(static_cast<std::int16_t>(CurrentBoard - 1));
    NavigationDone(true);
}

void DealinProg::cmdNext_Click()
{
    if (!BeginMove()) return;
    if (CurrentBoard < SubRangeLast) MoveToBoard(static_cast<std::int16_t>(CurrentBoard + 1));
    NavigationDone(false);
}

void DealinProg::cmdLast_Click()
{
    if (!BeginMove()) return;
    MoveToBoard(SubRangeLast);
    NavigationDone(false);
}

void DealinProg::NextCopy_Click()
{
    if (!BeginMove()) return;
    if (CurrentCopy < NumberOfCopies) ++CurrentCopy;
    RefreshClearButton();
    DisplayHand(0);
    RefreshCopyButtons();
}

void DealinProg::PrevCopy_Click()
{
    if (!BeginMove()) return;
    if (CurrentCopy > 1) --CurrentCopy;
    RefreshClearButton();
    DisplayHand(0);
    RefreshCopyButtons();
}

void DealinProg::Deal_next_Click()
{
    // MachinePollTick also calls this handler directly on a start at the machine, so the guard
    // cannot be left to the button alone.
    if (sequenceRunning_) return;
    ResetCardStatus();
    // Reading goes on past the range's end, up to the last board a set holds.
    if (ReadMode != 0 && SubRangeLast == CurrentBoard && SubRangeLast < MaxBoardNumber) ++SubRangeLast;
    // The range has to be widened before this call, which steps only while the board is below
    // SubRangeLast. After board 16 of a range of 1 to 16 is read, the last becomes 17 and the step
    // reaches 17.
    AdvanceBoardOrCopy();
    cmdDeal_Click();
}

void DealinProg::cmdClear_Click()
{
    if (sequenceRunning_) return;
    ResetCardStatus();
    // The answer clears the board that the question was about.
    const std::int16_t board = CurrentBoard;
    if (MsgBox(Messages[MsgConfirmClearBoard], MsgStyle::OkCancel | MsgStyle::Question,
               QStringLiteral("Clear Board")) != MsgResult::Ok)
        return;
    ClearBoardRecord(board);
    DisplayHand(0);
}

void DealinProg::Disp_boards_Click()
{
    ShowBoards = !ShowBoards;
    ui->Disp_boards->setText(ShowBoards ? QStringLiteral("&Hide boards") : QStringLiteral("&Show boards"));
    ui->Disp_boards->repaint();
    // Hiding removes the hands and their points, but the card counts are still filled in.
    DisplayHand(0);
}

void DealinProg::Subfrom_Change()
{
    ui->cmdDeal->setDefault(false);
    FilterPositiveNumberText(ui->Subfrom, subFromAccepted_, SubRangeLast);
    // An empty box converts to 0, so the range may start at 0 until Subfrom_LostFocus raises it to
    // FirstBoard.
    SubRangeFirst = static_cast<std::int16_t>(ui->Subfrom->text().toInt());
}

void DealinProg::Subfrom_LostFocus()
{
    if (ui->Subfrom->text().toInt() < FirstBoard) {
        subFromAccepted_ = QString::number(FirstBoard);
        ui->Subfrom->setText(subFromAccepted_);
    }
    // A run keeps its board; the range applies from the next one.
    if (CurrentBoard < SubRangeFirst && !sequenceRunning_) {
        // MoveToBoard sets the copy and its buttons only, so the board buttons, card status and
        // diagram follow here. With board 3 shown and a new start of 5, the screen goes to board
        // 5, copy 1.
        MoveToBoard(SubRangeFirst);
        RefreshBoardButtons();
        ResetCardStatus();
        DisplayHand(0);
    }
    // Needed even when the board stays: on board 5, a start changed from 1 to 5 turns First and
    // Previous off.
    RefreshBoardButtons();
}

void DealinProg::Subto_Change()
{
    ui->cmdDeal->setDefault(false);
    FilterPositiveNumberText(ui->Subto, subToAccepted_, LastBoard);
    // Typing 16 passes through 1, so the range's end may briefly lie below the current board. The
    // board is therefore moved only when the box loses focus.
    SubRangeLast = static_cast<std::int16_t>(ui->Subto->text().toInt());
}

void DealinProg::Subto_LostFocus()
{
    // An end below the start is raised to it: with a start of 9, an end of 4 becomes 9.
    if (ui->Subto->text().toInt() < SubRangeFirst) {
        subToAccepted_ = QString::number(SubRangeFirst);
        ui->Subto->setText(subToAccepted_);
    }
    if (CurrentBoard > SubRangeLast && !sequenceRunning_) {
        MoveToBoard(SubRangeLast);
        RefreshBoardButtons();
        ResetCardStatus();
        DisplayHand(0);
    }
    RefreshBoardButtons();
}

void DealinProg::NumberCopies_Change()
{
    ui->cmdDeal->setDefault(false);
    FilterPositiveNumberText(ui->NumberCopies, copiesAccepted_, 99);
    // An empty box counts as one copy while it is being edited; its text is put right in
    // NumberCopies_LostFocus.
    NumberOfCopies = static_cast<std::int16_t>(std::max(1, ui->NumberCopies->text().toInt()));
    // This must precede RefreshCopyButtons, which does nothing for a copy above the count. Copy 5
    // becomes copy 3 when the count drops to 3.
    if (CurrentCopy > NumberOfCopies) CurrentCopy = NumberOfCopies;
    RefreshCopyButtons();
    RefreshClearButton();
    DisplayHand(0);
}

void DealinProg::NumberCopies_LostFocus()
{
    if (ui->NumberCopies->text().toInt() < 1) {
        copiesAccepted_ = QStringLiteral("1");
        ui->NumberCopies->setText(copiesAccepted_);
    }
    NumberOfCopies = static_cast<std::int16_t>(std::max(1, ui->NumberCopies->text().toInt()));
    if (CurrentCopy > NumberOfCopies) CurrentCopy = NumberOfCopies;
    RefreshCopyButtons();
}

// Runs the checks for a finished entry when a box loses focus, which in Qt also happens when
// another window becomes active. The event is passed on to the base class, so the box still
// handles its own loss of focus.
bool DealinProg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == ui->Subfrom) Subfrom_LostFocus();
        if (watched == ui->Subto) Subto_LostFocus();
        if (watched == ui->NumberCopies) NumberCopies_LostFocus();
    }
    return QDialog::eventFilter(watched, event);
}
