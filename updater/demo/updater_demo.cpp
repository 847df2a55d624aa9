// Runs Sorbe-Updater's main window against a small package tree served on
// loopback: one index run, one update run of the packages that need it, and a
// screenshot of the window after each.

#include "updater/index.h"
#include "updater/info.h"
#include "updater/mainwindow.h"
#include "updater/mainwindow_form.h"
#include "updater/store.h"
#include "updater/testserver/package_server.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextCodec>
#include <QTranslator>
#include <cstdio>
#include <functional>

namespace {

// Polls done while running the event loop for up to 50 ms per pass, so sockets, timers and queued
// signals keep working; false once ms (30 s by default) have passed.
bool waitFor(const std::function<bool()>& done, int ms = 30000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// Creates the missing parent folders first; if the file cannot be opened, nothing is written and
// nothing is reported.
void put(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

// Counts log entries equal to text exactly; the caller uses the count to tell a first completion
// message from a second.
int countLine(Ui_MainWindow* ui, const QString& text) {
    int n = 0;
    for (int i = 0; i < ui->listWidget->count(); ++i)
        n += ui->listWidget->item(i)->text() == text ? 1 : 0;
    return n;
}

// A package tree with a few model packages of different sizes.
void buildTree(const QString& www, const QString& csl) {
    // The info files are written in this codepage, not UTF-8.
    QTextCodec* cp1251 = QTextCodec::codecForName("Windows-1251");
    struct Pkg {
        const char* name;
        const char* version;
        const char* detail;
        const char* info;
        QList<QPair<QString, int>> files;
    };
    // Each file is listed with its relative path and byte size, and put() fills it with that many
    // 'x' bytes.
    const QList<Pkg> pkgs = {
        {"Airbus_A320",
         "2.4",
         "2012-03",
         "Семейство A320: 14 ливрей\r\n<p>Модели A318-A321.</p>",
         {{"Airbus_A320/vud_aircraft.txt", 900},
          {"Airbus_A320/a320.obj", 48000},
          {"Airbus_A320/a320.png", 65000}}},
        {"Boeing_737",
         "3.1",
         "2013-01",
         "Boeing 737 Classic и NG\r\n<p>B733-B739.</p>",
         {{"Boeing_737/vud_aircraft.txt", 1200},
          {"Boeing_737/b737.obj", 52000},
          {"Boeing_737/b737.png", 70000}}},
        {"GA_Singles",
         "1.0",
         "2011-07",
         "Лёгкие одномоторные самолёты\r\n",
         {{"GA_Singles/vud_aircraft.txt", 400}, {"GA_Singles/c172.obj", 9000}}},
        {"Helicopters",
         "0.9",
         "beta",
         "Вертолёты\r\n",
         {{"Helicopters/vud_aircraft.txt", 300}, {"Helicopters/ec135.obj", 12000}}},
    };
    QByteArray index = "0 Sorbe package index\r\n# package%name%size%-%version%detail\r\n";
    for (const Pkg& p : pkgs) {
        qint64 size = 0;
        for (const auto& f : p.files)
            size += f.second;
        // Each "11" line carries the package's summed file sizes, so the first becomes
        // "11%Airbus_A320%113900%-%2.4%2012-03" (900 + 48000 + 65000).
        index += QStringLiteral("11%%1%%2%-%%3%%4\r\n")
                     .arg(p.name)
                     .arg(size)
                     .arg(p.version, p.detail)
                     .toUtf8();
        for (const auto& f : p.files) {
            // A "10" line per file, as in "10%Airbus_A320/a320.png%65000", followed by writing the
            // file itself.
            index += QStringLiteral("10%%1%%2\r\n").arg(f.first).arg(f.second).toUtf8();
            put(www + "/package/" + f.first, QByteArray(f.second, 'x'));
        }
        put(www + "/package/" + p.name + "/sorbe-info.info",
            cp1251->fromUnicode(QString::fromUtf8(p.info)));
    }
    put(www + "/package/sorbe-indexes.idx", index);
    // Installed: GA_Singles whole, Airbus_A320 with an outdated texture.
    put(csl + "/GA_Singles/vud_aircraft.txt", QByteArray(400, 'x'));
    put(csl + "/GA_Singles/c172.obj", QByteArray(9000, 'x'));
    put(csl + "/Airbus_A320/vud_aircraft.txt", QByteArray(900, 'x'));
    put(csl + "/Airbus_A320/a320.obj", QByteArray(48000, 'x'));
    // The index lists a320.png at 65000 bytes, so the 1000-byte copy makes Airbus_A320 outdated,
    // while Boeing_737 and Helicopters are absent and GA_Singles matches.
    put(csl + "/Airbus_A320/a320.png", QByteArray(1000, 'x'));
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString out = QDir(args.value(1, QStringLiteral("demo-out"))).absolutePath();
    const QString host = args.value(2, QStringLiteral("127.0.0.210"));
    const bool english = args.contains(QStringLiteral("--english"));
    // Each run starts from an empty output folder, so no earlier installation or settings carry
    // over.
    QDir(out).removeRecursively();
    QDir().mkpath(out);

    // Settings of the demo stay in its output folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, out + "/settings");
    const QString www = out + "/server";
    const QString csl = out + "/X-Plane/Resources/plugins/X-Wemp Resources/CSL";
    buildTree(www, csl);
    {
        // FolderName is the value BaseSteps reads as its install folder, so the engines work
        // inside the demo's CSL tree.
        auto store = openStore();
        store->setValue("first", "yes");
        store->setValue("lang", english ? kLangEnglish : kLangRussian);
        store->setValue("FolderName", csl);
        store->setValue("DefaultServer", QStringLiteral("http://%1/package/").arg(host));
    }
    QTranslator translator;
    // The stored language value names the translation file; if it does not load, the Russian
    // source texts stay.
    translator.load(openStore()->value("lang").toString());
    app.installTranslator(&translator);

    // Port 80, so the DefaultServer URL above needs no port; binding it can need privileges, and
    // failure ends the demo with code 1.
    PackageServer server(www, QHostAddress(host), 80);
    if (!server.listen()) {
        std::fprintf(stderr, "cannot listen on %s:80: %s\n", qPrintable(host),
                     qPrintable(server.errorString()));
        return 1;
    }

    MainWindow window;
    Ui_MainWindow* ui = window.form();
    window.show();
    // Translated in the same contexts as the engines' messages, so they match the log in either
    // language.
    const QString indexed = QCoreApplication::translate("Index", "Индексация завершена!");
    const QString updated = QCoreApplication::translate("Update", "Обновление завершено!");
    // The runs count as finished only once the info window has stopped fetching too.
    auto idle = [&] { return !window.infoWindow()->isFetching(); };

    // The index run ends with one completion line in the log.
    ui->PrevButton->click();
    if (!waitFor([&] { return countLine(ui, indexed) == 1; }) || !waitFor(idle)) {
        std::fprintf(stderr, "the index run did not end\n");
        return 1;
    }
    window.grab().save(out + "/updater-index.png");

    // Rows whose column 6 reads "1" are selected, and the update run works on those.
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row) {
        if (ui->tableWidget->item(row, 6)->text() == QLatin1String("1"))
            ui->tableWidget->selectionModel()->select(ui->tableWidget->model()->index(row, 0),
                                                      QItemSelectionModel::Select |
                                                          QItemSelectionModel::Rows);
    }
    ui->NextButton->click();
    // An update run logs its own completion and then a second index completion, so both must
    // appear.
    if (!waitFor([&] { return countLine(ui, updated) == 1 && countLine(ui, indexed) == 2; }) ||
        !waitFor(idle)) {
        std::fprintf(stderr, "the update run did not end\n");
        return 1;
    }
    // The selection is cleared so the screenshot shows the table plainly.
    ui->tableWidget->clearSelection();
    window.grab().save(out + "/updater-update.png");

    for (int i = 0; i < ui->listWidget->count(); ++i)
        std::printf("log: %s\n", qPrintable(ui->listWidget->item(i)->text()));
    for (const QString& line : server.requestLines())
        std::printf("server: %s\n", qPrintable(line));
    std::printf("Screenshots: %s/updater-index.png and %s/updater-update.png\n", qPrintable(out),
                qPrintable(out));
    return 0;
}
