#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

class QIODevice;
class QTcpSocket;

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

// Path of prefix + relative. Only the prefix is read as a URL: the relative
// path is a file name, so '#', '?' and '%' in it are characters of the name and
// each of its "/"-separated segments is percent-encoded as UTF-8.
QByteArray requestPath(const QUrl& prefix, const QString& relative);

// One-request-at-a-time HTTP/1.1 client on a plain TCP socket. It follows no
// redirect and treats only transport failures as errors: a 404 is a normal
// response whose status the header signal reports. The body goes to the target
// device as it arrives, through a bounded buffer, so memory stays flat whatever
// its size. A transfer that stays silent for longer than the time-out fails.
// abort() reports the request in flight as finished with an error before it
// returns. An idle connection is kept for the next request to the same host.
class HttpClient : public QObject {
    Q_OBJECT
  public:
    explicit HttpClient(QObject* parent = nullptr);
    ~HttpClient() override;

    void setHost(const QString& host, quint16 port = 80);
    // Longest silence allowed within a transfer, in milliseconds; 0 is none.
    void setTimeout(int ms) { timeoutMs = ms; }
    // Most body bytes a request may deliver; a longer body is cut there and the
    // request fails. Negative: no limit. Holds for the requests that follow.
    void setBodyLimit(qint64 bytes) { bodyLimit = bytes; }
    // Sends a GET of an already encoded path; the body goes to `to`. Returns
    // the request id; a request still in flight is aborted first.
    int get(const QByteArray& encodedPath, QIODevice* to);
    void abort();
    // Aborts the request in flight and drops the kept connection.
    void close();
    bool hasPendingRequest() const { return active; }
    int currentId() const { return currentRequest; }
    QString errorString() const { return lastError; }
    // The last request failed because the server went silent.
    bool timedOut() const { return silent; }
    // Body bytes of the current or last request.
    qint64 bytesReceived() const { return received; }

  signals:
    void responseHeaderReceived(const HttpResponseHeader& header);
    void dataReadProgress(qint64 done, qint64 total);
    void requestFinished(int id, bool error);

  private:
    enum class Phase { Head, Body, ChunkSize, ChunkData, ChunkEnd, Trailer };
    enum class Framing { Length, Chunked, UntilClose };

    void connectSocket();
    void sendRequest();
    void onReadyRead();
    void onClosed();
    void onSocketError();
    void onSilence();
    // Reads what the socket holds; false when the request ended meanwhile.
    bool process();
    bool readHeadLine(QByteArray& line, int limit);
    bool handleHead();
    bool deliver(const char* data, qint64 size);
    void complete();
    void fail(const QString& why);
    void noteActivity();
    void dropSocket();
    bool stillCurrent(int id) const { return active && currentRequest == id; }

    QString host;
    quint16 port = 80;
    QTcpSocket* socket = nullptr;
    QString socketHost;
    quint16 socketPort = 0;
    bool reusable = false; // the kept connection may carry the next request
    bool reused = false;   // the current request went out on a kept connection
    QByteArray path;
    QPointer<QIODevice> target;
    QTimer silence;
    QElapsedTimer activity; // since the last byte in or out
    int timeoutMs = 30000;
    qint64 bodyLimit = -1;
    bool silent = false;

    bool active = false;
    int currentRequest = 0;
    int nextId = 1;
    bool anyResponseByte = false;
    Phase phase = Phase::Head;
    Framing framing = Framing::UntilClose;
    QByteArray head;
    int status = 0;
    bool keepAlive = false;
    qint64 remaining = 0; // of the body (Length) or of the chunk (ChunkData)
    qint64 total = 0;
    qint64 received = 0;
    QByteArray buffer; // bounded read buffer
    QString lastError;
};
