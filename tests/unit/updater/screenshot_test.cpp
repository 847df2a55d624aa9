#include "updater_fixture.h"

#include "updater/info.h"

#include <QImage>
#include <QSet>

using namespace fixture;

// Draws the main window offscreen after an index run and checks the picture.
class ScreenshotTest : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;

  private slots:
    void mainWindowAfterAnIndexRun() {
        QVERIFY(tmp.isValid());
        isolateStore(tmp.filePath("store"));
        const QString www = tmp.filePath("www/package/");
        writeFile(www + "sorbe-indexes.idx", "0\n11%Alpha%10%x%1.0%a\n10%Alpha/a.txt%10\n"
                                             "11%Bravo%4%x%2.0%b\n10%Bravo/b.txt%4\n");
        writeFile(www + "Alpha/sorbe-info.info", "Alpha models\r\n");
        writeFile(www + "Bravo/sorbe-info.info", "Bravo models\r\n");
        writeFile(tmp.filePath("CSL/Bravo/b.txt"), "bbbb");
        PackageServer* server = nullptr;
        serveTree(server, tmp, QHostAddress("127.0.0.204"), tmp.filePath("CSL"), this);
        if (QTest::currentTestFailed()) return;

        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        runIndex(w);
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT(!w.infoWindow()->isFetching(), 10000);
        QCOMPARE(cellText(w.form(), 0, 2), QStringLiteral("Alpha models"));

        const QImage shot = w.grab().toImage();
        const QString path = QStringLiteral(XWEMP_BINARY_DIR "/updater-main-window.png");
        QVERIFY(shot.save(path));
        QCOMPARE(shot.size(), w.size());
        QVERIFY(w.width() >= 810 && w.height() >= 605);

        // The logo box shows the collection's logo (blue), not an empty frame.
        const QPoint logo = w.form()->groupBoxLogo->mapTo(&w, QPoint(80, 40));
        const QColor c = shot.pixelColor(logo);
        QVERIFY2(c.blue() > 120 && c.blue() > c.red() + 40, qPrintable(c.name()));

        // The table's first rows hold text: many distinct colours, not a blank area.
        QTableWidget* table = w.form()->tableWidget;
        const QRect rows(table->viewport()->mapTo(&w, QPoint(0, 0)), QSize(table->width() - 4, 32));
        QSet<QRgb> colours;
        for (int y = rows.top(); y < rows.bottom(); ++y)
            for (int x = rows.left(); x < rows.right(); ++x)
                colours.insert(shot.pixel(x, y));
        QVERIFY2(colours.size() > 20, qPrintable(QString::number(colours.size())));
    }
};

QTEST_MAIN(ScreenshotTest)
#include "screenshot_test.moc"
