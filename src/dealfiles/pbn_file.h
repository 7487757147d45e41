#pragma once
// Board sets in Portable Bridge Notation: tag pairs such as [Board "3"],
// several to a line or one per line, a pair also over several lines. Games
// end at an empty line (or a line of blanks and tabs); a tag that a game
// already holds is then ignored. Only in a stretch holding several boards'
// games without empty lines between them does such a tag start the next
// game. The tags of a game go to its own board whatever their order; a game
// without a Board is passed over, one without a Deal changes nothing, and a
// board given again with another deal, dealer or vulnerability keeps what
// was given last; the operator is told of both, and of deals whose hands hold
// neither 13 cards nor none. An empty value is a tag that does not apply. A
// value of just "#" takes the value of the game before, "##text" is "text"
// (also for a "#" after it), "##" alone gives nothing. The writer puts one
// pair on a line and keeps board numbers, dealers, vulnerabilities, the event
// texts and the double-dummy results; the reader takes Event, Site, Date,
// Board, Dealer, Vulnerable, Deal and DoubleDummyTricks, skips the other tags
// and skips commentary ({ }, ";" to the end of the line, lines starting with
// "%") and strings outside tag pairs (rows of tables). In a tag value \" and
// \\ stand for a double quote and a backslash, and nothing else is syntax.
#include "core/board.h"

#include <QString>
#include <cstdint>

std::uint8_t LoadPbnFile(const QString& formatName);
std::uint8_t SavePbnFile(const QString& path, const QString& incompleteBoardList);

// Above 0 when `text` holds a character that the event tags of PBN cannot
// carry: a line break (a value stands on one line).
int HasPbnForbiddenChars(const QString& text);

// The deal string of a board, `dealer` (1..4) first: "N:AK.Q.J.T ...".
QString PbnDealString(const BoardRecord& board, int dealer);
