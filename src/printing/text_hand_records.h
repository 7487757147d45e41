#pragma once
// Hand records written to a text file, the print dialog's third mode.
struct PrintOptions;

void PrintHandRecordsToText(const PrintOptions& options);
