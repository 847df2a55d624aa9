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
// tests and demo. Paths can be given another status, another body, or a body
// that stops after some bytes until releaseHeld() is called.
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
    };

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

    QString root;
    QHostAddress address;
    quint16 port;
    QTcpServer server;
    QHash<QByteArray, Reply> replies;
    QHash<QTcpSocket*, QByteArray> pending;
    QList<Held> held;
    QStringList lines;
};
