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
#include <QStringList>
#include <cstdint>

// A copy of the message with its "***" filled.
QString FilledMessage(MessageSlot slot, const QString& fill);

// Characters of a file as an error box names them: as they are when each can
// be seen, else each by its code ("0x00 0x41"), so that a control byte or a
// blank does not vanish from the box.
QString ReadableCharacters(const QString& text);
inline QString ReadableCharacter(char c) { return ReadableCharacters(QString(QLatin1Char(c))); }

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

// The Unicode encoding that the byte-order mark at the start of a file names
// when the readers cannot read it ("UTF-16", "UTF-32"), else empty.
QString UnreadableEncodingOf(const QByteArray& firstBytes);
// The format error of a file in such an encoding.
QString UnreadableEncodingText(const QString& encoding);

// Opens the file of a reader; false after the load error box, or after the
// format error box when the file is Unicode text of an encoding the readers
// do not read.
bool OpenForLoad(QFile& file);
bool OpenForLoad(TextLineReader& reader);
// The next line as single-byte text; false at the end or on a failure.
bool NextLine(TextLineReader& reader, QByteArray& line);
// True, after the load error box, when reading stopped on a failure.
bool LoadReadFailed(const TextLineReader& reader);

// Tells the operator, under "Load Board Set", about what a good load passed
// over or loaded otherwise than the file gave it: the message with its "***"
// filled by `items`, as many as fit in one line of the box.
void ShowLoadNotice(MessageSlot message, const QStringList& items);
// How long such a list grows before ".... " ends it.
constexpr int LoadNoticeListLimit = 60;
// True when a hand of the board holds other than 13 cards or none: the file
// gave an incomplete board that no one would enter on purpose.
bool HasHandOfNeither13NorNone(const BoardRecord& board);
// A board of such a notice and the line of the file that gave it: "7 (line 12)".
QString BoardAndLine(int board, int line);

// Writes the whole file; 0 after the save error box when that failed.
std::uint8_t WriteBoardFile(const QString& path, const QByteArray& bytes);
// Writes `lines` as the whole text file, each ending with CR LF, once the
// operator accepted what its single-byte text cannot hold; 0 when declined
// or after the save error box.
std::uint8_t WriteBoardTextFile(const QString& path, const QStringList& lines);
