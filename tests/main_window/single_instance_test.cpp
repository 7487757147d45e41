// One running instance: the socket a second start uses.
#include "main_window/single_instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Lets the running instance's socket handling run until `done` or a bounded
// number of rounds has passed.
template <typename Done>
void PumpUntil(Done done)
{
    // The condition is tested before each round, so one that already holds processes no events.
    // The bound is 2000 rounds of at most 5 ms, about ten seconds; when it runs out the function
    // returns without a failure, so the caller checks the result itself.
    for (int round = 0; round < 2000 && !done(); ++round) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST(InstanceSocket, SecondStartReachesTheRunningInstance)
{
    QStringList received;
    InstanceServer server([&](const QString& command) { received << command; });
    ASSERT_EQ(server.Claim(), InstanceRole::First);
    // Both servers live in one process, so Second shows that the claim is decided per server
    // object and not per process.
    InstanceServer second([](const QString&) {});
    EXPECT_EQ(second.Claim(), InstanceRole::Second);

    // The space and the non-ASCII letter check that the text survives the trip through the socket
    // unchanged; the leading 1 is part of the message and arrives with it.
    const QString path = QStringLiteral("1/home/op/Clubabend M\u00e4rz.pbn");
    EXPECT_TRUE(ForwardToRunningInstance(path));
    PumpUntil([&] { return !received.isEmpty(); });
    EXPECT_EQ(received, QStringList{path});
}

TEST(InstanceSocket, OverlongMessageIsDropped)
{
    QStringList received;
    InstanceServer server([&](const QString& command) { received << command; });
    ASSERT_EQ(server.Claim(), InstanceRole::First);

    QLocalSocket socket;
    socket.connectToServer(InstanceSocketPath());
    ASSERT_TRUE(socket.waitForConnected(1000));
    // Written to the socket directly, so the limit is tested on the receiving side, with 100 bytes
    // more than a message may have.
    socket.write(QByteArray(InstanceServer::MaxMessageBytes + 100, '1'));
    socket.flush();
    // The wait ends once the bytes are out and the server has closed the connection; if it stays
    // open the bound ends the wait and the client disconnects below.
    PumpUntil([&] { return socket.bytesToWrite() == 0 && socket.state() != QLocalSocket::ConnectedState; });
    socket.disconnectFromServer();
    // This condition cannot come true, so all 2000 rounds run and a late delivery has its chance
    // to appear before the list is checked to be empty.
    PumpUntil([] { return false; });
    EXPECT_TRUE(received.isEmpty());

    // The server still serves the next sender.
    EXPECT_TRUE(ForwardToRunningInstance(QStringLiteral("1/ok.pbn")));
    PumpUntil([&] { return !received.isEmpty(); });
    EXPECT_EQ(received, QStringList{QStringLiteral("1/ok.pbn")});
}

TEST(InstanceSocket, SocketOfAnEndedProgramIsReplacedAndTheLockFreed)
{
    {
        InstanceServer first([](const QString&) {});
        ASSERT_EQ(first.Claim(), InstanceRole::First);
    }
    QFile stale(InstanceSocketPath());
    if (!stale.exists()) {  // leave a file behind as a crashed program would
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.close();
    }
    InstanceServer second([](const QString&) {});
    EXPECT_EQ(second.Claim(), InstanceRole::First);
}

// Several starts at the same moment: exactly one runs, and every other one's
// file reaches it.
TEST(InstanceSocket, OfSeveralStartsAtOnceExactlyOneRuns)
{
    constexpr int Starts = 8;
    const QString received = QDir::homePath() + QStringLiteral("/received.txt");
    const QString go = QDir::homePath() + QStringLiteral("/go");
    std::vector<std::unique_ptr<QProcess>> starts;
    for (int i = 0; i < Starts; ++i) {
        auto process = std::make_unique<QProcess>();
        process->setProgram(QStringLiteral(QUORVEL_INSTANCE_PROBE));
        process->setArguments({received, QStringLiteral("/sets/set%1.pbn").arg(i), go});
        starts.push_back(std::move(process));
    }
    // Started in one loop and waited for in the next, so that the programs come up side by side
    // instead of one after another.
    for (auto& process : starts) process->start();

    for (auto& process : starts) ASSERT_TRUE(process->waitForStarted(10000));
    // All of them take the decision at the same moment.
    for (int round = 0; round < 2000; ++round) {
        QFile ready(go + QStringLiteral(".ready"));
        // One line per program is counted; after 2000 rounds of 5 ms, about ten seconds, the test
        // goes on even when some lines have not come.
        if (ready.open(QIODevice::ReadOnly) && ready.readAll().count('\n') == Starts) break;
        QThread::msleep(5);
    }
    QFile(go).open(QIODevice::WriteOnly);

    // Wait, bounded, until all but one have ended and their files have arrived.
    auto finished = [&] {
        return std::count_if(starts.begin(), starts.end(), [](auto& p) { return p->state() == QProcess::NotRunning; });
    };
    QStringList lines;
    // Both counts are needed, as a program may have ended before its line is seen in the file.
    // With one program still running a round waits about 10 ms, so 400 rounds take about four
    // seconds.
    for (int round = 0; round < 400 && (finished() < Starts - 1 || lines.size() < Starts - 1); ++round) {
        // No event loop runs here; this call is also what brings the state read by finished() up
        // to date.
        for (auto& process : starts) process->waitForFinished(10);
        QFile file(received);
        if (file.open(QIODevice::ReadOnly)) lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    QStringList expected;
    QProcess* running = nullptr;
    for (int i = 0; i < Starts; ++i) {
        QProcess& process = *starts[i];
        if (process.state() == QProcess::NotRunning) {
            EXPECT_EQ(process.exitCode(), 3) << i;  // forwarded
            expected << QStringLiteral("1/sets/set%1.pbn").arg(i);
        } else {
            EXPECT_EQ(running, nullptr) << "two instances run";
            running = &process;
        }
    }
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(expected.size(), Starts - 1);
    EXPECT_EQ(running->state(), QProcess::Running);
    running->kill();
    running->waitForFinished(5000);
    // The order of arrival is open, so both lists are sorted before they are compared.
    lines.sort();
    expected.sort();
    EXPECT_EQ(lines, expected);
}

// Without a runtime folder the socket lives in a folder of our own in the
// temporary folder; anything else standing there is replaced.
TEST(InstanceSocket, FallbackFolderIsARealFolderForThisUserAlone)
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray temp = qgetenv("TMPDIR");
    const QString tempFolder = QDir::homePath() + QStringLiteral("/tmp");
    QDir().mkpath(tempFolder);
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(tempFolder));
    const QString fallback = tempFolder + QStringLiteral("/quorvel-%1").arg(::getuid());
    const QString elsewhere = QDir::homePath() + QStringLiteral("/elsewhere");
    QDir().mkpath(elsewhere);

    struct Case {
        const char* what;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"missing", [] {}},
        {"a link", [&] { QFile::link(elsewhere, fallback); }},
        {"a file",
         [&] {
             QFile file(fallback);
             file.open(QIODevice::WriteOnly);
         }},
        {"open to others",
         [&] {
             QDir().mkpath(fallback);
             // The four hex digits are Qt's owner, user, group and other, so this folder starts
             // with mode 0755.
             QFile::setPermissions(fallback, QFile::Permissions(0x7755));
         }},
    };
    for (const Case& c : cases) {
        QDir(fallback).removeRecursively();
        QFile::remove(fallback);
        c.prepare();
        QString why;
        EXPECT_EQ(InstanceFolder(&why), fallback) << c.what << ": " << why.toStdString();
        struct stat info {};
        // lstat looks at the entry itself; stat would follow a link left in place and report the
        // folder behind it.
        ASSERT_EQ(::lstat(QFile::encodeName(fallback).constData(), &info), 0) << c.what;
        EXPECT_TRUE(S_ISDIR(info.st_mode)) << c.what;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << c.what;
        EXPECT_EQ(InstanceSocketPath(), fallback + QStringLiteral("/QuorvelLink"));
    }
    // Replacing the link must not remove the folder it pointed to.
    EXPECT_TRUE(QDir(elsewhere).exists());

    // A place that cannot be made says why: here the temporary folder is a file.
    QDir(tempFolder).removeRecursively();
    QFile blocker(tempFolder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString why;
    InstanceServer server([](const QString&) {});
    EXPECT_EQ(server.Claim(&why), InstanceRole::Alone);
    EXPECT_TRUE(why.contains(fallback)) << why.toStdString();

    qputenv("XDG_RUNTIME_DIR", runtime);
    // A null array means the variable was unset, which differs from set but empty.
    if (temp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", temp);
}

}  // namespace
