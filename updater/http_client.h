#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QIODevice;
class QNetworkReply;

// Status line of an HTTP response, as the engines see it.
class HttpResponseHeader {
  public:
    HttpResponseHeader() = default;
    HttpResponseHeader(int statusCode, QString reasonPhrase)
        : status(statusCode), reason(std::move(reasonPhrase)) {}
    int statusCode() const { return status; }
    QString reasonPhrase() const { return reason; }

  private:
    int status = 0;
    QString reason;
};

// True for the statuses whose body the engines keep: 200 and the redirects
// 301, 302, 303 and 307 (redirects are never followed).
bool isAcceptedStatus(int statusCode);

// Path of a request line: the URL's path in UTF-8, percent-encoded except for
// the unreserved characters and "!$&'()*+,;=:@/"; an empty path is "/". Query
// and fragment are not part of it.
QByteArray encodeRequestPath(const QUrl& url);

// One-request-at-a-time HTTP client over QNetworkAccessManager. It always talks
// plain HTTP to the chosen host on the chosen port, follows no redirect and
// treats only transport failures as errors: a 404 is a normal response whose
// status the header signal reports. abort() reports the request in flight as
// finished with an error before it returns.
class HttpClient : public QObject {
    Q_OBJECT
  public:
    explicit HttpClient(QObject* parent = nullptr);
    ~HttpClient() override;

    void setHost(const QString& host, quint16 port = 80);
    // Sends a GET of an already encoded path; the body goes to `to`. Returns
    // the request id; a request still in flight is aborted first.
    int get(const QByteArray& encodedPath, QIODevice* to);
    void abort();
    void close() { abort(); }
    bool hasPendingRequest() const { return !reply.isNull(); }
    int currentId() const { return currentRequest; }
    QString errorString() const { return lastError; }

  signals:
    void responseHeaderReceived(const HttpResponseHeader& header);
    void dataReadProgress(qint64 done, qint64 total);
    void requestFinished(int id, bool error);

  private slots:
    void onMetaData();
    void onReadyRead();
    void onFinished();

  private:
    bool sendHeader(QNetworkReply* r);
    // False when the body could not be stored and the request ended with an error.
    bool drainInto(QNetworkReply* r);
    void detach();

    QNetworkAccessManager manager;
    QString host;
    quint16 port = 80;
    QPointer<QNetworkReply> reply;
    QPointer<QIODevice> target;
    int currentRequest = 0;
    int nextId = 1;
    bool headerSent = false;
    qint64 received = 0;
    QString lastError;
};
