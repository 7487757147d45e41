#pragma once
// The places an operator may write a file to, as one table that every writer's
// tests run (Save, the PDF print): each case is made in a folder of its own,
// written through the writer under test, as a user who is not root where the
// machine allows, and judged by what the file holds afterwards, its mode,
// owner, group and links, and what is left beside it.
#include <QByteArray>
#include <QString>
#include <functional>

struct WriteAttempt {
    bool succeeded = false;
    QString message;  // the box shown, empty when none
};

struct WriterUnderTest {
    // Writes to `path` as the operator would and says how it went.
    std::function<WriteAttempt(const QString& path)> write;
    // Whether `bytes` are what the writer writes.
    std::function<bool(const QByteArray& bytes)> holdsItsContent;
    // The end of the name of the writer's files (".pbn").
    QString extension;
};

void RunWriterCases(const WriterUnderTest& writer);

// Runs `work` as a user who is not root: root takes the identity of "nobody"
// for it (the program's files under the home become that user's), another
// user runs it as itself. False, with nothing run, where the machine allows
// neither.
bool RunUnprivileged(const std::function<void()>& work);
