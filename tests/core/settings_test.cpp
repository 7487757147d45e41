// The settings store seen from more than one process.
#include "platform/settings.h"

#include <QFile>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

template <typename F>
pid_t StartChild(F work)
{
    pid_t pid = fork();
    if (pid == 0) {
        work();
        _exit(0);
    }
    return pid;
}

void WaitForChild(pid_t pid)
{
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

template <typename F>
void InChildProcess(F work) { WaitForChild(StartChild(work)); }

TEST(Settings, DefaultWhenMissingAndRoundTripOfAwkwardValues)
{
    EXPECT_EQ(GetSetting(QStringLiteral("Setup"), QStringLiteral("Missing"), QStringLiteral("dflt")), QStringLiteral("dflt"));
    const QString value = QStringLiteral("a=b\\c\r\nline two [x] caf\u00e9 ");
    SaveSetting(QStringLiteral("Setup"), QStringLiteral("Odd"), value);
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
    ASSERT_EQ(GetSetting(QStringLiteral("Result"), QStringLiteral("Tricks"), {}), QStringLiteral("1"));
    for (const char* next : {"2", "3", "4"}) {
        InChildProcess([&] { SaveSetting(QStringLiteral("Result"), QStringLiteral("Tricks"), QString::fromLatin1(next)); });
        EXPECT_EQ(GetSetting(QStringLiteral("Result"), QStringLiteral("Tricks"), {}), QString::fromLatin1(next));
    }
}

TEST(Settings, WritersInTwoProcessesLoseNoKey)
{
    pid_t child = StartChild([] {
        for (int i = 0; i < 50; ++i) SaveSetting(QStringLiteral("A"), QStringLiteral("child%1").arg(i), QStringLiteral("x"));
    });
    for (int i = 0; i < 50; ++i) SaveSetting(QStringLiteral("A"), QStringLiteral("parent%1").arg(i), QStringLiteral("y"));
    WaitForChild(child);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(GetSetting(QStringLiteral("A"), QStringLiteral("child%1").arg(i), {}), QStringLiteral("x"));
        EXPECT_EQ(GetSetting(QStringLiteral("A"), QStringLiteral("parent%1").arg(i), {}), QStringLiteral("y"));
    }
}

}  // namespace
