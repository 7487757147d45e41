#include "printing/text_hand_records.h"

#include "core/log.h"
#include "printing/print_options.h"

// The file is not written yet: the job records its options only.
void PrintHandRecordsToText(const PrintOptions& options) { WriteLogLine(PrintParametersLine(options)); }
