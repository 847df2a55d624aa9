#include "updater/index.h"

#include "updater/index_format.h"
#include "updater/store.h"

#include <QFileInfo>
#include <qplatformdefs.h>

namespace {

// Longer than any line an index needs; a longer one would be held whole in
// memory, and decoded once more for its package's check.
constexpr qint64 kMaxLine = 64 * 1024;

// Reads one line as bytes: up to LF, a CR before it dropped. Of an over-long
// line only the start is returned and the rest is passed over.
QByteArray readRawLine(QFile& f, bool* overLong = nullptr) {
    QByteArray line = f.readLine(kMaxLine);
    const bool cut = !line.endsWith('\n') && !f.atEnd();
    if (overLong) *overLong = cut;
    if (cut) {
        while (!f.atEnd() && !f.readLine(kMaxLine).endsWith('\n')) {
        }
        return line;
    }
    if (line.endsWith('\n')) line.chop(1);
    if (line.endsWith('\r')) line.chop(1);
    return line;
}

// Whether field [0] of a raw line is `type`. The separator and the type
// digits are ASCII in every code page an index is written in, so most lines
// need no decoding to be passed over.
bool rawTypeIs(const QByteArray& line, const char* type) {
    int from = 0;
    while (from < line.size() && line.at(from) == '%')
        ++from;
    int end = line.indexOf('%', from);
    if (end < 0) end = line.size();
    const int n = int(qstrlen(type));
    return end - from == n && qstrncmp(line.constData() + from, type, uint(n)) == 0;
}

} // namespace

Index::Index(QObject* parent) : BaseSteps(parent) {
    qRegisterMetaType<PackageRow>();
    connect(&http, &HttpClient::requestFinished, this, &Index::httpRequestFinished);
    connect(&http, &HttpClient::dataReadProgress, this, &Index::updateDataReadProgress);
    connect(&http, &HttpClient::responseHeaderReceived, this, &Index::readResponseHeader);
}

Index::~Index() {
    aborting = true;
    http.abort();
    http.close();
    releaseFile(true);
}

void Index::start() {
    aborting = true;
    http.abort();
    installFolder =
        openStore()->value(QStringLiteral("FolderName"), defaultInstallFolder()).toString();
    addLog(tr("Индексирование:"));
    installed = 0;
    toDownload = 0;
    sizeSum = 0;
    checked.clear();
    setProgress(0, 1, 0, 1);

    auto store = openStore();
    const QUrl server(store->value(QStringLiteral("curServer")).toString());
    downloadFile(server, store->value(QStringLiteral("IndexFile")).toString(), indexCopy());
}

QString Index::indexCopy() const {
    return installFolder + separator + tr("sorbe-indexes.idx");
}

void Index::downloadFile(const QUrl& server, const QString& name, const QString& localPath) {
    if (!createFile(localPath)) {
        addLog(tr("Ошибка: Не могу записать файл на ваш компьютер - %1 : %2.")
                   .arg(localPath, file->errorString()));
        file.reset();
        finish(false);
        return;
    }
    http.setHost(server.host(), 80);
    http.setTimeout(transferTimeoutMs());
    http.setBodyLimit(-1);
    aborting = false;
    bytesRead = 0;
    totalBytes = 0;
    requestId = http.get(requestPath(server, name), file.get());
    addLog(tr("Скачиваем индексный файл с сервера \"%1\" ...").arg(server.host()));
}

void Index::updateDataReadProgress(qint64 done, qint64 total) {
    if (aborting) return;
    bytesRead = done;
    totalBytes = total;
    showTransfer(done, total);
}

void Index::readResponseHeader(const HttpResponseHeader& header) {
    if (isAcceptedStatus(header.statusCode())) return;
    addLog(tr("Ошибка : %1.").arg(header.reasonPhrase()));
    aborting = true;
    http.abort();
    finish(false);
}

void Index::httpRequestFinished(int id, bool error) {
    if (id != requestId) return;
    if (aborting) {
        releaseFile(true);
        return;
    }
    // Bytes the file still buffers may not fit on the disk either.
    const QString unstored = error ? QString() : flushFile();
    if (!unstored.isEmpty()) {
        addLog(tr("Ошибка: %1").arg(unstored));
        error = true;
    } else if (error && http.timedOut()) {
        addLog(tr("Ошибка: Сервер молчит дольше %1 с, передача прервана.")
                   .arg(QString::number(transferTimeoutMs() / 1000.0)));
    } else if (error) {
        addLog(tr("Ошибка: %1").arg(http.errorString()));
    } else {
        addLog(tr("OK!"));
    }
    // A copy that did not arrive whole is not kept.
    releaseFile(error);
    if (error)
        finish(false);
    else
        parseIndex();
}

void Index::parseIndex() {
    QFile in(indexCopy());
    if (!in.open(QIODevice::ReadOnly)) {
        addLog(tr("Ошибка: %1").arg(in.errorString()));
        finish(false);
        return;
    }
    if (in.size() == 0) {
        addLog(tr("Ошибка: Индексный файл имеет нулевой размер! %1").arg(in.size()));
        finish(false);
        return;
    }
    emit tableCleared();

    // Only the header's first character is read.
    if (!readRawLine(in).startsWith('0')) {
        addLog(tr("Ошибка: Индексный файл имеет не верный формат!"));
        finish(false);
        return;
    }
    int next = 0;
    bool brokenPackage = false; // file lines below a broken package line belong to none
    while (!in.atEnd()) {
        bool overLong = false;
        const QByteArray raw = readRawLine(in, &overLong);
        if (raw.isEmpty() || raw.startsWith('#') || raw.startsWith('0')) continue;
        if (overLong) {
            addLog(tr("Ошибка: Слишком длинная строка в индексном файле пропущена."));
            if (rawTypeIs(raw, "11")) brokenPackage = true;
            continue;
        }
        // File lines are read by the package check; here only their type matters.
        if (!rawTypeIs(raw, "11")) {
            if (brokenPackage && rawTypeIs(raw, "10"))
                addLog(tr("Ошибка: Строка пропущена, её пакет не прочитан: %1")
                           .arg(QString::fromLocal8Bit(raw)));
            continue;
        }
        const QString line = QString::fromLocal8Bit(raw);
        const QStringList f = indexformat::fields(line);
        if (f.size() < indexformat::kPackageFields) {
            addLog(tr("Ошибка: Неполная строка в индексном файле: %1").arg(line));
            brokenPackage = true;
            continue;
        }
        brokenPackage = false;
        PackageRow row;
        row.number = next++;
        row.name = f[1];
        row.version = QStringLiteral("%3 (%4)").arg(f[4], f[5]);
        row.size = QString::asprintf("%10.2f", f[2].toDouble() / 1048576.0);
        sizeSum += indexformat::readSize(f[2]);
        row.check = checkPackage(in.pos(), row.number);
        emit packageRead(row);
    }
    in.close();
    finish(true);
}

int Index::checkPackage(qint64 position, int n) {
    QFile in(indexCopy());
    if (!in.open(QIODevice::ReadOnly) || !in.seek(position)) {
        addLog(tr("Ошибка: %1").arg(in.errorString()));
        return -1;
    }
    base = indexformat::cleanBase(installFolder);
    int result = 0;
    int files = 0;
    int refused = 0;
    while (!in.atEnd()) {
        bool overLong = false;
        const QByteArray raw = readRawLine(in, &overLong);
        if (overLong) {
            // Logged by the parse; a package line still ends this package.
            if (!raw.startsWith('#') && !raw.startsWith('0') && rawTypeIs(raw, "11")) break;
            continue;
        }
        const QString line = QString::fromLocal8Bit(raw);
        if (indexformat::isSkipped(line)) continue;
        const QStringList f = indexformat::fields(line);
        if (f.isEmpty()) continue;
        if (f[0] == QLatin1String("11")) break;
        if (f[0] != QLatin1String("10")) continue;
        ++files;
        if (f.size() < indexformat::kFileFields) {
            addLog(tr("Ошибка: Неполная строка в индексном файле: %1").arg(line));
            ++refused;
            continue;
        }
        const QString path = indexformat::localPathBelow(base, f[1]);
        if (path.isEmpty()) {
            addLog(tr("Ошибка: Недопустимый путь в индексном файле: %1").arg(f[1]));
            ++refused;
            continue;
        }
        if (checkLocalFile(f, n, path) != 0) result = 1;
    }
    // Files that can never be fetched do not make a package installed.
    if (files > 0 && refused == files) return -1;
    return result;
}

int Index::checkFile(const QStringList& f, int n) {
    return checkLocalFile(f, n, indexformat::localPath(installFolder, f[1]));
}

int Index::checkLocalFile(const QStringList& f, int n, const QString& path) {
    const qint64 size = indexformat::readSize(f[2]);
    int result = -1;
    qint64 found = -1;
#ifdef Q_OS_UNIX
    // One stat call and no file-info object: this runs for every listed file.
    QT_STATBUF st;
    if (QT_STAT(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode))
        found = st.st_size;
#else
    const QFileInfo fi(path);
    if (fi.isFile()) found = fi.size();
#endif
    if (found >= 0) {
        result = found == size ? 0 : 1;
        if (result == 0) installed += size;
    }
    checked.append(IndexEntry{n, f, result});
    return result;
}

void Index::finish(bool ok) {
    if (ok) {
        toDownload = sizeSum - installed;
        const QString a = QString::asprintf("%10.2f", double(float(toDownload / 1048576.0)));
        const QString b = QString::asprintf("%10.2f", double(float(sizeSum / 1048576.0)));
        addLog(tr("Индексация завершена!"));
        if (toDownload != 0) {
            addLog(tr("Для полного обновления вам необходимо загрузить %1 MB из %2 MB").arg(a, b));
            addLog(
                tr("Выделите необходимые пакеты Sorbe моделей в списке и нажмите \"Обновить\"."));
        } else {
            addLog(
                tr("Поздравляем!, У вас имеется полная последняя версия пакетов Sorbe моделей."));
        }
    } else {
        addLog(tr("Невозможно выполнить индексацию!"));
    }
    aborting = true;
    http.abort();
    emit runEnded(ok);
}
