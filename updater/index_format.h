#pragma once

#include <QString>
#include <QStringList>

// Reading helpers for the package index: one line per package ("11") or file
// ("10"), fields separated by '%'.
namespace indexformat {

// Comment ("#..."), header ("0...") and empty lines carry no entry.
bool isSkipped(const QString& line);

// The line's fields; empty fields are dropped, so "%%" separates like "%".
QStringList fields(const QString& line);

// A decimal byte count; anything that does not read as one is 0.
qint64 readSize(const QString& text);

// Fewest fields a package line and a file line need to be read.
constexpr int kPackageFields = 6;
constexpr int kFileFields = 3;

// The cleaned local path of an index path below `folder`, or an empty text
// when the path is empty, absolute, has a drive letter, a backslash or a NUL,
// has a part of only dots and blanks (".", "..", ".. ") or a part that names a
// Windows device ("CON", "nul.txt", "COM1"), or would leave the folder.
QString localPath(const QString& folder, const QString& relative);

// The same below a folder already cleaned by cleanBase, for many paths in a row.
QString cleanBase(const QString& folder);
QString localPathBelow(const QString& base, const QString& relative);

} // namespace indexformat
