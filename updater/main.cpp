#include "updater/mainwindow.h"
#include "updater/store.h"

#include <QApplication>
#include <QLocale>
#include <QTranslator>

int main(int argc, char* argv[]) {
    auto* app = new QApplication(argc, argv);
    auto store = openStore();
    const QString lang = chooseLanguage(*store, QLocale::system().name());
    auto* translator = new QTranslator;
    // "default" names no catalogue: the load fails and the Russian texts stay.
    translator->load(lang);
    app->installTranslator(translator);

    auto* window = new MainWindow;
    window->show();
    const int result = app->exec();
    delete window;
    delete translator;
    store.reset();
    delete app;
    return result;
}
