#include "updater/base_steps.h"

#include "updater/mainwindow_form.h"
#include "updater/store.h"

BaseSteps::BaseSteps(MainWindow* window, Ui_MainWindow* form) : mainWindow(window), ui(form) {
    installFolder =
        openStore()->value(QStringLiteral("FolderName"), defaultInstallFolder()).toString();
}

bool BaseSteps::createFile(const QString& path) {
    releaseFile(false);
    if (QFile::exists(path)) QFile::remove(path);
    file = std::make_unique<QFile>(path);
    return file->open(QIODevice::WriteOnly);
}

void BaseSteps::releaseFile(bool remove) {
    if (!file) return;
    file->close();
    if (remove) file->remove();
    file.reset();
}

void BaseSteps::addLog(const QString& text) {
    ui->listWidget->addItem(text);
    ui->listWidget->scrollToBottom();
}

void BaseSteps::setProgress(int min, int max, int value, int step) {
    progressStep = step;
    progressValue = value;
    ui->progressBar->setRange(min, max);
    ui->progressBar->setValue(value);
}

void BaseSteps::stepProgress() {
    progressValue += progressStep;
    ui->progressBar->setValue(progressValue);
}

void BaseSteps::setProgressValue(int value) {
    ui->progressBar->setValue(value);
}

void BaseSteps::showTransfer(qint64 done, qint64 total) {
    int shift = 0;
    while ((total >> shift) > INT_MAX || (done >> shift) > INT_MAX)
        ++shift;
    ui->progressBar->setMaximum(int(total >> shift));
    ui->progressBar->setValue(int(done >> shift));
}
