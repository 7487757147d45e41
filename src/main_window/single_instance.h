#pragma once
// One running instance: a second start hands its file to the running one
// over a local socket (the request's form and the pending request are in
// core/pending_request.h).
#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;
class QLocalSocket;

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
    First,   // this start runs, and listens for second starts
    Second,  // another instance runs: hand the request to it and end
    Alone,   // this start runs but cannot listen; Claim's `why` says why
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
