#pragma once

#include "updater/base_steps.h"
#include "updater/http_client.h"

#include <QMetaType>
#include <QUrl>

// One package line of the index as the table shows it.
struct PackageRow {
    int number = 0;
    QString name;
    QString version; // "field [4] (field [5])"
    QString size;    // MB, "%10.2f"
    int check = -1;  // 0 installed, 1 needs an update, -1 not installed
};
Q_DECLARE_METATYPE(PackageRow)

// The index run: fetches the server's package index, checks every listed file
// in the install folder by size and reports each package by a signal.
class Index : public BaseSteps {
    Q_OBJECT
  public:
    explicit Index(QObject* parent = nullptr);
    ~Index() override;

    void start();
    // Fetches `name` below the server prefix into localPath.
    void downloadFile(const QUrl& server, const QString& name, const QString& localPath);
    void parseIndex();
    int checkPackage(qint64 position, int packageNumber);
    int checkFile(const QStringList& fields, int packageNumber);
    void finish(bool ok);

    qint64 sumOfSizes() const { return sizeSum; }
    qint64 installedBytes() const { return installed; }
    qint64 bytesToDownload() const { return toDownload; }

  signals:
    // The package list is read anew: rows shown so far are void.
    void tableCleared();
    void packageRead(const PackageRow& row);
    // After the run's closing log lines.
    void runEnded(bool ok);

  public slots:
    void httpRequestFinished(int requestId, bool error);
    void readResponseHeader(const HttpResponseHeader& header);
    void updateDataReadProgress(qint64 bytesRead, qint64 totalBytes);

  private:
    QString indexCopy() const;
    // checkFile with the local path already made.
    int checkLocalFile(const QStringList& fields, int packageNumber, const QString& path);

    HttpClient http;
    int requestId = 0;
    bool aborting = false;
    qint64 bytesRead = 0;
    qint64 totalBytes = 0;
    qint64 sizeSum = 0;
    qint64 toDownload = 0;
    qint64 installed = 0;
    QString base; // the install folder, cleaned, for the package checks
};
