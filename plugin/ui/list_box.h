#pragma once
// A custom widget: a list of text items in 12-pixel rows with a scroll bar on
// its right, one current item picked with the mouse. Its dialog drives it only
// through widget properties and its descriptor (an item list: items separated
// by ';'), and hears of a pick through a message sent up the parent chain.
#include "XPWidgetDefs.h"

#include <string>
#include <vector>

namespace xwemp {

enum ListBoxProperty : XPWidgetPropertyID {
    kListBoxCurrent = 1900,     // current item index, -1 for none
    kListBoxAdd = 1901,         // trigger: the descriptor becomes one more item
    kListBoxSetAll = 1902,      // trigger: the descriptor's items replace all items
    kListBoxClear = 1903,       // trigger: no items, current item 0
    kListBoxInsert = 1904,      // trigger: the descriptor goes in before the current item
    kListBoxDelete = 1905,      // trigger: the current item goes
    kListBoxItemStore = 1906,   // the widget's ListBoxItems
    kListBoxRowsShown = 1907,   // (top - bottom) div 12
    kListBoxThumbHeld = 1908,   // also lights the scroll bar
    kListBoxScrollMin = 1909,   // always 0
    kListBoxScrollMax = 1910,   // item count after the last add, set-all or clear
    kListBoxScrollValue = 1911, // counts from the bottom: max shows the first item on top
    kListBoxPageAmount = 1912,  // rows shown
};

// Sent up the parent chain on a release in the list: param1 the list box,
// param2 the current index (-1 for none).
constexpr XPWidgetMessage kListBoxPicked = 1900;

constexpr int kListBoxRowHeight = 12;
constexpr int kListBoxScrollWidth = 20;
// The descriptor is read up to this many characters.
constexpr int kListBoxDescriptorLimit = 4096;

struct ListBoxItems {
    std::vector<std::string> texts;
    // Each item's hit extent from the widget's left edge: the list width when
    // the item was put in.
    std::vector<int> hitWidths;
};

// Item lists: every piece that a ';' ends is an item, empty ones included; a
// non-empty rest after the last ';' is one more item.
std::vector<std::string> splitItems(const std::string& text);
// Builds an item list; a ';' inside an item becomes ',' so that the items keep
// their indices.
std::string joinItems(const std::vector<std::string>& items);
std::string itemListEntry(const std::string& text);

// The widget's descriptor, at most `limit` characters of it.
std::string readDescriptor(XPWidgetID widget, int limit);

XPWidgetID createListBox(int left, int top, int right, int bottom, int visible, const char* items,
                         XPWidgetID container);
int listBoxWidgetFunc(XPWidgetMessage message, XPWidgetID widget, intptr_t param1, intptr_t param2);

} // namespace xwemp
