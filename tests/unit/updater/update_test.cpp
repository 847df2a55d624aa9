#include "updater_fixture.h"

#include "updater/index.h"
#include "updater/info.h"
#include "updater/update.h"

#include <QTextCodec>
#include <memory>

using namespace fixture;

namespace {
const QHostAddress kHost(QStringLiteral("127.0.0.202"));
// Longer than any run: only a stall the test makes trips the time-out.
constexpr double kNoTimeout = 600;

const QByteArray kIndex = "0\n"
                          "11%Pk1%7%x%1%a\n"
                          "10%Pk1/deep/dir/f1.txt%4\n"
                          "10%Pk1/f2.txt%3\n"
                          "11%Pk2%5%x%1%a\n"
                          "10%Pk2/g.txt%5\n"
                          "11%Pk3%6%x%1%a\n"
                          "10%Pk3/h1.txt%2\n"
                          "10%Pk3/h2.txt%2\n"
                          "10%Pk3/h3.txt%2\n"
                          "11%Pk4%2%x%1%a\n"
                          "10%Pk4/k.txt%2\n"
                          "11%Pk5%4%x%1%a\n"
                          "10%Pk5/sub/x.txt%2\n"
                          "10%Pk5/y.txt%2\n"
                          "11%Pk6%1%x%1%a\n"
                          "10%Pk6/a/b/c.txt%1\n"
                          "11%Names%6%x%1%a\n"
                          "10%Names/a#b.txt%1\n"
                          "10%Names/a?b.txt%1\n"
                          "10%Names/a b.txt%1\n"
                          "10%Names/Пакет.txt%1\n"
                          "10%Names/a+b.txt%1\n"
                          "10%Names/a;b.txt%1\n";

// Hostile file names: the request line they must give and the byte each file
// holds. ('%' separates the index's fields, so no listed name holds one.)
struct Name {
    const char* file;
    const char* request;
    char content;
};
const Name kNames[] = {
    {"a#b.txt", "/package/Names/a%23b.txt", '1'},
    {"a?b.txt", "/package/Names/a%3Fb.txt", '2'},
    {"a b.txt", "/package/Names/a%20b.txt", '3'},
    {"Пакет.txt", "/package/Names/%D0%9F%D0%B0%D0%BA%D0%B5%D1%82.txt", '4'},
    {"a+b.txt", "/package/Names/a+b.txt", '5'},
    {"a;b.txt", "/package/Names/a;b.txt", '6'},
};
} // namespace

Q_DECLARE_METATYPE(PackageServer::Reply)

class UpdateTest : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    QString csl;
    PackageServer* server = nullptr;
    MainWindow* window = nullptr;
    Ui_MainWindow* ui = nullptr;

    void selectPackages(const QStringList& titles) {
        ui->tableWidget->clearSelection();
        for (const QString& t : titles) {
            const int row = rowOf(ui, t);
            QVERIFY2(row >= 0, qPrintable(t));
            ui->tableWidget->selectionModel()->select(ui->tableWidget->model()->index(row, 0),
                                                      QItemSelectionModel::Select |
                                                          QItemSelectionModel::Rows);
        }
    }

    // Presses Update and waits for the run's end and the index run that follows.
    void runUpdate() {
        const int done = countLog(ui, kUpdateDone);
        const int ends = indexEnds(ui);
        ui->NextButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(countLog(ui, kUpdateDone) > done, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(indexEnds(ui) > ends, kWaitMs);
    }

    QStringList fileRequests() const {
        QStringList out;
        for (const QString& l : server->requestLines())
            if (!l.contains("sorbe-")) out << l.section(' ', 1, 1);
        return out;
    }

  private slots:
    void initTestCase() {
        QVERIFY(tmp.isValid());
        isolateStore(tmp.filePath("store"));
        csl = tmp.filePath("CSL");
        QDir().mkpath(csl);
        const QString www = tmp.filePath("www/package/");
        writeFile(www + "sorbe-indexes.idx", kIndex);
        writeFile(www + "Pk1/deep/dir/f1.txt", "1111");
        writeFile(www + "Pk1/f2.txt", "222");
        writeFile(www + "Pk2/g.txt", "ggggg");
        writeFile(www + "Pk3/h1.txt", "h1");
        writeFile(www + "Pk3/h2.txt", "h2");
        writeFile(www + "Pk3/h3.txt", "h3");
        writeFile(www + "Pk4/k.txt", "kk");
        writeFile(www + "Pk5/sub/x.txt", "xx");
        writeFile(www + "Pk5/y.txt", "yy");
        writeFile(www + "Pk6/a/b/c.txt", "c");
        for (const Name& n : kNames)
            writeFile(www + "Names/" + QString::fromUtf8(n.file), QByteArray(1, n.content));
        // Files a wrong parse would fetch in their place.
        writeFile(www + "Names/a", "X");
        // The index names its files in UTF-8.
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
        openStore()->setValue("TransferTimeout", kNoTimeout);
        serveTree(server, tmp, kHost, csl, this);
        if (QTest::currentTestFailed()) return;
        window = new MainWindow;
        ui = window->form();
    }

    void cleanupTestCase() { delete window; }

    void init() {
        QTRY_VERIFY_WITH_TIMEOUT(!window->infoWindow()->isFetching(), kWaitMs);
        server->clearReplies();
        runIndex(*window);
        server->clearRequestLines();
    }

    void nothingSelectedEndsAtOnce() {
        ui->tableWidget->clearSelection();
        runUpdate();
        QCOMPARE(fileRequests(), QStringList());
        QCOMPARE(logLines(ui).filter("Обновляем").size(), 0);
        QVERIFY(ui->PrevButton->isEnabled());
        QVERIFY(ui->NextButton->isEnabled());
        QVERIFY(!ui->CancelButton->isEnabled());
    }

    void missingFoldersAreCreatedAndThePackageIsInstalled() {
        selectPackages({"Pk1"});
        runUpdate();
        if (QTest::currentTestFailed()) return;
        QCOMPARE(fileRequests(),
                 QStringList({"/package/Pk1/deep/dir/f1.txt", "/package/Pk1/f2.txt"}));
        QCOMPARE(readFile(csl + "/Pk1/deep/dir/f1.txt"), QByteArray("1111"));
        QCOMPARE(readFile(csl + "/Pk1/f2.txt"), QByteArray("222"));
        QCOMPARE(countLog(ui, "Обновляем: " + csl + "/Pk1/f2.txt..."), 1);
        const int row = rowOf(ui, "Pk1");
        QCOMPARE(cellText(ui, row, 5), QStringLiteral("Установлено"));
        QCOMPARE(cellText(ui, row, 6), QStringLiteral("0"));
        // An installed package is not fetched again.
        server->clearRequestLines();
        selectPackages({"Pk1"});
        runUpdate();
        QCOMPARE(fileRequests(), QStringList());
    }

    void refusedMiddleFileIsSkippedAndTheRunEndsOnce() {
        server->setStatus("/package/Pk3/h2.txt", 403, "Forbidden", "no");
        // An older copy must not survive a refused download.
        writeFile(csl + "/Pk3/h2.txt", "old");
        runIndex(*window);
        server->clearRequestLines();
        const int done = countLog(ui, kUpdateDone);
        selectPackages({"Pk3"});
        runUpdate();
        if (QTest::currentTestFailed()) return;
        QCOMPARE(fileRequests(), QStringList({"/package/Pk3/h1.txt", "/package/Pk3/h2.txt",
                                              "/package/Pk3/h3.txt"}));
        QCOMPARE(countLog(ui, "Ошибка : Forbidden."), 1);
        QCOMPARE(countLog(ui, kUpdateDone), done + 1);
        QVERIFY(QFile::exists(csl + "/Pk3/h1.txt"));
        QVERIFY(!QFile::exists(csl + "/Pk3/h2.txt"));
        QVERIFY(QFile::exists(csl + "/Pk3/h3.txt"));
        QCOMPARE(cellText(ui, rowOf(ui, "Pk3"), 5), QStringLiteral("Требует обновления"));
        QVERIFY(ui->PrevButton->isEnabled());
        QVERIFY(!ui->CancelButton->isEnabled());
    }

    void brokenTransferLeavesNoFile() {
        server->dropAfter("/package/Pk4/k.txt", 1);
        selectPackages({"Pk4"});
        runUpdate();
        if (QTest::currentTestFailed()) return;
        QCOMPARE(logLines(ui).filter(QRegularExpression("^Ошибка: .+")).size() > 0, true);
        QVERIFY(!QFile::exists(csl + "/Pk4/k.txt"));
        QCOMPARE(cellText(ui, rowOf(ui, "Pk4"), 5), QStringLiteral("Требует обновления"));
    }

    void unwritableFileIsReportedAndTheNextOneFetched() {
        // A plain file where the package's folder belongs.
        writeFile(csl + "/Pk5", "in the way");
        runIndex(*window);
        server->clearRequestLines();
        selectPackages({"Pk5"});
        runUpdate();
        if (QTest::currentTestFailed()) return;
        const QString prefix =
            "Ошибка: Не могу записать файл на ваш компьютер - " + csl + "/Pk5/sub/x.txt : ";
        QCOMPARE(countLogStarting(ui, prefix), 1);
        QCOMPARE(fileRequests(), QStringList());
        QCOMPARE(countLogStarting(ui, "Ошибка: Не могу записать файл на ваш компьютер - " + csl +
                                          "/Pk5/y.txt : "),
                 1);
        QCOMPARE(readFile(csl + "/Pk5"), QByteArray("in the way"));
        QFile::remove(csl + "/Pk5");
    }

    void cancelDuringAStalledTransferEndsAtOnce() {
        QFile::remove(csl + "/Pk3/h1.txt");
        runIndex(*window);
        server->clearRequestLines();
        server->holdAfter("/package/Pk2/g.txt", 2);
        QSignalSpy held(server, &PackageServer::transferHeld);
        const int done = countLog(ui, kUpdateDone);
        selectPackages({"Pk2", "Pk3"});
        ui->NextButton->click();
        QVERIFY(ui->CancelButton->isEnabled());
        QVERIFY(!ui->PrevButton->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(held.count(), 1, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(ui->progressBar->value(), 2, kWaitMs);
        QCOMPARE(ui->progressBar->maximum(), 5);

        ui->CancelButton->click();
        QCOMPARE(countLog(ui, "Операция прервана пользователем! Подождите..."), 1);
        QVERIFY(!ui->CancelButton->isEnabled());
        // The stalled transfer does not hold the run.
        QCOMPARE(countLog(ui, kUpdateDone), done + 1);
        QVERIFY(!QFile::exists(csl + "/Pk2/g.txt"));
        QTRY_VERIFY_WITH_TIMEOUT(ui->tableWidget->rowCount() == 7 && indexEnds(ui) > 0, kWaitMs);
        server->releaseHeld();
        QCOMPARE(fileRequests(), QStringList({"/package/Pk2/g.txt"}));
        QVERIFY(!QFile::exists(csl + "/Pk3/h1.txt"));
        QVERIFY(ui->PrevButton->isEnabled());
        QCOMPARE(countLog(ui, kUpdateDone), done + 1);
    }

    void stalledServerFailsThatFileAndTheRunGoesOn() {
        for (const char* f : {"h1", "h2", "h3"})
            QFile::remove(csl + "/Pk3/" + f + ".txt");
        runIndex(*window);
        server->clearRequestLines();
        // Headers, then nothing.
        server->holdAfter("/package/Pk3/h2.txt", 0);
        // Each transfer reads the time-out as it starts, just before its
        // "Обновляем" line: only h2's is short, so a slow machine cannot trip
        // it on h1 or h3.
        const QString h1 = "Обновляем: " + csl + "/Pk3/h1.txt...";
        const QString h2 = "Обновляем: " + csl + "/Pk3/h2.txt...";
        QString previous;
        const QMetaObject::Connection hook =
            connect(window->updateEngine(), &BaseSteps::logLine, this, [&](const QString& line) {
                if (line == h1) openStore()->setValue("TransferTimeout", 0.3);
                // h2's outcome, logged before h3 starts.
                if (previous == h2) openStore()->setValue("TransferTimeout", kNoTimeout);
                previous = line;
            });
        selectPackages({"Pk3"});
        runUpdate();
        disconnect(hook);
        openStore()->setValue("TransferTimeout", kNoTimeout);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(readFile(csl + "/Pk3/h1.txt"), QByteArray("h1"));
        QCOMPARE(countLog(ui, "Ошибка: Сервер молчит дольше 0.3 с, передача прервана: " + csl +
                                  "/Pk3/h2.txt"),
                 1);
        QVERIFY(!QFile::exists(csl + "/Pk3/h2.txt"));
        QCOMPARE(readFile(csl + "/Pk3/h3.txt"), QByteArray("h3"));
        server->releaseHeld();
    }

    void bodiesOfAnotherSizeOrFramingFail_data() {
        QTest::addColumn<PackageServer::Reply>("reply");
        QTest::addColumn<QString>("logLine");
        const QString path = csl + "/Pk4/k.txt";
        PackageServer::Reply r;
        r.hasBody = true;
        r.body = "k";
        r.noLength = true;
        QTest::newRow("short, cut without length")
            << r << "Ошибка: Получено 1 байт вместо 2: " + path;
        r = PackageServer::Reply();
        r.hasBody = true;
        r.body = "kkk";
        QTest::newRow("long") << r << "Ошибка: The answer is longer than 2 bytes";
        // The bytes past the listed size end the transfer; the server's stall does not hold it.
        r.body = "kkkk";
        r.holdAfter = 3;
        QTest::newRow("long, then stalls") << r << "Ошибка: The answer is longer than 2 bytes";
        r = PackageServer::Reply();
        r.generated = qint64(1) << 40;
        QTest::newRow("endless") << r << "Ошибка: The answer is longer than 2 bytes";
        r = PackageServer::Reply();
        r.hasBody = true;
        r.body = "kkkk";
        r.chunked = true;
        r.brokenChunk = true;
        QTest::newRow("broken chunked") << r << "Ошибка: Broken chunked body";
        r = PackageServer::Reply();
        r.hasBody = true;
        r.body = "k";
        r.declaredLength = 2;
        QTest::newRow("cut before its length")
            << r << "Ошибка: The server closed the connection before the end of the body";
        r = PackageServer::Reply();
        r.status = 302;
        r.reason = "Found";
        r.hasBody = true;
        r.body = "kk";
        r.extraHeaders = "Location: /package/Pk4/k.txt\r\n";
        QTest::newRow("redirect") << r << "Ошибка : Found.";
        r = PackageServer::Reply();
        r.hasBody = true;
        r.body = "kk";
        r.chunked = true;
        QTest::newRow("chunked, right size") << r << "OK!";
    }

    void bodiesOfAnotherSizeOrFramingFail() {
        QFETCH(PackageServer::Reply, reply);
        QFETCH(QString, logLine);
        QFile::remove(csl + "/Pk4/k.txt");
        runIndex(*window);
        server->setReply("/package/Pk4/k.txt", reply);
        selectPackages({"Pk4"});
        runUpdate();
        if (QTest::currentTestFailed()) return;
        const QStringList log = logLines(ui);
        const int fetch = log.lastIndexOf("Обновляем: " + csl + "/Pk4/k.txt...");
        QVERIFY(fetch >= 0);
        QCOMPARE(log.value(fetch + 1), logLine);
        const bool ok = logLine == "OK!";
        QCOMPARE(QFile::exists(csl + "/Pk4/k.txt"), ok);
        QCOMPARE(cellText(ui, rowOf(ui, "Pk4"), 5),
                 ok ? QStringLiteral("Установлено") : QStringLiteral("Требует обновления"));
    }

    void fullDiskFailsTheFile() {
        QFile::remove(csl + "/Pk4/k.txt");
        runIndex(*window);
        // Full while the file is fetched, free again for the index run that follows.
        std::unique_ptr<FileSizeLimit> full;
        const QString fetch = "Обновляем: " + csl + "/Pk4/k.txt...";
        const QMetaObject::Connection hook =
            connect(window->updateEngine(), &BaseSteps::logLine, this, [&](const QString& line) {
                if (line == fetch) full = std::make_unique<FileSizeLimit>(1);
                if (line == kUpdateDone) full.reset();
            });
        selectPackages({"Pk4"});
        runUpdate();
        disconnect(hook);
        full.reset();
        if (QTest::currentTestFailed()) return;
        const QStringList log = logLines(ui);
        const QString outcome = log.value(log.lastIndexOf(fetch) + 1);
        QVERIFY2(outcome.startsWith("Ошибка: "), qPrintable(outcome));
        QVERIFY(!QFile::exists(csl + "/Pk4/k.txt"));
        QCOMPARE(cellText(ui, rowOf(ui, "Pk4"), 5), QStringLiteral("Требует обновления"));
    }

    void linksInThePlaceOfFilesAreReplaced_data() {
        QTest::addColumn<bool>("dangling");
        QTest::newRow("dangling") << true;
        QTest::newRow("to a file outside") << false;
    }

    void linksInThePlaceOfFilesAreReplaced() {
        QFETCH(bool, dangling);
        const QString outside = tmp.filePath("outside/target.txt");
        QFile::remove(outside);
        if (!dangling) writeFile(outside, "the user's");
        QDir().mkpath(tmp.filePath("outside"));
        QDir().mkpath(csl + "/Pk4");
        QFile::remove(csl + "/Pk4/k.txt");
        QVERIFY(QFile::link(outside, csl + "/Pk4/k.txt"));
        runIndex(*window);
        selectPackages({"Pk4"});
        runUpdate();
        if (QTest::currentTestFailed()) return;
        QVERIFY(!QFileInfo(csl + "/Pk4/k.txt").isSymLink());
        QCOMPARE(readFile(csl + "/Pk4/k.txt"), QByteArray("kk"));
        QCOMPARE(QFileInfo::exists(outside), !dangling);
        if (!dangling) QCOMPARE(readFile(outside), QByteArray("the user's"));
    }

    void failedRunLeavesNoEmptyFolders() {
        server->setStatus("/package/Pk6/a/b/c.txt", 404, "Not Found");
        selectPackages({"Pk6"});
        runUpdate();
        if (QTest::currentTestFailed()) return;
        QCOMPARE(countLog(ui, "Ошибка : Not Found."), 1);
        QVERIFY(!QFileInfo::exists(csl + "/Pk6"));
        // Folders that received a file stay.
        server->clearReplies();
        selectPackages({"Pk6"});
        runUpdate();
        QCOMPARE(readFile(csl + "/Pk6/a/b/c.txt"), QByteArray("c"));
    }

    void hostileFileNamesFetchTheirOwnFiles() {
        selectPackages({"Names"});
        runUpdate();
        if (QTest::currentTestFailed()) return;
        QStringList expected;
        for (const Name& n : kNames)
            expected << QString::fromLatin1(n.request);
        QCOMPARE(fileRequests(), expected);
        for (const Name& n : kNames)
            QCOMPARE(readFile(csl + "/Names/" + QString::fromUtf8(n.file)),
                     QByteArray(1, n.content));
        QCOMPARE(cellText(ui, rowOf(ui, "Names"), 5), QStringLiteral("Установлено"));
    }
};

QTEST_MAIN(UpdateTest)
#include "update_test.moc"
