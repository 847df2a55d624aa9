// The built X-Wemp-64.xpl loaded into the stand-in simulator the way X-Plane
// loads it: only through its five entry points.
#include "host/host.h"
#include "host/plugin_loader.h"
#include "sdk/win/platform.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace host = xwemp::host;

namespace {

const std::vector<std::string> kMenu = {"Plugins", "X-Wemp"};

// Both builds carry the same behaviour.
class PluginE2e : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        host::ResetOptions options;
        options.withResources = true;
        host::reset(options);
        std::ofstream(host::resourceDir() + "X-Wemp.conf")
            << "[ACCOUNT]\r\nCALLSIGN=TEST1\r\n[PREFERENCES]\r\nMULTIPLAYER=0\r\n";
        ASSERT_TRUE(plugin_.load(std::string(XWEMP_BINARY_DIR "/plugin/entry/") + GetParam()))
            << plugin_.error();
        ASSERT_TRUE(host::startPlugin());
        ASSERT_TRUE(host::enablePlugin());
        host::runFrames(2);
    }
    void TearDown() override { plugin_.unload(); }

    // The main window is the plug-in's window at (50, 720).
    bool mainWindowVisible() {
        for (const auto& w : host::windows())
            if (w.left == 50 && w.top == 720) return w.visible;
        ADD_FAILURE() << "no main window";
        return false;
    }

    // Debug console text of the next frame.
    std::string debugConsoleAfterFrame() {
        host::runFrames(1);
        return host::screenText();
    }

    static int count(const std::string& text, const std::string& part) {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }

    host::LoadedPlugin plugin_;
};

TEST_P(PluginE2e, IdentityMenuAndLog) {
    EXPECT_EQ(host::pluginName(), "X-Wemp");
    EXPECT_EQ(host::pluginSignature(), "koru.zodor");
    EXPECT_EQ(host::pluginDescription().rfind("X-Wemp 0.3.2 (523) - Fly online on Koru ", 0), 0u);

    const auto items = host::menuItems(kMenu);
    const std::vector<std::pair<std::string, bool>> expected = {
        {"Toggle X-Wemp main window", true},
        {"Connect...", true},
        {"Disconnect", false},
        {"Send Flightplan...", true},
        {"Toggle console (debug) window", true},
        {"About...", true},
    };
    ASSERT_EQ(items.size(), expected.size());
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].name, expected[i].first);
        EXPECT_EQ(items[i].enabled, expected[i].second) << items[i].name;
    }

    const auto keys = host::hotKeys();
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].virtualKey, XPLM_VK_TAB);
    EXPECT_EQ(keys[0].flags, xplm_DownFlag);
    EXPECT_EQ(keys[0].description, "Toggle X-Wemp window");

    EXPECT_NE(host::log().find("My resources directory is: " + host::resourceDir() + "\n"),
              std::string::npos);
    EXPECT_EQ(count(host::log(), "My resources directory is: "), 1);
}

TEST_P(PluginE2e, TabTogglesTheMainWindowOnlyWithoutModifiers) {
    ASSERT_TRUE(mainWindowVisible());
    host::pressKey('\t', XPLM_VK_TAB);
    EXPECT_FALSE(mainWindowVisible());
    host::pressKey('\t', XPLM_VK_TAB);
    EXPECT_TRUE(mainWindowVisible());

    for (XPLMKeyFlags modifier : {xplm_ShiftFlag, xplm_OptionAltFlag, xplm_ControlFlag}) {
        host::pressKey('\t', XPLM_VK_TAB, modifier);
        EXPECT_TRUE(mainWindowVisible()) << "modifier " << modifier;
    }

    EXPECT_EQ(host::pickMenuItem({"Plugins", "X-Wemp", "Toggle X-Wemp main window"}),
              host::MenuPick::Picked);
    EXPECT_FALSE(mainWindowVisible());
}

TEST_P(PluginE2e, MessagesBySender) {
    ASSERT_EQ(host::pickMenuItem({"Plugins", "X-Wemp", "Toggle console (debug) window"}),
              host::MenuPick::Picked);
    std::string console = debugConsoleAfterFrame();
    EXPECT_NE(console.find("X-Wemp 0.3.2 for Linux (Rev. 523) ready"), std::string::npos);
    const int icaoLines = count(console, "Your ICAO: ");
    const int airportLines = count(console, "Your Airport: ");
    EXPECT_EQ(icaoLines, 1);
    EXPECT_EQ(count(console, "Disconnected"), 0);

    // Plane and airport loaded: only the simulator itself may say so.
    const XPLMPluginID other = host::addOtherPlugin("other.plugin");
    host::sendMessageToPlugin(other, 102);
    host::sendMessageToPlugin(other, 103);
    console = debugConsoleAfterFrame();
    EXPECT_EQ(count(console, "Your ICAO: "), icaoLines);
    EXPECT_EQ(count(console, "Your Airport: "), airportLines);
    host::sendMessageToPlugin(XPLM_PLUGIN_XPLANE, 102);
    host::sendMessageToPlugin(XPLM_PLUGIN_XPLANE, 103);
    console = debugConsoleAfterFrame();
    EXPECT_EQ(count(console, "Your ICAO: "), icaoLines + 1);
    EXPECT_EQ(count(console, "Your Airport: "), airportLines + 1);

    // The disconnect runs for any sender, connected or not; the debug console
    // and the message overlay both show it.
    host::sendMessageToPlugin(other, 0x1000005);
    console = debugConsoleAfterFrame();
    EXPECT_EQ(count(console, "Disconnected"), 2);
    EXPECT_FALSE(host::menuItems(kMenu)[2].enabled);
    EXPECT_TRUE(host::menuItems(kMenu)[1].enabled);

    host::sendMessageToPlugin(XPLM_PLUGIN_XPLANE, 0x1000005);
    EXPECT_EQ(count(debugConsoleAfterFrame(), "Disconnected"), 4);

    host::sendMessageToPlugin(other, 0x1000099); // unknown: ignored
    EXPECT_EQ(count(debugConsoleAfterFrame(), "Disconnected"), 4);
}

TEST_P(PluginE2e, StopsCleanly) {
    host::disablePlugin();
    host::stopPlugin();
    EXPECT_TRUE(host::windows().empty());
    EXPECT_TRUE(host::warnings().empty()) << host::warnings().front();
}

INSTANTIATE_TEST_SUITE_P(Builds, PluginE2e, ::testing::Values("X-Wemp-64.xpl"),
                         [](const auto& info) {
                             return std::string(info.param).substr(7, 2) + "bit";
                         });

} // namespace
