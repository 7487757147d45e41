#pragma once
// Reading back a file the program wrote, byte for byte. Qt only, so the
// benchmarks that share the test fixtures can include it too.
#include <QByteArray>
#include <QFile>
#include <QString>

// The whole file `path`; empty when it cannot be read.
inline QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
