#include "updater/index_format.h"

#include <QDir>

namespace indexformat {

bool isSkipped(const QString& line) {
    return line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char('0'));
}

QStringList fields(const QString& line) {
    return line.split(QLatin1Char('%'), Qt::SkipEmptyParts);
}

qint64 readSize(const QString& text) {
    bool ok = false;
    const qint64 v = text.toLongLong(&ok, 10);
    // A negative count is no byte count: it would shrink the listed total.
    return ok && v >= 0 ? v : 0;
}

QString cleanBase(const QString& folder) {
    // A root folder ("/", "D:/") already ends in its separator.
    QString base = QDir::cleanPath(folder);
    if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    return base;
}

QString localPathBelow(const QString& base, const QString& relative) {
    if (relative.isEmpty() || relative.startsWith(QLatin1Char('/')) ||
        relative.contains(QLatin1Char('\\')))
        return QString();
    if (relative.size() >= 2 && relative.at(1) == QLatin1Char(':')) return QString();
    for (const QStringRef& part : relative.splitRef(QLatin1Char('/'))) {
        if (part == QLatin1String(".") || part == QLatin1String("..")) return QString();
    }
    // With "." and ".." refused, cleaning can only fold repeated or trailing
    // slashes; most paths have none and skip it.
    const bool fold = relative.contains(QLatin1String("//")) || relative.endsWith(QLatin1Char('/'));
    const QString path = fold ? QDir::cleanPath(base + relative) : base + relative;
    if (!path.startsWith(base) || path.size() <= base.size()) return QString();
    return path;
}

QString localPath(const QString& folder, const QString& relative) {
    return localPathBelow(cleanBase(folder), relative);
}

} // namespace indexformat
