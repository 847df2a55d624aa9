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

namespace {

// Windows drops trailing dots and blanks from a name, so such a part could
// become "." or "..".
bool onlyDotsAndBlanks(const QStringRef& part) {
    for (const QChar c : part)
        if (c != QLatin1Char('.') && c != QLatin1Char(' ')) return false;
    return true;
}

// On Windows "CON", "nul.txt", "COM1.obj" and the like open a device wherever
// they stand, never a file in the folder.
bool isDeviceName(const QStringRef& part) {
    QStringRef stem = part.left(part.indexOf(QLatin1Char('.')));
    while (stem.endsWith(QLatin1Char(' ')))
        stem.chop(1);
    const QString name = stem.toString().toUpper();
    if (name == QLatin1String("CON") || name == QLatin1String("PRN") ||
        name == QLatin1String("AUX") || name == QLatin1String("NUL"))
        return true;
    return name.size() == 4 &&
           (name.startsWith(QLatin1String("COM")) || name.startsWith(QLatin1String("LPT"))) &&
           name.at(3) >= QLatin1Char('1') && name.at(3) <= QLatin1Char('9');
}

} // namespace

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
    if (relative.contains(QChar(0))) return QString();
    for (const QStringRef& part : relative.splitRef(QLatin1Char('/'))) {
        if (part.isEmpty()) continue;
        if (onlyDotsAndBlanks(part) || isDeviceName(part)) return QString();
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
