#include "updater/store.h"

#include <QCoreApplication>

const char* const kUpdaterVersion = "0.1.1.4.beta";
const char* const kLangRussian = "default";
const char* const kLangEnglish = ":/lang/english.qm";

std::unique_ptr<QSettings> openStore() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("VA Tarvik Team && Brenmoor Team"),
                                       QStringLiteral("Sorbe-Updater"));
}

QString chooseLanguage(QSettings& store, const QString& localeName) {
    QString lang;
    if (store.value(QStringLiteral("first"), QStringLiteral("no")).toString() ==
        QLatin1String("no")) {
        const QString localeDefault = localeName == QLatin1String("ru_RU")
                                          ? QString::fromLatin1(kLangRussian)
                                          : QString::fromLatin1(kLangEnglish);
        lang = store.value(QStringLiteral("lang"), localeDefault).toString();
        store.setValue(QStringLiteral("lang"), localeDefault);
    } else {
        lang = store.value(QStringLiteral("lang"), QString::fromLatin1(kLangRussian)).toString();
    }
    store.setValue(QStringLiteral("first"), QStringLiteral("yes"));
    return lang;
}

QString defaultInstallFolder() {
    const char* parts[] = {QT_TRANSLATE_NOOP("MainWindow", "C:"),
                           QT_TRANSLATE_NOOP("MainWindow", "X-Plane"),
                           QT_TRANSLATE_NOOP("MainWindow", "Resources"),
                           QT_TRANSLATE_NOOP("MainWindow", "plugins"),
                           QT_TRANSLATE_NOOP("MainWindow", "X-Wemp Resources"),
                           QT_TRANSLATE_NOOP("MainWindow", "CSL")};
    QStringList out;
    for (const char* p : parts)
        out << QCoreApplication::translate("MainWindow", p);
    return out.join(QLatin1Char('/'));
}

QString cslSuffix() {
    return QCoreApplication::translate("MainWindow", "Resources/plugins/X-Wemp Resources/CSL");
}

QString startFolderFor(const QString& installFolder) {
    const QString suffix = QStringLiteral("Resources/plugins/X-Wemp Resources/CSL");
    if (installFolder.endsWith(suffix))
        return installFolder.left(installFolder.size() - suffix.size());
    return installFolder;
}

QString installFolderForExe(const QString& exePath) {
    return exePath.left(exePath.lastIndexOf(QLatin1Char('/')) + 1) + cslSuffix();
}

int transferTimeoutMs() {
    bool ok = false;
    const double seconds = openStore()
                               ->value(QStringLiteral("TransferTimeout"), kDefaultTransferTimeout)
                               .toDouble(&ok);
    if (!ok || seconds <= 0) return int(kDefaultTransferTimeout * 1000);
    return int(qMin(seconds, 86400.0) * 1000);
}
