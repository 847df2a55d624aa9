// The core's link to the widget library, which attaches itself when loaded.
#include "host/state.h"

namespace xwemp::host {

namespace {
WidgetLibrary gLibrary;
}

void attachWidgetLibrary(const WidgetLibrary& library) {
    gLibrary = library;
}

void resetLibraryWidgets() {
    if (gLibrary.reset) gLibrary.reset();
}
void resetLibraryWidgetDrawing() {
    if (gLibrary.resetDrawing) gLibrary.resetDrawing();
}
void forgetLibraryWidgets() {
    if (gLibrary.forget) gLibrary.forget();
}
size_t libraryWidgetCount() {
    return gLibrary.liveCount ? gLibrary.liveCount() : 0;
}

} // namespace xwemp::host
