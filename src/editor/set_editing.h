#pragma once
// The editor's commands on the board set as a whole: add, insert, delete,
// cut, copy, paste and shift by one board number, and the one-board
// clipboard that cut, copy and paste share. They work on the shared set
// (BoardSet, FirstBoard, LastBoard, CurrentBoard) and expect it to be a
// range FirstBoard <= CurrentBoard <= LastBoard within 1..640; each keeps it
// so.
#include "core/board.h"

#include <QString>

// The board last cut or copied; it holds one once ClipartFull is 1 and stays
// until the program ends.
extern BoardRecord ClipartBoard;
// An empty clipboard, as at start-up; ClipartFull goes back with the start-up
// values (ResetStartupValues).
void ResetClipartBoard();

// Each returns false, changing nothing, when the set does not allow it.
bool AddBoard();                          // an empty board after the last
bool InsertBoard();                       // an empty board at CurrentBoard
bool DeleteBoard();                       // never the only board of the set
bool CutBoard(const BoardRecord& board);  // `board` to the clipboard, then Delete
void CopyBoard(const BoardRecord& board);
bool PasteBoard();     // the clipboard at CurrentBoard
bool ShiftSetLeft();   // every board one number down
bool ShiftSetRight();  // every board one number up

// True when no further board fits: Add, Insert, Paste and Shift right refuse.
bool BoardSetFull();

// Every board of the set gets its own number and the dealer and
// vulnerability of the rotation for it, as explicit values.
void RenumberBoards();

// A set command's log line: its text, then FirstBoard, LastBoard and
// CurrentBoard separated by ",".
QString SetCommandLogLine(const QString& command);
