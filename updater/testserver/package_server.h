#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

// A small HTTP/1.1 responder that serves a folder tree, for the updater's
// tests, benchmark and demo. Paths can be given another status, another body,
// a body that stops after some bytes until releaseHeld() is called, another
// framing (chunked, broken chunked, no length, a wrong length) or a large body
// generated while the client reads it.
class PackageServer : public QObject {
    Q_OBJECT
  public:
    struct Reply {
        int status = 200;
        QByteArray reason = "OK";
        bool hasBody = false; // false: the file's content (or a 404 page)
        QByteArray body;
        int holdAfter = -1; // bytes sent before the transfer stalls
        int dropAfter = -1; // bytes sent before the connection is closed
        QByteArray extraHeaders;
        bool chunked = false;       // body sent as two chunks
        bool brokenChunk = false;   // with chunked: a bad size line after the first chunk
        bool noLength = false;      // no Content-Length; the connection closes after the body
        qint64 declaredLength = -1; // Content-Length sent in place of the body's size
        qint64 generated = -1;      // a body of this many pattern bytes, made as it is sent
    };

    // The byte at `offset` of a generated body.
    static char generatedByte(qint64 offset) { return char('a' + offset % 26); }

    PackageServer(QString rootFolder, QHostAddress address, quint16 port = 80,
                  QObject* parent = nullptr);
    bool listen();
    bool isListening() const { return server.isListening(); }
    QString errorString() const { return server.errorString(); }

    // `path` is the raw path of the request line, as the client encodes it.
    void setReply(const QByteArray& path, const Reply& reply) { replies[path] = reply; }
    void setStatus(const QByteArray& path, int status, const QByteArray& reason,
                   const QByteArray& body = QByteArray());
    void holdAfter(const QByteArray& path, int bytes);
    void dropAfter(const QByteArray& path, int bytes);
    void clearReplies() { replies.clear(); }

    QStringList requestLines() const { return lines; }
    void clearRequestLines() { lines.clear(); }
    int heldCount() const { return held.size(); }
    void releaseHeld();

  signals:
    void requestSeen(const QString& requestLine);
    void transferHeld();

  private:
    struct Held {
        QPointer<QTcpSocket> socket;
        QByteArray rest;
    };
    void onConnection();
    void onData(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const QByteArray& requestLine);
    void pump(QTcpSocket* socket);

    QString root;
    QHostAddress address;
    quint16 port;
    QTcpServer server;
    QHash<QByteArray, Reply> replies;
    QHash<QTcpSocket*, QByteArray> pending;
    QList<Held> held;
    QHash<QTcpSocket*, QPair<qint64, qint64>> generating; // sent, total
    QStringList lines;
};
