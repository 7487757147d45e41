#pragma once
// Score cards on the printer: one card per board, odd boards on the left half
// of a portrait page and even boards on the right, each with its header
// block, the deal (score_card_diagram.h), the ruled result table with the NS
// pair numbers, and the event header under it.
#include "printing/hand_record_pages.h"

class PrintDocument;
struct PrintOptions;

// Prints boards options.FromBoard() .. options.ToBoard() of the current set
// on `document`. A failure is reported once with the print-error message and
// ends the job; the call always returns.
void PrintScoreCards(const PrintOptions& options, PrintDocument& document, const PrintRunHooks& hooks);
