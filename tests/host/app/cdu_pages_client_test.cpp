// The main window's pages wired to the client: what a key does reaches the
// session, the radios and the dialogs.
#include "dispatch_fixture.h"

#include <algorithm>

namespace xwemp::test {
namespace {

TEST_F(DispatchTest, PageKeysReachTheClient) {
    startClient();
    connect();
    CduWindow& cdu = client->cduWindow();
    deliver({"%EDDF_TWR:19900:4:50:5:50.03:8.57"});

    // MAIN names the own callsign while online; COM2 lists and tunes.
    cdu.setPage(kPageMain);
    bool online = false;
    for (const CduLine& l : cdu.lines())
        online = online || l.text == "ABC123 ON";
    EXPECT_TRUE(online);
    cdu.pressLineSelectKey(2);
    ASSERT_EQ(cdu.page(), kPageCom2);
    ASSERT_GE(cdu.stations().size(), 2u); // UNICOM and the tower
    int towerKey = 0;
    for (int i = 0; i < 6; ++i)
        if (cdu.lskCallsign(i) == "EDDF_TWR" && !cdu.lskFrequency(i).empty()) towerKey = i + 7;
    ASSERT_NE(towerKey, 0);
    cdu.pressLineSelectKey(towerKey);
    EXPECT_EQ(cdu.page(), kPageMain);
    EXPECT_EQ(PilotClient::formatComFrequency(client->comFrequency(2)), "119.900");
    EXPECT_EQ(client->comStationName(2), "EDDF_TWR");

    // ACARS asks the server for the scratchpad's METAR.
    cdu.setPage(kPageAcars);
    cdu.setScratchpad("EDDF");
    cdu.pressLineSelectKey(5);
    const auto sent = sentLines();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "&DABC123:SERVER:0:EDDF"), sent.end());

    // SYSTEM shows the debug console at once; PREFERENCES flips and saves.
    cdu.setPage(kPageSystem);
    const bool consoleShown = client->isDebugConsoleVisible();
    cdu.pressLineSelectKey(9);
    EXPECT_NE(client->isDebugConsoleVisible(), consoleShown);
    cdu.setPage(kPagePreferences);
    const bool tagging = client->isTagging();
    cdu.pressLineSelectKey(3);
    EXPECT_NE(client->isTagging(), tagging);

    // The panel's connect area while connected asks about disconnecting.
    ASSERT_TRUE(client->session().isSessionConnected());
    client->getConnectDialog().hide();
    client->getDisconnectDialog().hide();
    cdu.pressLineSelectKey(20);
    EXPECT_TRUE(client->getDisconnectDialog().isVisible());
    EXPECT_FALSE(client->getConnectDialog().isVisible());
}

} // namespace
} // namespace xwemp::test
