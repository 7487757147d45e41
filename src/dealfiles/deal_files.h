#pragma once
// What every board-set reader and writer shares: the error boxes of a failed
// file operation, the questions a writer asks before it writes, the list of
// incomplete boards, the way readers hand over event texts, reading text
// lines and replacing a file as a whole.
//
// A reader takes its format name, reads the file named by BoardSetFileName
// into the set that the Load command has emptied, tells the operator about
// its own failures and returns 1 when the set was loaded. A writer takes the
// path and the incomplete-board list, asks its own questions, tells about its
// own failures and returns 1 when the file was written; it changes nothing of
// the set.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

class QFileDevice;

using BoardSetReader = std::uint8_t (*)(const QString& formatName);
using BoardSetWriter = std::uint8_t (*)(const QString& path, const QString& incompleteBoardList);

// The format name of the last good load of a file without board numbers;
// the board-number dialog names it.
extern QString LoadedFormat;

// A failed file operation: the system's error number and its description.
struct FileFailure {
    int number = 0;
    QString description;
};
// The failure that `file` has just reported.
FileFailure FailureOf(const QFileDevice& file);

// "Load Error" / "Save Error" boxes naming the failure; both are logged.
void ShowLoadError(const FileFailure& failure);
void ShowSaveError(const FileFailure& failure);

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

// Replaces the file at `path` with `bytes` only once all of them are on disk;
// a failure leaves the old file as it was.
bool ReplaceFile(const QString& path, const QByteArray& bytes, FileFailure* failure);

// Event texts found by a reader. While the Load command runs they go to the
// main window's event boxes, whose change handling keeps EventName,
// EventSite and EventDate; otherwise they are stored in those directly.
enum class EventField { Name, Site, Date };
using EventTextTarget = std::function<void(EventField, const QString&)>;
void SetEventTextTarget(EventTextTarget target);
void PutEventText(EventField field, const QString& text);

// Readers of board sets without numbers end with this: while the setting
// "Load_Allocation" is "1" the board-number dialog lets the operator move the
// set to another first board.
void OfferBoardNumberAllocation();

// A text file read line by line as single-byte text. CR LF, a bare LF and a
// bare CR each end a line.
class TextLineReader {
public:
    explicit TextLineReader(const QString& path);
    ~TextLineReader();
    bool Open(FileFailure* failure);
    bool AtEnd() const;
    // False at the end of the file or after a read failure (see Failed).
    bool ReadLine(QString& line);
    bool Failed(FileFailure* failure) const;

private:
    std::unique_ptr<QFileDevice> file_;
    std::deque<QString> pending_;
    bool failed_ = false;
    FileFailure failure_;
};
