#include "main_window/single_instance.h"

#include "platform/host.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString SocketName = QStringLiteral("QuorvelLink");
constexpr int ConnectTimeoutMs = 1000;
// How long a second start waits for an instance that has won the lock but
// is not listening yet.
constexpr int StartingInstanceWaitMs = 5000;

// A real folder (not a link) of this user that no one else can enter.
bool IsPrivateFolder(const QByteArray& folder)
{
    struct stat info {};
    if (::lstat(folder.constData(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

bool ConnectToInstance(QLocalSocket& socket, int waitMs)
{
    const QString path = InstanceSocketPath();
    if (path.isEmpty()) return false;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        socket.connectToServer(path);
        if (socket.waitForConnected(ConnectTimeoutMs)) return true;
        if (waited.elapsed() >= waitMs) return false;
        QThread::msleep(20);
    }
}

bool PeerIsThisUser(const QLocalSocket* socket)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::getuid();
}

}  // namespace

QString InstanceFolder(QString* why)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) return runtime;

    const QString folder = QDir::tempPath() + QStringLiteral("/quorvel-%1").arg(::getuid());
    const QByteArray native = QFile::encodeName(folder);
    if (IsPrivateFolder(native)) return folder;
    // Whatever stands there (a link, a file, a folder others can enter) is
    // replaced when it is ours to remove.
    struct stat info {};
    if (::lstat(native.constData(), &info) == 0) {
        if (S_ISDIR(info.st_mode) && info.st_uid == ::getuid())
            QDir(folder).removeRecursively();
        else if (!S_ISDIR(info.st_mode))
            ::unlink(native.constData());
    }
    if (::mkdir(native.constData(), 0700) == 0 && IsPrivateFolder(native)) return folder;
    if (why) {
        const int error = errno;
        *why = QStringLiteral("The folder %1 cannot be made for this user alone (Error: %2, %3).")
                   .arg(folder)
                   .arg(error)
                   .arg(ErrorDescription(error));
    }
    return {};
}

QString InstanceSocketPath()
{
    const QString folder = InstanceFolder();
    return folder.isEmpty() ? QString() : folder + u'/' + SocketName;
}

bool ForwardToRunningInstance(const QString& command)
{
    QLocalSocket socket;
    if (!ConnectToInstance(socket, StartingInstanceWaitMs)) return false;
    socket.write(command.toUtf8());
    const bool sent = socket.waitForBytesWritten(ConnectTimeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(ConnectTimeoutMs);
    return sent;
}

InstanceServer::InstanceServer(std::function<void(const QString&)> onCommand, QObject* parent)
    : QObject(parent), onCommand_(std::move(onCommand)), server_(new QLocalServer(this))
{
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &InstanceServer::Accept);
}

InstanceServer::~InstanceServer()
{
    server_->close();
    ReleaseLock();
}

void InstanceServer::ReleaseLock()
{
    if (lockFile_ >= 0) ::close(lockFile_);
    lockFile_ = -1;
}

InstanceRole InstanceServer::Claim(QString* why)
{
    const QString folder = InstanceFolder(why);
    if (folder.isEmpty()) return InstanceRole::Alone;
    const QString path = folder + u'/' + SocketName;
    auto cannot = [&](const QString& what, int error) {
        if (why) *why = QStringLiteral("%1 (Error: %2, %3).").arg(what).arg(error).arg(ErrorDescription(error));
        return InstanceRole::Alone;
    };

    lockFile_ = ::open(QFile::encodeName(path + QStringLiteral(".lock")).constData(),
                       O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFile_ < 0) return cannot(QStringLiteral("The lock file in %1 cannot be opened").arg(folder), errno);
    if (::flock(lockFile_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ReleaseLock();
        if (error == EWOULDBLOCK) return InstanceRole::Second;
        return cannot(QStringLiteral("The lock file in %1 cannot be locked").arg(folder), error);
    }
    // No instance holds the lock; a socket that still answers belongs to a
    // program that does not take it, and that program runs.
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(ConnectTimeoutMs)) {
        probe.abort();
        ReleaseLock();
        return InstanceRole::Second;
    }
    // A socket that does not answer was left behind by a program that ended.
    QLocalServer::removeServer(path);
    if (!server_->listen(path)) {
        if (why) *why = QStringLiteral("The socket %1 cannot be made (%2).").arg(path, server_->errorString());
        return InstanceRole::Alone;  // the lock stays: this start is still the one that runs
    }
    return InstanceRole::First;
}

void InstanceServer::Accept()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsThisUser(socket)) {
            socket->abort();
            continue;
        }
        // The message is complete when the sender closes its end.
        connect(socket, &QLocalSocket::readyRead, this, [socket] {
            if (socket->bytesAvailable() > MaxMessageBytes) socket->abort();
        });
        connect(socket, &QLocalSocket::readChannelFinished, this, [this, socket] { Read(socket); });
        // A sender that never finishes is cut off.
        QTimer::singleShot(5000, socket, [socket] { socket->abort(); });
        if (socket->state() != QLocalSocket::ConnectedState) Read(socket);
    }
}

void InstanceServer::Read(QLocalSocket* socket)
{
    if (socket->property("read").toBool() || !socket->isOpen()) return;
    socket->setProperty("read", true);
    const QByteArray message = socket->read(MaxMessageBytes + 1);
    if (message.isEmpty() || message.size() > MaxMessageBytes) return;
    socket->disconnectFromServer();
    onCommand_(QString::fromUtf8(message));
}
