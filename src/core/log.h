#pragma once
// The monthly log in the data folder, and the one-line text form of a board.
#include "core/board.h"

#include <QDate>
#include <QString>
#include <cstdint>

// Root under which the data folder lives (the user's home folder), set by the
// history loader at start-up. The data folder is DataDrive + "/Quorvel_Data".
extern QString DataDrive;
extern std::uint8_t LogEnabled;
extern QString LogFilePath;

void SetDataDrive();
QString DataFolderPath();
// Makes the data folder when missing and makes it the current folder.
// On failure returns false with errno's number in `errorNumber`.
bool EnterDataFolder(int* errorNumber);

// "Log_<year>_<month>.txt", the month without a leading zero.
QString LogFileNameFor(const QDate& date);

void InitLogFile();
// The time of day of the current clock as log lines show it: "h:mm:ss AM".
QString LogTimeOfDay();
// Appends one line. Its control characters are written escaped (LogLineText).
void WriteLogLine(const QString& line);
// A line as the log holds it: control characters written as \r, \n, \t or
// \xHH, so that no text from outside (a file name, an event text, a folder)
// breaks its line or stands in the log as a line of its own, which the log
// reader would take for a board.
QString LogLineText(const QString& line);
void LogBoardRange(int first, int last, std::uint8_t withId);
QString BoardToText(const BoardRecord& board, std::uint8_t withId);
// One hand's rank letters, spades first, with "." between the suits.
QString HandToText(const BoardRecord& board, int hand);

// Logging off, no file, no data root: the state before start-up.
void ResetLogState();
