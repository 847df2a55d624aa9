#pragma once

#include <QDialog>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// Built-in address of package server 1 (the setting DefaultServer overrides it).
QString builtInServer();

class Ui_Settings {
  public:
    QGridLayout* gridLayout_5;
    QGridLayout* gridLayout;
    QTabWidget* tabWidget;
    QWidget* tab;
    QWidget* layoutWidget;
    QGridLayout* gridLayout_2;
    QLabel* label;
    QLabel* label_2;
    QLabel* label_3;
    QLabel* label_4;
    QLineEdit* server1;
    QLineEdit* server2;
    QLineEdit* server3;
    QLineEdit* server4;
    QCheckBox* checkBox_1;
    QCheckBox* checkBox_2;
    QCheckBox* checkBox_3;
    QCheckBox* checkBox_4;
    QButtonGroup* CheckGroup;
    QWidget* layoutWidget1;
    QGridLayout* gridLayout_3;
    QWidget* tab_2;
    QWidget* layoutWidget2;
    QGridLayout* gridLayout_4;
    QCheckBox* checkRus;
    QCheckBox* checkEng;
    QButtonGroup* LangGroup;
    QPushButton* CancelButton;
    QPushButton* OkButton;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};

// Chooses the active package server and the interface language.
class Settings : public QDialog {
    Q_OBJECT
  public:
    explicit Settings(QWidget* parent = nullptr);
    ~Settings() override;

    void load();
    void save();
    Ui_Settings* form() { return ui.get(); }

  public slots:
    void OkSlot();
    void CancelSlot();

  protected:
    void changeEvent(QEvent* event) override;

  private:
    std::unique_ptr<Ui_Settings> ui;
};
