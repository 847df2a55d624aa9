// The built plug-in's message box, loaded the way the simulator loads it: the
// About item of its menu opens the box, "Understood" closes it, and the
// plug-in's stop takes its dialogs' widgets with it.
#include "host/host.h"
#include "host/plugin_loader.h"
#include "host/widgets/widgets.h"
#include "sdk/win/platform.h"

#include "XPWidgets.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace host = xwemp::host;

namespace {

class PluginMessageBox : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        host::ResetOptions options;
        options.withResources = true;
        host::reset(options);
        ASSERT_TRUE(plugin_.load(std::string(XWEMP_BINARY_DIR "/plugin/entry/") + GetParam()))
            << plugin_.error();
        ASSERT_TRUE(host::startPlugin());
        ASSERT_TRUE(host::enablePlugin());
        host::runFrames(1);
    }
    void TearDown() override { plugin_.unload(); }
    host::LoadedPlugin plugin_;
};

TEST_P(PluginMessageBox, AboutOpensTheBoxAndUnderstoodClosesIt) {
    ASSERT_EQ(host::pickMenuItem({"Plugins", "X-Wemp", "About..."}), host::MenuPick::Picked);
    host::runFrames(1);
    EXPECT_TRUE(host::screenShows("Understood"));
    EXPECT_TRUE(host::screenShows("X-Wemp/"));
    XPWidgetID box = host::findWidget("Message");
    ASSERT_TRUE(host::widgetShown(box));

    ASSERT_TRUE(host::clickWidget("Understood"));
    EXPECT_FALSE(host::widgetShown(box));
    host::runFrames(1);
    EXPECT_FALSE(host::screenShows("Understood"));

    // Built once: the second time shows the same box again.
    host::pickMenuItem({"Plugins", "X-Wemp", "About..."});
    EXPECT_EQ(host::findWidgets("Message").size(), 1u);
    EXPECT_TRUE(host::widgetShown(box));
}

TEST_P(PluginMessageBox, StopTakesEveryDialogWidgetWithIt) {
    host::pickMenuItem({"Plugins", "X-Wemp", "About..."});
    ASSERT_EQ(host::pickMenuItem({"Plugins", "X-Wemp", "Connect..."}), host::MenuPick::Picked);
    host::runFrames(1);
    // The server choice's menu is open too.
    const size_t windowsBefore = host::windows().size();
    host::mouseDown(200, 547);
    ASSERT_EQ(host::windows().size(), windowsBefore + 1);

    host::stopPlugin();
    EXPECT_EQ(host::liveWidgetCount(), 0u);
    EXPECT_TRUE(host::windows().empty()) << "the menu and every other window go too";
    plugin_.unload(); // the library's own teardown touches no widget
    for (const std::string& w : host::warnings())
        EXPECT_EQ(w.find("widget"), std::string::npos) << w;
}

INSTANTIATE_TEST_SUITE_P(Builds, PluginMessageBox, ::testing::Values("X-Wemp-64.xpl"));

} // namespace
