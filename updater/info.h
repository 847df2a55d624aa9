#pragma once

#include "updater/http_client.h"

#include <QBuffer>
#include <QDialog>
#include <QList>
#include <memory>

class MainWindow;
class Ui_MainWindow;
class QGridLayout;
class QLabel;
class QPushButton;
class QTextBrowser;

// One package's description as fetched from the server.
struct InfoEntry {
    int package = 0;
    QString fullText;
    QString shortText;
};

class Ui_info {
  public:
    QGridLayout* gridLayout_2;
    QGridLayout* gridLayout;
    QLabel* label;
    QTextBrowser* textBrowser;
    QPushButton* pushButton;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};

// Opens a link from downloaded or built-in rich text in the system browser,
// but only web links: other schemes could start local programs or files.
bool isWebLink(const QUrl& url);
void openWebLink(const QUrl& url);

// Fetches each listed package's "sorbe-info.info" after an index run and
// shows the selected package's whole description.
class info : public QDialog {
    Q_OBJECT
  public:
    info(MainWindow* window, Ui_MainWindow* mainForm);
    ~info() override;

    void start();
    void downloadInfo(const QString& packageName);
    void showSelected();

    const QList<InfoEntry>& entries() const { return infoEntries; }
    Ui_info* form() { return ui.get(); }
    bool isFetching() const { return http.hasPendingRequest(); }

  public slots:
    void httpRequestFinished(int requestId, bool error);
    void readResponseHeader(const HttpResponseHeader& header);
    void updateDataReadProgress(qint64 bytesRead, qint64 totalBytes);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void recordMissing(bool grey);
    void goOn();

    QList<InfoEntry> infoEntries;
    std::unique_ptr<Ui_info> ui;
    MainWindow* mainWindow;
    Ui_MainWindow* mainUi;
    HttpClient http;
    int requestId = 0;
    bool aborting = false;
    std::unique_ptr<QBuffer> buffer;
    QUrl server;
    int rows = 0;
    int current = 0;
};
