// The built plug-in's message box, loaded the way the simulator loads it: the
// About item of its menu opens the box, "Understood" closes it, and unloading
// the plug-in with its widgets still there is safe.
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
        setenv(xwemp::platform::kSimulatorExecutableVariable,
               (host::xplaneDir() + "X-Plane-x86_64").c_str(), 1);
        ASSERT_TRUE(plugin_.load(std::string(XWEMP_BINARY_DIR "/plugin/entry/") + GetParam()))
            << plugin_.error();
        ASSERT_TRUE(host::startPlugin());
        ASSERT_TRUE(host::enablePlugin());
        host::runFrames(1);
    }
    void TearDown() override {
        plugin_.unload();
        unsetenv(xwemp::platform::kSimulatorExecutableVariable);
    }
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

INSTANTIATE_TEST_SUITE_P(Builds, PluginMessageBox,
                         ::testing::Values("X-Wemp-64.xpl", "X-Wemp-32.xpl"));

} // namespace
