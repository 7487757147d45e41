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

// Where the running instance listens: a socket in the user's runtime folder.
QString InstanceSocketPath();

// True when another instance of the program answers on the socket.
bool IsAnotherInstanceRunning();
// Sends `command` to the running instance; false when it could not be handed over.
bool ForwardToRunningInstance(const QString& command);

// The running instance's end of the socket. Only connections from the same
// user are read; each brings one bounded message and is then closed.
class InstanceServer : public QObject {
    Q_OBJECT

public:
    explicit InstanceServer(std::function<void(const QString&)> onCommand, QObject* parent = nullptr);
    ~InstanceServer() override;
    bool Listen();

    static constexpr qint64 MaxMessageBytes = 8192;

private:
    void Accept();
    void Read(QLocalSocket* socket);

    std::function<void(const QString&)> onCommand_;
    QLocalServer* server_;
};
