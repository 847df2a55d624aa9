#pragma once

#include <QFile>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

// One file line of the index that a package check looked at.
struct IndexEntry {
    int package = 0;
    QStringList fields; // [0] "10", [1] relative path, [2] size, ...
    int result = -1;    // 0 as listed, 1 another size, -1 missing or not a file
};

// What the index and update engines share: the install folder, the list of
// checked files, and log lines and progress reported by signals, so that an
// engine runs without a window.
class BaseSteps : public QObject {
    Q_OBJECT
  public:
    explicit BaseSteps(QObject* parent = nullptr);

    void addLog(const QString& text);
    void setProgress(int min, int max, int value, int step);
    void stepProgress();
    void setProgressValue(int value);
    // Shows a transfer's progress; byte counts past the bar's int range are scaled.
    void showTransfer(qint64 done, qint64 total);

    const QList<IndexEntry>& entries() const { return checked; }

  signals:
    void logLine(const QString& text);
    void progressChanged(int minimum, int maximum, int value);

  protected:
    // Deletes an old copy at path and opens a new, empty one for writing.
    bool createFile(const QString& path);
    // Closes the file being written and forgets it; remove also deletes it.
    void releaseFile(bool remove);
    // Writes out what the file still buffers; the error text when that fails
    // (a full disk), else an empty text.
    QString flushFile();

    const QString separator = QStringLiteral("/");
    QString installFolder;
    QList<IndexEntry> checked;
    int progressStep = 0;
    int progressValue = 0;
    int progressMin = 0;
    int progressMax = 1;
    std::unique_ptr<QFile> file; // the download being written, if any
};
