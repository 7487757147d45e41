// One running instance: the pending request and the socket a second start uses.
#include "core/requests.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>
#include <gtest/gtest.h>

namespace {

TEST(ExecuteCommand, KeepsTheFirstRequestAndIgnoresOthers)
{
    HandleExecuteCommand(QStringLiteral("x/home/a.pbn"));
    EXPECT_EQ(PendingRequest, 0);

    // The first character selects the request and the rest is the path, blanks included; while
    // PendingRequest is 1 the two later commands change nothing.
    HandleExecuteCommand(QStringLiteral("1/home/a b.pbn"));
    HandleExecuteCommand(QStringLiteral("1/home/second.pbn"));
    HandleExecuteCommand(QStringLiteral("2/fw/x.adc"));
    EXPECT_EQ(PendingRequest, 1);
    EXPECT_EQ(RequestedBoardFile, QStringLiteral("/home/a b.pbn"));
    EXPECT_TRUE(RequestedFirmwareFile.isEmpty());
    EXPECT_EQ(FirmwareRequested, 0);

    PendingRequest = 0;
    HandleExecuteCommand(QStringLiteral("2"));
    EXPECT_EQ(PendingRequest, 2);
    EXPECT_EQ(FirmwareRequested, 1);
    EXPECT_TRUE(RequestedFirmwareFile.isEmpty());
}

TEST(ExecuteCommand, ForwardingCommandPrefersFirmware)
{
    EXPECT_EQ(ForwardingCommand(QStringLiteral("/b.pbn"), QStringLiteral("/f.adc")), QStringLiteral("2/f.adc"));
    EXPECT_EQ(ForwardingCommand(QStringLiteral("/b.pbn"), {}), QStringLiteral("1/b.pbn"));
    EXPECT_TRUE(ForwardingCommand({}, {}).isEmpty());
}

// Lets the running instance's socket handling run until `done` or a bounded
// number of rounds has passed.
template <typename Done>
void PumpUntil(Done done)
{
    // The condition is tested before each round, and running out of rounds is not reported, so
    // callers must check the result themselves afterwards.
    for (int round = 0; round < 2000 && !done(); ++round) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST(InstanceSocket, SecondStartReachesTheRunningInstance)
{
    // Both checks need the socket path to be unserved: without a listener the probe and the
    // forwarding return false.
    EXPECT_FALSE(IsAnotherInstanceRunning());
    EXPECT_FALSE(ForwardToRunningInstance(QStringLiteral("1/x.pbn")));

    // The callback holds a reference to this list, so it is declared before the server and
    // outlives it.
    QStringList received;
    InstanceServer server([&](const QString& command) { received << command; });
    ASSERT_TRUE(server.Listen());
    EXPECT_TRUE(IsAnotherInstanceRunning());

    const QString path = QStringLiteral("1/home/op/Clubabend M\u00e4rz.pbn");
    EXPECT_TRUE(ForwardToRunningInstance(path));
    // Forwarding has already returned true, but the callback runs from this process's event loop,
    // so the list fills only as events are processed.
    PumpUntil([&] { return !received.isEmpty(); });
    EXPECT_EQ(received, QStringList{path});
}

TEST(InstanceSocket, OverlongMessageIsDropped)
{
    QStringList received;
    InstanceServer server([&](const QString& command) { received << command; });
    ASSERT_TRUE(server.Listen());

    QLocalSocket socket;
    socket.connectToServer(InstanceSocketPath());
    ASSERT_TRUE(socket.waitForConnected(1000));
    // The message exceeds the limit by 100 bytes.
    socket.write(QByteArray(InstanceServer::MaxMessageBytes + 100, '1'));
    socket.flush();
    // The wait ends early once all bytes have left and the connection is no longer up, without the
    // test having closed its own end.
    PumpUntil([&] { return socket.bytesToWrite() == 0 && socket.state() != QLocalSocket::ConnectedState; });
    socket.disconnectFromServer();
    // This condition is never met, so all 2000 rounds run; a callback that came late would still
    // be caught by the check below.
    PumpUntil([] { return false; });
    EXPECT_TRUE(received.isEmpty());

    // The server still serves the next sender.
    EXPECT_TRUE(ForwardToRunningInstance(QStringLiteral("1/ok.pbn")));
    PumpUntil([&] { return !received.isEmpty(); });
    EXPECT_EQ(received, QStringList{QStringLiteral("1/ok.pbn")});
}

TEST(InstanceSocket, StaleSocketFileIsReplaced)
{
    {
        InstanceServer first([](const QString&) {});
        // The inner scope destroys the first server before the path is examined, so the second one
        // does not compete with a live listener.
        ASSERT_TRUE(first.Listen());
    }
    QFile stale(InstanceSocketPath());
    if (!stale.exists()) {   // leave a file behind as a crashed program would
        // Opening for writing creates an ordinary file at the socket path, so Listen has to cope
        // with a name that is already taken.
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.close();
    }
    InstanceServer second([](const QString&) {});
    EXPECT_TRUE(second.Listen());
}

}  // namespace
