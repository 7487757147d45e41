#pragma once
// The block of set statistics that takes one cell of the printed hand
// records: its title, the labels, the grid and the figures of each hand and
// side, fitted to the cell.
#include "printing/hand_record_layout.h"

// Prints the block in the cell at state.cellLeft, state.rowTop. Its texts
// are printed at the mode's size, or as much smaller as keeps every figure
// apart from its neighbours and every text off the grid's lines. False when
// no size does: the page is too small for the block, and what was drawn must
// not reach the paper.
bool PrintStatisticsBlock(HandRecordPageState& state);
