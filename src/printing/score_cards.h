#pragma once
// Score cards on the printer, the print dialog's second mode.
#include "printing/hand_record_pages.h"

struct PrintOptions;

void PrintScoreCards(const PrintOptions& options, const PrintRunHooks& hooks);
