// The built plug-in flies online: the pilot connects through the menu and the
// dialog, the stand-in server sees the login, the handshake, the waiting
// packets and a position report every 5 simulated seconds, and the pilot
// disconnects through the menu.
#include "tests/e2e/connect/online_pilot.h"

namespace host = xwemp::host;

namespace {

// The 32-bit plug-in is a Windows build only (tests/windows).
const char* const kBuilds[] = {"X-Wemp-64"};

class ConnectE2e : public xwemp::test::OnlinePilotTest,
                   public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override { startPlugin(GetParam()); }

    static bool menuEnabled(const std::string& name) {
        for (const auto& item : host::menuItems({"Plugins", "X-Wemp"}))
            if (item.name == name) return item.enabled;
        ADD_FAILURE() << "no menu item " << name;
        return false;
    }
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
