#pragma once

#include "updater/base_steps.h"
#include "updater/http_client.h"

#include <QSet>
#include <QStringList>
#include <QUrl>

// The update run: downloads, one at a time, the missing and changed files of
// the chosen packages. Its end is reported by runEnded; the window then starts
// a fresh index run.
class Update : public BaseSteps {
    Q_OBJECT
  public:
    explicit Update(QObject* parent = nullptr);
    ~Update() override;

    // `packages`: numbers of the packages to bring up to date.
    void start(const QList<IndexEntry>& entries, const QSet<int>& packages);
    // Returns false when the local file could not be created.
    bool downloadFile(const QUrl& server, const QString& relative, const QString& localPath);
    void finished();
    bool isRunning() const { return running; }

  signals:
    void runEnded();

  public slots:
    void httpRequestFinished(int requestId, bool error);
    void readResponseHeader(const HttpResponseHeader& header);
    void updateDataReadProgress(qint64 bytesRead, qint64 totalBytes);
    // Ends the run at once, the transfer in flight included.
    void CancelSlot();

  private:
    void fetchFrom(int position);
    void goOn() { fetchFrom(position + 1); }
    // Creates the folders of path that do not exist yet and remembers them.
    void makeFolders(const QString& path);
    void removeEmptyCreatedFolders();

    HttpClient http;
    int requestId = 0;
    bool cancel = false;
    bool refused = false; // the current file's status was refused
    bool running = false;
    qint64 bytesRead = 0;
    qint64 totalBytes = 0;
    int position = 0;
    QUrl server;
    QStringList createdFolders;
};
