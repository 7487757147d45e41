#pragma once
// A failed file operation as the error boxes show it, the Load and Save
// Error boxes, and the one way the program replaces a file: Save in every format, the service, poker and text
// hand-record files, the firmware tools and printed PDFs all write through
// ReplaceFile (platform/file_replacement.h says how it writes).
#include <QByteArray>
#include <QString>
#include <functional>
#include <utility>

class QFileDevice;

// A failed file operation: the system's error number and its description,
// and the file it concerned (empty when none). A failure caused by the folder
// names the folder. Number 0: the program itself refused the file, no call of
// the system failed, and the boxes name no number.
struct FileFailure {
    FileFailure() = default;
    FileFailure(int number, QString description, QString path = {})
        : number(number), description(std::move(description)), path(std::move(path))
    {
    }
    int number = 0;
    QString description;
    QString path;
};
// The failure that `file` has just reported, with the system's number and
// text when the system refused.
FileFailure FailureOf(const QFileDevice& file);

// The failure's description followed by its file in parentheses, as the
// error boxes name it.
QString DescriptionWithFile(const FileFailure& failure);
// `text` followed by " (path)".
QString WithFileName(const QString& text, const QString& path);

// Puts `bytes` in place of what the file at `path` holds, as writing it in
// place would, with the safety of writing a new file first. True only once a
// regular file reads back the bytes written (and they pass `check`, such as a
// document's end mark), or every byte went to a pipe or a device. A failure
// leaves the earlier file as it was.
using ContentCheck = std::function<bool(const QByteArray& content)>;
bool ReplaceFile(const QString& path, const QByteArray& bytes, FileFailure* failure, const ContentCheck& check = {});
// False, with the failure, when writing `path` would be refused now; a pipe
// or a device is not opened.
bool FileReplaceable(const QString& path, FileFailure* failure);

// "Load Error" / "Save Error" boxes naming the failure and its file (and the
// system's error number when there is one); both are logged.
void ShowLoadError(const FileFailure& failure);
void ShowSaveError(const FileFailure& failure);
