#pragma once
// Board sets in Portable Bridge Notation: tag pairs such as [Board "3"],
// several to a line or one per line, in game sections that end at an empty
// line. The writer puts one pair on a line and keeps board numbers, dealers,
// vulnerabilities, the event texts and the double-dummy results; the reader
// takes the tags below, skips the rest and skips commentary ({ }, ";" to the
// end of the line, lines starting with "%"). In a tag value \" and \\ stand
// for a double quote and a backslash.
#include "core/board.h"

#include <QString>
#include <cstdint>

// Where the reader stands between tags of one file.
enum class PbnOrder : std::uint8_t {
    Start,       // no Board tag yet
    AfterBoard,  // a Board tag, its Deal still to come
    AfterDeal,   // the current board's Deal was read
};

std::uint8_t LoadPbnFile(const QString& formatName);
std::uint8_t SavePbnFile(const QString& path, const QString& incompleteBoardList);

// Interprets one recognised tag pair on the current board. Returns empty when
// the tag was taken, else the message to show with "###" still to be filled
// with the line number.
QString ApplyPbnTag(const QString& tagName, const QString& value, std::int16_t& currentBoard, PbnOrder& order);

// Above 0 when `text` holds a character that the event tags of PBN cannot
// carry: "[", "]", "{", "}", "%" or ";".
int HasPbnForbiddenChars(const QString& text);

// The deal string of a board, `dealer` (1..4) first: "N:AK.Q.J.T ...".
QString PbnDealString(const BoardRecord& board, int dealer);
