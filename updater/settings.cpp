#include "updater/settings.h"

#include "updater/store.h"

#include <QCoreApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTabWidget>

QString builtInServer() {
    return QCoreApplication::translate("Settings", "http://packages.sorbe.invalid/package/");
}

void Ui_Settings::setupUi(QDialog* d) {
    d->setObjectName(QStringLiteral("Settings"));
    d->setWindowModality(Qt::WindowModal);
    d->setFixedSize(540, 240);
    gridLayout_5 = new QGridLayout(d);
    gridLayout = new QGridLayout();
    tabWidget = new QTabWidget(d);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));

    tab = new QWidget();
    tab->setObjectName(QStringLiteral("tab"));
    layoutWidget = new QWidget(tab);
    layoutWidget->setGeometry(10, 9, 500, 119);
    gridLayout_2 = new QGridLayout(layoutWidget);
    gridLayout_2->setContentsMargins(0, 0, 0, 0);
    QLabel** labels[] = {&label, &label_2, &label_3, &label_4};
    QLineEdit** edits[] = {&server1, &server2, &server3, &server4};
    QCheckBox** boxes[] = {&checkBox_1, &checkBox_2, &checkBox_3, &checkBox_4};
    const char* labelNames[] = {"label", "label_2", "label_3", "label_4"};
    CheckGroup = new QButtonGroup(d);
    CheckGroup->setObjectName(QStringLiteral("CheckGroup"));
    CheckGroup->setExclusive(true);
    for (int i = 0; i < 4; ++i) {
        *labels[i] = new QLabel(layoutWidget);
        (*labels[i])->setObjectName(QString::fromLatin1(labelNames[i]));
        gridLayout_2->addWidget(*labels[i], i, 0);
        *edits[i] = new QLineEdit(layoutWidget);
        (*edits[i])->setObjectName(QStringLiteral("server%1").arg(i + 1));
        gridLayout_2->addWidget(*edits[i], i, 1);
        *boxes[i] = new QCheckBox(layoutWidget);
        (*boxes[i])->setObjectName(QStringLiteral("checkBox_%1").arg(i + 1));
        gridLayout_2->addWidget(*boxes[i], i, 2);
        CheckGroup->addButton(*boxes[i]);
    }
    server1->setEnabled(false);
    server1->setReadOnly(true);
    layoutWidget1 = new QWidget(tab);
    layoutWidget1->setGeometry(10, 130, 500, 151);
    gridLayout_3 = new QGridLayout(layoutWidget1);
    tabWidget->addTab(tab, QString());

    tab_2 = new QWidget();
    tab_2->setObjectName(QStringLiteral("tab_2"));
    layoutWidget2 = new QWidget(tab_2);
    layoutWidget2->setGeometry(20, 10, 490, 60);
    gridLayout_4 = new QGridLayout(layoutWidget2);
    checkRus = new QCheckBox(layoutWidget2);
    checkRus->setObjectName(QStringLiteral("checkRus"));
    gridLayout_4->addWidget(checkRus, 0, 0);
    checkEng = new QCheckBox(layoutWidget2);
    checkEng->setObjectName(QStringLiteral("checkEng"));
    gridLayout_4->addWidget(checkEng, 1, 0);
    LangGroup = new QButtonGroup(d);
    LangGroup->setObjectName(QStringLiteral("LangGroup"));
    LangGroup->setExclusive(true);
    LangGroup->addButton(checkRus);
    LangGroup->addButton(checkEng);
    tabWidget->addTab(tab_2, QString());

    gridLayout->addWidget(tabWidget, 0, 0, 1, 3);
    gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1,
                        0);
    CancelButton = new QPushButton(d);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    gridLayout->addWidget(CancelButton, 1, 1);
    OkButton = new QPushButton(d);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    gridLayout->addWidget(OkButton, 1, 2);
    gridLayout_5->addLayout(gridLayout, 0, 0);
    tabWidget->setCurrentIndex(0);
    retranslateUi(d);
}

void Ui_Settings::retranslateUi(QDialog* d) {
    d->setWindowTitle(QCoreApplication::translate("Settings", "Sorbe-Updater :: Settings"));
    label->setText(QCoreApplication::translate("Settings", "Сервер 1:"));
    label_2->setText(QCoreApplication::translate("Settings", "Сервер 2:"));
    label_3->setText(QCoreApplication::translate("Settings", "Сервер 3:"));
    label_4->setText(QCoreApplication::translate("Settings", "Сервер 4:"));
    for (QCheckBox* box : {checkBox_1, checkBox_2, checkBox_3, checkBox_4}) {
        box->setText(QCoreApplication::translate("Settings", "Используется"));
        box->setToolTip(QCoreApplication::translate(
            "Settings", "Выделенный галочкой сервер, будет использоватся программой"));
    }
    server2->setToolTip(QCoreApplication::translate("Settings", "Адрес сервера #2"));
    server3->setToolTip(QCoreApplication::translate("Settings", "Адрес сервера #3"));
    server4->setToolTip(QCoreApplication::translate("Settings", "Адрес сервера #4"));
    for (QLineEdit* edit : {server2, server3, server4})
        edit->setWhatsThis(QCoreApplication::translate(
            "Settings", "<p>Введите адрес сервера Установки /Обновления Sorbe-Package...</p>"));
    tabWidget->setTabText(tabWidget->indexOf(tab),
                          QCoreApplication::translate("Settings", "Сервер"));
    tabWidget->setTabText(tabWidget->indexOf(tab_2),
                          QCoreApplication::translate("Settings", "Языки"));
    checkRus->setText(QCoreApplication::translate("Settings", "Русский"));
    checkEng->setText(QCoreApplication::translate("Settings", "Английский"));
    CancelButton->setText(QCoreApplication::translate("Settings", "Отмена"));
    CancelButton->setToolTip(
        QCoreApplication::translate("Settings", "Нажмите для отмены введеных изменений"));
    OkButton->setText(QCoreApplication::translate("Settings", "OK"));
    OkButton->setToolTip(
        QCoreApplication::translate("Settings", "Нажмите для подтверждения введеных изменений"));
}

Settings::Settings(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui_Settings>()) {
    ui->setupUi(this);
    load();
    connect(ui->CancelButton, &QPushButton::pressed, this, &Settings::CancelSlot);
    connect(ui->OkButton, &QPushButton::pressed, this, &Settings::OkSlot);
}

Settings::~Settings() = default;

void Settings::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) ui->retranslateUi(this);
    QDialog::changeEvent(event);
}

void Settings::load() {
    auto store = openStore();
    const QString builtIn = builtInServer();
    ui->server1->setText(store->value(QStringLiteral("DefaultServer"), builtIn).toString());
    ui->server2->setText(store->value(QStringLiteral("Server2")).toString());
    ui->server3->setText(store->value(QStringLiteral("Server3")).toString());
    ui->server4->setText(store->value(QStringLiteral("Server4")).toString());

    const int active = store->value(QStringLiteral("serverActive"), 1).toInt();
    QCheckBox* boxes[] = {ui->checkBox_1, ui->checkBox_2, ui->checkBox_3, ui->checkBox_4};
    if (active >= 2 && active <= 4) {
        boxes[active - 1]->setChecked(true);
        store->setValue(QStringLiteral("curServer"),
                        store->value(QStringLiteral("Server%1").arg(active), builtIn));
    } else {
        ui->checkBox_1->setChecked(true);
        store->setValue(QStringLiteral("curServer"),
                        store->value(QStringLiteral("DefaultServer"), builtIn));
    }
    store->setValue(QStringLiteral("IndexFile"),
                    QCoreApplication::translate("Settings", "sorbe-indexes.idx"));

    const QString lang =
        store->value(QStringLiteral("lang"), QString::fromLatin1(kLangRussian)).toString();
    // An unknown value checks neither box.
    ui->LangGroup->setExclusive(false);
    ui->checkEng->setChecked(lang == QLatin1String(kLangEnglish));
    ui->checkRus->setChecked(lang == QLatin1String(kLangRussian));
    ui->LangGroup->setExclusive(true);
}

void Settings::save() {
    auto store = openStore();
    store->setValue(QStringLiteral("lang"),
                    QString::fromLatin1(ui->checkEng->isChecked() ? kLangEnglish : kLangRussian));
    QLineEdit* edits[] = {ui->server2, ui->server3, ui->server4};
    QString values[3];
    for (int i = 0; i < 3; ++i) {
        values[i] = edits[i]->text();
        if (!values[i].endsWith(QLatin1Char('/'))) values[i] += QLatin1Char('/');
        store->setValue(QStringLiteral("Server%1").arg(i + 2), values[i]);
    }
    store->setValue(QStringLiteral("IndexFile"),
                    QCoreApplication::translate("Settings", "sorbe-indexes.idx"));
    if (ui->checkBox_1->isChecked()) {
        store->setValue(QStringLiteral("serverActive"), 1);
        store->setValue(QStringLiteral("curServer"),
                        store->value(QStringLiteral("DefaultServer"), builtInServer()));
    } else {
        QCheckBox* boxes[] = {ui->checkBox_2, ui->checkBox_3, ui->checkBox_4};
        for (int i = 0; i < 3; ++i) {
            if (!boxes[i]->isChecked()) continue;
            store->setValue(QStringLiteral("serverActive"), i + 2);
            store->setValue(QStringLiteral("curServer"), values[i]);
        }
    }
}

void Settings::OkSlot() {
    save();
    close();
}

void Settings::CancelSlot() {
    close();
}
