#pragma once
// One board's cell of a printed hand-record page: number, dealer and
// vulnerability, the compass with the four hands, the double-dummy table and
// the points box.
#include "printing/hand_record_layout.h"

// Prints board state.boardNo in the cell at state.col, state.row and moves
// boardNo on. When boardNo is past the range it prints nothing, sets the page
// budget to 0 and returns false: the cell stays empty and unframed.
bool PrintBoardCell(HandRecordPageState& state);
