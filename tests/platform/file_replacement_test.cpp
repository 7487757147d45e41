// The file writer's own safety steps below what the writers' table shows:
// the earlier content back after a failure on either way of writing, a writer
// at work keeping its new file, and a reader that goes away mid-write.
#include "platform/file_replacement.h"
#include "platform/host.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const QByteArray Earlier = "the earlier content\r\n";

std::string Native(const QString& path) { return QFile::encodeName(path).toStdString(); }

QStringList HiddenEntries(const QString& folder)
{
    return QDir(folder)
        .entryList(QDir::Hidden | QDir::Files | QDir::NoDotAndDotDot)
        .filter(QStringLiteral(".quorvel-"));
}

// A write that fails, whether at the system (the file-size limit) or at the
// caller's check of what reads back, leaves the earlier content: a file with
// one name is replaced by a new file, one with a second name is written in
// place and put back.
TEST(FileReplacement, AFailedWriteLeavesTheEarlierContentOnEitherWay)
{
    const QByteArray longer(5000, 'x');
    struct Case {
        const char* name;
        bool secondName;
        bool failAtTheCheck;
        int error;
        const char* reason;
    };
    const Case cases[] = {
        {"new file, size limit", false, false, EFBIG, ""},
        {"new file, check", false, true, EIO, "The file does not hold what was written"},
        {"in place, size limit", true, false, EFBIG, ""},
        {"in place, check", true, true, EIO, "The file does not hold what was written"},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = HomeFolder() + QStringLiteral("/case %1").arg(++number);
        const QString path = folder + QStringLiteral("/set.pbn");
        WriteTestFile(path, Earlier);
        const QString second = folder + QStringLiteral("/second.pbn");
        if (c.secondName) {
            ASSERT_EQ(::link(Native(path).c_str(), Native(second).c_str()), 0);
        }
        bool checked = false;
        file_replacement::Failure failure;
        bool written = true;
        {
            const FileSizeLimit limit(c.failAtTheCheck ? RLIM_INFINITY : 1000);
            written =
                file_replacement::Replace(Native(path), longer.toStdString(), &failure, [&](std::string_view content) {
                    checked = content.size() == std::size_t(longer.size());
                    return !c.failAtTheCheck;
                });
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(checked, c.failAtTheCheck);
        EXPECT_EQ(failure.error, c.error);
        EXPECT_EQ(failure.reason, c.reason);
        EXPECT_EQ(failure.path, Native(path));
        EXPECT_EQ(FileBytes(path), Earlier);
        if (c.secondName) {
            EXPECT_EQ(FileBytes(second), Earlier);
        }
        EXPECT_TRUE(HiddenEntries(folder).isEmpty());
    }
}

// A new file that a writer still at work holds is not taken for one left by
// a killed writer: the other write goes through beside it, and the first
// writer's file takes the place when it is done.
TEST(FileReplacement, AWriterAtWorkKeepsItsNewFile)
{
    const QString folder = HomeFolder();
    const QString path = folder + QStringLiteral("/order.pkr");
    WriteTestFile(path, Earlier);
    int toChild[2], fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // Waits, with its new file written and read back, until told to go on.
        const bool written = file_replacement::Replace(Native(path), "first writer", nullptr, [&](std::string_view) {
            char go = 0;
            return ::write(fromChild[1], "w", 1) == 1 && ::read(toChild[0], &go, 1) == 1;
        });
        ::_exit(written ? 0 : 1);
    }
    char ready = 0;
    ASSERT_EQ(::read(fromChild[0], &ready, 1), 1);
    EXPECT_EQ(HiddenEntries(folder).size(), 1);
    EXPECT_TRUE(file_replacement::Replace(Native(path), "second writer"));
    EXPECT_EQ(FileBytes(path), QByteArray("second writer"));
    EXPECT_EQ(HiddenEntries(folder).size(), 1);
    ASSERT_EQ(::write(toChild[1], "g", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(FileBytes(path), QByteArray("first writer"));
    EXPECT_TRUE(HiddenEntries(folder).isEmpty());
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) ::close(fd);
}

// A program that reads a pipe and stops half way fails the write with the
// system's broken-pipe error; the writing program goes on.
TEST(FileReplacement, AReaderThatGoesAwayFailsTheWriteOfAPipe)
{
    const QString path = HomeFolder() + QStringLiteral("/printer pipe");
    ASSERT_EQ(::mkfifo(Native(path).c_str(), 0600), 0);
    const int reader = ::open(Native(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    std::thread readsALittle([reader] {
        pollfd ready{reader, POLLIN, 0};
        while (::poll(&ready, 1, 60000) < 0 && errno == EINTR) continue;
        char some[100];
        (void)!::read(reader, some, sizeof some);
        ::close(reader);
    });
    file_replacement::Failure failure;
    EXPECT_FALSE(file_replacement::Replace(Native(path), std::string(1 << 20, 'p'), &failure));
    readsALittle.join();
    EXPECT_EQ(failure.error, EPIPE);
    EXPECT_EQ(failure.path, Native(path));
}

}  // namespace
