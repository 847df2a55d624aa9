#include "updater_fixture.h"

#include "updater/index.h"
#include "updater/info.h"
#include "updater/update.h"

using namespace fixture;

namespace {
const QHostAddress kHost(QStringLiteral("127.0.0.202"));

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
                          "10%Pk5/y.txt%2\n";
} // namespace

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
        QTRY_VERIFY_WITH_TIMEOUT(countLog(ui, kUpdateDone) > done, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(indexEnds(ui) > ends, 15000);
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
        serveTree(server, tmp, kHost, csl, this);
        if (QTest::currentTestFailed()) return;
        window = new MainWindow;
        ui = window->form();
    }

    void cleanupTestCase() { delete window; }

    void init() {
        QTRY_VERIFY_WITH_TIMEOUT(!window->infoWindow()->isFetching(), 10000);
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

    void cancelDuringSlowTransfer() {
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
        QTRY_COMPARE_WITH_TIMEOUT(held.count(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(ui->progressBar->value(), 2, 10000);
        QCOMPARE(ui->progressBar->maximum(), 5);

        ui->CancelButton->click();
        QCOMPARE(countLog(ui, "Операция прервана пользователем! Подождите..."), 1);
        QVERIFY(!ui->CancelButton->isEnabled());
        // The transfer in flight runs to its end before the run stops.
        QCOMPARE(countLog(ui, kUpdateDone), done);
        server->releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(countLog(ui, kUpdateDone), done + 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(ui->tableWidget->rowCount() == 5 && indexEnds(ui) > 0, 10000);
        QVERIFY(!QFile::exists(csl + "/Pk2/g.txt"));
        QCOMPARE(fileRequests(), QStringList({"/package/Pk2/g.txt"}));
        QVERIFY(!QFile::exists(csl + "/Pk3/h1.txt"));
        QCOMPARE(countLog(ui, kUpdateDone), done + 1);
    }
};

QTEST_MAIN(UpdateTest)
#include "update_test.moc"
