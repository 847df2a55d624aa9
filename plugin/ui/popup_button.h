#pragma once
// A custom widget that shows the current item of an item list (its
// descriptor, items separated by ';') as a button; a press opens a menu of
// all items placed so that the current one lies over the button. An item "-"
// is a separator; an item beginning with '(' is shown without it and cannot
// be picked.
#include "XPLMDisplay.h"
#include "XPWidgetDefs.h"

#include <string>
#include <vector>

namespace xwemp {

enum PopupButtonProperty : XPWidgetPropertyID {
    kPopupCurrent = 1800,    // current item index, 0 for the first
    kPopupTextStart = 1898,  // where the current item starts in the descriptor
    kPopupTextLength = 1899, // its length
};

// Sent up the parent chain after a pick: param1 the popup button, param2 the
// picked index.
constexpr XPWidgetMessage kPopupPicked = 1800;

// An open menu.
struct PopupMenu {
    struct Item {
        std::string text; // without a leading '('
        bool enabled;
        // Relative to the menu origin, y upwards (offsets 0 or below).
        int left, right, bottom, top;
    };
    XPLMWindowID window = nullptr;
    std::vector<Item> items;
    std::vector<int> columnStarts; // x offset of every column after the first
    int left = 0, top = 0, right = 0, bottom = 0;
    void (*pick)(int index, XPWidgetID popup) = nullptr;
    XPWidgetID popup = nullptr;
};

class PopupButton {
  public:
    using PickFunction = void (*)(int index, XPWidgetID popup);
    // Builds and shows the menu; `pick` hears of the release with the picked
    // index or -1.
    static void showMenu(int left, int top, const std::string& items, int current,
                         PickFunction pick, XPWidgetID popup);
    // The menu open now, or null.
    static const PopupMenu* openMenu();
};

XPWidgetID createPopupButton(int left, int top, int right, int bottom, int visible,
                             const char* items, XPWidgetID container);
int popupButtonWidgetFunc(XPWidgetMessage message, XPWidgetID widget, intptr_t param1,
                          intptr_t param2);

} // namespace xwemp
