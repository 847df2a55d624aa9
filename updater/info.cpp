#include "updater/info.h"

#include "updater/mainwindow.h"
#include "updater/mainwindow_form.h"
#include "updater/store.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextBrowser>
#include <QTextCodec>

namespace {
constexpr qint64 kInfoLimit = 1024 * 1024;
} // namespace

bool isWebLink(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void openWebLink(const QUrl& url) {
    if (isWebLink(url)) QDesktopServices::openUrl(url);
}

void Ui_info::setupUi(QDialog* d) {
    d->setObjectName(QStringLiteral("info"));
    d->setWindowModality(Qt::WindowModal);
    d->resize(570, 472);
    d->setMinimumSize(570, 472);
    d->setMaximumSize(10000, 10000);
    gridLayout_2 = new QGridLayout(d);
    gridLayout = new QGridLayout();
    label = new QLabel(d);
    label->setObjectName(QStringLiteral("label"));
    label->setTextFormat(Qt::RichText);
    gridLayout->addWidget(label, 0, 0, 1, 2);
    textBrowser = new QTextBrowser(d);
    textBrowser->setObjectName(QStringLiteral("textBrowser"));
    textBrowser->setMinimumSize(550, 400);
    textBrowser->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse |
                                         Qt::LinksAccessibleByKeyboard |
                                         Qt::LinksAccessibleByMouse);
    textBrowser->setOpenLinks(false);
    QObject::connect(textBrowser, &QTextBrowser::anchorClicked, d, &openWebLink);
    gridLayout->addWidget(textBrowser, 1, 0, 1, 2);
    gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2,
                        0);
    pushButton = new QPushButton(d);
    pushButton->setObjectName(QStringLiteral("pushButton"));
    gridLayout->addWidget(pushButton, 2, 1);
    gridLayout_2->addLayout(gridLayout, 0, 0);
    QObject::connect(pushButton, &QPushButton::pressed, d, &QDialog::close);
    retranslateUi(d);
}

void Ui_info::retranslateUi(QDialog* d) {
    d->setWindowTitle(QCoreApplication::translate("info", "Sorbe-Updater :: Info"));
    label->setText(QCoreApplication::translate(
        "info", "Информация о выбранном пакете <strong>Sorbe</strong>:"));
    textBrowser->setToolTip(
        QCoreApplication::translate("info", "Информация о выбранном пакете Sorbe"));
    textBrowser->setWhatsThis(QCoreApplication::translate(
        "info", "<p>Из этого информационного окна вы можете узнать больше о выбранном пакете "
                "Sorbe.</p><p>Более подробно узнать о пакетах Sorbe для X-Plane можно узнать на "
                "сайте Sorbe Package.</p>"));
    pushButton->setText(QCoreApplication::translate("info", "OK"));
    pushButton->setToolTip(QCoreApplication::translate("info", "Нажмите для закрытия окна"));
    pushButton->setWhatsThis(QCoreApplication::translate("info", "Нажмите для закрытия окна"));
}

info::info(MainWindow* window, Ui_MainWindow* mainForm)
    : QDialog(window), ui(std::make_unique<Ui_info>()), mainWindow(window), mainUi(mainForm) {
    ui->setupUi(this);
    connect(&http, &HttpClient::requestFinished, this, &info::httpRequestFinished);
    connect(&http, &HttpClient::dataReadProgress, this, &info::updateDataReadProgress);
    connect(&http, &HttpClient::responseHeaderReceived, this, &info::readResponseHeader);
}

info::~info() {
    aborting = true;
    http.abort();
    http.close();
}

void info::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) ui->retranslateUi(this);
    QDialog::changeEvent(event);
}

void info::start() {
    aborting = true;
    http.abort();
    server = QUrl(openStore()->value(QStringLiteral("curServer")).toString());
    infoEntries.clear();
    rows = mainUi->tableWidget->rowCount();
    current = 0;
    if (rows == 0) return;
    QTableWidgetItem* name = mainUi->tableWidget->item(0, 1);
    downloadInfo(name ? name->text() : QString());
}

void info::downloadInfo(const QString& name) {
    buffer = std::make_unique<QBuffer>();
    if (!buffer->open(QIODevice::WriteOnly)) {
        mainUi->listWidget->addItem(buffer->errorString());
        mainUi->listWidget->scrollToBottom();
        buffer.reset();
        recordMissing(false);
        goOn();
        return;
    }
    http.setHost(server.host(), 80);
    http.setTimeout(transferTimeoutMs());
    // The body is held in memory; a description needs far less.
    http.setBodyLimit(kInfoLimit);
    aborting = false;
    requestId = http.get(requestPath(server, name + tr("/sorbe-info.info")), buffer.get());
}

void info::recordMissing(bool grey) {
    QTableWidget* table = mainUi->tableWidget;
    const QString missing = tr("Информация отсутствует...");
    QTableWidgetItem* id = table->item(current, 0);
    infoEntries.append(InfoEntry{id ? id->text().toInt() : 0, missing, missing});
    auto* cell = new QTableWidgetItem(missing);
    if (grey) cell->setForeground(Qt::lightGray);
    table->setItem(current, 2, cell);
}

void info::goOn() {
    QTableWidget* table = mainUi->tableWidget;
    if (current >= rows - 1) return;
    ++current;
    // An index run may have emptied the table meanwhile; then the run is over.
    if (current >= table->rowCount()) return;
    QTableWidgetItem* name = table->item(current, 1);
    downloadInfo(name ? name->text() : QString());
}

void info::readResponseHeader(const HttpResponseHeader& header) {
    if (isAcceptedStatus(header.statusCode())) return;
    aborting = true;
    http.abort();
    if (current >= mainUi->tableWidget->rowCount()) return;
    recordMissing(true);
    goOn();
}

void info::httpRequestFinished(int id, bool /*error*/) {
    if (id != requestId) return;
    if (aborting) {
        buffer.reset();
        return;
    }
    const QByteArray bytes = buffer ? buffer->data() : QByteArray();
    buffer.reset();
    QTableWidget* table = mainUi->tableWidget;
    if (current >= table->rowCount()) return;

    // Whatever arrived is used, even after a transfer error.
    QTextCodec* codec = QTextCodec::codecForName("Windows-1251");
    const QString text = codec ? codec->toUnicode(bytes) : QString::fromLatin1(bytes);
    QString shortText;
    for (QString piece : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (piece.endsWith(QLatin1Char('\r'))) piece.chop(1);
        if (!piece.isEmpty()) {
            shortText = piece;
            break;
        }
    }
    if (shortText.isEmpty()) {
        recordMissing(false);
    } else {
        QTableWidgetItem* idItem = table->item(current, 0);
        infoEntries.append(InfoEntry{idItem ? idItem->text().toInt() : 0, text, shortText});
        table->setItem(current, 2, new QTableWidgetItem(shortText));
    }
    goOn();
}

void info::updateDataReadProgress(qint64, qint64) {}

void info::showSelected() {
    QTableWidget* table = mainUi->tableWidget;
    for (int row = 0; row < rows && row < table->rowCount(); ++row) {
        QTableWidgetItem* id = table->item(row, 0);
        if (!id || !id->isSelected()) continue;
        const int number = id->text().toInt();
        for (const InfoEntry& e : infoEntries) {
            if (e.package == number) {
                ui->textBrowser->setHtml(e.fullText);
                break;
            }
        }
    }
    show();
}
