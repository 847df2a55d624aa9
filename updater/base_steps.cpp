/*
 * Implements the part shared by the engines. The constructor reads the install folder from the
 * settings store, the file helpers manage the one download being written, and the progress helpers
 * keep min, max, value and step, so later steps need only stepProgress.
 */
#include "updater/base_steps.h"

#include "updater/store.h"

#include <QFileInfo>
#include <climits>

BaseSteps::BaseSteps(QObject* parent) : QObject(parent) {
    installFolder =
        openStore()->value(QStringLiteral("FolderName"), defaultInstallFolder()).toString();
}

bool BaseSteps::createFile(const QString& path) {
    // Any earlier download is closed and kept, not deleted, before a new one replaces the pointer.
    releaseFile(false);
    // A link is replaced, never written through: a dangling one would place
    // the new file wherever it points.
    const QFileInfo old(path);
    if (old.exists() || old.isSymLink()) QFile::remove(path);
    file = std::make_unique<QFile>(path);
    return file->open(QIODevice::WriteOnly);
}

void BaseSteps::releaseFile(bool remove) {
    if (!file) return;
    file->close();
    if (remove) file->remove();
    file.reset();
}

QString BaseSteps::flushFile() {
    if (!file || file->flush()) return QString();
    return file->errorString();
}

void BaseSteps::addLog(const QString& text) {
    emit logLine(text);
}

void BaseSteps::setProgress(int min, int max, int value, int step) {
    progressStep = step;
    progressValue = value;
    progressMin = min;
    progressMax = max;
    emit progressChanged(min, max, value);
}

void BaseSteps::stepProgress() {
    progressValue += progressStep;
    emit progressChanged(progressMin, progressMax, progressValue);
}

void BaseSteps::setProgressValue(int value) {
    // The value is not stored, so a later stepProgress continues from progressValue, not from this
    // value.
    emit progressChanged(progressMin, progressMax, value);
}

void BaseSteps::showTransfer(qint64 done, qint64 total) {
    int shift = 0;
    // Both counts shift by the same amount, keeping the ratio: a total of 5368709120 bytes exceeds
    // INT_MAX, so shift becomes 2 and the maximum is 1342177280.
    while ((total >> shift) > INT_MAX || (done >> shift) > INT_MAX)
        ++shift;
    // progressMax is overwritten, so a later stepProgress shows against the transfer's scaled
    // size.
    progressMax = int(total >> shift);
    emit progressChanged(progressMin, progressMax, int(done >> shift));
}
