#pragma once

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

class MainWindow;
class Ui_MainWindow;

// One file line of the index that a package check looked at.
struct IndexEntry {
    int package = 0;
    QStringList fields; // [0] "10", [1] relative path, [2] size, ...
    int result = -1;    // 0 as listed, 1 another size, -1 missing or not a file
};

// What the index and update engines share: the main window they write into,
// the install folder and the list of checked files.
class BaseSteps : public QWidget {
    Q_OBJECT
  public:
    BaseSteps(MainWindow* window, Ui_MainWindow* form);

    void addLog(const QString& text);
    void setProgress(int min, int max, int value, int step);
    void stepProgress();
    void setProgressValue(int value);
    // Shows a transfer's progress; byte counts past the bar's int range are scaled.
    void showTransfer(qint64 done, qint64 total);

    const QList<IndexEntry>& entries() const { return checked; }

  protected:
    // Deletes an old copy at path and opens a new, empty one for writing.
    bool createFile(const QString& path);
    // Closes the file being written and forgets it; remove also deletes it.
    void releaseFile(bool remove);

    MainWindow* mainWindow;
    Ui_MainWindow* ui;
    const QString separator = QStringLiteral("/");
    QString installFolder;
    QList<IndexEntry> checked;
    int progressStep = 0;
    int progressValue = 0;
    std::unique_ptr<QFile> file; // the download being written, if any
};
