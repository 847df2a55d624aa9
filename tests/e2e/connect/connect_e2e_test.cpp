// The built plug-in flies online: the pilot connects through the menu and the
// dialog, the stand-in server sees the login, the handshake, the waiting
// packets and a position report every 5 simulated seconds, and the pilot
// disconnects through the menu.
#include "host/host.h"
#include "host/plugin_loader.h"
#include "host/widgets/widgets.h"
#include "sdk/win/platform.h"
#include "tests/e2e/connect/connect_form.h"
#include "tools/koru-server/src/koru_server.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace host = xwemp::host;

namespace {

// The 32-bit plug-in is a Windows build only (tests/windows).
const char* const kBuilds[] = {"X-Wemp-64"};

class ConnectE2e : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server_.start());
        host::ResetOptions options;
        options.withResources = true;
        host::reset(options);
        // Loopback only: the pilot's own server list names the stand-in server.
        std::ofstream(host::resourceDir() + "myservers.txt") << "N:LOCAL:127.0.0.1:\r\n";
        std::ofstream(host::resourceDir() + "X-Wemp.conf")
            << "[ACCOUNT]\r\nSERVER=127.0.0.1\r\nPORT=" << server_.port()
            << "\r\n[P2P]\r\nENABLE=0\r\n";
        ASSERT_TRUE(
            plugin_.load(std::string(XWEMP_BINARY_DIR "/plugin/entry/") + GetParam() + ".xpl"))
            << plugin_.error();
        ASSERT_TRUE(host::startPlugin());
        ASSERT_TRUE(host::enablePlugin());
        host::runFrames(2);
    }
    void TearDown() override {
        plugin_.unload();
        server_.stop();
    }

    // Short simulated frames until pred holds, giving the server thread a
    // moment between frames; bounded.
    bool runUntil(const std::function<bool()>& pred) {
        for (int i = 0; i < 500; ++i) {
            if (pred()) return true;
            host::runFrames(1, 0.01);
            server_.waitUntil(pred, std::chrono::milliseconds(5));
        }
        return pred();
    }
    size_t count(const std::string& prefix) const {
        size_t n = 0;
        for (const auto& line : server_.receivedLines())
            if (line.rfind(prefix, 0) == 0) ++n;
        return n;
    }
    static bool menuEnabled(const std::string& name) {
        for (const auto& item : host::menuItems({"Plugins", "X-Wemp"}))
            if (item.name == name) return item.enabled;
        ADD_FAILURE() << "no menu item " << name;
        return false;
    }

    koru::KoruServer server_;
    host::LoadedPlugin plugin_;
};

TEST_P(ConnectE2e, PilotConnectsReportsAndDisconnects) {
    ASSERT_EQ(host::pickMenuItem({"Plugins", "X-Wemp", "Connect..."}), host::MenuPick::Picked);
    host::runFrames(1);
    ASSERT_TRUE(host::widgetShown(host::findWidget("Koru Network Connect")));
    xwemp::test::fillConnectDialog();
    ASSERT_TRUE(host::clickWidget("Connect"));
    EXPECT_FALSE(host::widgetShown(host::findWidget("Koru Network Connect")));
    // No flight plan on file: the pilot is told so.
    ASSERT_TRUE(host::widgetShown(host::findWidget("Message")));
    EXPECT_TRUE(host::widgetShown(host::findWidget("WARNING: You are connecting without a")));
    EXPECT_FALSE(menuEnabled("Connect..."));
    EXPECT_TRUE(menuEnabled("Disconnect"));

    ASSERT_TRUE(runUntil([&] { return count("$NV") == 1; }));
    // Frames of a second: the lights word and then reports every 5 s.
    const double connected = host::elapsedTime();
    while (host::elapsedTime() < connected + 11)
        host::runFrames(1, 0.5);
    ASSERT_TRUE(server_.waitUntil([&] { return count("@") >= 2; }));

    const std::string report = "@S:TEST1:1200:7:47.44900:-122.30900:1620:0:1866:-1";
    const std::vector<std::string> expected = {
        "#APTEST1:SERVER:123456:pw42:11:B:16:Jane Pilot EDDF",
        "", // the handshake answer carries a fresh number
        "&RTEST1:SERVER:1",
        "-PDTEST1:SERVER:C172",
        "$NVTEST1:SERVER:TEST1:0",
        "-MDTEST1:SERVER:1",
        report,
        report,
    };
    auto lines = server_.receivedLines();
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i == 1)
            EXPECT_EQ(lines[i].rfind("!CTEST1:SERVER:3:", 0), 0u) << lines[i];
        else
            EXPECT_EQ(lines[i], expected[i]);
    }

    ASSERT_EQ(host::pickMenuItem({"Plugins", "X-Wemp", "Disconnect"}), host::MenuPick::Picked);
    host::runFrames(1);
    ASSERT_TRUE(host::clickWidget("Yes"));
    ASSERT_TRUE(server_.waitForLine("#DPTEST1"));
    EXPECT_EQ(server_.receivedLines().back(), "#DPTEST1");
    EXPECT_TRUE(menuEnabled("Connect..."));
    EXPECT_FALSE(menuEnabled("Disconnect"));
    host::runFrames(30, 0.5);
    EXPECT_EQ(count("@"), 2u);
    EXPECT_NE(host::log().find("X-Wemp"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Builds, ConnectE2e, ::testing::ValuesIn(kBuilds));

} // namespace
