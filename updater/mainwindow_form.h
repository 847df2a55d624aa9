#pragma once

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableWidget>
#include <QVBoxLayout>

// The widgets of the main window; the engines write into them directly.
class Ui_MainWindow {
  public:
    QAction* actionSetFolder;
    QAction* actionSettings;
    QAction* actionExit;
    QAction* actionAbout;
    QAction* actionAbout_Qt;
    QAction* actionSet_Custom_Path;
    QWidget* centralwidget;
    QGridLayout* gridLayout_3;
    QHBoxLayout* horizontalLayout_2;
    QGroupBox* groupBoxLogo;
    QGroupBox* groupBox_2;
    QGridLayout* gridLayout;
    QHBoxLayout* horizontalLayout;
    QLabel* label_5;
    QLabel* curPathLabel;
    QPushButton* ButtonSetFolder;
    QVBoxLayout* verticalLayout;
    QListWidget* listWidget;
    QProgressBar* progressBar;
    QGroupBox* groupBox_3;
    QGridLayout* gridLayout_2;
    QTableWidget* tableWidget;
    QHBoxLayout* horizontalLayout_3;
    QPushButton* SelAllButton;
    QSpacerItem* horizontalSpacer;
    QPushButton* CancelButton;
    QPushButton* PrevButton;
    QPushButton* NextButton;
    QMenuBar* menuBar;
    QMenu* menu;
    QMenu* menu_2;

    void setupUi(QMainWindow* window);
    void retranslateUi(QMainWindow* window);
};

namespace Ui {
class MainWindow : public Ui_MainWindow {};
} // namespace Ui
