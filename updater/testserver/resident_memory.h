#pragma once
// Resident memory of this process in KiB (Linux), -1 where it cannot be read;
// for the tests and the benchmark that watch a download's memory.
#include <QByteArray>
#include <QFile>
#include <QtGlobal>

inline qint64 residentKiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}
