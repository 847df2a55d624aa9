// Test helpers: find widgets by descriptor, click them and type into them
// through the same windows, mouse and keyboard a pilot would use.
#include "host/state.h"
#include "host/widgets/engine.h"

#include "XPWidgets.h"

#include <algorithm>

namespace xwemp::host {

using namespace widgets;

std::vector<XPWidgetID> findWidgets(const std::string& descriptor) {
    std::vector<XPWidgetID> out;
    for (auto& w : engine().all)
        if (w->alive && w->descriptor == descriptor) out.push_back(idOf(w.get()));
    return out;
}

XPWidgetID findWidget(const std::string& descriptor) {
    std::vector<XPWidgetID> all = findWidgets(descriptor);
    for (XPWidgetID id : all)
        if (reallyVisible(static_cast<Widget*>(id))) return id;
    return all.empty() ? nullptr : all.front();
}

std::string widgetDescriptor(XPWidgetID widget) {
    Widget* w = live(widget);
    return w ? w->descriptor : std::string();
}

bool widgetShown(XPWidgetID widget) {
    Widget* w = live(widget);
    return w && reallyVisible(w);
}

bool clickWidget(XPWidgetID widget) {
    Widget* w = live(widget);
    if (!w || !reallyVisible(w)) return false;
    int l, t, r, b;
    XPGetWidgetExposedGeometry(widget, &l, &t, &r, &b);
    if (l > r || b > t) return false;
    click((l + r) / 2, (t + b) / 2);
    return true;
}

bool clickWidget(const std::string& descriptor) {
    return clickWidget(findWidget(descriptor));
}

void typeText(const std::string& text) {
    for (char c : text) {
        char vkey = 0;
        XPLMKeyFlags flags = 0;
        if (c >= 'a' && c <= 'z') {
            vkey = static_cast<char>(c - 32);
        } else if (c >= 'A' && c <= 'Z') {
            vkey = c;
            flags = xplm_ShiftFlag;
        } else if (c >= '0' && c <= '9') {
            vkey = c;
        } else if (c == ' ') {
            vkey = XPLM_VK_SPACE;
        } else if (c == '.') {
            vkey = static_cast<char>(XPLM_VK_PERIOD);
        }
        pressKey(c, vkey, flags);
    }
}

bool typeInto(XPWidgetID field, const std::string& text) {
    if (!clickWidget(field)) return false;
    typeText(text);
    return true;
}

void removeDataref(const std::string& name) {
    State& s = state();
    auto it = s.datarefByName.find(name);
    if (it == s.datarefByName.end()) return;
    // The object stays, so a handle found earlier still reads safely (as 0).
    it->second->alive = false;
    s.datarefByName.erase(it);
}

} // namespace xwemp::host
