#pragma once
// The lines written to the log so far, without their CR LF.
#include "core/log.h"

#include <QFile>
#include <QStringList>

inline QStringList LogLines()
{
    QFile file(LogFilePath);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}
