#include "updater/update.h"

#include "updater/index_format.h"
#include "updater/store.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

Update::Update(QObject* parent) : BaseSteps(parent) {
    connect(&http, &HttpClient::requestFinished, this, &Update::httpRequestFinished);
    connect(&http, &HttpClient::dataReadProgress, this, &Update::updateDataReadProgress);
    connect(&http, &HttpClient::responseHeaderReceived, this, &Update::readResponseHeader);
}

Update::~Update() {
    // Going away ends nothing else: no log lines, no next file.
    http.disconnect(this);
    http.close();
    releaseFile(true);
}

void Update::start(const QList<IndexEntry>& entries, const QSet<int>& packages) {
    running = true;
    cancel = false;
    createdFolders.clear();
    installFolder =
        openStore()->value(QStringLiteral("FolderName"), defaultInstallFolder()).toString();
    checked.clear();
    server = QUrl(openStore()->value(QStringLiteral("curServer")).toString());

    for (const IndexEntry& e : entries) {
        if (e.result == 0 || !packages.contains(e.package)) continue;
        if (e.fields.size() < indexformat::kFileFields ||
            indexformat::localPath(installFolder, e.fields[1]).isEmpty()) {
            addLog(tr("Ошибка: Недопустимый путь в индексном файле: %1").arg(e.fields.value(1)));
            continue;
        }
        checked.append(e);
    }
    setProgress(0, 1, 0, 1);
    fetchFrom(0);
}

void Update::fetchFrom(int from) {
    for (position = from; position < checked.size(); ++position) {
        const QString rel = checked[position].fields[1];
        // A body past the listed size is no longer the listed file: stop there
        // rather than fill the disk with it.
        http.setBodyLimit(indexformat::readSize(checked[position].fields[2]));
        if (downloadFile(server, rel, indexformat::localPath(installFolder, rel))) return;
    }
    finished();
}

void Update::makeFolders(const QString& path) {
    QStringList missing;
    for (QString dir = QFileInfo(path).absolutePath(); !QFileInfo::exists(dir);
         dir = QFileInfo(dir).absolutePath()) {
        missing << dir;
        if (QFileInfo(dir).absolutePath() == dir) break;
    }
    if (QDir().mkpath(path.left(path.lastIndexOf(tr("/"))))) createdFolders << missing;
}

void Update::removeEmptyCreatedFolders() {
    // Deepest first; a folder that received a file stays.
    std::sort(createdFolders.begin(), createdFolders.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& dir : createdFolders)
        QDir().rmdir(dir);
    createdFolders.clear();
}

bool Update::downloadFile(const QUrl& srv, const QString& relative, const QString& localPath) {
    if (!createFile(localPath)) {
        makeFolders(localPath);
        file->open(QIODevice::WriteOnly);
    }
    if (!file->isOpen()) {
        addLog(tr("Ошибка: Не могу записать файл на ваш компьютер - %1 : %2.")
                   .arg(localPath, file->errorString()));
        file.reset();
        return false;
    }
    http.setHost(srv.host(), 80);
    http.setTimeout(transferTimeoutMs());
    cancel = false;
    refused = false;
    bytesRead = 0;
    totalBytes = 0;
    requestId = http.get(requestPath(srv, relative), file.get());
    addLog(tr("Обновляем: %1...").arg(localPath));
    return true;
}

void Update::updateDataReadProgress(qint64 done, qint64 total) {
    if (cancel || refused) return;
    bytesRead = done;
    totalBytes = total;
    showTransfer(done, total);
}

void Update::readResponseHeader(const HttpResponseHeader& header) {
    // A redirect's body is no package file: nothing but the file itself is kept.
    if (header.statusCode() == 200) return;
    const QString reason = header.reasonPhrase().isEmpty() ? QString::number(header.statusCode())
                                                           : header.reasonPhrase();
    addLog(tr("Ошибка : %1.").arg(reason));
    refused = true;
    // Reports the request finished at once; its handler moves on.
    http.abort();
}

void Update::httpRequestFinished(int id, bool error) {
    if (id != requestId || !running) return;
    if (cancel) {
        releaseFile(true);
        finished();
        return;
    }
    if (refused) {
        releaseFile(true);
        goOn();
        return;
    }
    const IndexEntry& entry = checked[position];
    const qint64 expected = indexformat::readSize(entry.fields[2]);
    // Bytes the file still buffers may not fit on the disk either.
    const QString unstored = error ? QString() : flushFile();
    bool failed = error || !unstored.isEmpty();
    if (!unstored.isEmpty()) {
        addLog(tr("Ошибка: %1").arg(unstored));
    } else if (error && http.timedOut()) {
        addLog(tr("Ошибка: Сервер молчит дольше %1 с, передача прервана: %2")
                   .arg(QString::number(transferTimeoutMs() / 1000.0), file->fileName()));
    } else if (error) {
        addLog(tr("Ошибка: %1").arg(http.errorString()));
    } else if (http.bytesReceived() != expected) {
        // A cut or padded body is not the listed file.
        addLog(tr("Ошибка: Получено %1 байт вместо %2: %3")
                   .arg(QString::number(http.bytesReceived()), QString::number(expected),
                        file->fileName()));
        failed = true;
    } else {
        addLog(tr("OK!"));
    }
    // A partial file would look like an older copy; the next index run lists it as missing.
    releaseFile(failed);
    goOn();
}

void Update::CancelSlot() {
    addLog(tr("Операция прервана пользователем! Подождите..."));
    cancel = true;
    // A stalled server must not hold the run: the transfer in flight ends now.
    if (http.hasPendingRequest()) http.abort();
}

void Update::finished() {
    if (!running) return;
    running = false;
    http.abort();
    removeEmptyCreatedFolders();
    addLog(tr("Обновление завершено!"));
    emit runEnded();
}
