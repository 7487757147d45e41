#pragma once
// The cards of a hand as the printouts show them, and the fixed line width of
// the text hand records. The rank letters themselves come from
// NationalCardLetter (print_options.h).
#include <QString>

struct PrintOptions;

// The printed letter(s) of card 1..52's rank in the chosen national set.
QString PrintedRankOfCard(const PrintOptions& options, int card);

// One hand's cards in one suit, highest first and without separators, in the
// chosen national set: "AKT5", "AK105" with the ten as "10", "" for a void.
// hand 1..4 (N E S W), suit 1..4 (spades .. clubs); BuildHandLayout must have
// run for the board.
QString SuitCardsText(const PrintOptions& options, int hand, int suit);

// Fills `line` with blanks on the right to 60 characters; a longer line is
// left as it is.
void PadLine60(QString& line);
