#include "updater/mainwindow.h"

#include "updater/about.h"
#include "updater/index.h"
#include "updater/info.h"
#include "ui_mainwindow.h"
#include "updater/settings.h"
#include "updater/store.h"
#include "updater/update.h"

#include <QApplication>
#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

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
    fitTexts();
    ui->progressBar->setValue(0);

    addLog(tr("Sorbe-Updater, Ver.:") + QString::fromLatin1(kUpdaterVersion));
    addLog(tr("Укажите путь к файлу X-Plane.exe и нажмите \"Индексировать\""));
    addLog(tr("для индексирования и определения файлов, нуждающихся в обновлении."));

    about = new About(this);
    settings = new Settings(this);
    infoWin = new info(this, ui);
    index = new Index;
    update = new Update;
    for (BaseSteps* engine : {static_cast<BaseSteps*>(index), static_cast<BaseSteps*>(update)}) {
        connect(engine, &BaseSteps::logLine, this, &MainWindow::addLog);
        connect(engine, &BaseSteps::progressChanged, this, &MainWindow::showProgress);
    }
    connect(index, &Index::tableCleared, this, &MainWindow::clearTable);
    connect(index, &Index::packageRead, this, &MainWindow::addPackageRow);
    connect(index, &Index::runEnded, this, &MainWindow::indexEnded);
    connect(update, &Update::runEnded, this, &MainWindow::updateEnded);

    connect(ui->actionSetFolder, &QAction::triggered, this, &MainWindow::SetFolder);
    connect(ui->actionSettings, &QAction::triggered, this, &MainWindow::SettingSlot);
    connect(ui->actionSet_Custom_Path, &QAction::triggered, this, &MainWindow::SetCustomFolder);
    connect(ui->actionExit, &QAction::triggered, this, &QWidget::close);
    connect(ui->actionAbout, &QAction::triggered, this, &MainWindow::AboutSlot);
    connect(ui->actionAbout_Qt, &QAction::triggered, qApp, &QApplication::aboutQt);
    connect(ui->ButtonSetFolder, &QPushButton::clicked, this, &MainWindow::SetFolder);
    connect(ui->SelAllButton, &QPushButton::pressed, this, &MainWindow::TableSelAll);
    connect(ui->CancelButton, &QPushButton::pressed, this, [this] {
        ui->CancelButton->setEnabled(false);
        update->CancelSlot();
    });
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

void MainWindow::showProgress(int minimum, int maximum, int value) {
    ui->progressBar->setRange(minimum, maximum);
    ui->progressBar->setValue(value);
}

void MainWindow::clearTable() {
    ui->tableWidget->clearContents();
    ui->tableWidget->setRowCount(0);
}

void MainWindow::addPackageRow(const PackageRow& row) {
    QTableWidget* table = ui->tableWidget;
    const int n = table->rowCount();
    table->setRowCount(n + 1);
    table->setItem(n, 0, new QTableWidgetItem(QString::number(row.number)));
    table->setItem(n, 1, new QTableWidgetItem(row.name));
    table->setItem(n, 2,
                   new QTableWidgetItem(QCoreApplication::translate("Index", "Подождите...")));
    table->setItem(n, 3, new QTableWidgetItem(row.version));
    table->setItem(n, 4, new QTableWidgetItem(row.size));
    auto* status = new QTableWidgetItem;
    if (row.check == 0) {
        status->setText(QCoreApplication::translate("Index", "Установлено"));
        status->setForeground(Qt::darkGreen);
    } else if (row.check == 1) {
        status->setText(QCoreApplication::translate("Index", "Требует обновления"));
        status->setForeground(Qt::red);
    } else {
        status->setText(QCoreApplication::translate("Index", "Не установлено"));
    }
    table->setItem(n, 5, status);
    table->setItem(n, 6, new QTableWidgetItem(QString::number(row.check)));
}

void MainWindow::indexEnded(bool ok) {
    if (ok) {
        ui->tableWidget->sortItems(1, Qt::AscendingOrder);
        infoWin->start();
        ui->NextButton->setEnabled(true);
    }
    ui->PrevButton->setEnabled(true);
}

void MainWindow::updateEnded() {
    ui->CancelButton->setEnabled(false);
    index->start();
    ui->PrevButton->setEnabled(true);
    ui->NextButton->setEnabled(true);
}

void MainWindow::fitTexts() {
    QTableWidget* table = ui->tableWidget;
    QHeaderView* header = table->horizontalHeader();
    // The status words are known in advance; their column shows them whole.
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
    int statusWidth = 0;
    for (const char* word : {"Установлено", "Требует обновления", "Не установлено"})
        statusWidth = std::max(statusWidth, table->fontMetrics().horizontalAdvance(
                                                QCoreApplication::translate("Index", word)) +
                                                margin);
    int columns = 0;
    for (int c = 0; c < header->count(); ++c) {
        const int need = std::max(header->sectionSizeHint(c), c == 5 ? statusWidth : 0);
        if (header->sectionSize(c) < need) table->setColumnWidth(c, need);
        columns += std::max(header->sectionSize(c), need);
    }
    // Room for every column beside the scroll bar; the layouts then size the
    // window around it and around the label row's full texts.
    table->setMinimumWidth(columns + 2 * table->frameWidth() +
                           table->verticalScrollBar()->sizeHint().width());
    const QSize need = layout()->totalMinimumSize().expandedTo(minimumSize());
    setMinimumSize(need);
    resize(size().expandedTo(need));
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
    ui->CancelButton->setEnabled(true);
    // Selected packages that need an update.
    QSet<int> packages;
    QTableWidget* table = ui->tableWidget;
    for (int row = 0; row < table->rowCount(); ++row) {
        QTableWidgetItem* id = table->item(row, 0);
        QTableWidgetItem* code = table->item(row, 6);
        if (id && code && id->isSelected() && code->text() == QLatin1String("1"))
            packages.insert(id->text().toInt());
    }
    update->start(index->entries(), packages);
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
