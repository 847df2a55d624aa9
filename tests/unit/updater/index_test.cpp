#include "updater_fixture.h"

#include "updater/index.h"
#include "updater/info.h"

#include <QBuffer>
#include <QColor>

using namespace fixture;

namespace {
const QHostAddress kHost(QStringLiteral("127.0.0.201"));
const QString kServer = QStringLiteral("http://127.0.0.201/package/");

const QByteArray kIndex = "0 Sorbe package index\r\n"
                          "# files before any package belong to none\r\n"
                          "10%orphan.txt%5\r\n"
                          "11%Zulu%3000%x%1.0%2020\r\n"
                          "10%Zulu/a.txt%5\r\n"
                          "\r\n"
                          "10%Zulu/sub/b.txt%3\r\n"
                          "11%%Alpha%%1048576%%x%%2.1%%beta%%\r\n"
                          "10%Alpha/c.txt%4\r\n"
                          "11%Empty%0%x%0.1%none\r\n"
                          "11%Short%12\r\n"
                          "10%Short/d.txt%1\r\n"
                          "11%Trav%10%x%1%1\r\n"
                          "10%../escape.txt%1\r\n"
                          "10%/abs.txt%1\r\n"
                          "10%C:/win.txt%1\r\n"
                          "10%Trav\\back.txt%1\r\n"
                          "10%Trav/./dot.txt%1\r\n"
                          "10%%1\r\n"
                          "10%Trav/ok.txt%2\r\n"
                          "10%Trav/bad\r\n"
                          "99%unknown%line\r\n";
} // namespace

class IndexTest : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    QString csl;
    PackageServer* server = nullptr;
    MainWindow* window = nullptr;
    Ui_MainWindow* ui = nullptr;

    void setServer(const QString& prefix) { openStore()->setValue("curServer", prefix); }

  private slots:
    void initTestCase() {
        QVERIFY(tmp.isValid());
        isolateStore(tmp.filePath("store"));
        csl = tmp.filePath("X-Plane/Resources/plugins/X-Wemp Resources/CSL");
        QDir().mkpath(csl);
        writeFile(tmp.filePath("www/package/sorbe-indexes.idx"), kIndex);
        writeFile(csl + "/Zulu/a.txt", "12345");
        writeFile(csl + "/Zulu/sub/b.txt", "12");
        writeFile(csl + "/Trav/ok.txt", "ok");
        writeFile(csl + "/orphan.txt", "wrong");
        serveTree(server, tmp, kHost, csl, this);
        if (QTest::currentTestFailed()) return;
        window = new MainWindow;
        ui = window->form();
    }

    void cleanupTestCase() { delete window; }

    void init() {
        // The information run of an earlier test may still be fetching.
        QTRY_VERIFY_WITH_TIMEOUT(!window->infoWindow()->isFetching(), kWaitMs);
        server->clearReplies();
        server->clearRequestLines();
        setServer(kServer);
    }

    void mixedPackagesShowTheirStates() {
        runIndex(*window);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(countLog(ui, kEndOfIndex), 1);
        QCOMPARE(server->requestLines().value(0),
                 QStringLiteral("GET /package/sorbe-indexes.idx HTTP/1.1"));
        QVERIFY(QFile::exists(csl + "/sorbe-indexes.idx"));

        // Sorted by title; numbers stay those of the file order; the short line is no package.
        QCOMPARE(ui->tableWidget->rowCount(), 4);
        const QStringList titles = {"Alpha", "Empty", "Trav", "Zulu"};
        const QStringList ids = {"1", "2", "3", "0"};
        const QStringList status = {"Требует обновления", "Установлено", "Установлено",
                                    "Требует обновления"};
        const QStringList codes = {"1", "0", "0", "1"};
        const QColor colours[] = {Qt::red, Qt::darkGreen, Qt::darkGreen, Qt::red};
        for (int r = 0; r < 4; ++r) {
            QCOMPARE(cellText(ui, r, 1), titles[r]);
            QCOMPARE(cellText(ui, r, 0), ids[r]);
            QCOMPARE(cellText(ui, r, 5), status[r]);
            QCOMPARE(cellText(ui, r, 6), codes[r]);
            QCOMPARE(ui->tableWidget->item(r, 5)->foreground().color(), colours[r]);
        }
        QCOMPARE(cellText(ui, 0, 3), QStringLiteral("2.1 (beta)"));
        QCOMPARE(cellText(ui, 0, 4), QStringLiteral("      1.00"));
        QCOMPARE(cellText(ui, 3, 4), QStringLiteral("      0.00"));

        // Checked files with their results; orphan, short and unsafe lines are not among them.
        QStringList seen;
        for (const IndexEntry& e : window->indexEngine()->entries())
            seen << QStringLiteral("%1:%2:%3").arg(e.package).arg(e.fields[1]).arg(e.result);
        QCOMPARE(seen, QStringList({"0:Zulu/a.txt:0", "0:Zulu/sub/b.txt:1", "1:Alpha/c.txt:-1",
                                    "3:Trav/ok.txt:0"}));
        QCOMPARE(window->indexEngine()->sumOfSizes(), qint64(3000 + 1048576 + 10));
        QCOMPARE(window->indexEngine()->installedBytes(), qint64(7));

        for (const char* bad :
             {"../escape.txt", "/abs.txt", "C:/win.txt", "Trav\\back.txt", "Trav/./dot.txt"})
            QCOMPARE(
                countLog(ui, QStringLiteral("Ошибка: Недопустимый путь в индексном файле: ") + bad),
                1);
        QCOMPARE(countLog(ui, "Ошибка: Неполная строка в индексном файле: 11%Short%12"), 1);
        QCOMPARE(countLog(ui, "Ошибка: Неполная строка в индексном файле: 10%Trav/bad"), 1);
        QVERIFY(logLines(ui).contains(
            "Для полного обновления вам необходимо загрузить       1.00 MB из       1.00 MB"));
        QVERIFY(ui->PrevButton->isEnabled());
        QVERIFY(ui->NextButton->isEnabled());
    }

    void headerOnlyIndexCongratulates() {
        server->setStatus("/package/sorbe-indexes.idx", 200, "OK", "0\n");
        runIndex(*window);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(ui->tableWidget->rowCount(), 0);
        QCOMPARE(window->indexEngine()->bytesToDownload(), qint64(0));
        QCOMPARE(logLines(ui).last(),
                 QStringLiteral("Поздравляем!, У вас имеется полная последняя версия пакетов "
                                "Sorbe моделей."));
        // An empty table fetches no package information.
        QVERIFY(!window->infoWindow()->isFetching());
        QCOMPARE(server->requestLines().size(), 1);
    }

    void failuresEndTheRun_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("404") << kServer << 404 << QByteArray("gone") << "Ошибка : Not Found.";
        QTest::newRow("no server")
            << "http://127.0.0.209/package/" << 0 << QByteArray() << "Ошибка: ";
        QTest::newRow("empty") << kServer << 200 << QByteArray()
                               << "Ошибка: Индексный файл имеет нулевой размер! 0";
        QTest::newRow("comment first") << kServer << 200 << QByteArray("# x\n0\n")
                                       << "Ошибка: Индексный файл имеет не верный формат!";
        QTest::newRow("blank first") << kServer << 200 << QByteArray("\r\n0\n")
                                     << "Ошибка: Индексный файл имеет не верный формат!";
        QTest::newRow("302 html") << kServer << 302 << QByteArray("<html>moved</html>")
                                  << "Ошибка: Индексный файл имеет не верный формат!";
    }

    void failuresEndTheRun() {
        QFETCH(QString, prefix);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, logLine);
        setServer(prefix);
        if (status != 0) {
            PackageServer::Reply r;
            r.status = status;
            r.reason = status == 404 ? "Not Found" : status == 302 ? "Found" : "OK";
            r.hasBody = true;
            r.body = body;
            r.extraHeaders = "Location: http://127.0.0.201/elsewhere.idx\r\n";
            server->setReply("/package/sorbe-indexes.idx", r);
        }
        ui->NextButton->setEnabled(false);
        const int failedBefore = countLog(ui, kIndexFailed);
        runIndex(*window);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(countLog(ui, kIndexFailed), failedBefore + 1);
        const QStringList log = logLines(ui);
        QVERIFY2(log.at(log.size() - 2).startsWith(logLine), qPrintable(log.at(log.size() - 2)));
        QVERIFY(ui->PrevButton->isEnabled());
        QVERIFY(!ui->NextButton->isEnabled());
        if (status == 404) QVERIFY(!QFile::exists(csl + "/sorbe-indexes.idx"));
        // Redirects are never followed.
        for (const QString& line : server->requestLines())
            QVERIFY(!line.contains("elsewhere"));
    }

    void refusedPackagesAndSkippedLines() {
        server->setStatus("/package/sorbe-indexes.idx", 200, "OK",
                          "0\n11%Refused%2%x%1%a\n10%../up.txt%1\n10%/abs.txt%1\n"
                          "11%Broken%12\n10%Broken/a.txt%1\n10%Broken/b.txt%1\n"
                          "11%Fine%0%x%1%a\n");
        runIndex(*window);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(ui->tableWidget->rowCount(), 2);
        // No file of it can ever be fetched: not installed, and nothing to update.
        const int refused = rowOf(ui, "Refused");
        QCOMPARE(cellText(ui, refused, 5), QStringLiteral("Не установлено"));
        QCOMPARE(cellText(ui, refused, 6), QStringLiteral("-1"));
        QCOMPARE(cellText(ui, rowOf(ui, "Fine"), 5), QStringLiteral("Установлено"));
        for (const char* line : {"10%Broken/a.txt%1", "10%Broken/b.txt%1"})
            QCOMPARE(
                countLog(ui,
                         QStringLiteral("Ошибка: Строка пропущена, её пакет не прочитан: ") + line),
                1);
    }

    void stalledServerEndsTheRun() {
        openStore()->setValue("TransferTimeout", 0.3);
        // Headers, then nothing.
        server->holdAfter("/package/sorbe-indexes.idx", 0);
        runIndex(*window);
        openStore()->remove("TransferTimeout");
        server->releaseHeld();
        if (QTest::currentTestFailed()) return;
        const QStringList log = logLines(ui);
        QCOMPARE(log.value(log.size() - 2),
                 QStringLiteral("Ошибка: Сервер молчит дольше 0.3 с, передача прервана."));
        QCOMPARE(log.last(), kIndexFailed);
        QVERIFY(!QFile::exists(csl + "/sorbe-indexes.idx"));
        QVERIFY(ui->PrevButton->isEnabled());
    }

    void sizesPastTwoGibibytes() {
        // A sparse file stands for a package file that 32 bits cannot count.
        const qint64 big = 3000000000;
        const QString huge = csl + "/Big/huge.bin";
        QDir().mkpath(csl + "/Big");
        {
            QFile f(huge);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(big));
        }
        server->setStatus("/package/sorbe-indexes.idx", 200, "OK",
                          "0\n11%Big%5000000000%x%1%a\n10%Big/huge.bin%3000000000\n"
                          "10%Big/more.bin%2000000000\n");
        runIndex(*window);
        QFile::remove(huge);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(window->indexEngine()->sumOfSizes(), qint64(5000000000));
        QCOMPARE(window->indexEngine()->installedBytes(), big);
        QCOMPARE(window->indexEngine()->entries().value(0).result, 0);
        QCOMPARE(window->indexEngine()->entries().value(1).result, -1);
        QCOMPARE(cellText(ui, 0, 4), QStringLiteral("   4768.37"));
        QVERIFY(logLines(ui).contains(
            "Для полного обновления вам необходимо загрузить    1907.35 MB из    4768.37 MB"));
    }

    void unwritableIndexCopy() {
        openStore()->setValue("FolderName", tmp.filePath("no/such/folder"));
        runIndex(*window);
        openStore()->setValue("FolderName", csl);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(countLogStarting(ui, "Ошибка: Не могу записать файл на ваш компьютер - " +
                                          tmp.filePath("no/such/folder/sorbe-indexes.idx") + " : "),
                 1);
        QCOMPARE(logLines(ui).last(), kIndexFailed);
        QVERIFY(server->requestLines().isEmpty());
    }

    void requestLineIsEncodedAndGoesToPort80_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("line");
        QTest::newRow("blank and cyrillic")
            << "http://127.0.0.201/pa ck/Пакет/"
            << "GET /pa%20ck/%D0%9F%D0%B0%D0%BA%D0%B5%D1%82/sorbe-indexes.idx HTTP/1.1";
        QTest::newRow("kept characters") << "http://127.0.0.201/a!$&'()*+,;=:@-._~b/"
                                         << "GET /a!$&'()*+,;=:@-._~b/sorbe-indexes.idx HTTP/1.1";
        QTest::newRow("other port") << "http://127.0.0.201:8080/package/"
                                    << "GET /package/sorbe-indexes.idx HTTP/1.1";
        // The index file's name is a name below the prefix, never part of its query.
        QTest::newRow("query dropped") << "http://127.0.0.201/package/?x=1#"
                                       << "GET /package/sorbe-indexes.idx HTTP/1.1";
    }

    void requestLineIsEncodedAndGoesToPort80() {
        QFETCH(QString, prefix);
        QFETCH(QString, line);
        setServer(prefix);
        runIndex(*window);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(server->requestLines().value(0), line);
    }

    void bodyThatCannotBeStoredIsAFailedTransfer() {
        // A target that refuses writes stands for a full disk.
        QBuffer readOnly;
        QVERIFY(readOnly.open(QIODevice::ReadOnly));
        HttpClient http;
        QSignalSpy finished(&http, &HttpClient::requestFinished);
        http.setHost(kHost.toString());
        const int id = http.get("/package/sorbe-indexes.idx", &readOnly);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWaitMs);
        QCOMPARE(finished[0][0].toInt(), id);
        QCOMPARE(finished[0][1].toBool(), true);
        QVERIFY(!http.errorString().isEmpty());
        QVERIFY(!http.hasPendingRequest());
    }

    void indexCopyThatDoesNotFitTheDiskFails() {
        {
            // Smaller than the index: the copy's last bytes wait in the file's
            // buffer until it is closed, and there the disk is full.
            FileSizeLimit full(64);
            runIndex(*window);
        }
        if (QTest::currentTestFailed()) return;
        QCOMPARE(logLines(ui).last(), kIndexFailed);
        QVERIFY(!QFile::exists(csl + "/sorbe-indexes.idx"));
        runIndex(*window);
        QCOMPARE(readFile(csl + "/sorbe-indexes.idx"), kIndex);
    }

    void corruptBodyIsAFailedTransfer() {
        PackageServer::Reply r;
        r.hasBody = true;
        r.body = "not what the encoding header promises";
        r.extraHeaders = "Content-Encoding: gzip\r\n";
        server->setReply("/package/sorbe-indexes.idx", r);
        runIndex(*window);
        if (QTest::currentTestFailed()) return;
        const QStringList log = logLines(ui);
        // The transfer failed; the copy was never read as an (empty) index.
        const QString error = log.at(log.size() - 2);
        QVERIFY2(error.startsWith("Ошибка: ") && !error.contains("Индексный файл"),
                 qPrintable(error));
        QCOMPARE(log.last(), kIndexFailed);
        QVERIFY(!QFile::exists(csl + "/sorbe-indexes.idx"));
    }

    void newStartDiscardsTheTransferInFlight() {
        server->holdAfter("/package/sorbe-indexes.idx", 10);
        QSignalSpy held(server, &PackageServer::transferHeld);
        ui->PrevButton->click();
        QTRY_COMPARE_WITH_TIMEOUT(held.count(), 1, kWaitMs);
        server->clearReplies();
        const int ends = indexEnds(ui);
        window->indexEngine()->start();
        QTRY_COMPARE_WITH_TIMEOUT(indexEnds(ui), ends + 1, kWaitMs);
        server->releaseHeld();
        QCOMPARE(countLog(ui, kEndOfIndex) > 0, true);
        QCOMPARE(ui->tableWidget->rowCount(), 4);
        QCOMPARE(readFile(csl + "/sorbe-indexes.idx"), kIndex);
    }
};

QTEST_MAIN(IndexTest)
#include "index_test.moc"
