#pragma once

// Shared pieces of the updater's tests: an isolated settings store, a
// temporary install folder and package tree, and log helpers.

#include "updater/mainwindow.h"
#include "updater/mainwindow_form.h"
#include "updater/store.h"
#include "updater/testserver/package_server.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace fixture {

// Bound of every wait for a run or a fetch to end. Only a failing test waits
// that long, so it is far above what a loaded machine needs.
constexpr int kWaitMs = 60000;

// Points the native settings store at a folder of its own and empties it.
inline void isolateStore(const QString& folder) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    openStore()->clear();
}

// Serves tmp's "www" folder on port 80 of host for the test program and points
// the store at it: `csl` the install folder, server 1 the package server. The
// same test program running in another checkout may still hold the address,
// so binding is retried for a while.
inline void serveTree(PackageServer*& server, const QTemporaryDir& tmp, const QHostAddress& host,
                      const QString& csl, QObject* owner) {
    server = new PackageServer(tmp.filePath("www"), host, 80, owner);
    QTRY_VERIFY2_WITH_TIMEOUT(server->isListening() || server->listen(),
                              qPrintable(server->errorString()), 60000);
    openStore()->setValue("FolderName", csl);
    openStore()->setValue("DefaultServer", "http://" + host.toString() + "/package/");
}

// While it lives no file grows past `bytes`: a disk that is full.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved);
        handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { lift(); }
    void lift() {
        if (lifted) return;
        lifted = true;
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved{};
    void (*handler)(int) = nullptr;
    bool lifted = false;
};

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(bytes);
}

inline QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QStringList logLines(Ui_MainWindow* ui) {
    QStringList out;
    for (int i = 0; i < ui->listWidget->count(); ++i)
        out << ui->listWidget->item(i)->text();
    return out;
}

inline int countLog(Ui_MainWindow* ui, const QString& text) {
    return logLines(ui).count(text);
}

inline int countLogStarting(Ui_MainWindow* ui, const QString& prefix) {
    int n = 0;
    for (const QString& line : logLines(ui))
        n += line.startsWith(prefix) ? 1 : 0;
    return n;
}

// Row of the package table whose title is `title`, or -1.
inline int rowOf(Ui_MainWindow* ui, const QString& title) {
    for (int r = 0; r < ui->tableWidget->rowCount(); ++r) {
        QTableWidgetItem* it = ui->tableWidget->item(r, 1);
        if (it && it->text() == title) return r;
    }
    return -1;
}

inline QString cellText(Ui_MainWindow* ui, int row, int column) {
    QTableWidgetItem* it = ui->tableWidget->item(row, column);
    return it ? it->text() : QString();
}

const QString kEndOfIndex = QStringLiteral("Индексация завершена!");
const QString kIndexFailed = QStringLiteral("Невозможно выполнить индексацию!");
const QString kUpdateDone = QStringLiteral("Обновление завершено!");

// Lines that end an index run, successful or not.
inline int indexEnds(Ui_MainWindow* ui) {
    return countLog(ui, kEndOfIndex) + countLog(ui, kIndexFailed);
}

// Presses Index and waits for the run to end.
inline void runIndex(MainWindow& w) {
    Ui_MainWindow* ui = w.form();
    const int before = indexEnds(ui);
    ui->PrevButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(indexEnds(ui) > before, kWaitMs);
}

} // namespace fixture
