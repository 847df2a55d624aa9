#include "updater_fixture.h"

#include "updater/about.h"
#include "updater/http_client.h"
#include "updater/index_format.h"
#include "updater/info.h"
#include "updater/settings.h"

#include <QButtonGroup>
#include <QHeaderView>
#include <QScrollBar>
#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QTranslator>
#include <QApplication>

using namespace fixture;

class StartTest : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;

    static QString stored(const char* key) { return openStore()->value(key).toString(); }

  private slots:
    void initTestCase() {
        QVERIFY(tmp.isValid());
        isolateStore(tmp.filePath("store"));
    }
    void init() { openStore()->clear(); }

    void languageChoice_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("used");
        QTest::addColumn<QString>("storedAfter");
        const QString ru = "default", en = ":/lang/english.qm";
        QTest::newRow("first run ru_RU") << ""
                                         << ""
                                         << "ru_RU" << ru << ru;
        QTest::newRow("first run en_US") << ""
                                         << ""
                                         << "en_US" << en << en;
        QTest::newRow("first run ru_UA") << ""
                                         << ""
                                         << "ru_UA" << en << en;
        QTest::newRow("first run, lang kept once") << "no" << en << "ru_RU" << en << ru;
        QTest::newRow("later run, no lang") << "yes"
                                            << ""
                                            << "en_US" << ru << "";
        QTest::newRow("later run, english") << "yes" << en << "ru_RU" << en << en;
    }

    void languageChoice() {
        QFETCH(QString, first);
        QFETCH(QString, lang);
        QFETCH(QString, locale);
        QFETCH(QString, used);
        QFETCH(QString, storedAfter);
        auto store = openStore();
        if (!first.isEmpty()) store->setValue("first", first);
        if (!lang.isEmpty()) store->setValue("lang", lang);
        QCOMPARE(chooseLanguage(*store, locale), used);
        QCOMPARE(store->value("lang").toString(), storedAfter);
        QCOMPARE(store->value("first").toString(), QStringLiteral("yes"));
    }

    void catalogueTranslatesKnownTexts() {
        QTranslator missing;
        QVERIFY(!missing.load("default"));
        QVERIFY(!missing.load(tmp.filePath("nothing.qm")));

        QTranslator english;
        QVERIFY(english.load(":/lang/english.qm"));
        QCOMPARE(english.translate("Index", "Индексирование:"), QStringLiteral("Indexing:"));
        QCOMPARE(english.translate("MainWindow", "Размер (MB)"), QStringLiteral("Size of MB"));
        QCOMPARE(english.translate("info", "Информация отсутствует..."),
                 QStringLiteral("Information not available..."));
        // Texts without an English text show their source.
        QCOMPARE(english.translate("Update", "Ошибка : %1."), QString());

        About russian;
        const QString credits = russian.form()->textBrowser->toHtml();
        QCOMPARE(russian.windowTitle(), QStringLiteral("Sorbe-Updater :: О программе"));
        QCOMPARE(russian.form()->version->text(), QStringLiteral("0.1.1.4.beta"));
        qApp->installTranslator(&english);
        QTRY_COMPARE(russian.windowTitle(), QStringLiteral("Sorbe-Updater :: About"));
        QCOMPARE(russian.form()->textBrowser->toHtml(), credits);
        QCOMPARE(russian.form()->label_2->text(), QStringLiteral("Sorbe-Updater ver.: "));
        qApp->removeTranslator(&english);
        QTRY_COMPARE(russian.windowTitle(), QStringLiteral("Sorbe-Updater :: О программе"));
    }

    void settingsDialog_data() {
        QTest::addColumn<QVariantMap>("before");
        QTest::addColumn<QString>("edit2");
        QTest::addColumn<int>("check"); // box checked before OK, 0 none
        QTest::addColumn<bool>("ok");   // OK or Cancel
        QTest::addColumn<QString>("curServerAfterLoad");
        QTest::addColumn<QVariantMap>("after");
        const QString builtIn = builtInServer();
        QTest::newRow("fresh store")
            << QVariantMap() << QString() << 0 << false << builtIn
            << QVariantMap{{"curServer", builtIn}, {"IndexFile", "sorbe-indexes.idx"}};
        QTest::newRow("missing slash, active")
            << QVariantMap() << "http://mirror.invalid/pkg" << 2 << true << builtIn
            << QVariantMap{{"Server2", "http://mirror.invalid/pkg/"},
                           {"curServer", "http://mirror.invalid/pkg/"},
                           {"serverActive", 2}};
        QTest::newRow("empty field")
            << QVariantMap() << "" << 1 << true << builtIn
            << QVariantMap{
                   {"Server2", "/"}, {"Server3", "/"}, {"curServer", builtIn}, {"serverActive", 1}};
        QTest::newRow("active 3 without server 3")
            << QVariantMap{{"serverActive", 3}} << QString() << 0 << false << builtIn
            << QVariantMap{{"curServer", builtIn}};
        QTest::newRow("active out of range")
            << QVariantMap{{"serverActive", 7}, {"DefaultServer", "http://one.invalid/"}}
            << QString() << 0 << false << "http://one.invalid/"
            << QVariantMap{{"curServer", "http://one.invalid/"}};
        QTest::newRow("cancel keeps the store")
            << QVariantMap{{"Server2", "http://two.invalid/"}, {"serverActive", 2}}
            << "http://edited.invalid/" << 1 << false << "http://two.invalid/"
            << QVariantMap{{"Server2", "http://two.invalid/"},
                           {"serverActive", 2},
                           {"curServer", "http://two.invalid/"}};
    }

    void settingsDialog() {
        QFETCH(QVariantMap, before);
        QFETCH(QString, edit2);
        QFETCH(int, check);
        QFETCH(bool, ok);
        QFETCH(QString, curServerAfterLoad);
        QFETCH(QVariantMap, after);
        for (auto it = before.begin(); it != before.end(); ++it)
            openStore()->setValue(it.key(), it.value());

        Settings dialog;
        Ui_Settings* f = dialog.form();
        QCOMPARE(stored("curServer"), curServerAfterLoad);
        QCOMPARE(stored("IndexFile"), QStringLiteral("sorbe-indexes.idx"));
        QCOMPARE(f->server1->text(),
                 stored("DefaultServer").isEmpty() ? builtInServer() : stored("DefaultServer"));
        QVERIFY(!f->server1->isEnabled());
        QCOMPARE(f->checkRus->isChecked(), true);
        QCOMPARE(f->tabWidget->currentIndex(), 0);
        const int active = before.value("serverActive", 1).toInt();
        QCheckBox* boxes[] = {f->checkBox_1, f->checkBox_2, f->checkBox_3, f->checkBox_4};
        QVERIFY(boxes[active >= 2 && active <= 4 ? active - 1 : 0]->isChecked());

        dialog.show();
        if (!edit2.isNull()) f->server2->setText(edit2);
        if (check) boxes[check - 1]->setChecked(true);
        (ok ? f->OkButton : f->CancelButton)->click();
        QVERIFY(!dialog.isVisible());
        for (auto it = after.begin(); it != after.end(); ++it)
            QCOMPARE(openStore()->value(it.key()), it.value());
        if (ok) QCOMPARE(stored("lang"), QStringLiteral("default"));
        if (!ok) {
            dialog.load();
            QCOMPARE(f->server2->text(), before.value("Server2").toString());
        }
        QVERIFY(!openStore()->contains("DefaultServer") || before.contains("DefaultServer"));
    }

    void settingsDialogLanguage() {
        openStore()->setValue("lang", "/elsewhere.qm");
        Settings dialog;
        QVERIFY(!dialog.form()->checkRus->isChecked());
        QVERIFY(!dialog.form()->checkEng->isChecked());
        dialog.form()->checkEng->setChecked(true);
        dialog.form()->OkButton->click();
        QCOMPARE(stored("lang"), QStringLiteral(":/lang/english.qm"));
        dialog.load();
        QVERIFY(dialog.form()->checkEng->isChecked());
    }

    void indexPaths_data() {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("local");
        const QString base = "/x/CSL";
        QTest::newRow("plain") << "Pk/a.obj"
                               << "/x/CSL/Pk/a.obj";
        QTest::newRow("doubled slash") << "Pk//a.obj"
                                       << "/x/CSL/Pk/a.obj";
        QTest::newRow("blank in name") << "My Pk/a b.obj"
                                       << "/x/CSL/My Pk/a b.obj";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("absolute") << "/etc/passwd"
                                  << "";
        QTest::newRow("drive letter") << "C:/autoexec.bat"
                                      << "";
        QTest::newRow("drive relative") << "c:evil"
                                        << "";
        QTest::newRow("backslash") << "Pk\\..\\..\\a"
                                   << "";
        QTest::newRow("dot dot") << "Pk/../../a"
                                 << "";
        QTest::newRow("dot") << "./a"
                             << "";
        QTest::newRow("trailing dot dot") << "Pk/.."
                                          << "";
        QTest::newRow("only slash") << "/"
                                    << "";
        // Windows trims trailing dots and blanks and opens devices by name.
        QTest::newRow("dot dot blank") << "Pk/.. /.. /a"
                                       << "";
        QTest::newRow("three dots") << "Pk/.../a"
                                    << "";
        QTest::newRow("console") << "Pk/CON"
                                 << "";
        QTest::newRow("null device with extension") << "Pk/nul.txt"
                                                    << "";
        QTest::newRow("serial port folder") << "com1/a.obj"
                                            << "";
        QTest::newRow("printer with blank") << "Pk/LPT9 .obj"
                                            << "";
        QTest::newRow("aux") << "Aux/a.obj"
                             << "";
        QTest::newRow("NUL byte") << QString::fromUtf8("Pk/a\0b.obj", 11) << "";
        QTest::newRow("device-like names") << "CONSOLE/com10.obj/a.con/lpt0"
                                           << "/x/CSL/CONSOLE/com10.obj/a.con/lpt0";
        QTest::newRow("dots inside names") << "Pk/a..b/.hidden"
                                           << "/x/CSL/Pk/a..b/.hidden";
    }

    void indexPaths() {
        QFETCH(QString, relative);
        QFETCH(QString, local);
        QCOMPARE(indexformat::localPath("/x/CSL", relative), local);
    }

    void indexPathsBelowARootFolder() {
        // A custom install folder may be a drive's or the file system's root.
        QCOMPARE(indexformat::localPath("/", "Pk/a.obj"), QStringLiteral("/Pk/a.obj"));
        QCOMPARE(indexformat::localPath("D:/", "Pk/a.obj"), QStringLiteral("D:/Pk/a.obj"));
        QCOMPARE(indexformat::localPath("/", "Pk/../../a"), QString());
    }

    void indexFieldsAndSizes() {
        QCOMPARE(indexformat::fields("11%%A%%1%%x%%2%%b%"),
                 QStringList({"11", "A", "1", "x", "2", "b"}));
        QCOMPARE(indexformat::fields("%10%a%%3"), QStringList({"10", "a", "3"}));
        QCOMPARE(indexformat::readSize("3000000000"), qint64(3000000000));
        QCOMPARE(indexformat::readSize("12abc"), qint64(0));
        QCOMPARE(indexformat::readSize(""), qint64(0));
        QCOMPARE(indexformat::readSize("-2"), qint64(0));
    }

    void requestPaths_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("empty path") << "http://h.invalid" << QByteArray("/");
        QTest::newRow("kept") << "http://h.invalid/!$&'()*+,;=:@-._~/"
                              << QByteArray("/!$&'()*+,;=:@-._~/");
        QTest::newRow("blank, percent, hash")
            << "http://h.invalid/a b%25c" << QByteArray("/a%20b%25c");
        QTest::newRow("utf-8") << "http://h.invalid/Як" << QByteArray("/%D0%AF%D0%BA");
        QTest::newRow("query") << "http://h.invalid/p?q=1" << QByteArray("/p");
    }

    void requestPaths() {
        QFETCH(QString, url);
        QFETCH(QByteArray, path);
        QCOMPARE(encodeRequestPath(QUrl(url)), path);
    }

    void relativeNamesAreNeverReadAsUrls_data() {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("hash") << "P/a#b" << QByteArray("/srv/P/a%23b");
        QTest::newRow("question mark") << "P/a?b=1" << QByteArray("/srv/P/a%3Fb=1");
        QTest::newRow("percent") << "P/a%41" << QByteArray("/srv/P/a%2541");
        QTest::newRow("blank") << "P/a b" << QByteArray("/srv/P/a%20b");
        QTest::newRow("cyrillic") << "Пакет/я"
                                  << QByteArray("/srv/%D0%9F%D0%B0%D0%BA%D0%B5%D1%82/%D1%8F");
        QTest::newRow("plus and semicolon") << "P/a+b;c" << QByteArray("/srv/P/a+b;c");
    }

    void relativeNamesAreNeverReadAsUrls() {
        QFETCH(QString, relative);
        QFETCH(QByteArray, path);
        QCOMPARE(requestPath(QUrl("http://h.invalid/srv/?q#f"), relative), path);
    }

    // At the window's first size every label, button text and column header
    // shows whole, in both languages.
    void textsFitTheWindow_data() {
        QTest::addColumn<QString>("catalogue");
        QTest::newRow("Russian") << QString();
        QTest::newRow("English") << ":/lang/english.qm";
    }

    void textsFitTheWindow() {
        QFETCH(QString, catalogue);
        QTranslator english;
        if (!catalogue.isEmpty()) {
            QVERIFY(english.load(catalogue));
            QApplication::installTranslator(&english);
        }
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Ui_MainWindow* ui = w.form();
        for (QWidget* widget :
             {static_cast<QWidget*>(ui->label_5), static_cast<QWidget*>(ui->curPathLabel),
              static_cast<QWidget*>(ui->ButtonSetFolder)}) {
            QVERIFY2(widget->width() >= widget->sizeHint().width() &&
                         widget->height() >= widget->sizeHint().height(),
                     qPrintable(widget->objectName()));
        }
        QHeaderView* header = ui->tableWidget->horizontalHeader();
        int columns = 0;
        for (int c = 0; c < header->count(); ++c) {
            QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c),
                     qPrintable(ui->tableWidget->horizontalHeaderItem(c)->text()));
            columns += header->sectionSize(c);
        }
        QVERIFY(columns <= ui->tableWidget->viewport()->width());
        const QString status = QCoreApplication::translate("Index", "Требует обновления");
        QVERIFY2(header->sectionSize(5) > ui->tableWidget->fontMetrics().horizontalAdvance(status),
                 qPrintable(status));
        QVERIFY(!ui->tableWidget->horizontalScrollBar()->isVisible());
        QCOMPARE(header->sectionSize(1), 150);
        QApplication::removeTranslator(&english);
    }

    // The package table's tool tip, as the pilot reads it.
    void tableToolTip_data() {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QString>("text");
        QTest::newRow("Russian") << QString()
                                 << QStringLiteral(
                                        "Выделите необходимые пакеты Sorbe и нажмите Обновить");
        QTest::newRow("English") << ":/lang/english.qm"
                                 << QStringLiteral("Select necessary Sorbe-Packages and press "
                                                   "\"Update\"");
    }

    void tableToolTip() {
        QFETCH(QString, catalogue);
        QFETCH(QString, text);
        QTranslator english;
        if (!catalogue.isEmpty()) {
            QVERIFY(english.load(catalogue));
            QApplication::installTranslator(&english);
        }
        MainWindow w;
        const QString tip = w.form()->tableWidget->toolTip();
        QVERIFY(Qt::mightBeRichText(tip));
        QTextDocument document;
        document.setHtml(tip);
        QCOMPARE(document.toPlainText(), text);
        QApplication::removeTranslator(&english);
    }

    void acceptedStatuses() {
        for (int s : {200, 301, 302, 303, 307})
            QVERIFY(isAcceptedStatus(s));
        for (int s : {0, 201, 204, 304, 308, 404, 500})
            QVERIFY(!isAcceptedStatus(s));
    }

    void onlyWebLinksOpen() {
        QVERIFY(isWebLink(QUrl("http://sorbe.invalid/")));
        QVERIFY(isWebLink(QUrl("HTTPS://sorbe.invalid/x")));
        for (const char* u : {"file:///etc/passwd", "javascript:alert(1)", "mailto:a@b.invalid",
                              "relative/page.html", "smb://host/share"})
            QVERIFY2(!isWebLink(QUrl(u)), u);
    }

    void installFolders() {
        QCOMPARE(defaultInstallFolder(),
                 QStringLiteral("C:/X-Plane/Resources/plugins/X-Wemp Resources/CSL"));
        QCOMPARE(startFolderFor("D:/XP10/Resources/plugins/X-Wemp Resources/CSL"),
                 QStringLiteral("D:/XP10/"));
        QCOMPARE(startFolderFor("/custom/models"), QStringLiteral("/custom/models"));
        QCOMPARE(installFolderForExe("D:/XP10/X-Plane.exe"),
                 QStringLiteral("D:/XP10/Resources/plugins/X-Wemp Resources/CSL"));
    }

    void tableMenuOffersInfoOnlyWithRows() {
        MainWindow w;
        w.show();
        auto closeMenu = [] {
            if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
        };
        QTimer::singleShot(0, closeMenu);
        w.TableContextMenu(QPoint(5, 5));
        QVERIFY(!w.tableInfoAction()->isEnabled());
        w.form()->tableWidget->setRowCount(1);
        QTimer::singleShot(0, closeMenu);
        w.TableContextMenu(QPoint(5, 5));
        QVERIFY(w.tableInfoAction()->isEnabled());
    }

    void mainWindowStartsAndKeepsItsPosition() {
        openStore()->setValue("pos", QPoint(321, 123));
        {
            MainWindow w;
            Ui_MainWindow* ui = w.form();
            QCOMPARE(logLines(ui),
                     QStringList({"Sorbe-Updater, Ver.:0.1.1.4.beta",
                                  "Укажите путь к файлу X-Plane.exe и нажмите \"Индексировать\"",
                                  "для индексирования и определения файлов, нуждающихся в "
                                  "обновлении."}));
            QCOMPARE(ui->curPathLabel->text(), defaultInstallFolder());
            QCOMPARE(ui->progressBar->value(), 0);
            QVERIFY(ui->PrevButton->isEnabled());
            QVERIFY(!ui->NextButton->isEnabled());
            QVERIFY(!ui->CancelButton->isEnabled());
            QCOMPARE(ui->tableWidget->columnWidth(1), 150);
            QCOMPARE(w.pos(), QPoint(321, 123));
            // Constructing the settings dialog put the server keys in place.
            QCOMPARE(stored("curServer"), builtInServer());
            w.move(50, 60);
        }
        QCOMPARE(openStore()->value("pos").toPoint(), QPoint(50, 60));
    }
};

QTEST_MAIN(StartTest)
#include "start_test.moc"
