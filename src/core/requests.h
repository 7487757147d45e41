#pragma once
// One running instance: a second start hands its file to the running one
// over a local socket, and the running instance keeps one pending request
// that its request timer serves.
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

class QLocalServer;
class QLocalSocket;

// 0 none, 1 load RequestedBoardFile, 2 download RequestedFirmwareFile.
extern std::uint8_t PendingRequest;
extern std::uint8_t FirmwareRequested;
extern QString RequestedBoardFile;
extern QString RequestedFirmwareFile;

// A request from a second start: "1" or "2" followed by the full path. A
// request that arrives while another is pending is dropped; anything else is
// ignored.
void HandleExecuteCommand(const QString& command);

// The command a second start sends for its request, empty when it has none.
QString ForwardingCommand(const QString& boardFile, const QString& firmwareFile);

// No request pending: the state before start-up.
void ResetRequests();

// The folder that holds the instance socket and its lock file: the user's
// runtime folder, else a folder of our own in the temporary folder, used only
// when it is a real folder of this user that no one else can enter (made
// afresh when it is not). Empty, with the reason in `why`, when there is none.
QString InstanceFolder(QString* why = nullptr);
// Where the running instance listens.
QString InstanceSocketPath();

// Sends `command` to the running instance, waiting a moment for one that is
// still starting; false when it could not be handed over.
bool ForwardToRunningInstance(const QString& command);

enum class InstanceRole {
    First,    // this start runs, and listens for second starts
    Second,   // another instance runs: hand the request to it and end
    Alone,    // this start runs but cannot listen; Claim's `why` says why
};

// The running instance's end of the socket. Only connections from the same
// user are read; each brings one bounded message and is then closed.
class InstanceServer : public QObject {
    Q_OBJECT

public:
    explicit InstanceServer(std::function<void(const QString&)> onCommand, QObject* parent = nullptr);
    ~InstanceServer() override;

    // Decides whether this start is the running instance. The running
    // instance holds a lock file for its whole life, so of several starts at
    // once exactly one wins it; only the winner removes a socket left behind
    // by a program that ended and listens.
    InstanceRole Claim(QString* why = nullptr);

    static constexpr qint64 MaxMessageBytes = 8192;

private:
    void Accept();
    void Read(QLocalSocket* socket);
    void ReleaseLock();

    std::function<void(const QString&)> onCommand_;
    QLocalServer* server_;
    int lockFile_ = -1;
};
