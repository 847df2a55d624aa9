#pragma once

#include "updater/base_steps.h"
#include "updater/http_client.h"

#include <QUrl>

class Index;

// The update run: downloads, one at a time, the missing and changed files of
// the selected packages, then starts a fresh index run.
class Update : public BaseSteps {
    Q_OBJECT
  public:
    Update(MainWindow* window, Ui_MainWindow* form);
    ~Update() override;

    void start(const QList<IndexEntry>& entries, Index* index);
    // Returns false when the local file could not be created.
    bool downloadFile(const QUrl& url, const QString& localPath);
    void finished();
    bool isRunning() const { return running; }

  public slots:
    void httpRequestFinished(int requestId, bool error);
    void readResponseHeader(const HttpResponseHeader& header);
    void updateDataReadProgress(qint64 bytesRead, qint64 totalBytes);
    void CancelSlot();

  private:
    void fetchFrom(int position);
    void goOn() { fetchFrom(position + 1); }

    Index* index = nullptr;
    HttpClient http;
    int requestId = 0;
    bool cancel = false;
    bool refused = false; // the current file's status was refused
    bool running = false;
    qint64 bytesRead = 0;
    qint64 totalBytes = 0;
    int position = 0;
    QString serverPrefix;
};
