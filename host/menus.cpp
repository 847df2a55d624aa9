// The menu bar with the Plugins menu, submenus, enable state and checks.
#include "host/state.h"

#include "XPLMMenus.h"

#include <algorithm>

namespace xwemp::host {

namespace {

Menu* newMenu(const std::string& name) {
    state().menus.push_back(std::make_unique<Menu>());
    Menu* m = state().menus.back().get();
    m->name = name;
    return m;
}

Menu* liveMenu(XPLMMenuID id) {
    for (auto& m : state().menus)
        if (m.get() == id) return m->alive ? m.get() : nullptr;
    if (id) warn("unknown menu handle");
    return nullptr;
}

MenuItem* liveItem(XPLMMenuID id, int index, const char* call) {
    Menu* m = liveMenu(id);
    if (!m) return nullptr;
    if (index < 0 || index >= static_cast<int>(m->items.size())) {
        warn(std::string(call) + ": no item " + std::to_string(index) + " in " + m->name);
        return nullptr;
    }
    return &m->items[index];
}

// The menu at a path of texts from the menu bar.
Menu* menuAt(const std::vector<std::string>& path, size_t length) {
    if (length == 0) return nullptr;
    Menu* current = nullptr;
    for (Menu* m : state().menuBar)
        if (m->alive && m->name == path[0]) current = m;
    for (size_t n = 1; current && n < length; ++n) {
        Menu* next = nullptr;
        for (MenuItem& item : current->items)
            if (item.name == path[n] && item.submenu && item.submenu->alive) next = item.submenu;
        current = next;
    }
    return current;
}

} // namespace

void resetMenus() {
    State& s = state();
    for (const char* name : {"File", "Flight", "Aircraft", "View", "Plugins", "Help"})
        s.menuBar.push_back(newMenu(name));
}

std::vector<MenuItemInfo> menuItems(const std::vector<std::string>& path) {
    std::vector<MenuItemInfo> out;
    if (Menu* m = menuAt(path, path.size()))
        for (const MenuItem& i : m->items)
            out.push_back({i.name, i.enabled, i.check, i.submenu != nullptr, i.separator});
    return out;
}

MenuPick pickMenuItem(const std::vector<std::string>& path) {
    if (path.size() < 2) return MenuPick::NotFound;
    Menu* m = menuAt(path, path.size() - 1);
    if (!m) return MenuPick::NotFound;
    for (MenuItem& item : m->items) {
        if (item.separator || item.name != path.back()) continue;
        if (item.submenu) return MenuPick::HasSubmenu;
        if (!item.enabled) return MenuPick::Disabled;
        if (m->handler) m->handler(m->menuRef, item.itemRef);
        return MenuPick::Picked;
    }
    return MenuPick::NotFound;
}

} // namespace xwemp::host

using namespace xwemp::host;

XPLM_API XPLMMenuID XPLMFindPluginsMenu(void) {
    for (Menu* m : state().menuBar)
        if (m->name == "Plugins") return m;
    return nullptr;
}

XPLM_API XPLMMenuID XPLMFindAircraftMenu(void) {
    for (Menu* m : state().menuBar)
        if (m->name == "Aircraft") return m;
    return nullptr;
}

XPLM_API XPLMMenuID XPLMCreateMenu(const char* inName, XPLMMenuID inParentMenu, int inParentItem,
                                   XPLMMenuHandler_f inHandler, void* inMenuRef) {
    MenuItem* parentItem = nullptr;
    if (inParentMenu) {
        parentItem = liveItem(inParentMenu, inParentItem, "XPLMCreateMenu");
        if (!parentItem) return nullptr;
    }
    Menu* m = newMenu(inName ? inName : "");
    m->handler = inHandler;
    m->menuRef = inMenuRef;
    if (parentItem) {
        m->parent = static_cast<Menu*>(inParentMenu);
        parentItem->submenu = m;
    } else {
        state().menuBar.push_back(m);
    }
    return m;
}

XPLM_API void XPLMDestroyMenu(XPLMMenuID inMenuID) {
    Menu* m = liveMenu(inMenuID);
    if (!m) return;
    m->alive = false;
    if (m->parent)
        for (MenuItem& i : m->parent->items)
            if (i.submenu == m) i.submenu = nullptr;
    auto& bar = state().menuBar;
    bar.erase(std::remove(bar.begin(), bar.end(), m), bar.end());
}

XPLM_API void XPLMClearAllMenuItems(XPLMMenuID inMenuID) {
    if (Menu* m = liveMenu(inMenuID)) m->items.clear();
}

XPLM_API int XPLMAppendMenuItem(XPLMMenuID inMenu, const char* inItemName, void* inItemRef, int) {
    Menu* m = liveMenu(inMenu);
    if (!m) return -1;
    MenuItem item;
    item.name = inItemName ? inItemName : "";
    item.itemRef = inItemRef;
    m->items.push_back(item);
    return static_cast<int>(m->items.size()) - 1;
}

XPLM_API void XPLMAppendMenuSeparator(XPLMMenuID inMenu) {
    if (Menu* m = liveMenu(inMenu)) {
        MenuItem item;
        item.separator = true;
        m->items.push_back(item);
    }
}

XPLM_API void XPLMSetMenuItemName(XPLMMenuID inMenu, int inIndex, const char* inItemName, int) {
    if (MenuItem* i = liveItem(inMenu, inIndex, "XPLMSetMenuItemName"))
        i->name = inItemName ? inItemName : "";
}

XPLM_API void XPLMCheckMenuItem(XPLMMenuID inMenu, int index, XPLMMenuCheck inCheck) {
    if (MenuItem* i = liveItem(inMenu, index, "XPLMCheckMenuItem")) i->check = inCheck;
}

XPLM_API void XPLMCheckMenuItemState(XPLMMenuID inMenu, int index, XPLMMenuCheck* outCheck) {
    MenuItem* i = liveItem(inMenu, index, "XPLMCheckMenuItemState");
    if (outCheck) *outCheck = i ? i->check : xplm_Menu_NoCheck;
}

XPLM_API void XPLMEnableMenuItem(XPLMMenuID inMenu, int index, int enabled) {
    if (MenuItem* i = liveItem(inMenu, index, "XPLMEnableMenuItem")) i->enabled = enabled != 0;
}

XPLM_API void XPLMRemoveMenuItem(XPLMMenuID inMenu, int inIndex) {
    Menu* m = liveMenu(inMenu);
    if (m && liveItem(inMenu, inIndex, "XPLMRemoveMenuItem"))
        m->items.erase(m->items.begin() + inIndex);
}
