// The file writer's own safety steps below what the writers' table shows:
// the earlier content back after a failure on either way of writing, a writer
// at work keeping its new file, two writers in place at once, and a reader
// that goes away mid-write.
#include "platform/file_replacement.h"
#include "platform/host.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <sys/file.h>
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

// Two programs writing one file in place (it has a second name) at once,
// round after round, each with its own content: every write holds the file's
// lock from reading the earlier content to its read-back, so both succeed and
// the file holds, under both names, the bytes of the writer that read its
// own back last; never the earlier content put back over a writer that
// succeeded, nor a mix of the two.
TEST(FileReplacement, TwoWritersInPlaceAtOnceNeverUndoEachOther)
{
    constexpr int Rounds = 40;
    std::mt19937 random(70);
    const QString path = HomeFolder() + QStringLiteral("/set.pbn");
    const QString second = HomeFolder() + QStringLiteral("/second name.pbn");
    int undone = 0;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        QFile::remove(path);
        QFile::remove(second);
        WriteTestFile(path, Earlier);
        ASSERT_EQ(::link(Native(path).c_str(), Native(second).c_str()), 0);
        const std::string contents[2] = {std::string(std::uniform_int_distribution(1, 200000)(random), 'a'),
                                         std::string(std::uniform_int_distribution(1, 200000)(random), 'b')};
        int go[2], order[2];
        ASSERT_EQ(::pipe(go), 0);
        ASSERT_EQ(::pipe(order), 0);
        pid_t writers[2];
        for (int w = 0; w < 2; ++w) {
            writers[w] = ::fork();
            if (writers[w] == 0) {
                char start = 0;
                if (::read(go[0], &start, 1) != 1) ::_exit(2);
                // Called once the file reads back this writer's bytes: the order of the calls
                // is the order in which the file held each writer's content.
                const bool written =
                    file_replacement::Replace(Native(path), contents[w], nullptr, [&](std::string_view) {
                        const char id = char('0' + w);
                        return ::write(order[1], &id, 1) == 1;
                    });
                ::_exit(written ? 0 : 1);
            }
        }
        ASSERT_EQ(::write(go[1], "gg", 2), 2);
        bool succeeded[2] = {};
        for (int w = 0; w < 2; ++w) {
            int status = 0;
            ASSERT_EQ(::waitpid(writers[w], &status, 0), writers[w]);
            succeeded[w] = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        ::close(order[1]);
        QByteArray readBack;
        char id = 0;
        while (::read(order[0], &id, 1) == 1) readBack += id;
        for (int fd : {go[0], go[1], order[0]}) ::close(fd);
        const QByteArray held = FileBytes(path);
        const QByteArray last =
            readBack.isEmpty() ? Earlier : QByteArray::fromStdString(contents[readBack.back() - '0']);
        EXPECT_TRUE(succeeded[0] && succeeded[1]);
        EXPECT_TRUE(FileBytes(second) == held);
        if (held != last || !succeeded[0] || !succeeded[1]) ++undone;
    }
    EXPECT_EQ(undone, 0) << "of " << Rounds << " rounds";
}

// `path` with the earlier content and a second name, whose lock another
// program holds through the returned descriptor.
int LockedWithSecondName(const QString& path, const QString& second)
{
    WriteTestFile(path, Earlier);
    EXPECT_EQ(::link(Native(path).c_str(), Native(second).c_str()), 0);
    const int holder = ::open(Native(second).c_str(), O_RDWR | O_CLOEXEC);
    EXPECT_EQ(::flock(holder, LOCK_EX), 0);
    return holder;
}

// A writer in place waits while another holds the file's lock: it writes
// once the other lets go, and says so, naming the file and leaving it as the
// other has it, when the wait runs out. The lock is the file's, whatever
// name each uses (a symbolic link to one of its hard links).
TEST(FileReplacement, AWriterInPlaceWaitsForTheLockOfTheFile)
{
    const QString path = HomeFolder() + QStringLiteral("/order.pkr");
    const QString second = HomeFolder() + QStringLiteral("/other name.pkr");
    const QString link = HomeFolder() + QStringLiteral("/link.pkr");
    const int holder = LockedWithSecondName(path, second);
    ASSERT_EQ(::symlink("order.pkr", Native(link).c_str()), 0);

    file_replacement::SetLockWaitForTesting(std::chrono::milliseconds(200));
    file_replacement::Failure failure;
    EXPECT_FALSE(file_replacement::Replace(Native(link), "not now", &failure));
    EXPECT_EQ(failure.error, EWOULDBLOCK);
    EXPECT_EQ(failure.path, Native(link));
    EXPECT_EQ(failure.reason, "Another program is writing to the file");
    EXPECT_EQ(FileBytes(path), Earlier);

    file_replacement::SetLockWaitForTesting(file_replacement::LockWait);
    std::thread letsGo([holder] {
        ::usleep(100000);
        ::close(holder);
    });
    EXPECT_TRUE(file_replacement::Replace(Native(link), "after the other"));
    letsGo.join();
    EXPECT_EQ(FileBytes(second), QByteArray("after the other"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

// The other program put a new file under the name while a writer waited for
// the lock of the file the name had before: the writer writes the new one.
TEST(FileReplacement, AWriterThatWaitedWritesTheFileTheNameNowHas)
{
    const QString path = HomeFolder() + QStringLiteral("/set.bre");
    const QString second = HomeFolder() + QStringLiteral("/second.bre");
    const QString newer = HomeFolder() + QStringLiteral("/newer.bre");
    const int holder = LockedWithSecondName(path, second);
    WriteTestFile(newer, "put in place meanwhile");
    bool written = false;
    std::thread writer([&] { written = file_replacement::Replace(Native(path), "the writer's"); });
    ::usleep(200000);
    ASSERT_EQ(::rename(Native(newer).c_str(), Native(path).c_str()), 0);
    ::close(holder);
    writer.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(FileBytes(path), QByteArray("the writer's"));
    EXPECT_EQ(FileBytes(second), Earlier);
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
