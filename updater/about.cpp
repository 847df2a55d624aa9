/*
 * Builds the about dialog's widgets by hand and fills its texts. setupUi creates two logo labels
 * stacked on the left and, on the right, a grid holding a caption, the version label, a beta label
 * and a text browser; every widget is a child of the dialog, so Qt's parent ownership deletes them
 * with it. setupUi ends by calling retranslateUi, which sets every translatable text and runs
 * again on each LanguageChange through changeEvent. The version text is set only once, in the
 * constructor, because retranslateUi never touches it.
 */
#include "updater/about.h"

#include "updater/info.h"
#include "updater/store.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>

void Ui_About::setupUi(QDialog* d) {
    d->setObjectName(QStringLiteral("About"));
    // Window-modal: it blocks input only to its parent window and that window's ancestors, not to
    // the whole application.
    d->setWindowModality(Qt::WindowModal);
    d->setFixedSize(580, 210);

    layoutWidget = new QWidget(d);
    layoutWidget->setObjectName(QStringLiteral("layoutWidget"));
    // Placement uses absolute geometry inside the fixed 580 by 210 dialog; the layouts only
    // arrange widgets within each container.
    layoutWidget->setGeometry(10, 10, 171, 128);
    verticalLayout = new QVBoxLayout(layoutWidget);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    label_3 = new QLabel(layoutWidget);
    label_3->setObjectName(QStringLiteral("label_3"));
    label_3->setFixedSize(160, 50);
    // The logo is drawn as a style-sheet background taken from the Qt resource file, so the label
    // needs a fixed size to show it.
    label_3->setStyleSheet(QStringLiteral("background-image: url(:/brm_logo.png);"));
    verticalLayout->addWidget(label_3);
    label = new QLabel(layoutWidget);
    label->setObjectName(QStringLiteral("label"));
    label->setFixedHeight(61);
    label->setMinimumWidth(160);
    label->setStyleSheet(QStringLiteral("background-image: url(:/tarvik-team-logo.png);"));
    verticalLayout->addWidget(label);

    layoutWidget1 = new QWidget(d);
    layoutWidget1->setObjectName(QStringLiteral("layoutWidget1"));
    // Wider than the dialog, as laid out; the browser is clipped at its right edge.
    layoutWidget1->setGeometry(180, 10, 570, 200);
    gridLayout = new QGridLayout(layoutWidget1);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    label_2 = new QLabel(layoutWidget1);
    label_2->setObjectName(QStringLiteral("label_2"));
    gridLayout->addWidget(label_2, 0, 0);
    version = new QLabel(layoutWidget1);
    version->setObjectName(QStringLiteral("version"));
    gridLayout->addWidget(version, 0, 1);
    is_beta = new QLabel(layoutWidget1);
    is_beta->setObjectName(QStringLiteral("is_beta"));
    gridLayout->addWidget(is_beta, 0, 2);
    textBrowser = new QTextBrowser(layoutWidget1);
    textBrowser->setObjectName(QStringLiteral("textBrowser"));
    // Clicks are not followed inside the browser; anchorClicked hands the link to openWebLink
    // instead, and the connection has the dialog as context, so it ends when the dialog is
    // destroyed.
    textBrowser->setOpenLinks(false);
    QObject::connect(textBrowser, &QTextBrowser::anchorClicked, d, &openWebLink);
    gridLayout->addWidget(textBrowser, 1, 0, 1, 3);
    // Must come after every label has been created, since retranslateUi dereferences all of them.
    retranslateUi(d);
}

void Ui_About::retranslateUi(QDialog* d) {
    d->setWindowTitle(QCoreApplication::translate("About", "Sorbe-Updater :: О программе"));
    // One translated phrase fills the %1 of both link templates, so the two tooltips and What's
    // This texts change language together.
    const QString more = QCoreApplication::translate("About", "Больше информации по ссылке");
    const QString first = QStringLiteral(
        "<p>%1 <a href=\"http://brenmoor.invalid/\">http://brenmoor.invalid/</a></p>");
    const QString second =
        QStringLiteral("<p>%1 <a href=\"http://tarvik.invalid/\">http://tarvik.invalid/</a></p>");
    label_3->setToolTip(first.arg(more));
    label_3->setWhatsThis(first.arg(more));
    label->setToolTip(second.arg(more));
    label->setWhatsThis(second.arg(more));
    label_2->setText(QCoreApplication::translate("About", "Sorbe-Updater ver.: "));
    // Cleared on every retranslation, so any beta text set elsewhere is lost on a language change.
    is_beta->setText(QString());
    textBrowser->setHtml(QCoreApplication::translate(
        "About",
        "<p><b>Sorbe-Updater</b> installs and updates the Sorbe collection of CSL aircraft "
        "models for X-Plane.</p>"
        "<p>Collection: the Sorbe package team.<br>Programming: the X-Wemp developers.<br>"
        "Build: Qt 5, CMake.</p>"
        "<p>Contact and news: <a href=\"http://sorbe.invalid/\">http://sorbe.invalid/</a></p>"));
}

About::About(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui_About>()) {
    ui->setupUi(this);
    // Set here and not in retranslateUi, so the version survives language changes untouched.
    ui->version->setText(QString::fromLatin1(kUpdaterVersion));
}

About::~About() = default;

void About::changeEvent(QEvent* event) {
    // Texts are refreshed before the base class sees the event.
    if (event->type() == QEvent::LanguageChange) ui->retranslateUi(this);
    QDialog::changeEvent(event);
}
