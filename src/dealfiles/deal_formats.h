#pragma once
// The board-set file formats, one row each: the Load and Save commands choose
// the reader and the writer by the file's extension, and their dialogs list
// the formats in the order of the table.
#include "dealfiles/deal_files.h"

#include <QString>
#include <QStringList>
#include <vector>

struct DealFileFormat {
    const char* extension;    // upper case, without the dot
    const char* formatName;   // what the reader is given
    const char* filterLabel;  // the dialogs' name of the format
    BoardSetReader reader;    // nullptr: not loaded
    BoardSetWriter writer;    // nullptr: not saved
    bool serviceOnly;         // offered only while ServiceLevel is above 0
};

const std::vector<DealFileFormat>& DealFileFormats();

// The row for an upper-case extension, or nullptr when the command must
// refuse it as an unknown format.
const DealFileFormat* LoadFormatFor(const QString& extension);
const DealFileFormat* SaveFormatFor(const QString& extension);
// The format of the save dialog's 1-based filter, or nullptr.
const DealFileFormat* SaveFormatOfFilter(int filterIndex);

// The filters of the open and save dialogs, each extension in both cases;
// the open dialog starts with all files.
QStringList OpenDialogFilters();
QStringList SaveDialogFilters();
// The 1-based filter to preselect for the last format used ("pbn", ...): its
// own filter, else all files (open) or the first filter (save).
int OpenDialogFilterIndex(const QString& lastFormatExtension);
int SaveDialogFilterIndex(const QString& lastFormatExtension);
