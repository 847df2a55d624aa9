#pragma once

#include <QMainWindow>
#include <QPoint>

class About;
class Index;
class QAction;
class QContextMenuEvent;
class Settings;
class Update;
class info;
class Ui_MainWindow;
struct PackageRow;

// The updater's only main window: install folder, log, progress and the
// package table, with the commands that start index and update runs.
class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    Ui_MainWindow* form() { return ui; }
    Index* indexEngine() { return index; }
    Update* updateEngine() { return update; }
    info* infoWindow() { return infoWin; }
    Settings* settingsDialog() { return settings; }
    About* aboutDialog() { return about; }
    QString folder() const { return installFolder; }
    QAction* tableInfoAction() { return actInfo; }

  public slots:
    void AboutSlot();
    void SettingSlot();
    void SetFolder();
    void SetCustomFolder();
    void UpdateSlot();
    void IndexSlot();
    void ListContextMenu(const QPoint& pos);
    void ListClear();
    void ListSelAll();
    void TableContextMenu(const QPoint& pos);
    void TableSelAll();
    void TableInfo();
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void useFolder(const QString& folder);
    void addLog(const QString& text);
    void showProgress(int minimum, int maximum, int value);
    void clearTable();
    void addPackageRow(const PackageRow& row);
    void indexEnded(bool ok);
    void updateEnded();
    // Widens the columns and the window until every header and label shows whole.
    void fitTexts();
    // The table's context menu enables Info only when there is a row.
    void prepareTableMenu();

    const QString separator = QStringLiteral("/");
    QString installFolder;
    Ui_MainWindow* ui;
    About* about = nullptr;
    Settings* settings = nullptr;
    Index* index = nullptr;
    Update* update = nullptr;
    info* infoWin = nullptr;
    QAction* actClear = nullptr;
    QAction* actListAll = nullptr;
    QAction* actTableAll = nullptr;
    QAction* actInfo = nullptr;
};
