#pragma once
// Loading a board set back from the program's own monthly log, where every
// loaded or generated set stands as a run of board lines
// ("   nnn : " and the four hands, optionally followed by the deal id).
// Offered by the Load command in service builds only.
#include <QByteArray>
#include <QString>
#include <cstdint>

// True when the log line has the shape of a board line (length 77 or 112,
// three blanks, three digits, " :").
bool IsLogBoardLine(const QByteArray& line);
// True when the line begins as a board line does, as far as it goes and at
// least up to the first digit of the board number: a board line, or one cut
// short, which the reader must not take for the end of a set.
bool BeginsAsLogBoardLine(const QByteArray& line);

// Reads the log named by BoardSetFileName, asks about each run of board lines
// and takes the first run the operator accepts. Returns 1 when a set was
// taken, 0 when none was taken, the operator cancelled or the file was bad.
std::uint8_t LoadLogFile(const QString& formatName);
