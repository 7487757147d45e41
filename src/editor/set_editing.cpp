/*
 * Edits the shared board set in place by copying whole records up or down in BoardSet and then
 * moving the range variables to match. Insert and paste open a gap at CurrentBoard and fill it,
 * while cut is a copy followed by a delete. Moved records keep their old number, dealer and
 * vulnerability until RenumberBoards runs.
 */
#include "editor/set_editing.h"

#include "core/board_set.h"
#include "core/startup.h"

BoardRecord ClipartBoard;

void ResetClipartBoard() { ClipartBoard = EmptyBoard; }

namespace {

// Boards from..LastBoard move one number up, making room at `from`.
void OpenGapAt(int from)
{
    // Works from the top down, since going up would overwrite records not yet moved. With boards
    // 1..4 and `from` 2, 4 goes to 5, 3 to 4 and 2 to 3.
    for (int b = LastBoard; b >= from; --b) BoardSet[b + 1] = BoardSet[b];
    ++LastBoard;
}

}  // namespace

bool BoardSetFull() { return LastBoard >= MaxBoardNumber; }

bool AddBoard()
{
    if (BoardSetFull()) return false;
    ++LastBoard;
    BoardSet[LastBoard] = EmptyBoard;
    return true;
}

bool InsertBoard()
{
    if (BoardSetFull()) return false;
    OpenGapAt(CurrentBoard);
    BoardSet[CurrentBoard] = EmptyBoard;
    return true;
}

bool DeleteBoard()
{
    if (FirstBoard >= LastBoard) return false;
    for (int b = CurrentBoard; b < LastBoard; ++b) BoardSet[b] = BoardSet[b + 1];
    // With 5 current in 1..5 the loop moves nothing, so board 4 becomes current.
    if (CurrentBoard == LastBoard) --CurrentBoard;
    --LastBoard;
    return true;
}

bool CutBoard(const BoardRecord& board)
{
    // Tested before the copy, so that a refused cut leaves the clipboard alone.
    if (FirstBoard >= LastBoard) return false;
    CopyBoard(board);
    return DeleteBoard();
}

void CopyBoard(const BoardRecord& board)
{
    ClipartBoard = board;
    ClipartFull = 1;
}

bool PasteBoard()
{
    if (ClipartFull != 1 || BoardSetFull()) return false;
    OpenGapAt(CurrentBoard);
    BoardSet[CurrentBoard] = ClipartBoard;
    return true;
}

bool ShiftSetLeft()
{
    if (FirstBoard <= 1) return false;
    for (int b = FirstBoard; b <= LastBoard; ++b) BoardSet[b - 1] = BoardSet[b];
    --FirstBoard;
    --LastBoard;
    --CurrentBoard;
    return true;
}

bool ShiftSetRight()
{
    if (BoardSetFull()) return false;
    for (int b = LastBoard; b >= FirstBoard; --b) BoardSet[b + 1] = BoardSet[b];
    ++FirstBoard;
    ++LastBoard;
    ++CurrentBoard;
    return true;
}

void RenumberBoards()
{
    for (int b = FirstBoard; b <= LastBoard; ++b) {
        const auto number = static_cast<std::int16_t>(b);
        BoardSet[b].Vulnerability = DefaultVulnerability(number);
        BoardSet[b].Dealer = DefaultDealer(number);
        BoardSet[b].BoardNumber = number;
    }
}

QString SetCommandLogLine(const QString& command)
{
    return command + QStringLiteral("%1,%2,%3").arg(FirstBoard).arg(LastBoard).arg(CurrentBoard);
}
