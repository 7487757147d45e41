#pragma once
// Files of text as every reader and writer of the program takes them: opening
// only a regular file to read, reading its lines whatever their line ends and
// encoding, and writing single-byte text.
#include "core/file_failure.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>

class QFile;

// Opens a file to read it whole. Only a regular file is opened: a pipe or a
// device would hold the program until something writes to it, and a folder
// holds no file's text. False, with the failure, otherwise.
bool OpenRegularFileForReading(QFile& file, FileFailure* failure);

// Files are written as single-byte text (Latin-1); a character outside it is
// written as "?". Before a writer writes, this looks for such characters in
// `texts` and, when there are some, names them and the texts that hold them
// in a question under `title`: true when the operator saves with "?" in
// their place (or nothing needs replacing), false to write nothing.
bool SingleByteTextAccepted(const QStringList& texts, const QString& title);
// `text` as single-byte file text, "?" for each character it cannot hold.
QByteArray SingleByteText(const QString& text);
// The bytes of a whole single-byte text file as they are written: as they
// are, unless TextLineReader would take them for UTF-8 (well-formed and not
// plain ASCII, as Latin-1 text such as "Ã©" is by a rare chance); then the
// same text as UTF-8 after the byte-order mark, so it reads back as written.
QByteArray TextFileReadingBack(const QByteArray& singleByteText);

// A text file read line by line as UTF-8 when it starts with the UTF-8
// byte-order mark (which is not part of the first line) or when, without the
// mark, its bytes are well-formed UTF-8 holding characters outside ASCII;
// otherwise as single-byte text (Latin-1). CR CR LF, CR LF, a bare LF and a
// bare CR each end one line; a reader whose format can tell may take a CR CR
// LF for what a bare CR before an empty line also gives (EndedWithCrCrLf).
// Only a regular file is opened.
class TextLineReader {
public:
    explicit TextLineReader(const QString& path);
    ~TextLineReader();
    bool Open(FileFailure* failure);
    bool AtEnd() const;
    // False at the end of the file or after a read failure (see Failed).
    bool ReadLine(QString& line);
    bool Failed(FileFailure* failure) const;
    // Whether the line ReadLine gave last ended with CR CR LF.
    bool EndedWithCrCrLf() const { return endedWithCrCrLf_; }
    // The first bytes of the file, before any line is read.
    QByteArray FirstBytes(qint64 count) const;

private:
    // Looks at the whole file once to choose how its bytes are read.
    bool Start();
    // The next line (or, for the first look, the next piece) of bytes; false
    // on a read failure.
    bool ReadChunk(QByteArray& chunk, bool wholeLine);

    std::unique_ptr<QFile> file_;
    struct PendingLine {
        QString text;
        bool crCrLf = false;
    };
    std::deque<PendingLine> pending_;
    bool endedWithCrCrLf_ = false;
    bool started_ = false;  // the first bytes were looked at for the mark
    bool utf8_ = false;
    bool failed_ = false;
    FileFailure failure_;
};
