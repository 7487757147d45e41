/*
 * Carries a file request from a second start of the program to the one already running. The second
 * start builds a command with ForwardingCommand and sends it with ForwardToRunningInstance;
 * InstanceServer accepts the connection, checks the user, reads one message and passes its text to
 * the callback given to the constructor. HandleExecuteCommand turns such a text into the shared
 * request variables, which hold one request until PendingRequest is 0 again.
 */
#include "core/requests.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

std::uint8_t PendingRequest = 0;
std::uint8_t FirmwareRequested = 0;
QString RequestedBoardFile;
QString RequestedFirmwareFile;

void HandleExecuteCommand(const QString& command)
{
    // Leaving here keeps the stored path of a pending request from being overwritten before it is
    // served.
    if (PendingRequest != 0) return;
    if (command.startsWith(u'1')) {
        // mid(1) drops the leading digit: "1/tmp/a" stores "/tmp/a".
        RequestedBoardFile = command.mid(1);
        PendingRequest = 1;
    } else if (command.startsWith(u'2')) {
        RequestedFirmwareFile = command.mid(1);
        FirmwareRequested = 1;
        PendingRequest = 2;
    }
}

void ResetRequests()
{
    PendingRequest = 0;
    FirmwareRequested = 0;
    RequestedBoardFile.clear();
    RequestedFirmwareFile.clear();
}

QString ForwardingCommand(const QString& boardFile, const QString& firmwareFile)
{
    // A command carries one path, so with both files given the firmware file wins and the board
    // file is not sent.
    if (!firmwareFile.isEmpty()) return u'2' + firmwareFile;
    if (!boardFile.isEmpty()) return u'1' + boardFile;
    return {};
}

QString InstanceSocketPath()
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir(folder).exists()) {
        // No runtime folder: a folder of our own in the temporary folder, for this user only.
        folder = QDir::tempPath() + QStringLiteral("/quorvel-%1").arg(::getuid());
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return folder + QStringLiteral("/QuorvelLink");
}

namespace {

constexpr int ConnectTimeoutMs = 1000;

bool ConnectToInstance(QLocalSocket& socket)
{
    socket.connectToServer(InstanceSocketPath());
    // Blocks for up to a second; false covers a missing listener as well as a timeout.
    return socket.waitForConnected(ConnectTimeoutMs);
}

bool PeerIsThisUser(const QLocalSocket* socket)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // The kernel supplies the user id of the connecting process, so the sender cannot state it
    // itself. A failed query counts as another user.
    if (::getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::getuid();
}

}  // namespace

bool IsAnotherInstanceRunning()
{
    QLocalSocket socket;
    if (!ConnectToInstance(socket)) return false;
    // The probe sends nothing; the server then finds an empty message and does not call its
    // callback.
    socket.disconnectFromServer();
    return true;
}

bool ForwardToRunningInstance(const QString& command)
{
    QLocalSocket socket;
    if (!ConnectToInstance(socket)) return false;
    socket.write(command.toUtf8());
    const bool sent = socket.waitForBytesWritten(ConnectTimeoutMs);
    socket.disconnectFromServer();
    // The disconnect may already be complete, and waiting on an unconnected socket is not allowed.
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(ConnectTimeoutMs);
    // True means that bytes went out, not that the request was taken: HandleExecuteCommand may
    // still drop it.
    return sent;
}

InstanceServer::InstanceServer(std::function<void(const QString&)> onCommand, QObject* parent)
    : QObject(parent), onCommand_(std::move(onCommand)), server_(new QLocalServer(this))
{
    // Must be set before listening starts, because it takes effect when the socket is created.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &InstanceServer::Accept);
}

InstanceServer::~InstanceServer() { server_->close(); }

bool InstanceServer::Listen()
{
    const QString path = InstanceSocketPath();
    if (server_->listen(path)) return true;
    // A socket left behind by a program that ended without closing it.
    QLocalServer::removeServer(path);
    return server_->listen(path);
}

void InstanceServer::Accept()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // Connected before the user check, so that a refused socket is deleted too.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsThisUser(socket)) {
            socket->abort();
            continue;
        }
        // The message is complete when the sender closes its end.
        connect(socket, &QLocalSocket::readyRead, this, [socket] {
            // Nothing is read until the sender finishes, so unread bytes pile up in the socket;
            // this bounds them.
            if (socket->bytesAvailable() > MaxMessageBytes) socket->abort();
        });
        connect(socket, &QLocalSocket::readChannelFinished, this, [this, socket] { Read(socket); });
        // A sender that never finishes is cut off.
        QTimer::singleShot(5000, socket, [socket] { socket->abort(); });
        // A quick sender may have finished before the signals were connected, so its message is
        // read here.
        if (socket->state() != QLocalSocket::ConnectedState) Read(socket);
    }
}

void InstanceServer::Read(QLocalSocket* socket)
{
    // Read can be reached from the signal and directly from Accept; the flag lets one message
    // through once.
    if (socket->property("read").toBool() || !socket->isOpen()) return;
    socket->setProperty("read", true);
    // The one extra byte tells a full message from an oversized one: 8192 bytes pass, 8193 are
    // refused.
    const QByteArray message = socket->read(MaxMessageBytes + 1);
    if (message.isEmpty() || message.size() > MaxMessageBytes) return;
    socket->disconnectFromServer();
    onCommand_(QString::fromUtf8(message));
}
