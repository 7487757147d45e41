#pragma once
// The fixed-record deal files: BRI, DGE, DUP and DEAL305 (".all").
//
// A file is a plain run of equal-length records, one board per record and no
// header. The records carry the holder of every card and nothing else; a DUP
// record also carries the first and last board number of its set.
//
//   BRI      128 bytes: 39 card numbers "01".."52" (13 each for N, E, S; West
//            holds the rest), 32 blanks, 18 zero bytes.
//   DGE      128 bytes: per hand N, E, S, W the four suit markers (bytes 6, 3,
//            4, 5) each followed by the suit's ranks high to low; zero bytes
//            after the 68 bytes of a complete board.
//   DEAL305   54 bytes: per card 1..52 the digit of its hand ("0" N .. "3" W),
//            then CR LF.
//   DUP      156 bytes: BRI part (78), DGE part (68), "YN", first board (3,
//            left-justified), "1 ", last board (3, left-justified).
#include "core/board.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// The board range read from DUP records, 0 when none was read.
extern std::int16_t DupFirstBoard;
extern std::int16_t DupLastBoard;
void ResetDupBoardRange();

// Record parsers. Each sets the Holder bytes of `record` (no other field) and
// returns an error text, empty when the record is good. In an error text "***"
// is filled and "###" (the record or line number) is left to the caller.
QString ParseBriRecord(const QByteArray& text, BoardRecord& record, std::uint8_t isDupPart);
// `kind`: 0 a whole DGE record, 1 a BRE board line, 2 the DGE part of a DUP
// record. Only kind 0 checks the length and the thirteen cards per hand.
QString ParseDgeRecord(const QByteArray& text, BoardRecord& record, std::uint8_t kind);
QString ParseDeal305Record(const QByteArray& text, BoardRecord& record);

// Record builders for one board.
QByteArray BriPart(const BoardRecord& board);
// The suit-marker form; cards without a holder are left out, every hand keeps
// its four markers. Also the board line of a BRE file.
QByteArray DgePart(const BoardRecord& board);
QByteArray BriRecord(const BoardRecord& board);
QByteArray DgeRecord(const BoardRecord& board);
QByteArray Deal305Record(const BoardRecord& board);
QByteArray DupRecord(const BoardRecord& board, std::int16_t firstBoard, std::int16_t lastBoard);

// Reads the file named by BoardSetFileName into the cleared set. `formatName`
// is "BRI", "DGE", "DUP" or "DEAL305". Returns 1 when the set was loaded.
std::uint8_t LoadFixedRecordFile(const QString& formatName);

// Write boards FirstBoard..LastBoard to `path`; 1 when the file was written.
std::uint8_t SaveBriFile(const QString& path, const QString& incompleteBoardList);
std::uint8_t SaveDgeFile(const QString& path, const QString& incompleteBoardList);
std::uint8_t SaveDupFile(const QString& path, const QString& incompleteBoardList);
std::uint8_t SaveDeal305File(const QString& path, const QString& incompleteBoardList);
