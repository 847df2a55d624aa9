#include "updater/update.h"

#include "updater/index.h"
#include "updater/index_format.h"
#include "updater/mainwindow_form.h"
#include "updater/store.h"

#include <QDir>

Update::Update(MainWindow* window, Ui_MainWindow* form) : BaseSteps(window, form) {
    connect(&http, &HttpClient::requestFinished, this, &Update::httpRequestFinished);
    connect(&http, &HttpClient::dataReadProgress, this, &Update::updateDataReadProgress);
    connect(&http, &HttpClient::responseHeaderReceived, this, &Update::readResponseHeader);
    connect(ui->CancelButton, &QPushButton::pressed, this, &Update::CancelSlot);
}

Update::~Update() {
    // Going away ends nothing else: no log lines, no next file.
    http.disconnect(this);
    http.abort();
    http.close();
    releaseFile(true);
}

void Update::start(const QList<IndexEntry>& entries, Index* idx) {
    ui->CancelButton->setEnabled(true);
    running = true;
    cancel = false;
    installFolder =
        openStore()->value(QStringLiteral("FolderName"), defaultInstallFolder()).toString();
    checked.clear();
    index = idx;
    serverPrefix = openStore()->value(QStringLiteral("curServer")).toString();

    QTableWidget* table = ui->tableWidget;
    for (const IndexEntry& e : entries) {
        if (e.result == 0) continue;
        for (int row = 0; row < table->rowCount(); ++row) {
            QTableWidgetItem* id = table->item(row, 0);
            QTableWidgetItem* code = table->item(row, 6);
            if (!id || !code || !id->isSelected() || code->text() != QLatin1String("1")) continue;
            if (id->text().toInt() != e.package) continue;
            if (e.fields.size() < indexformat::kFileFields ||
                indexformat::localPath(installFolder, e.fields[1]).isEmpty()) {
                addLog(
                    tr("Ошибка: Недопустимый путь в индексном файле: %1").arg(e.fields.value(1)));
                continue;
            }
            checked.append(e);
        }
    }
    setProgress(0, 1, 0, 1);
    fetchFrom(0);
}

void Update::fetchFrom(int from) {
    for (position = from; position < checked.size(); ++position) {
        const QString rel = checked[position].fields[1];
        if (downloadFile(QUrl(serverPrefix + rel), indexformat::localPath(installFolder, rel)))
            return;
    }
    finished();
}

bool Update::downloadFile(const QUrl& url, const QString& localPath) {
    if (!createFile(localPath)) {
        QDir().mkpath(localPath.left(localPath.lastIndexOf(tr("/"))));
        file->open(QIODevice::WriteOnly);
    }
    if (!file->isOpen()) {
        addLog(tr("Ошибка: Не могу записать файл на ваш компьютер - %1 : %2.")
                   .arg(localPath, file->errorString()));
        file.reset();
        return false;
    }
    http.setHost(url.host(), 80);
    cancel = false;
    refused = false;
    bytesRead = 0;
    totalBytes = 0;
    requestId = http.get(encodeRequestPath(url), file.get());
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
    if (isAcceptedStatus(header.statusCode())) return;
    addLog(tr("Ошибка : %1.").arg(header.reasonPhrase()));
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
    if (error)
        addLog(tr("Ошибка: %1").arg(http.errorString()));
    else
        addLog(tr("OK!"));
    // A partial file would look like an older copy; the next index run lists it as missing.
    releaseFile(error);
    goOn();
}

void Update::CancelSlot() {
    addLog(tr("Операция прервана пользователем! Подождите..."));
    cancel = true;
    ui->CancelButton->setEnabled(false);
}

void Update::finished() {
    if (!running) return;
    running = false;
    ui->CancelButton->setEnabled(false);
    addLog(tr("Обновление завершено!"));
    if (index) index->start();
    ui->PrevButton->setEnabled(true);
    ui->NextButton->setEnabled(true);
}
