#include "plugin/ui/list_box.h"
#include "plugin/core/guard.h"
#include "plugin/ui/ui_color.h"

#include "XPLMDisplay.h"
#include "XPLMGraphics.h"
#include "XPUIGraphics.h"
#include "XPWidgetUtils.h"
#include "XPWidgets.h"

#include <GL/gl.h>

#include <algorithm>

namespace xwemp {

namespace {

// Where the mouse took the thumb, relative to the thumb's centre. Only one
// thumb is dragged at a time, so all list boxes share it.
int thumbOffset = 0;
// Setting a trigger back to 0 sends another property message; that one must
// not run the triggers again.
bool inTriggers = false;

struct Rect {
    int left, top, right, bottom;
    int listRight() const { return right - kListBoxScrollWidth; }
    bool inList(int x, int y) const {
        return x >= left && x <= listRight() && y >= bottom && y <= top;
    }
    bool inScroll(int x, int y) const {
        return x >= listRight() && x <= right && y >= bottom && y <= top;
    }
};

Rect geometryOf(XPWidgetID w) {
    Rect r{};
    XPGetWidgetGeometry(w, &r.left, &r.top, &r.right, &r.bottom);
    return r;
}

int property(XPWidgetID w, XPWidgetPropertyID p) {
    return static_cast<int>(XPGetWidgetProperty(w, p, nullptr));
}

void setProperty(XPWidgetID w, XPWidgetPropertyID p, intptr_t v) {
    XPSetWidgetProperty(w, p, v);
}

ListBoxItems* itemsOf(XPWidgetID w) {
    return reinterpret_cast<ListBoxItems*>(XPGetWidgetProperty(w, kListBoxItemStore, nullptr));
}

int countOf(const ListBoxItems* items) {
    return items ? static_cast<int>(items->texts.size()) : 0;
}

void addItems(ListBoxItems& items, const std::vector<std::string>& texts, int width) {
    for (const std::string& t : texts) {
        items.texts.push_back(t);
        items.hitWidths.push_back(width);
    }
}

void showFromTop(XPWidgetID w, int count) {
    setProperty(w, kListBoxScrollValue, count);
    setProperty(w, kListBoxScrollMax, count);
}

struct Track {
    int vertical, downButton, downPage, thumb, upPage, upButton;
};

Track trackOf(XPWidgetID w, const Rect& r) {
    Track t{};
    XPGetTrackMetrics(r.listRight(), r.bottom, r.right, r.top, property(w, kListBoxScrollMin),
                      property(w, kListBoxScrollMax), property(w, kListBoxScrollValue),
                      xpTrack_ScrollBar, &t.vertical, &t.downButton, &t.downPage, &t.thumb,
                      &t.upPage, &t.upButton);
    return t;
}

void onCreate(XPWidgetID w) {
    Rect r = geometryOf(w);
    delete itemsOf(w);
    auto* items = new ListBoxItems;
    addItems(*items, splitItems(readDescriptor(w, kListBoxDescriptorLimit)),
             r.right - r.left - kListBoxScrollWidth);
    int count = countOf(items);
    int rows = (r.top - r.bottom) / kListBoxRowHeight;
    setProperty(w, kListBoxItemStore, reinterpret_cast<intptr_t>(items));
    setProperty(w, kListBoxCurrent, 0);
    thumbOffset = 0;
    setProperty(w, kListBoxScrollValue, count);
    setProperty(w, kListBoxScrollMin, 0);
    setProperty(w, kListBoxScrollMax, count);
    setProperty(w, kListBoxPageAmount, rows);
    setProperty(w, kListBoxRowsShown, rows);
    setProperty(w, kListBoxThumbHeld, 0);
}

void onDestroy(XPWidgetID w) {
    delete itemsOf(w);
    setProperty(w, kListBoxItemStore, 0);
}

// Each trigger that is set goes back to 0 and then acts.
bool takeTrigger(XPWidgetID w, XPWidgetPropertyID p) {
    if (!property(w, p)) return false;
    setProperty(w, p, 0);
    return true;
}

void runTriggers(XPWidgetID w) {
    ListBoxItems* items = itemsOf(w);
    if (!items) return;
    int width = geometryOf(w).right - geometryOf(w).left - kListBoxScrollWidth;
    if (takeTrigger(w, kListBoxAdd)) {
        addItems(*items, {readDescriptor(w, kListBoxDescriptorLimit)}, width);
        showFromTop(w, countOf(items));
    }
    if (takeTrigger(w, kListBoxSetAll)) {
        *items = ListBoxItems{};
        addItems(*items, splitItems(readDescriptor(w, kListBoxDescriptorLimit)), width);
        showFromTop(w, countOf(items));
    }
    if (takeTrigger(w, kListBoxClear)) {
        setProperty(w, kListBoxCurrent, 0);
        *items = ListBoxItems{};
        showFromTop(w, 0);
    }
    if (takeTrigger(w, kListBoxInsert)) {
        // No current item or one past the end: the nearest end takes it.
        int at = std::clamp(property(w, kListBoxCurrent), 0, countOf(items));
        items->texts.insert(items->texts.begin() + at, readDescriptor(w, kListBoxDescriptorLimit));
        items->hitWidths.insert(items->hitWidths.begin() + at, width);
    }
    if (takeTrigger(w, kListBoxDelete)) {
        int current = property(w, kListBoxCurrent);
        if (current >= 0 && current < countOf(items)) {
            items->texts.erase(items->texts.begin() + current);
            items->hitWidths.erase(items->hitWidths.begin() + current);
        }
    }
}

void draw(XPWidgetID w) {
    Rect r = geometryOf(w);
    ListBoxItems* items = itemsOf(w);
    XPDrawWindow(r.left, r.bottom, r.listRight(), r.top, xpWindow_ListView);
    XPDrawTrack(r.listRight(), r.bottom, r.right, r.top, property(w, kListBoxScrollMin),
                property(w, kListBoxScrollMax), property(w, kListBoxScrollValue), xpTrack_ScrollBar,
                property(w, kListBoxThumbHeld));
    if (!items) return;
    XPLMSetGraphicsState(0, 0, 0, 0, 1, 0, 0);
    int charWidth = 0;
    XPLMGetFontDimensions(xplmFont_Basic, &charWidth, nullptr, nullptr);
    int maxChars = charWidth > 0 ? (r.right - r.left - kListBoxScrollWidth) / charWidth : -1;
    int first = property(w, kListBoxScrollMax) - property(w, kListBoxScrollValue);
    int current = property(w, kListBoxCurrent);
    int rows = property(w, kListBoxRowsShown);
    for (int j = 0; j < rows; ++j) {
        int i = first + j;
        if (i < 0) continue;
        if (i >= countOf(items)) break;
        int rowTop = r.top - kListBoxRowHeight * j;
        if (i == current) {
            setUiColorAlpha(0.25f);
            setUiColor(kUiMenuHilite);
            setUiColorAlpha(1.0f);
            glBegin(GL_QUADS);
            glVertex2i(r.left, rowTop);
            glVertex2i(r.listRight(), rowTop);
            glVertex2i(r.listRight(), rowTop - kListBoxRowHeight);
            glVertex2i(r.left, rowTop - kListBoxRowHeight);
            glEnd();
        }
        std::string text = items->texts[i];
        if (maxChars >= 0 && static_cast<int>(text.size()) > maxChars) text.resize(maxChars);
        float color[3];
        setUiColor(kUiListText, color);
        XPLMDrawString(color, r.left, rowTop - 10, text.c_str(), nullptr, xplmFont_Basic);
    }
}

void pressInList(XPWidgetID w, const Rect& r) {
    ListBoxItems* items = itemsOf(w);
    int count = countOf(items);
    if (count < 1) return;
    int mx = 0, my = 0;
    XPLMGetMouseLocation(&mx, &my);
    int dx = mx - r.left, dy = r.top - my;
    if (dy < 0) return;
    int row = dy / kListBoxRowHeight;
    // A row cut off at the bottom of the list is not a place to pick from.
    if (row >= property(w, kListBoxRowsShown) || row >= count) return;
    if (dx < 0 || dx >= items->hitWidths[row]) return;
    int first = property(w, kListBoxScrollMax) - property(w, kListBoxScrollValue);
    if (first + row < count) setProperty(w, kListBoxCurrent, first + row);
}

void pressInScroll(XPWidgetID w, const Rect& r, int x, int y) {
    Track t = trackOf(w, r);
    int pos = t.vertical ? y : x;
    int low = t.vertical ? r.bottom : r.listRight();
    int high = t.vertical ? r.top : r.right;
    int value = property(w, kListBoxScrollValue);
    int min = property(w, kListBoxScrollMin), max = property(w, kListBoxScrollMax);
    int page = property(w, kListBoxPageAmount);
    int thumbLow = low + t.downButton + t.downPage;
    int thumbHigh = high - t.upButton - t.upPage;
    auto within = [pos](int a, int b) { return pos >= a && pos <= b; };
    if (within(thumbLow + t.thumb, high - t.upButton))
        setProperty(w, kListBoxScrollValue, std::min(value + page, max));
    else if (within(low + t.downButton, high - t.upButton - t.upPage - t.thumb))
        setProperty(w, kListBoxScrollValue, std::max(value - page, min));
    else if (within(high - t.upButton, high))
        setProperty(w, kListBoxScrollValue, std::min(value + 1, max));
    else if (within(low, low + t.downButton))
        setProperty(w, kListBoxScrollValue, std::max(value - 1, min));
    else if (within(thumbLow, thumbHigh)) {
        thumbOffset = (thumbLow + t.thumb / 2) - pos;
        setProperty(w, kListBoxThumbHeld, 1);
    } else {
        setProperty(w, kListBoxThumbHeld, 0);
    }
}

void dragThumb(XPWidgetID w, const Rect& r, int x, int y) {
    if (!r.inScroll(x, y) || !property(w, kListBoxThumbHeld)) return;
    Track t = trackOf(w, r);
    int half = t.thumb / 2;
    double along, travel;
    if (t.vertical) {
        along = y + thumbOffset - half - t.downButton - r.bottom;
        travel = r.top - 2 * half - t.downButton - t.upButton - r.bottom;
    } else {
        along = x + thumbOffset - half - t.downButton - r.listRight();
        travel = kListBoxScrollWidth - 2 * half - t.downButton - t.upButton;
    }
    // A track with no room to move in has no position to take.
    if (travel <= 0) return;
    int min = property(w, kListBoxScrollMin), max = property(w, kListBoxScrollMax);
    int value = roundHalfUp(along / travel * max);
    setProperty(w, kListBoxScrollValue, std::min(std::max(value, min), max));
}

void release(XPWidgetID w, const Rect& r, int x, int y) {
    if (r.inScroll(x, y)) setProperty(w, kListBoxThumbHeld, 0);
    ListBoxItems* items = itemsOf(w);
    if (!r.inList(x, y) || countOf(items) < 1) return;
    int current = property(w, kListBoxCurrent);
    // An index left past the end (after a delete) reports no item.
    if (current >= countOf(items)) {
        current = -1;
        setProperty(w, kListBoxCurrent, -1);
    }
    XPSetWidgetDescriptor(w, current >= 0 ? items->texts[current].c_str() : "");
    XPSendMessageToWidget(w, kListBoxPicked, xpMode_UpChain, reinterpret_cast<intptr_t>(w),
                          current);
}

int handle(XPWidgetMessage message, XPWidgetID w, intptr_t p1, intptr_t p2) {
    if (XPUSelectIfNeeded(message, w, p1, p2, 1)) return 1;
    const auto* mouse = reinterpret_cast<const XPMouseState_t*>(p1);
    switch (message) {
    case xpMsg_Create:
        onCreate(w);
        return 1;
    case xpMsg_Destroy:
        onDestroy(w);
        return 1;
    case xpMsg_Draw:
        draw(w);
        return 1;
    case xpMsg_MouseDown: {
        if (!mouse) return 1;
        Rect r = geometryOf(w);
        if (r.inList(mouse->x, mouse->y)) pressInList(w, r);
        if (r.inScroll(mouse->x, mouse->y)) pressInScroll(w, r, mouse->x, mouse->y);
        return 1;
    }
    case xpMsg_MouseDrag:
        if (mouse) dragThumb(w, geometryOf(w), mouse->x, mouse->y);
        return 1;
    case xpMsg_MouseUp:
        if (mouse) release(w, geometryOf(w), mouse->x, mouse->y);
        return 1;
    case xpMsg_DescriptorChanged:
        return 1;
    case xpMsg_PropertyChanged:
        if (!inTriggers) {
            struct Busy {
                Busy() { inTriggers = true; }
                ~Busy() { inTriggers = false; }
            } busy;
            runTriggers(w);
        }
        return 1;
    default:
        return 0;
    }
}

} // namespace

std::vector<std::string> splitItems(const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    for (size_t semi = text.find(';'); semi != std::string::npos; semi = text.find(';', start)) {
        items.push_back(text.substr(start, semi - start));
        start = semi + 1;
    }
    if (start < text.size()) items.push_back(text.substr(start));
    return items;
}

std::string itemListEntry(const std::string& text) {
    std::string out = text;
    std::replace(out.begin(), out.end(), ';', ',');
    return out;
}

std::string joinItems(const std::vector<std::string>& items) {
    // Each item ends in ';', so an empty last item is kept.
    std::string out;
    for (const std::string& item : items)
        out += itemListEntry(item) + ";";
    return out;
}

std::string readDescriptor(XPWidgetID widget, int limit) {
    int length = XPGetWidgetDescriptor(widget, nullptr, 0);
    int n = std::max(0, std::min(length, limit));
    std::string text(static_cast<size_t>(n), '\0');
    // A buffer exactly as long as the text: nothing is written past it.
    if (n > 0) XPGetWidgetDescriptor(widget, text.data(), n);
    return text;
}

XPWidgetID createListBox(int left, int top, int right, int bottom, int visible, const char* items,
                         XPWidgetID container) {
    forgetUiColorDatarefs();
    return XPCreateCustomWidget(left, top, right, bottom, visible, items, 0, container,
                                listBoxWidgetFunc);
}

int listBoxWidgetFunc(XPWidgetMessage message, XPWidgetID widget, intptr_t param1,
                      intptr_t param2) {
    return guarded("list box", 0, [&] { return handle(message, widget, param1, param2); });
}

} // namespace xwemp
