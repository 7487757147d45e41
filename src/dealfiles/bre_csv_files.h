#pragma once
// The two text formats besides PBN.
//
// BRE: three lines of event texts (name, site, date), then one line per board
// in the suit-marker form of a DGE record. Keeps incomplete boards, keeps no
// board numbers.
//
// CSV: one line per board, no header, 18 quoted fields joined by commas: the
// sixteen suit holdings (N spades .. W clubs, rank letters high to low), the
// board number, and the dealer and vulnerability ("N/" .. "W/" then "-", "NS",
// "EW", "All").
#include "core/board.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// Both read the file named by BoardSetFileName into the cleared set and return
// 1 when the set was loaded. The BRE reader also sets the event texts.
std::uint8_t LoadBreFile(const QString& formatName);
std::uint8_t LoadCsvFile(const QString& formatName);

// Fills `record` (from EmptyBoard) with the holders and the board number of
// one CSV line; returns an error text with "***" filled and "###" left, empty
// when the line is good. A board number above 640 reads as 641.
QString ParseCsvLine(const QByteArray& text, BoardRecord& record);
// One CSV line, without its line end, for board `boardNumber`.
QByteArray CsvLine(const BoardRecord& board, std::int16_t boardNumber);

std::uint8_t SaveBreFile(const QString& path, const QString& incompleteBoardList);
std::uint8_t SaveCsvFile(const QString& path, const QString& incompleteBoardList);
