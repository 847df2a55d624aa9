#include "updater/http_client.h"

#include <QIODevice>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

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
    const QByteArray path =
        url.path(QUrl::FullyDecoded).toUtf8().toPercentEncoding("!$&'()*+,;=:@/");
    return path.isEmpty() ? QByteArray("/") : path;
}

HttpClient::HttpClient(QObject* parent) : QObject(parent) {
    // The package server is reached directly, as a plain client would.
    manager.setProxy(QNetworkProxy::NoProxy);
}

HttpClient::~HttpClient() {
    detach();
}

void HttpClient::setHost(const QString& h, quint16 p) {
    host = h;
    port = p;
}

int HttpClient::get(const QByteArray& encodedPath, QIODevice* to) {
    if (reply) abort();
    lastError.clear();
    headerSent = false;
    received = 0;
    target = to;
    currentRequest = nextId++;

    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    url.setPort(port);
    url.setPath(QString::fromLatin1(encodedPath), QUrl::StrictMode);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::HttpPipeliningAllowedAttribute, false);

    reply = manager.get(request);
    connect(reply, &QNetworkReply::metaDataChanged, this, &HttpClient::onMetaData);
    connect(reply, &QIODevice::readyRead, this, &HttpClient::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &HttpClient::onFinished);
    return currentRequest;
}

void HttpClient::abort() {
    if (!reply) return;
    detach();
    lastError = QStringLiteral("Request aborted");
    emit requestFinished(currentRequest, true);
}

void HttpClient::detach() {
    if (!reply) return;
    QNetworkReply* r = reply;
    reply = nullptr;
    r->disconnect(this);
    // Deleting the reply stops its transfer; an explicit abort() would race
    // with an error the reply may already have queued for itself.
    r->deleteLater();
    target = nullptr;
}

void HttpClient::onMetaData() {
    auto* r = qobject_cast<QNetworkReply*>(sender());
    if (r && r == reply) sendHeader(r);
}

// Returns false when a handler of the signal gave the request up.
bool HttpClient::sendHeader(QNetworkReply* r) {
    if (headerSent) return true;
    const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) return true;
    headerSent = true;
    const QString reason = r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    emit responseHeaderReceived(HttpResponseHeader(status.toInt(), reason));
    return reply == r;
}

// Progress is reported per chunk read, not through the reply's own progress
// signal, which is held back to a few per second.
bool HttpClient::drainInto(QNetworkReply* r) {
    const QByteArray chunk = r->readAll();
    if (chunk.isEmpty()) return true;
    if (target && target->isOpen() && target->write(chunk) != chunk.size()) {
        // A body that cannot be stored (a full disk) is a failed transfer.
        const QString why = target->errorString();
        detach();
        lastError = why;
        emit requestFinished(currentRequest, true);
        return false;
    }
    received += chunk.size();
    const qint64 total = r->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    emit dataReadProgress(received, total);
    return true;
}

void HttpClient::onReadyRead() {
    auto* r = qobject_cast<QNetworkReply*>(sender());
    if (!r || r != reply) return;
    if (!sendHeader(r)) return;
    drainInto(r);
}

void HttpClient::onFinished() {
    auto* r = qobject_cast<QNetworkReply*>(sender());
    if (!r || r != reply) return;
    if (!sendHeader(r) || !drainInto(r)) return;
    const QNetworkReply::NetworkError code = r->error();
    // Statuses are the engines' business: content and server errors only
    // restate the status. Anything else (a broken connection, a corrupt body)
    // is a failed transfer.
    const bool httpStatus = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    const bool restatesStatus =
        (code >= QNetworkReply::ContentAccessDenied &&
         code <= QNetworkReply::UnknownContentError) ||
        (code >= QNetworkReply::InternalServerError && code <= QNetworkReply::UnknownServerError);
    const bool transportError = code != QNetworkReply::NoError && !(httpStatus && restatesStatus);
    lastError = transportError ? r->errorString() : QString();
    reply = nullptr;
    target = nullptr;
    r->disconnect(this);
    r->deleteLater();
    emit requestFinished(currentRequest, transportError);
}
