#pragma once

#include <QSettings>
#include <QString>
#include <memory>

// Version text shown in the log and in the About dialog.
extern const char* const kUpdaterVersion;

// Language values of the `lang` key.
extern const char* const kLangRussian; // "default": no catalogue, Russian texts
extern const char* const kLangEnglish; // the compiled-in English catalogue

// Seconds a server may stay silent within one transfer before it fails; the
// `TransferTimeout` key overrides it.
constexpr double kDefaultTransferTimeout = 30.0;

// The `TransferTimeout` setting in milliseconds.
int transferTimeoutMs();

// The settings store, opened fresh for every operation so that a value written
// by one window is seen at once by the others.
std::unique_ptr<QSettings> openStore();

// Reads `first` and `lang` and returns the language of this run; on a first
// run the locale decides the stored default for later runs. Also marks the
// store as no longer fresh.
QString chooseLanguage(QSettings& store, const QString& localeName);

// 'C:/X-Plane/Resources/plugins/X-Wemp Resources/CSL', its parts translated.
QString defaultInstallFolder();

// The part below an X-Plane folder that holds the packages.
QString cslSuffix();

// Folder the file dialog of SetFolder starts in.
QString startFolderFor(const QString& installFolder);

// The CSL folder next to a chosen X-Plane executable.
QString installFolderForExe(const QString& exePath);
