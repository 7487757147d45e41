#pragma once
// The pieces of the program's start-up that are plain procedures: the tables
// built before the first window, the file requested on the command line, the
// version text, the board-code table and the shared values that start-up sets.
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

// Every table the program builds once before its first window and only reads
// afterwards: the message table, the card and pattern tables and the
// board-code table. The program's start-up runs it first, and so does every
// test and fuzz target, so none of them starts with less than the program.
void BuildStartupTables();

// A second start or the command line asks for one of these.
struct FileRequest {
    QString boardFile;
    QString firmwareFile;
};

// The text between the first two double quotes: a path ending in "ADC" (any
// case) is a firmware file, any other non-empty path a board-set file.
FileRequest RequestFromCommandLine(const QString& commandLine);

// On this platform the program gets its arguments already split and without
// quotes. The command line as the log shows it: every argument after the
// program's own path, each in double quotes, separated by blanks.
QString CommandLineFromArguments(const QStringList& arguments);
// The request of the first argument (the text that would stand between the
// first two quotes), a relative path made absolute against `startFolder`, the
// folder the program was started in.
FileRequest RequestFromArguments(const QStringList& arguments, const QString& startFolder);

// "major.minor" of the build, then the suffixes of the build switches.
QString BuildProgramVersion(int major, int minor);

// Board number 1..70 for each code byte of the board-number reader: the byte
// values with exactly four bits set, in ascending order; 0 for all others.
extern std::array<std::uint8_t, 256> BoardCodeTable;
void BuildBoardCodeTable();

extern QString ProgramVersion;
extern QString CommandLine;
extern std::uint8_t ClipartFull;
extern std::uint8_t DateRequested;
extern std::int16_t InnerSimilarityLimit;
extern std::int16_t HistorySimilarityLimit;

// Days from 1 January 2008 to `today`, as the congruential generator's high half takes it.
int DaysSince2008(const QDate& today);

// The values above as they are before start-up (the board-code table is
// built, not reset).
void ResetStartupValues();
