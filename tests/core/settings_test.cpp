// The settings store seen from more than one process.
#include "platform/settings.h"
#include "support/file_bytes.h"
#include "support/file_writer_cases.h"

#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

template <typename F>
pid_t StartChild(F work)
{
    // The child works on a copy of this process's memory, so its changes reach the parent through
    // the settings file and not through variables.
    pid_t pid = fork();
    if (pid == 0) {
        work();
        // Leaving by _exit keeps the child from going on with the remaining tests and from running
        // the parent's exit handlers. The status is 0 whatever the work returned, so the parent
        // checks the stored values itself.
        _exit(0);
    }
    return pid;
}

void WaitForChild(pid_t pid)
{
    // A failed fork gives -1, which waitpid would take to mean any child.
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A child killed by a signal has no exit status, so WIFEXITED is tested first.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

template <typename F>
void InChildProcess(F work)
{
    // Waiting here means the child's write is finished before the parent reads.
    WaitForChild(StartChild(work));
}

TEST(Settings, DefaultWhenMissingAndRoundTripOfAwkwardValues)
{
    EXPECT_EQ(GetSetting(QStringLiteral("Setup"), QStringLiteral("Missing"), QStringLiteral("dflt")),
              QStringLiteral("dflt"));
    // The value holds characters that an ini file gives a meaning to: equals sign, backslash, line
    // end and brackets, and it ends in a blank that trimming would lose.
    const QString value = QStringLiteral("a=b\\c\r\nline two [x] caf\u00e9 ");
    SaveSetting(QStringLiteral("Setup"), QStringLiteral("Odd"), value);
    // The same key in a second section must not disturb the first.
    SaveSetting(QStringLiteral("Other"), QStringLiteral("Odd"), QStringLiteral("other"));
    // A key that looks like the start of a section name, with a value that ends like one.
    SaveSetting(QStringLiteral("Other"), QStringLiteral("[Key"), QStringLiteral("value]"));
    EXPECT_EQ(GetSetting(QStringLiteral("Setup"), QStringLiteral("Odd"), {}), value);
    EXPECT_EQ(GetSetting(QStringLiteral("Other"), QStringLiteral("Odd"), {}), QStringLiteral("other"));
    EXPECT_EQ(GetSetting(QStringLiteral("Other"), QStringLiteral("[Key"), {}), QStringLiteral("value]"));
    EXPECT_TRUE(SettingsFilePath().endsWith(QStringLiteral("/Quorvel/quorvel.exe.ini")));
}

TEST(Settings, SameSizeWriteByAnotherProcessIsSeenAtOnce)
{
    SaveSetting(QStringLiteral("Result"), QStringLiteral("Tricks"), QStringLiteral("1"));
    // This read comes before the child's write, so a value remembered from it would show up as
    // stale below. Each new value is one character too, so the file size gives no hint of the
    // change.
    ASSERT_EQ(GetSetting(QStringLiteral("Result"), QStringLiteral("Tricks"), {}), QStringLiteral("1"));
    for (const char* next : {"2", "3", "4"}) {
        InChildProcess(
            [&] { SaveSetting(QStringLiteral("Result"), QStringLiteral("Tricks"), QString::fromLatin1(next)); });
        EXPECT_EQ(GetSetting(QStringLiteral("Result"), QStringLiteral("Tricks"), {}), QString::fromLatin1(next));
    }
}

TEST(Settings, WritersInTwoProcessesLoseNoKey)
{
    pid_t child = StartChild([] {
        for (int i = 0; i < 50; ++i)
            SaveSetting(QStringLiteral("A"), QStringLiteral("child%1").arg(i), QStringLiteral("x"));
    });
    // Both processes write to one section at the same time. If one wrote back contents it had read
    // before the other's save, that other key would vanish; all 100 keys must survive.
    for (int i = 0; i < 50; ++i)
        SaveSetting(QStringLiteral("A"), QStringLiteral("parent%1").arg(i), QStringLiteral("y"));
    WaitForChild(child);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(GetSetting(QStringLiteral("A"), QStringLiteral("child%1").arg(i), {}), QStringLiteral("x"));
        EXPECT_EQ(GetSetting(QStringLiteral("A"), QStringLiteral("parent%1").arg(i), {}), QStringLiteral("y"));
    }
}

// The store's file is written as it stands: a second name and a mode of its
// own stay, and a file made read-only is not replaced behind the operator's
// back (SaveSetting says the value was not kept).
TEST(Settings, TheFileKeepsItsLinksModeAndReadOnlyMark)
{
    const QString key = QStringLiteral("Key");
    ASSERT_TRUE(SaveSetting(QStringLiteral("Setup"), key, QStringLiteral("1")));
    const QByteArray path = QFile::encodeName(SettingsFilePath());
    const QString second = SettingsFilePath() + QStringLiteral(".second name");
    // A hard link shows whether the file is rewritten in place: a new file moved over the name
    // would have a link count of 1 and leave the old contents under the second name.
    ASSERT_EQ(::link(path.constData(), QFile::encodeName(second).constData()), 0);
    ASSERT_EQ(::chmod(path.constData(), 0640), 0);
    EXPECT_TRUE(SaveSetting(QStringLiteral("Setup"), key, QStringLiteral("2")));
    struct stat status {};
    ASSERT_EQ(::stat(path.constData(), &status), 0);
    // The mask removes the file type bits, leaving the permission bits to compare.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(status.st_nlink, 2u);
    EXPECT_EQ(GetSetting(QStringLiteral("Setup"), key, {}), QStringLiteral("2"));
    EXPECT_EQ(FileBytes(second), FileBytes(SettingsFilePath()));

    ASSERT_EQ(::chmod(path.constData(), 0444), 0);
    const QByteArray before = FileBytes(SettingsFilePath());
    // It starts as true, so the check below passes only if SaveSetting really returned false.
    bool saved = true;
    // Root may write despite mode 0444, so the attempt has to run without those rights; where that
    // is impossible the rest is skipped.
    if (!RunUnprivileged([&] { saved = SaveSetting(QStringLiteral("Setup"), key, QStringLiteral("3")); }))
        GTEST_SKIP() << "needs a user who is not root, which this machine cannot give";
    EXPECT_FALSE(saved);
    EXPECT_EQ(FileBytes(SettingsFilePath()), before);
    ASSERT_EQ(::stat(path.constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0444u);
    EXPECT_EQ(status.st_nlink, 2u);
}

}  // namespace
