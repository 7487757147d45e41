#pragma once
// What every board-set reader and writer shares: the error boxes of a failed
// file operation, the questions a writer asks before it writes, the list of
// incomplete boards, the way readers hand over event texts, reading text
// lines; replacing a file as a whole is core/file_failure.h, included here.
//
// A reader takes its format name, reads the file named by BoardSetFileName
// into the set that the Load command has emptied, tells the operator about
// its own failures and returns 1 when the set was loaded. A writer takes the
// path and the incomplete-board list, asks its own questions, tells about its
// own failures and returns 1 when the file was written; it changes nothing of
// the set.
#include "core/file_failure.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

class QFile;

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

// "Load Error" / "Save Error" boxes naming the failure and its file (and the
// system's error number when there is one); both are logged.
void ShowLoadError(const FileFailure& failure);
void ShowSaveError(const FileFailure& failure);

// Opens a file to read it whole. Only a regular file is opened: a pipe or a
// device would hold the program until something writes to it, and a folder
// holds no file's text. False, with the failure, otherwise.
bool OpenRegularFileForReading(QFile& file, FileFailure* failure);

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

// Files are written as single-byte text (Latin-1); a character outside it is
// written as "?". Before a writer writes, this looks for such characters in
// `texts` and, when there are some, names them and the texts that hold them
// in a question under `title`: true when the operator saves with "?" in
// their place (or nothing needs replacing), false to write nothing.
bool SingleByteTextAccepted(const QStringList& texts, const QString& title);
// `text` as single-byte file text, "?" for each character it cannot hold.
QByteArray SingleByteText(const QString& text);

// A text file read line by line as UTF-8 when it starts with the UTF-8
// byte-order mark (which is not part of the first line) or when, without the
// mark, its bytes are well-formed UTF-8 holding characters outside ASCII;
// otherwise as single-byte text (Latin-1). CR CR LF, CR LF, a bare LF and a
// bare CR each end one line. Only a regular file is opened.
class TextLineReader {
public:
    explicit TextLineReader(const QString& path);
    ~TextLineReader();
    bool Open(FileFailure* failure);
    bool AtEnd() const;
    // False at the end of the file or after a read failure (see Failed).
    bool ReadLine(QString& line);
    bool Failed(FileFailure* failure) const;
    // The first bytes of the file, before any line is read.
    QByteArray FirstBytes(qint64 count) const;

private:
    // Looks at the whole file once to choose how its bytes are read.
    bool Start();
    // The next line (or, for the first look, the next piece) of bytes; false
    // on a read failure.
    bool ReadChunk(QByteArray& chunk, bool wholeLine);

    std::unique_ptr<QFile> file_;
    std::deque<QString> pending_;
    bool started_ = false;   // the first bytes were looked at for the mark
    bool utf8_ = false;
    bool failed_ = false;
    FileFailure failure_;
};
