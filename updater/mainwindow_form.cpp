#include "updater/mainwindow_form.h"

#include <QCoreApplication>
#include <QIcon>

void Ui_MainWindow::setupUi(QMainWindow* w) {
    w->setObjectName(QStringLiteral("MainWindow"));
    w->setWindowModality(Qt::ApplicationModal);
    w->resize(810, 605);
    w->setMinimumSize(810, 605);
    w->setBaseSize(810, 605);
    w->setWindowIcon(QIcon(QStringLiteral(":/sorbe_logo_64.png")));

    actionSetFolder = new QAction(w);
    actionSetFolder->setObjectName(QStringLiteral("actionSetFolder"));
    actionSettings = new QAction(w);
    actionSettings->setObjectName(QStringLiteral("actionSettings"));
    actionExit = new QAction(w);
    actionExit->setObjectName(QStringLiteral("actionExit"));
    actionAbout = new QAction(w);
    actionAbout->setObjectName(QStringLiteral("actionAbout"));
    actionAbout_Qt = new QAction(w);
    actionAbout_Qt->setObjectName(QStringLiteral("actionAbout_Qt"));
    actionSet_Custom_Path = new QAction(w);
    actionSet_Custom_Path->setObjectName(QStringLiteral("actionSet_Custom_Path"));

    centralwidget = new QWidget(w);
    centralwidget->setObjectName(QStringLiteral("centralwidget"));
    gridLayout_3 = new QGridLayout(centralwidget);
    gridLayout_3->setSpacing(6);
    gridLayout_3->setContentsMargins(11, 11, 11, 11);

    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setSpacing(6);
    groupBoxLogo = new QGroupBox(centralwidget);
    groupBoxLogo->setObjectName(QStringLiteral("groupBoxLogo"));
    groupBoxLogo->setFixedSize(160, 160);
    groupBoxLogo->setStyleSheet(QStringLiteral("background-image: url(:/sorbe_logo.png);"));
    horizontalLayout_2->addWidget(groupBoxLogo);

    groupBox_2 = new QGroupBox(centralwidget);
    groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
    groupBox_2->setFixedHeight(160);
    gridLayout = new QGridLayout(groupBox_2);
    gridLayout->setSpacing(6);
    gridLayout->setContentsMargins(11, 11, 11, 11);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setSpacing(6);
    horizontalLayout->setContentsMargins(-1, 0, -1, -1);
    label_5 = new QLabel(groupBox_2);
    label_5->setObjectName(QStringLiteral("label_5"));
    label_5->setMaximumSize(100, 15);
    horizontalLayout->addWidget(label_5);
    curPathLabel = new QLabel(groupBox_2);
    curPathLabel->setObjectName(QStringLiteral("curPathLabel"));
    curPathLabel->setMaximumHeight(15);
    horizontalLayout->addWidget(curPathLabel);
    ButtonSetFolder = new QPushButton(groupBox_2);
    ButtonSetFolder->setObjectName(QStringLiteral("ButtonSetFolder"));
    ButtonSetFolder->setMaximumSize(50, 20);
    horizontalLayout->addWidget(ButtonSetFolder);
    gridLayout->addLayout(horizontalLayout, 0, 0);

    verticalLayout = new QVBoxLayout();
    verticalLayout->setSpacing(6);
    listWidget = new QListWidget(groupBox_2);
    listWidget->setObjectName(QStringLiteral("listWidget"));
    listWidget->setMinimumHeight(81);
    listWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    listWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listWidget->setDropIndicatorShown(false);
    listWidget->setSelectionMode(QAbstractItemView::ContiguousSelection);
    verticalLayout->addWidget(listWidget);
    progressBar = new QProgressBar(groupBox_2);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setValue(24);
    verticalLayout->addWidget(progressBar);
    gridLayout->addLayout(verticalLayout, 1, 0);
    horizontalLayout_2->addWidget(groupBox_2);
    gridLayout_3->addLayout(horizontalLayout_2, 0, 0);

    groupBox_3 = new QGroupBox(centralwidget);
    groupBox_3->setObjectName(QStringLiteral("groupBox_3"));
    groupBox_3->setMinimumHeight(351);
    gridLayout_2 = new QGridLayout(groupBox_3);
    tableWidget = new QTableWidget(groupBox_3);
    tableWidget->setObjectName(QStringLiteral("tableWidget"));
    tableWidget->setColumnCount(7);
    for (int c = 0; c < 7; ++c)
        tableWidget->setHorizontalHeaderItem(c, new QTableWidgetItem());
    tableWidget->setMinimumHeight(315);
    tableWidget->setMaximumSize(10000, 10000);
    tableWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    tableWidget->setEditTriggers(QAbstractItemView::EditKeyPressed);
    tableWidget->setTabKeyNavigation(true);
    tableWidget->setDropIndicatorShown(false);
    tableWidget->setDragDropOverwriteMode(false);
    tableWidget->setAlternatingRowColors(true);
    tableWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableWidget->setShowGrid(false);
    tableWidget->setSortingEnabled(false);
    tableWidget->setWordWrap(true);
    tableWidget->setCornerButtonEnabled(true);
    tableWidget->horizontalHeader()->setCascadingSectionResizes(true);
    tableWidget->horizontalHeader()->setStretchLastSection(true);
    tableWidget->verticalHeader()->setVisible(false);
    tableWidget->verticalHeader()->setDefaultSectionSize(16);
    gridLayout_2->addWidget(tableWidget, 0, 0);
    gridLayout_3->addWidget(groupBox_3, 1, 0);

    horizontalLayout_3 = new QHBoxLayout();
    SelAllButton = new QPushButton(centralwidget);
    SelAllButton->setObjectName(QStringLiteral("SelAllButton"));
    horizontalLayout_3->addWidget(SelAllButton);
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout_3->addItem(horizontalSpacer);
    CancelButton = new QPushButton(centralwidget);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setEnabled(false);
    horizontalLayout_3->addWidget(CancelButton);
    PrevButton = new QPushButton(centralwidget);
    PrevButton->setObjectName(QStringLiteral("PrevButton"));
    PrevButton->setEnabled(true);
    horizontalLayout_3->addWidget(PrevButton);
    NextButton = new QPushButton(centralwidget);
    NextButton->setObjectName(QStringLiteral("NextButton"));
    NextButton->setEnabled(false);
    NextButton->setAutoRepeat(false);
    horizontalLayout_3->addWidget(NextButton);
    gridLayout_3->addLayout(horizontalLayout_3, 2, 0);
    w->setCentralWidget(centralwidget);

    menuBar = new QMenuBar(w);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    menu = new QMenu(menuBar);
    menu->setObjectName(QStringLiteral("menu"));
    menu_2 = new QMenu(menuBar);
    menu_2->setObjectName(QStringLiteral("menu_2"));
    w->setMenuBar(menuBar);
    menuBar->addAction(menu->menuAction());
    menuBar->addAction(menu_2->menuAction());
    menu->addAction(actionSetFolder);
    menu->addAction(actionSettings);
    menu->addAction(actionSet_Custom_Path);
    menu->addSeparator();
    menu->addAction(actionExit);
    menu_2->addAction(actionAbout);
    menu_2->addAction(actionAbout_Qt);

    retranslateUi(w);
}

void Ui_MainWindow::retranslateUi(QMainWindow* w) {
    w->setWindowTitle(QCoreApplication::translate("MainWindow", "Sorbe-Updater"));

    actionSetFolder->setText(QCoreApplication::translate("MainWindow", "Путь Установки"));
    actionSetFolder->setIconText(QCoreApplication::translate("MainWindow", "Путь Установки"));
    actionSetFolder->setToolTip(
        QCoreApplication::translate("MainWindow", "Выберите путь для установки Sorbe-Package"));
    actionSetFolder->setWhatsThis(
        QCoreApplication::translate("MainWindow", "Выберите путь для установки Sorbe-Package"));
    actionSetFolder->setShortcut(QKeySequence(QCoreApplication::translate("MainWindow", "Ctrl+O")));
    actionSettings->setText(QCoreApplication::translate("MainWindow", "Настройки"));
    actionSettings->setToolTip(QCoreApplication::translate("MainWindow", "Настройки программы"));
    actionSettings->setWhatsThis(QCoreApplication::translate("MainWindow", "Настройки программы"));
    actionExit->setText(QCoreApplication::translate("MainWindow", "Exit"));
    actionExit->setShortcut(QKeySequence(QCoreApplication::translate("MainWindow", "Ctrl+Q")));
    actionAbout->setText(QCoreApplication::translate("MainWindow", "О программе"));
    actionAbout->setToolTip(
        QCoreApplication::translate("MainWindow", "Информация об этой программе..."));
    actionAbout->setWhatsThis(
        QCoreApplication::translate("MainWindow", "Информация об этой программе..."));
    actionAbout->setShortcut(QKeySequence(QCoreApplication::translate("MainWindow", "Ctrl+/")));
    actionAbout_Qt->setText(QCoreApplication::translate("MainWindow", "About Qt"));
    actionSet_Custom_Path->setText(QCoreApplication::translate("MainWindow", "Set Custom Path"));
    actionSet_Custom_Path->setShortcut(
        QKeySequence(QCoreApplication::translate("MainWindow", "Ctrl+Shift+O")));

    groupBoxLogo->setToolTip(QCoreApplication::translate("MainWindow", "logo"));
    groupBoxLogo->setTitle(QString());
    groupBox_2->setTitle(QString());
    label_5->setText(QCoreApplication::translate("MainWindow", "Путь Установки:"));
    curPathLabel->setText(QCoreApplication::translate("MainWindow", "TextLabel"));
    ButtonSetFolder->setToolTip(QCoreApplication::translate(
        "MainWindow", "<p>Выбрать путь для установки пакетов <b>Sorbe</b></p>"));
    ButtonSetFolder->setText(QCoreApplication::translate("MainWindow", "Обзор"));
    listWidget->setToolTip(
        QCoreApplication::translate("MainWindow", "<p>Лог работы программы</p>"));
    listWidget->setWhatsThis(QCoreApplication::translate(
        "MainWindow", "Вы можете очистить лог, выбрав в контекстном меню пункт \"Очистить\""));
    groupBox_3->setTitle(
        QCoreApplication::translate("MainWindow", "Список пакетов Sorbe, доступных на сервере:"));

    static const char* const headers[] = {
        QT_TRANSLATE_NOOP("MainWindow", "#ID"),         QT_TRANSLATE_NOOP("MainWindow", "Название"),
        QT_TRANSLATE_NOOP("MainWindow", "Инфо"),        QT_TRANSLATE_NOOP("MainWindow", "Версия"),
        QT_TRANSLATE_NOOP("MainWindow", "Размер (MB)"), QT_TRANSLATE_NOOP("MainWindow", "Статус"),
        QT_TRANSLATE_NOOP("MainWindow", "Код")};
    for (int c = 0; c < 7; ++c)
        tableWidget->horizontalHeaderItem(c)->setText(
            QCoreApplication::translate("MainWindow", headers[c]));
    tableWidget->setToolTip(QCoreApplication::translate(
        "MainWindow", "<p>Выделите необходимые пакеты <b>Sorbe</b> и нажмите \"Обновить\"</p>"));

    SelAllButton->setToolTip(QCoreApplication::translate(
        "MainWindow", "<p>Выделить пакеты <b>Sorbe</b> в списке (Ctrl+A)</p>"));
    SelAllButton->setText(QCoreApplication::translate("MainWindow", "Выделить Все"));
    CancelButton->setToolTip(
        QCoreApplication::translate("MainWindow", "Прервать текущее действие"));
    CancelButton->setText(QCoreApplication::translate("MainWindow", "Отменить"));
    PrevButton->setToolTip(
        QCoreApplication::translate("MainWindow", "Индексация ваших файлов (Ctrl+I)"));
    PrevButton->setText(QCoreApplication::translate("MainWindow", "Индексировать"));
    PrevButton->setShortcut(QKeySequence(QCoreApplication::translate("MainWindow", "Ctrl+I")));
    NextButton->setToolTip(QCoreApplication::translate(
        "MainWindow", "<p>Запустить обновление выделенных пакетов <b>Sorbe</b> (Ctrl+U)</p>"));
    NextButton->setText(QCoreApplication::translate("MainWindow", "Обновить"));
    NextButton->setShortcut(QKeySequence(QCoreApplication::translate("MainWindow", "Ctrl+U")));
    menu->setTitle(QCoreApplication::translate("MainWindow", "Файл"));
    menu_2->setTitle(QCoreApplication::translate("MainWindow", "Помощь"));
}
