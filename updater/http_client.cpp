/*
 * Implements a small HTTP/1.1 GET client over one QTcpSocket, keeping the connection between
 * requests. get resets the per-request state and either reuses a connected socket for the same
 * host and port or opens a new one; sendRequest writes the request once connected. Incoming bytes
 * go through onReadyRead into process, a state machine over Phase in which handleHead parses the
 * status and headers and picks the framing, and deliver writes body bytes to the target device. A
 * request ends in complete or fail, each emitting requestFinished with its id; because slots may
 * start another request, the code re-checks stillCurrent(id) after every emit. A single-shot timer
 * checked against an elapsed timer fails a request after timeoutMs without traffic.
 */
#include "updater/http_client.h"

#include <QIODevice>
#include <QTcpSocket>

namespace {

constexpr int kBufferSize = 64 * 1024; // what one read takes from the socket
constexpr int kMaxLine = 8 * 1024;     // a status, header or chunk-size line
constexpr int kMaxHead = 64 * 1024;    // all header (or trailer) lines together
// Characters toPercentEncoding leaves as they are, besides the unreserved ones, so slashes stay
// literal: "/package/Boeing 737/x" becomes "/package/Boeing%20737/x".
const char* const kKept = "!$&'()*+,;=:@/";

} // namespace

// Any other status, such as 304, 308 or 404, returns false.
bool isAcceptedStatus(int statusCode) {
    switch (statusCode) {
    case 200:
    case 301:
    case 302:
    case 303:
    case 307:
        return true;
    default:
        return false;
    }
}

QByteArray encodeRequestPath(const QUrl& url) {
    const QByteArray path = url.path(QUrl::FullyDecoded).toUtf8().toPercentEncoding(kKept);
    return path.isEmpty() ? QByteArray("/") : path;
}

// The relative part is appended with no separator added: prefix path "/package/" and
// "Airbus_A320/a320.obj" give "/package/Airbus_A320/a320.obj".
QByteArray requestPath(const QUrl& prefix, const QString& relative) {
    QByteArray path = prefix.path(QUrl::FullyDecoded).toUtf8().toPercentEncoding(kKept);
    if (path.isEmpty()) path = "/";
    return path + relative.toUtf8().toPercentEncoding(kKept);
}

HttpClient::HttpClient(QObject* parent) : QObject(parent) {
    // Sized once; process reads at most this many bytes per step.
    buffer.resize(kBufferSize);
    // Single-shot: onSilence re-arms it for the remaining time instead of restarting it on every
    // byte.
    silence.setSingleShot(true);
    connect(&silence, &QTimer::timeout, this, &HttpClient::onSilence);
}

HttpClient::~HttpClient() {
    // Going away reports nothing.
    active = false;
    dropSocket();
}

void HttpClient::setHost(const QString& h, quint16 p) {
    host = h;
    port = p;
}

int HttpClient::get(const QByteArray& encodedPath, QIODevice* to) {
    // The running request fails first and emits requestFinished for its own id, before any new
    // state is set.
    if (active) abort();
    lastError.clear();
    silent = false;
    received = 0;
    total = 0;
    anyResponseByte = false;
    head.clear();
    phase = Phase::Head;
    status = 0;
    target = to;
    path = encodedPath;
    // Ids rise by one per call, so the caller can match each requestFinished to its get.
    currentRequest = nextId++;
    active = true;
    if (timeoutMs > 0) {
        activity.start();
        silence.start(timeoutMs);
    }
    // A kept socket is used only for the same host and port while still connected; reusable is
    // cleared at once and set again only by complete.
    if (socket && reusable && socketHost == host && socketPort == port &&
        socket->state() == QAbstractSocket::ConnectedState) {
        reused = true;
        reusable = false;
        sendRequest();
    } else {
        reused = false;
        dropSocket();
        connectSocket();
    }
    return currentRequest;
}

void HttpClient::abort() {
    if (!active) return;
    fail(QStringLiteral("Request aborted"));
}

void HttpClient::close() {
    abort();
    dropSocket();
}

void HttpClient::connectSocket() {
    socket = new QTcpSocket(this);
    // Bounds what waits in memory: the socket stops reading from the network
    // until the body has been passed on.
    socket->setReadBufferSize(kBufferSize);
    socketHost = host;
    socketPort = port;
    // The request goes out only after the connection is up.
    connect(socket, &QTcpSocket::connected, this, [this] {
        noteActivity();
        sendRequest();
    });
    connect(socket, &QIODevice::bytesWritten, this, [this] { noteActivity(); });
    connect(socket, &QIODevice::readyRead, this, &HttpClient::onReadyRead);
    connect(socket, &QAbstractSocket::disconnected, this, &HttpClient::onClosed);
    // Queued: a connection that fails at once must not finish the request
    // before get() has returned its id.
    connect(socket, &QAbstractSocket::errorOccurred, this, &HttpClient::onSocketError,
            Qt::QueuedConnection);
    socket->connectToHost(host, port);
}

void HttpClient::sendRequest() {
    if (!active || !socket) return;
    // An IPv6 literal is bracketed, so "::1" gives "[::1]"; the port is not sent in the header.
    const QByteArray hostHeader =
        host.contains(QLatin1Char(':')) ? '[' + host.toUtf8() + ']' : host.toUtf8();
    QByteArray request = "GET " + path + " HTTP/1.1\r\n";
    request += "Host: " + hostHeader + "\r\n";
    request += "User-Agent: Sorbe-Updater\r\n";
    // Only an uncoded body is asked for; handleHead rejects any other content coding.
    request += "Accept-Encoding: identity\r\n";
    request += "Connection: keep-alive\r\n\r\n";
    socket->write(request);
}

void HttpClient::noteActivity() {
    if (active) activity.start();
}

void HttpClient::onSilence() {
    if (!active || timeoutMs <= 0) return;
    const qint64 quiet = activity.elapsed();
    // Re-arms for what is left: with timeoutMs 10000 and the last activity 4000 ms ago, the timer
    // waits 6000 ms more.
    if (quiet < timeoutMs) {
        silence.start(int(timeoutMs - quiet));
        return;
    }
    // Marks this failure as a timeout, separate from other errors.
    silent = true;
    fail(QStringLiteral("No data from the server for %1 ms").arg(timeoutMs));
}

void HttpClient::onReadyRead() {
    if (!socket) return;
    if (!active) {
        // Bytes on an idle connection belong to no request.
        dropSocket();
        return;
    }
    noteActivity();
    anyResponseByte = true;
    process();
}

void HttpClient::onSocketError() {
    auto* s = qobject_cast<QTcpSocket*>(sender());
    if (!s || s != socket) return;
    // A remote close goes the same way as a disconnect, because a body framed by the close ends
    // there.
    if (s->error() == QAbstractSocket::RemoteHostClosedError) {
        onClosed();
        return;
    }
    // An error on an idle kept connection only drops it; there is no request to fail.
    if (!active) {
        dropSocket();
        return;
    }
    fail(s->errorString());
}

void HttpClient::onClosed() {
    if (!socket) return;
    if (!active) {
        dropSocket();
        return;
    }
    const int id = currentRequest;
    // Buffered bytes count as an answer, so the resend below is not taken.
    if (socket->bytesAvailable() > 0) anyResponseByte = true;
    // Whatever is still buffered is processed first; if that ended the request, or another request
    // took over, nothing more is done.
    if (!process() || !stillCurrent(id)) return;
    if (phase == Phase::Body && framing == Framing::UntilClose) {
        complete();
        return;
    }
    if (reused && !anyResponseByte) {
        // The server closed the kept connection before it saw this request.
        reused = false;
        dropSocket();
        // The same request is sent once more on a new connection; reused is now false, so a second
        // early close fails.
        connectSocket();
        return;
    }
    fail(phase == Phase::Head ? QStringLiteral("The server closed the connection without an answer")
                              : QStringLiteral("The server closed the connection before the end "
                                               "of the body"));
}

// With no complete line buffered, this fails only when more than limit bytes wait, and otherwise
// returns false to wait for more; a complete line comes back without its LF and optional CR.
bool HttpClient::readHeadLine(QByteArray& line, int limit) {
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > limit) fail(QStringLiteral("Over-long line in the answer"));
        return false;
    }
    line = socket->readLine(limit + 2);
    // A line cut short before its LF ran past the limit.
    if (!line.endsWith('\n')) {
        fail(QStringLiteral("Over-long line in the answer"));
        return false;
    }
    line.chop(1);
    if (line.endsWith('\r')) line.chop(1);
    return true;
}

// Returns true while the request waits for more data.
bool HttpClient::process() {
    // Slots reached through deliver, complete or fail may start a new request, so the loop stops
    // once this id is no longer current.
    const int id = currentRequest;
    while (stillCurrent(id) && socket) {
        QByteArray line;
        switch (phase) {
        case Phase::Head:
            // False from readHeadLine is either a wait (still current, so true) or a failure
            // (false).
            if (!readHeadLine(line, kMaxLine)) return stillCurrent(id);
            if (line.isEmpty()) {
                // Blank lines before a status line are tolerated.
                if (head.isEmpty()) continue;
                if (!handleHead()) return false;
                continue;
            }
            // Lines are kept with LF separators for handleHead, bounded by kMaxHead in total.
            head += line + '\n';
            if (head.size() > kMaxHead) {
                fail(QStringLiteral("Over-long header in the answer"));
                return false;
            }
            continue;
        case Phase::ChunkSize: {
            if (!readHeadLine(line, kMaxLine)) return stillCurrent(id);
            // Chunk extensions after ';' are ignored; at most 15 hex digits keep the size in
            // qint64, as in "1a3f;x=y" giving 6719.
            const int semi = line.indexOf(';');
            const QByteArray digits = (semi < 0 ? line : line.left(semi)).trimmed();
            bool ok = !digits.isEmpty() && digits.size() <= 15;
            const qint64 size = ok ? digits.toLongLong(&ok, 16) : 0;
            if (!ok || size < 0) {
                fail(QStringLiteral("Broken chunked body"));
                return false;
            }
            remaining = size;
            // A zero-size chunk starts the trailer, which reuses head for its lines.
            phase = size == 0 ? Phase::Trailer : Phase::ChunkData;
            if (phase == Phase::Trailer) head.clear();
            continue;
        }
        // Each chunk's data must be followed by an empty line.
        case Phase::ChunkEnd:
            if (!readHeadLine(line, kMaxLine)) return stillCurrent(id);
            if (!line.isEmpty()) {
                fail(QStringLiteral("Broken chunked body"));
                return false;
            }
            phase = Phase::ChunkSize;
            continue;
        case Phase::Trailer:
            if (!readHeadLine(line, kMaxLine)) return stillCurrent(id);
            if (line.isEmpty()) {
                complete();
                return false;
            }
            head += line + '\n';
            if (head.size() > kMaxHead) {
                fail(QStringLiteral("Over-long trailer in the answer"));
                return false;
            }
            continue;
        case Phase::Body:
        case Phase::ChunkData: {
            // Counted reads stop at the remaining byte count; a body framed by the close takes
            // whatever is buffered.
            const bool counted = phase == Phase::ChunkData || framing == Framing::Length;
            qint64 want = qMin<qint64>(socket->bytesAvailable(), buffer.size());
            if (counted) want = qMin(want, remaining);
            // Nothing buffered: keep waiting for the next readyRead.
            if (want <= 0) return true;
            const qint64 n = socket->read(buffer.data(), want);
            if (n <= 0) return true;
            if (!deliver(buffer.constData(), n)) return false;
            // A body framed by the close keeps reading until the buffer is empty; onClosed
            // completes it.
            if (!counted) continue;
            remaining -= n;
            if (remaining > 0) continue;
            if (phase == Phase::ChunkData) {
                phase = Phase::ChunkEnd;
                continue;
            }
            complete();
            return false;
        }
        }
    }
    return false;
}

bool HttpClient::handleHead() {
    const int id = currentRequest;
    const QList<QByteArray> lines = head.split('\n');
    head.clear();
    const QByteArray& first = lines.first();
    const QList<QByteArray> parts = first.split(' ');
    // "HTTP/1.1 200 OK" splits into version, "200" and reason; the code must be three characters.
    bool ok = parts.size() >= 2 && parts[0].startsWith("HTTP/1.") && parts[1].size() == 3;
    const int code = ok ? parts[1].toInt(&ok) : 0;
    if (!ok || code < 100) {
        fail(QStringLiteral("Not an HTTP answer"));
        return false;
    }
    const QString reason =
        QString::fromLatin1(first.mid(parts[0].size() + 1 + parts[1].size()).trimmed());
    // HTTP/1.0 defaults to closing, and a Connection header below can change that either way.
    keepAlive = parts[0] != "HTTP/1.0";
    qint64 length = -1;
    bool chunked = false;
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon <= 0) continue;
        const QByteArray name = lines[i].left(colon).trimmed().toLower();
        const QByteArray value = lines[i].mid(colon + 1).trimmed().toLower();
        if (name == "content-length") {
            // Only plain digits, up to 18 of them, and repeated headers must agree; "12, 12" fails
            // because the comma is not a digit.
            bool digits = !value.isEmpty() && value.size() <= 18;
            for (char c : value)
                digits = digits && c >= '0' && c <= '9';
            const qint64 v = digits ? value.toLongLong() : -1;
            if (v < 0 || (length >= 0 && v != length)) {
                fail(QStringLiteral("Bad Content-Length in the answer"));
                return false;
            }
            length = v;
        } else if (name == "transfer-encoding") {
            // Only the last listed coding is checked: "gzip, chunked" counts as chunked.
            const QByteArray last = value.split(',').last().trimmed();
            if (last == "chunked")
                chunked = true;
            else if (last != "identity") {
                fail(QStringLiteral("Unsupported transfer encoding: %1")
                         .arg(QString::fromLatin1(value)));
                return false;
            }
        } else if (name == "connection") {
            if (value.contains("close")) keepAlive = false;
            // When both words appear, keep-alive wins because it is checked second.
            if (value.contains("keep-alive")) keepAlive = true;
        } else if (name == "content-encoding") {
            // Nothing else was asked for; a coded body would be stored as it came.
            if (!value.isEmpty() && value != "identity") {
                fail(QStringLiteral("Unsupported content encoding: %1")
                         .arg(QString::fromLatin1(value)));
                return false;
            }
        }
    }
    // Interim answers are skipped: head is already cleared and phase stays Head, so the next
    // status line is read.
    if (code < 200 && code != 101) return true; // an interim answer: the real one follows

    status = code;
    // An unknown length reports a total of 0 in dataReadProgress.
    total = length > 0 ? length : 0;
    // These codes carry no body, whatever the headers say.
    if (code == 204 || code == 304 || code == 101) {
        framing = Framing::Length;
        remaining = 0;
    } else if (chunked) {
        framing = Framing::Chunked;
    } else if (length >= 0) {
        framing = Framing::Length;
        remaining = length;
    } else {
        // Without a length the body ends at the close, so the connection cannot be kept.
        framing = Framing::UntilClose;
        keepAlive = false;
    }
    // Emitted before any body byte; the slot may abort or start another request, hence the check.
    emit responseHeaderReceived(HttpResponseHeader(code, reason));
    if (!stillCurrent(id)) return false;
    if (framing == Framing::Chunked) {
        phase = Phase::ChunkSize;
        return true;
    }
    phase = Phase::Body;
    // A body of zero bytes completes at once.
    if (framing == Framing::Length && remaining == 0) {
        complete();
        return false;
    }
    return true;
}

bool HttpClient::deliver(const char* data, qint64 size) {
    const int id = currentRequest;
    // A negative bodyLimit means no limit; with a limit of 1000, 900 received and 300 arriving,
    // 100 are written and the request fails.
    const bool over = bodyLimit >= 0 && size > bodyLimit - received;
    if (over) size = bodyLimit - received;
    // Bytes are written only to an open target; otherwise they are counted and dropped.
    if (size > 0 && target && target->isOpen() && target->write(data, size) != size) {
        // A body that cannot be stored (a full disk) is a failed transfer.
        fail(target->errorString());
        return false;
    }
    received += size;
    if (over) {
        // What came up to the limit stays with the target.
        fail(QStringLiteral("The answer is longer than %1 bytes").arg(bodyLimit));
        return false;
    }
    emit dataReadProgress(received, total);
    return stillCurrent(id);
}

void HttpClient::complete() {
    silence.stop();
    // The connection is kept only when no bytes wait beyond this answer, since such bytes would
    // belong to no request.
    const bool keep = keepAlive && framing != Framing::UntilClose && socket &&
                      socket->state() == QAbstractSocket::ConnectedState &&
                      socket->bytesAvailable() == 0;
    // State is cleared before the emit so a slot can call get at once and reuse the socket.
    active = false;
    target = nullptr;
    lastError.clear();
    if (keep)
        reusable = true;
    else
        dropSocket();
    emit requestFinished(currentRequest, false);
}

void HttpClient::fail(const QString& why) {
    silence.stop();
    active = false;
    target = nullptr;
    lastError = why;
    // The connection's state is unknown after a failure, so it is never kept.
    dropSocket();
    emit requestFinished(currentRequest, true);
}

void HttpClient::dropSocket() {
    reusable = false;
    if (!socket) return;
    QTcpSocket* s = socket;
    socket = nullptr;
    // Signals are cut before abort so abort does not call back into onClosed or onSocketError;
    // deleteLater because this may run inside one of that socket's own signals.
    s->disconnect(this);
    s->abort();
    s->deleteLater();
}
