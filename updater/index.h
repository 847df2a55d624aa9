#pragma once

#include "updater/base_steps.h"
#include "updater/http_client.h"

#include <QUrl>

class info;

// The index run: fetches the server's package index, checks every listed file
// in the install folder by size and fills the package table.
class Index : public BaseSteps {
    Q_OBJECT
  public:
    Index(MainWindow* window, Ui_MainWindow* form, info* infoWindow);
    ~Index() override;

    void start();
    void downloadFile(const QUrl& url, const QString& localPath);
    void parseIndex();
    int checkPackage(qint64 position, int packageNumber);
    int checkFile(const QStringList& fields, int packageNumber);
    void finish(bool ok);

    qint64 sumOfSizes() const { return sizeSum; }
    qint64 installedBytes() const { return installed; }
    qint64 bytesToDownload() const { return toDownload; }

  public slots:
    void httpRequestFinished(int requestId, bool error);
    void readResponseHeader(const HttpResponseHeader& header);
    void updateDataReadProgress(qint64 bytesRead, qint64 totalBytes);

  private:
    info* infoWindow;
    HttpClient http;
    int requestId = 0;
    bool aborting = false;
    qint64 bytesRead = 0;
    qint64 totalBytes = 0;
    qint64 sizeSum = 0;
    qint64 toDownload = 0;
    qint64 installed = 0;
};
