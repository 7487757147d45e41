#pragma once
// What the readers and writers of the board-set files share beyond the Load
// and Save module: message texts with their placeholder filled, rank letters,
// storing a loaded board, the format-error box, opening and reading a file
// with the load error box on a failure, and writing the finished file.
#include "core/board.h"
#include "core/messages.h"
#include "dealfiles/deal_files.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>

// A copy of the message with its "***" filled.
QString FilledMessage(MessageSlot slot, const QString& fill);

// 1..13 for an upper-case rank letter of "AKQJT98765432", else 0.
int RankOfLetter(char c);

// Computes the board's statistics and stores it at `boardNumber` with the
// standard dealer and vulnerability of that number.
void StoreLoadedBoard(BoardRecord record, std::int16_t boardNumber);

// A parser's error text with its "###" filled by the record or line number;
// `inLine` also names a line where the text says "record".
QString NumberedLoadError(QString errorText, int number, bool inLine);

// Aborts a load on a format error: status line and a logged "Load Error"
// box whose first line names the file.
void ReportLoadFormatError(const QString& text);
// The format error of a file that holds bytes but no board that could be read
// (an empty file is "File is empty").
QString NoBoardFoundText();

// Takes the next board of a file whose boards count 1, 2, ... in file order
// (LastBoard counts them). False after the error box when the parser gave
// `error` (numbered with `position`, the record or line) or the set is full.
bool TakeNextBoard(const QString& error, const BoardRecord& record, int position, bool inLine);

// Opens the file of a reader; false after the load error box.
bool OpenForLoad(QFile& file);
bool OpenForLoad(TextLineReader& reader);
// The next line as single-byte text; false at the end or on a failure.
bool NextLine(TextLineReader& reader, QByteArray& line);
// True, after the load error box, when reading stopped on a failure.
bool LoadReadFailed(const TextLineReader& reader);

// Writes the whole file; 0 after the save error box when that failed.
std::uint8_t WriteBoardFile(const QString& path, const QByteArray& bytes);
// Writes `lines` as the whole text file, each ending with CR LF, once the
// operator accepted what its single-byte text cannot hold; 0 when declined
// or after the save error box.
std::uint8_t WriteBoardTextFile(const QString& path, const QStringList& lines);
