#pragma once
// One board's cell of a printed hand-record page: number, dealer and
// vulnerability, the compass with the four hands, the double-dummy table and
// the points box.
#include "printing/hand_record_layout.h"

enum class CellOutcome {
    Printed,
    PastTheRange,  // nothing printed: the cell stays empty and unframed
    DoesNotFit,    // the page is too small for the board: what was drawn must not reach the paper
};

// Prints board state.boardNo in the cell at state.col, state.row and moves
// boardNo on. When boardNo is past the range it prints nothing and sets the
// page budget to 0. When the cell cannot hold the board's parts apart, at any
// size its hands may take, the board does not fit.
CellOutcome PrintBoardCell(HandRecordPageState& state);
