#include "updater_fixture.h"

#include "updater/info.h"

#include <QTextBrowser>
#include <QTextCodec>

using namespace fixture;

namespace {
const QHostAddress kHost(QStringLiteral("127.0.0.203"));
const QString kMissing = QStringLiteral("Информация отсутствует...");

QByteArray cp1251(const QString& text) {
    return QTextCodec::codecForName("Windows-1251")->fromUnicode(text);
}
} // namespace

class InfoTest : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    PackageServer* server = nullptr;
    MainWindow* window = nullptr;
    Ui_MainWindow* ui = nullptr;

    void selectOnly(const QString& title) {
        ui->tableWidget->clearSelection();
        ui->tableWidget->selectRow(rowOf(ui, title));
    }

  private slots:
    void initTestCase() {
        QVERIFY(tmp.isValid());
        isolateStore(tmp.filePath("store"));
        QDir().mkpath(tmp.filePath("CSL"));
        const QString www = tmp.filePath("www/package/");
        writeFile(www + "sorbe-indexes.idx", "0\n"
                                             "11%Crlf%1%x%1%a\n"
                                             "11%Gone%1%x%1%a\n"
                                             "11%Empty%1%x%1%a\n"
                                             "11%Lf%1%x%1%a\n"
                                             "11%Blank first%1%x%1%a\n");
        writeFile(www + "Crlf/sorbe-info.info",
                  cp1251("Лучшие модели\r\n<p>Полное <a href=\"http://sorbe.invalid/\">"
                         "описание</a></p>\r\n"));
        writeFile(www + "Empty/sorbe-info.info", "");
        writeFile(www + "Lf/sorbe-info.info", "Line one\nLine two\n");
        writeFile(www + "Blank first/sorbe-info.info", "\r\n\r\nHeadline\r\n");
        serveTree(server, tmp, kHost, tmp.filePath("CSL"), this);
        if (QTest::currentTestFailed()) return;
        window = new MainWindow;
        ui = window->form();
    }

    void cleanupTestCase() { delete window; }

    void firstLinesFillTheInfoColumn() {
        runIndex(*window);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(ui->tableWidget->rowCount(), 5);
        QTRY_VERIFY_WITH_TIMEOUT(!window->infoWindow()->isFetching(), kWaitMs);
        QCOMPARE(window->infoWindow()->entries().size(), 5);

        QCOMPARE(cellText(ui, rowOf(ui, "Crlf"), 2), QStringLiteral("Лучшие модели"));
        QCOMPARE(cellText(ui, rowOf(ui, "Lf"), 2), QStringLiteral("Line one"));
        QCOMPARE(cellText(ui, rowOf(ui, "Blank first"), 2), QStringLiteral("Headline"));
        QCOMPARE(cellText(ui, rowOf(ui, "Gone"), 2), kMissing);
        QCOMPARE(ui->tableWidget->item(rowOf(ui, "Gone"), 2)->foreground().color(),
                 QColor(Qt::lightGray));
        QCOMPARE(cellText(ui, rowOf(ui, "Empty"), 2), kMissing);
        // Fetched row by row of the sorted table, one request each.
        QStringList infos = server->requestLines().filter("sorbe-info.info");
        QCOMPARE(infos.size(), 5);
        QCOMPARE(infos.first(),
                 QStringLiteral("GET /package/Blank%20first/sorbe-info.info HTTP/1.1"));
    }

    void tableInfoShowsTheSelectedDescription() {
        info* w = window->infoWindow();
        selectOnly("Crlf");
        window->TableInfo();
        QVERIFY(w->isVisible());
        QVERIFY(w->form()->textBrowser->toPlainText().contains("Полное описание"));
        QVERIFY(!w->form()->textBrowser->openLinks());
        w->close();

        selectOnly("Gone");
        window->TableInfo();
        QCOMPARE(w->form()->textBrowser->toPlainText(), kMissing);
        w->close();

        // Nothing selected: the window keeps what it showed.
        ui->tableWidget->clearSelection();
        window->TableInfo();
        QCOMPARE(w->form()->textBrowser->toPlainText(), kMissing);
        w->close();
    }

    void brokenTransferKeepsWhatArrived() {
        server->dropAfter("/package/Lf/sorbe-info.info", 6);
        runIndex(*window);
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT(!window->infoWindow()->isFetching(), kWaitMs);
        QCOMPARE(cellText(ui, rowOf(ui, "Lf"), 2), QStringLiteral("Line o"));
        // The rows after it are still fetched.
        QCOMPARE(window->infoWindow()->entries().size(), 5);
        server->clearReplies();
    }

    void endlessDescriptionIsCut() {
        // Held in memory: a server that never stops must not fill it.
        PackageServer::Reply r;
        r.generated = qint64(1) << 40;
        server->setReply("/package/Lf/sorbe-info.info", r);
        runIndex(*window);
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT(!window->infoWindow()->isFetching(), kWaitMs);
        QVERIFY(cellText(ui, rowOf(ui, "Lf"), 2).startsWith("abcdefghijklmnopqrstuvwxyzabc"));
        QCOMPARE(window->infoWindow()->entries().size(), 5);
        QCOMPARE(cellText(ui, rowOf(ui, "Crlf"), 2), QStringLiteral("Лучшие модели"));
        server->clearReplies();
    }

    void anIndexRunDuringTheFetchRestartsIt() {
        server->holdAfter("/package/Crlf/sorbe-info.info", 3);
        QSignalSpy held(server, &PackageServer::transferHeld);
        runIndex(*window);
        QTRY_COMPARE_WITH_TIMEOUT(held.count(), 1, kWaitMs);
        // The table is emptied under the running fetch; its reply is then dropped.
        server->setStatus("/package/sorbe-indexes.idx", 200, "OK", "0\n");
        runIndex(*window);
        server->releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(!window->infoWindow()->isFetching(), kWaitMs);
        QCOMPARE(ui->tableWidget->rowCount(), 0);
        QCOMPARE(window->infoWindow()->entries().size(), 0);
    }
};

QTEST_MAIN(InfoTest)
#include "info_test.moc"
