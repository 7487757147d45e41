#include "printing/score_cards.h"

#include "core/log.h"
#include "printing/print_options.h"

// The cards themselves are not drawn yet: the job records its options only.
void PrintScoreCards(const PrintOptions& options, const PrintRunHooks&) { WriteLogLine(PrintParametersLine(options)); }
