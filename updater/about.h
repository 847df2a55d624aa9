/*
 * Declares the about dialog and its hand-written form: Ui_About holds raw widget pointers that are
 * set only by setupUi, and About owns the form through a unique_ptr, exposing it via form().
 */
#pragma once

#include <QDialog>
#include <memory>

class QGridLayout;
class QLabel;
class QTextBrowser;
class QVBoxLayout;

class Ui_About {
  public:
    QWidget* layoutWidget;
    QVBoxLayout* verticalLayout;
    QLabel* label_3;
    QLabel* label;
    QWidget* layoutWidget1;
    QGridLayout* gridLayout;
    QLabel* label_2;
    QLabel* version;
    QLabel* is_beta;
    QTextBrowser* textBrowser;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};

// The program's name, version and credits.
class About : public QDialog {
    Q_OBJECT
  public:
    explicit About(QWidget* parent = nullptr);
    ~About() override;
    Ui_About* form() { return ui.get(); }

  protected:
    void changeEvent(QEvent* event) override;

  private:
    std::unique_ptr<Ui_About> ui;
};
