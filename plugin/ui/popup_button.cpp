#include "plugin/ui/popup_button.h"
#include "plugin/core/guard.h"
#include "plugin/ui/list_box.h"
#include "plugin/ui/ui_color.h"

#include "XPLMGraphics.h"
#include "XPLMUtilities.h"
#include "XPUIGraphics.h"
#include "XPWidgetUtils.h"
#include "XPWidgets.h"

#include <GL/gl.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace xwemp {

namespace {

constexpr int kItemHeight = 12;
constexpr int kSeparatorHeight = 2;
// A column ends once it reaches this far down.
constexpr int kColumnDepth = -718;
// The menu's font.
constexpr XPLMFontID kMenuFont = 1;

// Kept at the first draw of any popup button.
bool drawInfoRead = false;
int xplaneVersion = 0;
int buttonCharWidth = 0;

// The one menu that can be open: it takes the whole screen until released.
std::unique_ptr<PopupMenu> currentMenu;

int property(XPWidgetID w, XPWidgetPropertyID p) {
    return static_cast<int>(XPGetWidgetProperty(w, p, nullptr));
}

void locateCurrent(XPWidgetID w) {
    std::string items = readDescriptor(w, INT_MAX);
    size_t pos = 0;
    for (int skip = property(w, kPopupCurrent); skip > 0; --skip) {
        size_t semi = items.find(';', pos);
        if (semi == std::string::npos) {
            pos = items.size();
            break;
        }
        pos = semi + 1;
    }
    size_t end = std::min(items.find(';', pos), items.size());
    XPSetWidgetProperty(w, kPopupTextStart, static_cast<intptr_t>(pos));
    XPSetWidgetProperty(w, kPopupTextLength, static_cast<intptr_t>(end - pos));
    XPSetWidgetProperty(w, xpProperty_Enabled, 1);
}

void drawButton(XPWidgetID w) {
    if (!drawInfoRead) {
        XPLMHostApplicationID host;
        int sdkVersion = 0;
        XPLMGetVersions(&xplaneVersion, &sdkVersion, &host);
        XPLMGetFontDimensions(xplmFont_Basic, &buttonCharWidth, nullptr, nullptr);
        drawInfoRead = true;
    }
    int left, top, right, bottom;
    XPGetWidgetGeometry(w, &left, &top, &right, &bottom);
    int mid = (top + bottom) / 2;
    if (xplaneVersion < 700)
        XPDrawElement(left + 2, bottom, right - 2, top, xpElement_WindowDragBarSmooth, 0);
    else
        XPDrawElement(left - 4, mid - 13, right + 4, mid + 13, xpElement_PushButton, 0);

    std::string items = readDescriptor(w, INT_MAX);
    size_t start = std::min<size_t>(std::max(property(w, kPopupTextStart), 0), items.size());
    size_t length = static_cast<size_t>(std::max(property(w, kPopupTextLength), 0));
    if (buttonCharWidth > 0)
        length = std::min<size_t>(length, std::max(0, (right - left - 24) / buttonCharWidth));
    std::string text = items.substr(start, length);
    if (!text.empty() && text[0] == '(') text.erase(0, 1);
    int charHeight = 0;
    XPLMGetFontDimensions(xplmFont_Basic, nullptr, &charHeight, nullptr);
    float color[3];
    setUiColor(property(w, xpProperty_Enabled) ? kUiMenuText : kUiMenuTextDisabled, color);
    XPLMDrawString(color, left + 4, mid - charHeight / 2 + 2, text.c_str(), nullptr,
                   xplmFont_Basic);
}

void pickFromMenu(int index, XPWidgetID popup) {
    if (index == -1) return;
    // The property change locates the new item, so the button shows it.
    XPSetWidgetProperty(popup, kPopupCurrent, index);
    XPSendMessageToWidget(popup, kPopupPicked, xpMode_UpChain, reinterpret_cast<intptr_t>(popup),
                          index);
}

int hitTest(const PopupMenu& m, int x, int y) {
    int dx = x - m.left, dy = y - m.top;
    for (size_t i = 0; i < m.items.size(); ++i) {
        const PopupMenu::Item& it = m.items[i];
        if (dx >= it.left && dx < it.right && dy >= it.bottom && dy < it.top)
            return static_cast<int>(i);
    }
    return -1;
}

void line(int x1, int y1, int x2, int y2) {
    glBegin(GL_LINES);
    glVertex2i(x1, y1);
    glVertex2i(x2, y2);
    glEnd();
}

void drawMenu(XPLMWindowID, void* refcon) {
    guarded("popup menu draw", [&] {
        const PopupMenu& m = *static_cast<PopupMenu*>(refcon);
        int mx = 0, my = 0;
        XPLMGetMouseLocation(&mx, &my);
        int hovered = hitTest(m, mx, my);
        XPLMSetGraphicsState(0, 0, 0, 0, 0, 0, 0);
        for (int x : m.columnStarts) {
            setUiColor(kUiMenuDark);
            line(m.left + x - 1, m.top, m.left + x - 1, m.bottom);
            setUiColor(kUiMenuLite);
            line(m.left + x, m.top, m.left + x, m.bottom);
        }
        for (size_t i = 0; i < m.items.size(); ++i) {
            const PopupMenu::Item& it = m.items[i];
            int l = m.left + it.left, r = m.left + it.right;
            int b = m.top + it.bottom, t = m.top + it.top;
            bool lit = static_cast<int>(i) == hovered && it.enabled;
            XPDrawElement(l, b, r, t, lit ? xpElement_PushButtonLit : xpElement_PushButton, 0);
            if (!it.enabled && it.text == "-") {
                setUiColor(kUiMenuLite);
                line(l, t - 1, r, t - 1);
                setUiColor(kUiMenuDark);
                line(l, t, r, t);
                continue;
            }
            if (lit) {
                XPLMSetGraphicsState(0, 0, 0, 0, 1, 0, 0);
                setUiColorAlpha(0.25f);
                setUiColor(kUiMenuHilite);
                setUiColorAlpha(1.0f);
                glBegin(GL_QUADS);
                glVertex2i(l, t);
                glVertex2i(r, t);
                glVertex2i(r, b);
                glVertex2i(l, b);
                glEnd();
                XPLMSetGraphicsState(0, 0, 0, 0, 0, 0, 0);
            }
            float color[3];
            setUiColor(it.enabled ? kUiMenuText : kUiMenuTextDisabled, color);
            XPLMDrawString(color, l + 18, b + 2, it.text.c_str(), nullptr, kMenuFont);
        }
    });
}

int menuMouse(XPLMWindowID window, int x, int y, XPLMMouseStatus status, void* refcon) {
    return guarded("popup menu mouse", 1, [&] {
        if (status != xplm_MouseUp) return 1;
        PopupMenu* m = static_cast<PopupMenu*>(refcon);
        int index = hitTest(*m, x, y);
        if (index >= 0 && !m->items[index].enabled) index = -1;
        // The record goes with this release, whatever the pick does.
        std::unique_ptr<PopupMenu> closing;
        if (currentMenu.get() == m) closing = std::move(currentMenu);
        m->pick(index, m->popup);
        XPLMDestroyWindow(window);
        return 1;
    });
}

void menuKey(XPLMWindowID, char, XPLMKeyFlags, char, void*, int) {}

void closeOpenMenu() {
    if (!currentMenu) return;
    // Only a window that is still this menu's own is closed.
    if (XPLMGetWindowRefCon(currentMenu->window) == currentMenu.get())
        XPLMDestroyWindow(currentMenu->window);
    currentMenu.reset();
}

int handle(XPWidgetMessage message, XPWidgetID w, intptr_t p1, intptr_t p2) {
    if (XPUSelectIfNeeded(message, w, p1, p2, 1)) return 1;
    switch (message) {
    case xpMsg_Create:
    case xpMsg_DescriptorChanged:
        locateCurrent(w);
        return 1;
    case xpMsg_PropertyChanged:
        if (p1 == kPopupCurrent) locateCurrent(w);
        return 1;
    case xpMsg_Draw:
        drawButton(w);
        return 1;
    case xpMsg_Destroy:
        // A menu left open would pick into a button that is gone.
        if (currentMenu && currentMenu->popup == w) closeOpenMenu();
        return 1;
    case xpMsg_MouseDown: {
        if (!property(w, xpProperty_Enabled)) return 0;
        int left, top, right, bottom;
        XPGetWidgetGeometry(w, &left, &top, &right, &bottom);
        PopupButton::showMenu(left, top, readDescriptor(w, INT_MAX), property(w, kPopupCurrent),
                              pickFromMenu, w);
        return 1;
    }
    default:
        return 0;
    }
}

} // namespace

void PopupButton::showMenu(int left, int top, const std::string& items, int current,
                           PickFunction pick, XPWidgetID popup) {
    closeOpenMenu();
    int charWidth = 0;
    XPLMGetFontDimensions(kMenuFont, &charWidth, nullptr, nullptr);
    int screenWidth = 0, screenHeight = 0;
    XPLMGetScreenSize(&screenWidth, &screenHeight);

    auto m = std::make_unique<PopupMenu>();
    m->pick = pick;
    m->popup = popup;
    if (current < 0) current = 0;

    size_t longest = 0;
    std::vector<int> heights;
    for (const std::string& piece : splitItems(items)) {
        PopupMenu::Item it{piece, true, 0, 0, 0, 0};
        int height = kItemHeight;
        if (piece == "-") {
            it.enabled = false;
            height = kSeparatorHeight;
        } else if (!piece.empty() && piece[0] == '(') {
            it.text = piece.substr(1);
            it.enabled = false;
        }
        longest = std::max(longest, it.text.size());
        m->items.push_back(it);
        heights.push_back(height);
    }
    int width = static_cast<int>(longest) * charWidth + 35;

    int columnX = 0, y = 0, lowest = 0, columns = m->items.empty() ? 0 : 1;
    int currentX = 0, currentTop = 0;
    for (size_t i = 0; i < m->items.size(); ++i) {
        PopupMenu::Item& it = m->items[i];
        int height = heights[i];
        it.left = columnX;
        it.right = columnX + width;
        it.top = y;
        it.bottom = y - height;
        if (static_cast<int>(i) == current) {
            currentX = columnX;
            currentTop = y;
        }
        y -= height;
        lowest = std::min(lowest, y);
        if (y < kColumnDepth) {
            columnX += width;
            m->columnStarts.push_back(columnX);
            ++columns;
            y = 0;
        }
    }
    // A column started after the last item holds nothing.
    if (columns > 1 && y == 0) {
        m->columnStarts.pop_back();
        --columns;
    }

    m->left = left - currentX;
    m->top = top - currentTop;
    m->right = m->left + columns * width;
    m->bottom = m->top + lowest;
    // Kept on the screen, 10 pixels from its sides and 30 from its top.
    auto shift = [&](int dx, int dy) {
        m->left += dx;
        m->right += dx;
        m->top += dy;
        m->bottom += dy;
    };
    if (m->right > screenWidth - 10) shift(screenWidth - 10 - m->right, 0);
    if (m->left < 10) shift(10 - m->left, 0);
    if (m->bottom < 10) shift(0, 10 - m->bottom);
    if (m->top > screenHeight - 30) shift(0, screenHeight - 30 - m->top);

    m->window =
        XPLMCreateWindow(0, screenHeight, screenWidth, 0, 1, drawMenu, menuKey, menuMouse, m.get());
    currentMenu = std::move(m);
}

const PopupMenu* PopupButton::openMenu() {
    return currentMenu.get();
}

XPWidgetID createPopupButton(int left, int top, int right, int bottom, int visible,
                             const char* items, XPWidgetID container) {
    forgetUiColorDatarefs();
    return XPCreateCustomWidget(left, top, right, bottom, visible, items, 0, container,
                                popupButtonWidgetFunc);
}

int popupButtonWidgetFunc(XPWidgetMessage message, XPWidgetID widget, intptr_t param1,
                          intptr_t param2) {
    return guarded("popup button", 0, [&] { return handle(message, widget, param1, param2); });
}

} // namespace xwemp
