// Hot keys, menus and plug-in messages.
#include "host/host.h"
#include "tests/host/contract/contract_support.h"

#include "XPLMDisplay.h"
#include "XPLMMenus.h"
#include "XPLMPlugin.h"
#include "XPLMUtilities.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace xwemp::host;

int hotKeyCalls = 0;
void onHotKey(void*) {
    ++hotKeyCalls;
}

TEST(HotKeys, FireOnlyForTheirExactFlags) {
    struct Case {
        const char* what;
        XPLMKeyFlags modifiers;
        int expected;
    } cases[] = {
        {"plain Tab", 0, 1},
        {"Shift+Tab", xplm_ShiftFlag, 0},
        {"Alt+Tab", xplm_OptionAltFlag, 0},
        {"Control+Tab", xplm_ControlFlag, 0},
    };
    for (const Case& c : cases) {
        reset();
        hotKeyCalls = 0;
        XPLMRegisterHotKey(XPLM_VK_TAB, xplm_DownFlag, "Toggle", onHotKey, nullptr);
        pressKey(XPLM_KEY_TAB, XPLM_VK_TAB, c.modifiers);
        EXPECT_EQ(hotKeyCalls, c.expected) << c.what;
        // The key-up (and an unmatched down) reach the simulator.
        EXPECT_EQ(keysToSimulator().size(), 2u - c.expected) << c.what;
    }
}

TEST(HotKeys, FocusedWindowTakesKeysBeforeHotKeysAndUnregisterStopsThem) {
    reset();
    hotKeyCalls = 0;
    XPLMHotKeyID id = XPLMRegisterHotKey(XPLM_VK_TAB, xplm_DownFlag, "Toggle", onHotKey, nullptr);
    ASSERT_EQ(hotKeys().size(), 1u);
    EXPECT_EQ(hotKeys()[0].description, "Toggle");

    XPLMWindowID w = contract::plainWindow(0, 100, 100, 0);
    XPLMTakeKeyboardFocus(w);
    pressKey(XPLM_KEY_TAB, XPLM_VK_TAB);
    EXPECT_EQ(hotKeyCalls, 0);
    XPLMTakeKeyboardFocus(nullptr);
    pressKey(XPLM_KEY_TAB, XPLM_VK_TAB);
    EXPECT_EQ(hotKeyCalls, 1);

    XPLMUnregisterHotKey(id);
    pressKey(XPLM_KEY_TAB, XPLM_VK_TAB);
    EXPECT_EQ(hotKeyCalls, 1);
    EXPECT_TRUE(hotKeys().empty());
}

std::vector<std::pair<intptr_t, intptr_t>> picked;
void onMenu(void* menuRef, void* itemRef) {
    picked.push_back({reinterpret_cast<intptr_t>(menuRef), reinterpret_cast<intptr_t>(itemRef)});
}

TEST(Menus, SubmenuInPluginsMenuWithEnableStateAndChecks) {
    reset();
    picked.clear();
    XPLMMenuID plugins = XPLMFindPluginsMenu();
    ASSERT_NE(plugins, nullptr);
    int item = XPLMAppendMenuItem(plugins, "Tool", nullptr, 1);
    XPLMMenuID menu = XPLMCreateMenu("Tool", plugins, item, onMenu, reinterpret_cast<void*>(7));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(XPLMAppendMenuItem(menu, "One", reinterpret_cast<void*>(1), 1), 0);
    XPLMAppendMenuSeparator(menu);
    EXPECT_EQ(XPLMAppendMenuItem(menu, "Two", reinterpret_cast<void*>(2), 1), 2);
    XPLMEnableMenuItem(menu, 2, 0);
    XPLMCheckMenuItem(menu, 0, xplm_Menu_Checked);

    auto items = menuItems({"Plugins", "Tool"});
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[1].separator);
    EXPECT_FALSE(items[2].enabled);
    XPLMMenuCheck check;
    XPLMCheckMenuItemState(menu, 0, &check);
    EXPECT_EQ(check, xplm_Menu_Checked);

    EXPECT_EQ(pickMenuItem({"Plugins", "Tool", "One"}), MenuPick::Picked);
    EXPECT_EQ(pickMenuItem({"Plugins", "Tool", "Two"}), MenuPick::Disabled);
    EXPECT_EQ(pickMenuItem({"Plugins", "Tool", "Three"}), MenuPick::NotFound);
    EXPECT_EQ(pickMenuItem({"Plugins", "Tool"}), MenuPick::HasSubmenu);
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0], std::make_pair(intptr_t{7}, intptr_t{1}));

    XPLMEnableMenuItem(menu, 2, 1);
    EXPECT_EQ(pickMenuItem({"Plugins", "Tool", "Two"}), MenuPick::Picked);
    XPLMEnableMenuItem(menu, 9, 1); // no such item: ignored
    EXPECT_FALSE(warnings().empty());
}

std::vector<std::pair<XPLMPluginID, int>> received;
void receive(XPLMPluginID from, int message, void*) {
    received.push_back({from, message});
}

TEST(Messages, BothWaysWithSenderIds) {
    reset();
    received.clear();
    PluginEntryPoints entry;
    entry.start = [](char* name, char* sig, char* desc) {
        std::strcpy(name, "Test");
        std::strcpy(sig, "xwemp.test");
        std::strcpy(desc, "test plug-in");
        return 1;
    };
    entry.enable = [] { return 1; };
    entry.receiveMessage = receive;
    attachPlugin(entry);

    sendMessageToPlugin(XPLM_PLUGIN_XPLANE, XPLM_MSG_PLANE_LOADED);
    EXPECT_TRUE(received.empty()); // not started and enabled yet
    ASSERT_TRUE(startPlugin());
    ASSERT_TRUE(enablePlugin());
    EXPECT_EQ(XPLMFindPluginBySignature("xwemp.test"), XPLMGetMyID());

    std::vector<std::pair<XPLMPluginID, int>> heardByOther;
    XPLMPluginID other = addOtherPlugin("other.plugin", [&](XPLMPluginID from, int m, void*) {
        heardByOther.push_back({from, m});
    });
    sendMessageToPlugin(XPLM_PLUGIN_XPLANE, XPLM_MSG_PLANE_LOADED);
    sendMessageToPlugin(other, 0x1000005);
    EXPECT_EQ(received, (std::vector<std::pair<XPLMPluginID, int>>{
                            {XPLM_PLUGIN_XPLANE, XPLM_MSG_PLANE_LOADED}, {other, 0x1000005}}));

    XPLMPluginID disabled = addOtherPlugin("disabled.plugin", [&](XPLMPluginID from, int m, void*) {
        heardByOther.push_back({from, -m});
    });
    XPLMDisablePlugin(disabled);
    received.clear();
    XPLMSendMessageToPlugin(XPLMFindPluginBySignature("other.plugin"), 42, nullptr);
    // A broadcast reaches every enabled plug-in, the sender too.
    XPLMSendMessageToPlugin(XPLM_NO_PLUGIN_ID, 43, nullptr);
    EXPECT_EQ(heardByOther, (std::vector<std::pair<XPLMPluginID, int>>{{XPLMGetMyID(), 42},
                                                                       {XPLMGetMyID(), 43}}));
    EXPECT_EQ(received, (std::vector<std::pair<XPLMPluginID, int>>{{XPLMGetMyID(), 43}}));
    EXPECT_EQ(sentMessages().size(), 2u);

    int xp = 0, xplm = 0;
    XPLMHostApplicationID hostId = 0;
    XPLMGetVersions(&xp, &xplm, &hostId);
    EXPECT_GE(xp, 11000);
    EXPECT_GE(xplm, 301);
    EXPECT_EQ(hostId, xplm_Host_XPlane);
}

} // namespace
