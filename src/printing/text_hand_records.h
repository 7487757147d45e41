#pragma once
// The hand records as a plain text file: per board a fixed block of lines
// (the hands in compass layout with dealer and vulnerability, the makeable
// contracts of an analysed board when asked for, a rule of "="), every line
// at least 60 characters, Latin-1 with CR LF. The print dialog's third mode.
#include <QByteArray>
#include <QString>
#include <QStringList>

struct PrintOptions;

// Asks for the file and writes the boards options.FromBoard() ..
// options.ToBoard() of the current set into it. A cancel or a failure sets the
// status line to "Print"; a failure is reported with the print-error message.
void PrintHandRecordsToText(const PrintOptions& options);

// The lines of the file for boards first..last of the current set: the
// heading and each board's block, each line filled to 60 characters.
QStringList HandRecordTextLines(const PrintOptions& options, int first, int last);

// The file's bytes: every line in Latin-1 followed by CR LF.
QByteArray HandRecordTextBytes(const QStringList& lines);
