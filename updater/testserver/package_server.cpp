#include "updater/testserver/package_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QUrl>

PackageServer::PackageServer(QString rootFolder, QHostAddress addr, quint16 p, QObject* parent)
    : QObject(parent), root(std::move(rootFolder)), address(std::move(addr)), port(p) {
    connect(&server, &QTcpServer::newConnection, this, &PackageServer::onConnection);
}

bool PackageServer::listen() {
    return server.listen(address, port);
}

void PackageServer::setStatus(const QByteArray& path, int status, const QByteArray& reason,
                              const QByteArray& body) {
    Reply r;
    r.status = status;
    r.reason = reason;
    r.hasBody = true;
    r.body = body;
    replies[path] = r;
}

void PackageServer::holdAfter(const QByteArray& path, int bytes) {
    Reply r = replies.value(path);
    r.holdAfter = bytes;
    replies[path] = r;
}

void PackageServer::dropAfter(const QByteArray& path, int bytes) {
    Reply r = replies.value(path);
    r.dropAfter = bytes;
    replies[path] = r;
}

void PackageServer::releaseHeld() {
    const QList<Held> all = held;
    held.clear();
    for (const Held& h : all) {
        if (h.socket) h.socket->write(h.rest);
    }
}

void PackageServer::onConnection() {
    while (QTcpSocket* socket = server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { pump(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            pending.remove(socket);
            generating.remove(socket);
            socket->deleteLater();
        });
    }
}

void PackageServer::onData(QTcpSocket* socket) {
    QByteArray& buffer = pending[socket];
    buffer += socket->readAll();
    for (;;) {
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0) return;
        const QByteArray head = buffer.left(end);
        buffer.remove(0, end + 4);
        const int eol = head.indexOf("\r\n");
        answer(socket, eol < 0 ? head : head.left(eol));
    }
}

void PackageServer::answer(QTcpSocket* socket, const QByteArray& requestLine) {
    lines << QString::fromLatin1(requestLine);
    emit requestSeen(QString::fromLatin1(requestLine));

    const QList<QByteArray> parts = requestLine.split(' ');
    const QByteArray path = parts.size() >= 2 ? parts[1] : QByteArray("/");
    Reply r = replies.value(path);
    if (!r.hasBody) {
        const QString rel = QUrl::fromPercentEncoding(path);
        QFile file(QDir(root).filePath(rel.mid(1)));
        const bool inside = !rel.split('/').contains(QStringLiteral(".."));
        if (inside && QFileInfo(file).isFile() && file.open(QIODevice::ReadOnly)) {
            r.body = file.readAll();
        } else if (!replies.contains(path)) {
            r.status = 404;
            r.reason = "Not Found";
            r.body = "<html><body>Not Found</body></html>";
        }
    }

    QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + r.reason + "\r\n";
    const qint64 size = r.generated >= 0 ? r.generated : r.body.size();
    if (r.chunked)
        out += "Transfer-Encoding: chunked\r\n";
    else if (r.noLength)
        out += "Connection: close\r\n";
    else
        out += "Content-Length: " +
               QByteArray::number(r.declaredLength >= 0 ? r.declaredLength : size) + "\r\n";
    out += "Content-Type: application/octet-stream\r\n";
    out += r.extraHeaders;
    out += "\r\n";
    if (r.generated >= 0) {
        socket->write(out);
        generating[socket] = qMakePair(qint64(0), r.generated);
        pump(socket);
        return;
    }
    if (r.chunked) {
        const QByteArray first = r.body.left(r.body.size() / 2);
        const QByteArray second = r.body.mid(first.size());
        out += QByteArray::number(first.size(), 16) + "\r\n" + first + "\r\n";
        if (r.brokenChunk) {
            socket->write(out + "not a size\r\n" + second);
            socket->disconnectFromHost();
            return;
        }
        if (!second.isEmpty())
            out += QByteArray::number(second.size(), 16) + "\r\n" + second + "\r\n";
        socket->write(out + "0\r\n\r\n");
        return;
    }
    if (r.noLength || (r.declaredLength >= 0 && r.declaredLength != r.body.size())) {
        socket->write(out + r.body);
        socket->disconnectFromHost();
        return;
    }
    if (r.dropAfter >= 0 && r.dropAfter < r.body.size()) {
        socket->write(out + r.body.left(r.dropAfter));
        socket->disconnectFromHost();
        return;
    }
    if (r.holdAfter >= 0 && r.holdAfter < r.body.size()) {
        out += r.body.left(r.holdAfter);
        held.append(Held{socket, r.body.mid(r.holdAfter)});
        socket->write(out);
        emit transferHeld();
        return;
    }
    socket->write(out + r.body);
}

// Keeps a few blocks of a generated body queued, so that neither side holds
// more than that.
void PackageServer::pump(QTcpSocket* socket) {
    auto it = generating.find(socket);
    if (it == generating.end()) return;
    static const QByteArray block = [] {
        QByteArray b(64 * 1024, Qt::Uninitialized);
        for (int i = 0; i < b.size(); ++i)
            b[i] = generatedByte(i);
        return b;
    }();
    qint64& sent = it->first;
    const qint64 total = it->second;
    while (sent < total && socket->bytesToWrite() < 16 * block.size()) {
        const int skip = int(sent % 26);
        const qint64 n = qMin<qint64>(block.size() - 26, total - sent);
        socket->write(block.constData() + skip, n);
        sent += n;
    }
    if (sent >= total) generating.erase(it);
}
