// A program that decides whether it runs as the application does, for the
// test of several starts at once. Usage: instance_probe <received-file> <path>
// <go-file>. Each start first adds a line to <go-file>.ready and waits until
// <go-file> exists, so that all of them decide at the same moment. The start that runs writes every request forwarded
// to it to <received-file>, one a line, and runs until it is ended (at most 30 s); every other start forwards "1"
// followed by <path> and ends with status 3 (4 when the request could not be handed over).
#include "main_window/single_instance.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QTimer>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) return 2;
    const QString received = QString::fromLocal8Bit(argv[1]);
    const QString go = QString::fromLocal8Bit(argv[3]);
    QFile ready(go + QStringLiteral(".ready"));
    if (!ready.open(QIODevice::Append) || ready.write("ready\n") != 6) return 2;
    ready.close();
    for (int waited = 0; !QFile::exists(go); ++waited) {
        if (waited > 20000) return 2;
        QThread::usleep(500);
    }

    InstanceServer server([&](const QString& command) {
        QFile file(received);
        if (file.open(QIODevice::Append)) file.write(command.toUtf8() + '\n');
    });
    switch (server.Claim()) {
    case InstanceRole::Second: return ForwardToRunningInstance(u'1' + QString::fromLocal8Bit(argv[2])) ? 3 : 4;
    case InstanceRole::Alone: return 5;
    case InstanceRole::First: break;
    }
    QTimer::singleShot(30000, &app, &QCoreApplication::quit);
    return QCoreApplication::exec();
}
