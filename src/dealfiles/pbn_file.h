#pragma once
// Board sets in Portable Bridge Notation: tag pairs such as [Board "3"],
// several to a line or one per line, in games that end at an empty line (or
// a line of blanks and tabs) or where a tag comes that the game already holds
// (files without empty lines). The tags of a game go to its own
// board whatever their order; a game without a Board is passed over, one
// without a Deal changes nothing, and a board given again with another deal
// keeps the later one (the operator is told of both). A value of just "#"
// takes the value of the game before. The writer puts one pair on a line and
// keeps board numbers, dealers, vulnerabilities, the event texts and the
// double-dummy results; the reader takes Event, Site, Date, Board, Dealer,
// Vulnerable, Deal and DoubleDummyTricks, skips the other tags and skips
// commentary ({ }, ";" to the end of the line, lines starting with
// "%"). In a tag value \" and \\ stand for a double quote and a backslash, and
// a "]" is part of the value.
#include "core/board.h"

#include <QString>
#include <cstdint>

std::uint8_t LoadPbnFile(const QString& formatName);
std::uint8_t SavePbnFile(const QString& path, const QString& incompleteBoardList);

// Above 0 when `text` holds a character that the event tags of PBN cannot
// carry: "[", "]", "{", "}", "%" or ";".
int HasPbnForbiddenChars(const QString& text);

// The deal string of a board, `dealer` (1..4) first: "N:AK.Q.J.T ...".
QString PbnDealString(const BoardRecord& board, int dealer);
