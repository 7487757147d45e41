#pragma once
// What every board-set reader and writer shares: the questions a writer asks
// before it writes, the list of incomplete boards, the way readers hand over
// event texts. Reading and writing text (core/text_files.h), the error boxes
// of a failed file operation and replacing a file as a whole
// (core/file_failure.h) are included here.
//
// A reader takes its format name, reads the file named by BoardSetFileName
// into the set that the Load command has emptied, tells the operator about
// its own failures and returns 1 when the set was loaded. A writer takes the
// path and the incomplete-board list, asks its own questions, tells about its
// own failures and returns 1 when the file was written; it changes nothing of
// the set.
#include "core/file_failure.h"
#include "core/text_files.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

using BoardSetReader = std::uint8_t (*)(const QString& formatName);
using BoardSetWriter = std::uint8_t (*)(const QString& path, const QString& incompleteBoardList);

// The format name of the last good load of a file without board numbers;
// the board-number dialog names it.
extern QString LoadedFormat;
void ResetLoadedFormat();

// A message-table text whose first line also names the file, the way the
// failure boxes do: "File format error (/path/set.pbn)".
QString FirstLineNamingFile(const QString& text, const QString& path);
// `items` joined by ", " while the text is shorter than `limit` characters;
// an item that comes once it is that long is left out with every later one,
// and ".... " ends the text in their place.
QString ListWithinLimit(const QStringList& items, int limit);

// The numbers of the incomplete boards of FirstBoard..LastBoard, ", " between
// them; once the text has 30 characters or more, ".... " ends it.
QString BuildIncompleteBoardList();

// The checks before a save, each with the writer's format name. False when
// the operator declined (or the set was refused): the writer then writes
// nothing and returns 0.
enum class IncompleteBoards { Refused, Asked };
bool IncompleteBoardsAccepted(const QString& formatName, const QString& incompleteBoardList, IncompleteBoards rule);
bool EventWarningAccepted(const QString& formatName);
bool BoardNumberWarningAccepted(const QString& formatName);

// Event texts found by a reader, cut to what the event boxes keep. While the
// Load command runs they go to the main window's event boxes, whose change
// handling keeps EventName, EventSite and EventDate; otherwise they are
// stored in those directly.
enum class EventField { Name, Site, Date };
using EventTextTarget = std::function<void(EventField, const QString&)>;
void SetEventTextTarget(EventTextTarget target);
void PutEventText(EventField field, const QString& text);

// Readers of board sets without numbers end with this: while the setting
// "Load_Allocation" is "1" the board-number dialog lets the operator move the
// set to another first board.
void OfferBoardNumberAllocation();
