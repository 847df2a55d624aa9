#include "updater/mainwindow.h"

#include "updater/about.h"
#include "updater/index.h"
#include "updater/info.h"
#include "updater/mainwindow_form.h"
#include "updater/settings.h"
#include "updater/store.h"
#include "updater/update.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), ui(new Ui_MainWindow) {
    ui->setupUi(this);
    {
        auto store = openStore();
        move(store->value(QStringLiteral("pos"), QPoint(200, 200)).toPoint());
        installFolder =
            store->value(QStringLiteral("FolderName"), defaultInstallFolder()).toString();
    }

    actClear = new QAction(tr("Очистить"), this);
    connect(actClear, &QAction::triggered, this, &MainWindow::ListClear);
    actListAll = new QAction(tr("Выделить Все"), this);
    actListAll->setShortcut(QKeySequence(tr("Ctrl+A")));
    connect(actListAll, &QAction::triggered, this, &MainWindow::ListSelAll);
    actTableAll = new QAction(tr("Выделить Все"), this);
    actTableAll->setShortcut(QKeySequence(tr("Ctrl+A")));
    connect(actTableAll, &QAction::triggered, this, &MainWindow::TableSelAll);
    actInfo = new QAction(tr("Информация"), this);
    connect(actInfo, &QAction::triggered, this, &MainWindow::TableInfo);

    const int widths[] = {30, 150, 200, 130, 80, 120, 20};
    for (int c = 0; c < 7; ++c)
        ui->tableWidget->setColumnWidth(c, widths[c]);
    ui->curPathLabel->setText(installFolder);
    ui->progressBar->setValue(0);

    addLog(tr("Sorbe-Updater, Ver.:") + QString::fromLatin1(kUpdaterVersion));
    addLog(tr("Укажите путь к файлу X-Plane.exe и нажмите \"Индексировать\""));
    addLog(tr("для индексирования и определения файлов, нуждающихся в обновлении."));

    about = new About(this);
    settings = new Settings(this);
    infoWin = new info(this, ui);
    index = new Index(this, ui, infoWin);
    update = new Update(this, ui);

    connect(ui->actionSetFolder, &QAction::triggered, this, &MainWindow::SetFolder);
    connect(ui->actionSettings, &QAction::triggered, this, &MainWindow::SettingSlot);
    connect(ui->actionSet_Custom_Path, &QAction::triggered, this, &MainWindow::SetCustomFolder);
    connect(ui->actionExit, &QAction::triggered, this, &QWidget::close);
    connect(ui->actionAbout, &QAction::triggered, this, &MainWindow::AboutSlot);
    connect(ui->actionAbout_Qt, &QAction::triggered, qApp, &QApplication::aboutQt);
    connect(ui->ButtonSetFolder, &QPushButton::clicked, this, &MainWindow::SetFolder);
    connect(ui->SelAllButton, &QPushButton::pressed, this, &MainWindow::TableSelAll);
    // The update engine listens to CancelButton itself.
    connect(ui->PrevButton, &QPushButton::pressed, this, &MainWindow::IndexSlot);
    connect(ui->NextButton, &QPushButton::pressed, this, &MainWindow::UpdateSlot);
    connect(ui->listWidget, &QWidget::customContextMenuRequested, this,
            &MainWindow::ListContextMenu);
    connect(ui->tableWidget, &QWidget::customContextMenuRequested, this,
            &MainWindow::TableContextMenu);
}

MainWindow::~MainWindow() {
    openStore()->setValue(QStringLiteral("pos"), pos());
    delete index;
    delete update;
    delete infoWin;
    delete ui;
}

void MainWindow::addLog(const QString& text) {
    ui->listWidget->addItem(text);
    ui->listWidget->scrollToBottom();
}

void MainWindow::AboutSlot() {
    about->show();
}

void MainWindow::SettingSlot() {
    settings->load();
    settings->show();
}

void MainWindow::useFolder(const QString& folder) {
    installFolder = folder;
    openStore()->setValue(QStringLiteral("FolderName"), folder);
    ui->curPathLabel->setText(folder);
}

void MainWindow::SetFolder() {
    const QString exe = QFileDialog::getOpenFileName(this, tr("Укажите путь к файлу X-Plane.exe"),
                                                     startFolderFor(installFolder),
                                                     tr("X-Plane.exe (X-Plane.exe)"));
    if (exe.isEmpty()) return;
    const QString folder = installFolderForExe(exe);
    if (QDir(folder).exists())
        useFolder(folder);
    else
        addLog(tr("Ошибка: В выбранной версии X-Plane не установлен плагин X-Wemp!"));
}

void MainWindow::SetCustomFolder() {
    QMessageBox::warning(this, QStringLiteral("Sorbe-Updater"),
                         tr("Внимание! Данная функция предназначена для профессионального "
                            "использования. Возможно программа станет неработоспособной!"),
                         QMessageBox::Ok);
    const QString folder =
        QFileDialog::getExistingDirectory(this, tr("Sorbe-Updater :: Выберите папку X-Plane"),
                                          installFolder, QFileDialog::ShowDirsOnly);
    if (folder.isEmpty()) return;
    useFolder(folder);
}

void MainWindow::IndexSlot() {
    ui->PrevButton->setEnabled(false);
    ui->NextButton->setEnabled(false);
    index->start();
}

void MainWindow::UpdateSlot() {
    ui->PrevButton->setEnabled(false);
    ui->NextButton->setEnabled(false);
    update->start(index->entries(), index);
}

void MainWindow::ListContextMenu(const QPoint& pos) {
    QMenu menu(this);
    menu.addAction(actClear);
    menu.addAction(actListAll);
    menu.exec(ui->listWidget->mapToGlobal(pos));
}

void MainWindow::ListClear() {
    ui->listWidget->clear();
}

void MainWindow::ListSelAll() {
    ui->listWidget->selectAll();
}

void MainWindow::prepareTableMenu() {
    actInfo->setEnabled(ui->tableWidget->rowCount() > 0);
}

void MainWindow::TableContextMenu(const QPoint& pos) {
    prepareTableMenu();
    QMenu menu(this);
    menu.addAction(actInfo);
    menu.addAction(actTableAll);
    menu.exec(ui->tableWidget->mapToGlobal(pos));
}

void MainWindow::TableSelAll() {
    ui->tableWidget->selectAll();
    ui->tableWidget->setFocus();
}

void MainWindow::TableInfo() {
    infoWin->showSelected();
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
}
