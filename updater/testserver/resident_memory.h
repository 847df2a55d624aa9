#pragma once
// Resident memory of this process in KiB (Linux), -1 where it cannot be read;
// for the tests and the benchmark that watch a download's memory.
#include <QByteArray>
#include <QFile>
#include <QtGlobal>

// A "Vm...:" line of /proc/self/status in KiB, -1 where it cannot be read.
inline qint64 memoryStatusKiB(const QByteArray& field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

inline qint64 residentKiB() {
    return memoryStatusKiB("VmRSS:");
}

// The highest resident memory since the start or the last reset of the peak.
inline qint64 peakResidentKiB() {
    return memoryStatusKiB("VmHWM:");
}
