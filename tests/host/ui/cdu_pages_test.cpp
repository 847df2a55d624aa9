// The main window's seven pages and their keys, against recorded hooks.
#include "host/host.h"
#include "plugin/ui/cdu_window.h"
#include "plugin/ui/panel_graphics.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace host = xwemp::host;
using namespace xwemp;

namespace {

// The application as the pages see it: state they read, calls they make.
struct FakeClient {
    int activeCom = 1;
    int com1 = 12280, com2 = 11990;
    bool connected = false, registered = false;
    std::map<CduSwitch, bool> switches;
    std::vector<Station> stations;
    std::vector<std::string> calls;

    CduHooks hooks() {
        CduHooks h;
        h.activeCom = [this] { return activeCom; };
        h.comFrequency = [this](int com) { return com == 2 ? com2 : com1; };
        h.makeComLabel = [](int com) { return "LABEL" + std::to_string(com); };
        h.listStations = [this](std::vector<Station>& out, int sort) {
            calls.push_back("list " + std::to_string(sort));
            out = stations;
        };
        h.tuneCom = [this](int com, int f, const std::string& callsign) {
            calls.push_back("tune " + std::to_string(com) + " " + std::to_string(f) + " " +
                            callsign);
        };
        h.setActiveCom = [this](int com) { calls.push_back("active " + std::to_string(com)); };
        h.toggleTransponderStandby = [this] { calls.push_back("standby"); };
        h.identSquawk = [this] { calls.push_back("ident"); };
        h.isConnected = [this] { return connected; };
        h.isOnline = [this] { return connected && registered; };
        h.ownCallsign = [] { return std::string("ABC123"); };
        h.requestWeatherReport = [this](int kind, const std::string& station) {
            calls.push_back("wx " + std::to_string(kind) + " " + station);
        };
        h.sendQuery = [this](const std::string& to, const std::string& what) {
            calls.push_back("query " + to + " " + what);
        };
        h.departureAirport = [] { return std::string("EDDF"); };
        h.destinationAirport = [] { return std::string("LOWW"); };
        h.weatherStationName = [] { return std::string("EDDF"); };
        h.isOn = [this](CduSwitch s) { return switches[s]; };
        h.set = [this](CduSwitch s, bool on) {
            switches[s] = on;
            calls.push_back(std::string("set ") + std::to_string(int(s)) + (on ? " on" : " off"));
        };
        h.showConnectDialog = [this] { calls.push_back("connect dialog"); };
        h.showDisconnectDialog = [this] { calls.push_back("disconnect dialog"); };
        h.showFlightPlanDialog = [this] { calls.push_back("flight plan dialog"); };
        h.toggleTcas = [this] { calls.push_back("tcas"); };
        h.revision = "523";
        return h;
    }
};

Station station(const std::string& callsign, const std::string& frequency) {
    Station s;
    s.callsign = callsign;
    s.frequency = frequency;
    return s;
}

class CduPagesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::reset();
        cdu = std::make_unique<CduWindow>();
        cdu->setHooks(fake.hooks());
        cdu->create();
    }
    void TearDown() override { cdu.reset(); }

    // The text of the item on a row with an alignment, "" when none.
    std::string at(int row, int alignment) const {
        for (const CduLine& l : cdu->lines())
            if (l.row == row && l.alignment == alignment) return l.text;
        return "";
    }
    const CduLine* find(const std::string& text) const {
        for (const CduLine& l : cdu->lines())
            if (l.text == text) return &l;
        return nullptr;
    }
    // Clicks a line-select key through the mouse, at the middle of its area.
    void clickKey(int key) {
        const int cw = cdu->charWidth(), ch = cdu->charHeight();
        const int i = (key - 1) % 6;
        const int x = key <= 6 ? cdu->left() + 5 + 2 * cw : cdu->right() - 160 - 2 * cw;
        const int y = cdu->top() - (2 * i + 1) * ch - 5 - ch / 2;
        host::click(x, y);
    }

    FakeClient fake;
    std::unique_ptr<CduWindow> cdu;
};

TEST_F(CduPagesTest, InitPageNamesThePlugInAndLeadsToMain) {
    EXPECT_EQ(cdu->page(), kPageInit);
    EXPECT_EQ(at(0, CduWindow::kCentre), "INIT");
    EXPECT_EQ(at(3, CduWindow::kLeft).rfind("X-Wemp 0.3.2 Koru (Rev. 523)  for ", 0), 0u);
    EXPECT_EQ(at(7, CduWindow::kLeft), "(64 bit version)");
    const CduLine* main = find("MAIN>");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->column, 75 - 5);
    cdu->pressLineSelectKey(5); // not on INIT's table
    EXPECT_EQ(cdu->page(), kPageInit);
    cdu->setPage(4);
    EXPECT_EQ(cdu->page(), kPageInit);
    EXPECT_EQ(at(0, CduWindow::kCentre), "INIT");
    clickKey(11);
    EXPECT_EQ(cdu->page(), kPageMain);
}

TEST_F(CduPagesTest, MainPageShowsRadiosAndOnlineState) {
    cdu->setPage(kPageMain);
    EXPECT_EQ(at(0, CduWindow::kLeft), "VHF1 122.800");
    EXPECT_EQ(at(2, CduWindow::kLeft), "VHF2 119.900");
    EXPECT_EQ(at(1, CduWindow::kLeft), "<LABEL1");
    EXPECT_EQ(at(3, CduWindow::kLeft), "<LABEL2");
    EXPECT_EQ(at(1, CduWindow::kCentre), "WxStat:EDDF");
    EXPECT_EQ(at(0, CduWindow::kRight), "OFFLINE");
    EXPECT_EQ(panelStatusFlags & 0x04, 0);
    fake.connected = fake.registered = true;
    cdu->buildPage();
    EXPECT_EQ(at(0, CduWindow::kRight), "ABC123 ON");
    EXPECT_EQ(find("ABC123 ON")->color, kLightBlue);
    EXPECT_EQ(panelStatusFlags & 0x04, 0x04);
    EXPECT_EQ(at(4, CduWindow::kLeft), std::string(75, '-'));
    EXPECT_EQ(at(10, CduWindow::kLeft), std::string(75, '-'));
    fake.registered = false;
    cdu->buildPage();
    EXPECT_EQ(panelStatusFlags & 0x04, 0);
}

TEST_F(CduPagesTest, ComPagesPageThroughFourteenStations) {
    for (int i = 0; i < 14; ++i)
        fake.stations.push_back(
            station("ST" + std::to_string(i), "1" + std::to_string(20 + i) + ".100"));
    cdu->setPage(kPageMain);
    cdu->pressLineSelectKey(1);
    ASSERT_EQ(cdu->page(), kPageCom1);
    EXPECT_EQ(at(8, CduWindow::kLeft), "PG 1/3 (14)");
    EXPECT_EQ(at(0, CduWindow::kRight), "ST0");
    EXPECT_EQ(at(11, CduWindow::kRight), "125.100");
    cdu->pressLineSelectKey(4); // first page already
    EXPECT_EQ(cdu->stationPageFirst(), 0u);
    cdu->pressLineSelectKey(5);
    cdu->pressLineSelectKey(5);
    EXPECT_EQ(at(8, CduWindow::kLeft), "PG 3/3 (14)");
    EXPECT_EQ(at(0, CduWindow::kRight), "ST12");
    EXPECT_EQ(at(3, CduWindow::kRight), "133.100");
    EXPECT_EQ(at(4, CduWindow::kRight), "");
    EXPECT_EQ(cdu->lskFrequency(2), "");
    cdu->pressLineSelectKey(5);
    EXPECT_EQ(at(8, CduWindow::kLeft), "PG 3/3 (14)");
    // A key beside a row without a station stays on the page.
    cdu->pressLineSelectKey(9);
    EXPECT_EQ(cdu->page(), kPageCom1);
    cdu->pressLineSelectKey(4);
    EXPECT_EQ(at(8, CduWindow::kLeft), "PG 2/3 (14)");

    // A new sort order reloads and goes back to the first page.
    fake.calls.clear();
    cdu->pressLineSelectKey(3);
    EXPECT_EQ(fake.calls, std::vector<std::string>{"list 1"});
    EXPECT_EQ(at(5, CduWindow::kLeft), "<FREQ");
    EXPECT_EQ(at(8, CduWindow::kLeft), "PG 1/3 (14)");
    cdu->pressLineSelectKey(3);
    EXPECT_EQ(at(5, CduWindow::kLeft), "<CALLSIGN");
    cdu->pressLineSelectKey(3);
    EXPECT_EQ(at(5, CduWindow::kLeft), "<DISTANCE");

    fake.stations.clear();
    cdu->setPage(kPageCom2);
    EXPECT_EQ(at(8, CduWindow::kLeft), "PG 1/1 (0)");
    EXPECT_EQ(at(2, CduWindow::kLeft), "LABEL2");
    EXPECT_EQ(at(3, CduWindow::kLeft), "<ACT COM2");
}

TEST_F(CduPagesTest, SelectingAStationTunesTheRadioOfItsPage) {
    fake.stations = {station("EDDF_TWR", "119.900"), station("EDDF_APP", "120.800"),
                     station("BAD_FREQ", "12a.800"), station("SHORT", "12.8")};
    cdu->setPage(kPageCom2);
    fake.calls.clear();
    cdu->pressLineSelectKey(8);
    EXPECT_EQ(fake.calls, std::vector<std::string>{"tune 2 120800 EDDF_APP"});
    EXPECT_EQ(cdu->page(), kPageMain);

    cdu->setPage(kPageCom1);
    fake.calls.clear();
    EXPECT_FALSE(cdu->selectStation(3)); // not a number
    EXPECT_FALSE(cdu->selectStation(4)); // too short for a point at index 3
    EXPECT_FALSE(cdu->selectStation(5)); // no station there
    EXPECT_TRUE(fake.calls.empty());
    cdu->pressLineSelectKey(9);
    EXPECT_EQ(cdu->page(), kPageCom1);
    EXPECT_TRUE(cdu->selectStation(1));
    EXPECT_EQ(fake.calls, std::vector<std::string>{"tune 1 119900 EDDF_TWR"});

    // Each page's own ACT key only.
    fake.calls.clear();
    cdu->pressLineSelectKey(2);
    EXPECT_EQ(cdu->page(), kPageCom1);
    cdu->pressLineSelectKey(1);
    EXPECT_EQ(fake.calls, std::vector<std::string>{"active 1"});
    EXPECT_EQ(cdu->page(), kPageMain);
    cdu->setPage(kPageCom2);
    cdu->pressLineSelectKey(1);
    EXPECT_EQ(cdu->page(), kPageCom2);
    cdu->pressLineSelectKey(6);
    EXPECT_EQ(cdu->page(), kPageMain);
}

TEST_F(CduPagesTest, AcarsKeysRequestWeatherAndAtisAndEmptyTheScratchpad) {
    struct Case {
        int key;
        std::string call;
        bool clears;
    };
    const Case cases[] = {
        {1, "wx 0 EDDF", false},      {2, "wx 0 LOWW", false}, {3, "wx 1 KJFK", true},
        {4, "wx 2 KJFK", true},       {5, "wx 0 KJFK", true},  {7, "flight plan dialog", false},
        {8, "query KJFK ATIS", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        cdu->setPage(kPageAcars);
        cdu->setScratchpad("KJFK");
        fake.calls.clear();
        cdu->pressLineSelectKey(c.key);
        EXPECT_EQ(fake.calls, std::vector<std::string>{c.call});
        EXPECT_EQ(cdu->scratchpad(), c.clears ? "" : "KJFK");
        EXPECT_EQ(cdu->page(), kPageMain);
    }
    cdu->setPage(kPageAcars);
    EXPECT_EQ(at(1, CduWindow::kLeft), "<EDDF");
    EXPECT_EQ(at(3, CduWindow::kLeft), "<LOWW");
    cdu->pressLineSelectKey(6);
    EXPECT_EQ(cdu->page(), kPageAcars);
}

TEST_F(CduPagesTest, LeavingMainOrAcarsByAKeyGivesTheKeyboardBack) {
    cdu->setPage(kPageMain);
    host::click(cdu->left() + 300, cdu->top() - 2); // takes the focus, no key
    ASSERT_TRUE(cdu->hasKeyboardFocus());
    clickKey(7); // ACARS keeps it
    EXPECT_EQ(cdu->page(), kPageAcars);
    EXPECT_TRUE(cdu->hasKeyboardFocus());
    EXPECT_EQ(host::focusedWindow(), cdu->windowId());
    clickKey(11);
    EXPECT_EQ(cdu->page(), kPageMain);
    EXPECT_TRUE(cdu->hasKeyboardFocus());
    clickKey(8); // SYSTEM gives it back
    EXPECT_EQ(cdu->page(), kPageSystem);
    EXPECT_FALSE(cdu->hasKeyboardFocus());
    EXPECT_EQ(host::focusedWindow(), nullptr);
}

TEST_F(CduPagesTest, SystemAndPreferencesFlipTheirSwitches) {
    cdu->setPage(kPageSystem);
    EXPECT_EQ(at(1, CduWindow::kLeft), "<COM1 ONLY");
    EXPECT_EQ(at(5, CduWindow::kRight), "SHOW CONSOLE>");
    cdu->pressLineSelectKey(9);
    EXPECT_TRUE(fake.switches[CduSwitch::DebugConsole]);
    EXPECT_EQ(at(5, CduWindow::kRight), "HIDE CONSOLE>");
    fake.activeCom = 2;
    cdu->buildPage();
    EXPECT_EQ(at(1, CduWindow::kLeft), "<COM2 ONLY");
    cdu->pressLineSelectKey(1);
    EXPECT_EQ(at(1, CduWindow::kLeft), "<BOTH");
    EXPECT_EQ(cdu->page(), kPageSystem);

    cdu->pressLineSelectKey(8);
    ASSERT_EQ(cdu->page(), kPagePreferences);
    const std::pair<int, CduSwitch> keys[] = {{1, CduSwitch::Weather},
                                              {2, CduSwitch::Multiplayer},
                                              {3, CduSwitch::Tagging},
                                              {4, CduSwitch::PrivateMessageSound},
                                              {5, CduSwitch::Voice}};
    for (const auto& [key, sw] : keys) {
        cdu->pressLineSelectKey(key);
        EXPECT_TRUE(fake.switches[sw]) << key;
    }
    EXPECT_EQ(at(1, CduWindow::kLeft), "<WX ON");
    EXPECT_EQ(at(3, CduWindow::kLeft), "<MP ON");
    EXPECT_EQ(at(5, CduWindow::kLeft), "<Tagging ON");
    EXPECT_EQ(at(7, CduWindow::kLeft), "<Private MSG alert ON");
    EXPECT_EQ(at(9, CduWindow::kLeft), "<VOICE ON");
    cdu->pressLineSelectKey(5);
    EXPECT_EQ(at(9, CduWindow::kLeft), "<VOICE OFF");
    cdu->pressLineSelectKey(11);
    EXPECT_EQ(cdu->page(), kPageSystem);
    cdu->pressLineSelectKey(12);
    EXPECT_EQ(cdu->page(), kPageMain);
}

TEST_F(CduPagesTest, HitTestKeyColumnsRowsAndPanelAreasToTheirEdges) {
    host::runFrames(1); // reads the geometry
    const int l = cdu->left(), t = cdu->top(), r = cdu->right();
    const int cw = cdu->charWidth(), ch = cdu->charHeight();
    struct Case {
        int x, y, key;
    };
    const Case cases[] = {
        {l + 5, t - 2 * ch - 5, 1},   {l + 5 * cw + 5, t - ch - 5, 1},
        {l + 4, t - 2 * ch - 5, 0},   {l + 5 * cw + 6, t - ch - 5, 0},
        {l + 5, t - ch - 4, 0},       {l + 5, t - 12 * ch - 5, 6},
        {l + 5, t - 12 * ch - 6, 0},  {r - 5 * cw - 160, t - 4 * ch - 5, 8},
        {r - 160, t - 3 * ch - 5, 8}, {r - 159, t - 3 * ch - 5, 0},
        {l + 524, t - 104, 20},       {l + 554, t - 119, 20},
        {l + 523, t - 104, 0},        {l + 621, t - 86, 21},
        {l + 651, t - 114, 21},       {l + 630, t - 53, 22},
        {l + 647, t - 67, 22},        {l + 566, t - 106, 23},
        {l + 596, t - 114, 23},       {l + 597, t - 110, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cdu->hitTest(c.x, c.y), c.key) << c.x - l << "," << t - c.y;

    // Where the TCAS area meets the right key column (it does with wider
    // fonts), the key wins.
    for (int dx = 566; dx <= 596; ++dx)
        for (int dy = 102; dy <= 122; ++dy) {
            const int x = l + dx, y = t - dy;
            int key = 23;
            if (x >= r - 5 * cw - 160 && x <= r - 160)
                for (int i = 0; i < 6; ++i)
                    if (y >= t - (2 * i + 2) * ch - 5 && y <= t - (2 * i + 1) * ch - 5) key = i + 7;
            EXPECT_EQ(cdu->hitTest(x, y), key) << dx << "," << dy;
        }
}

TEST_F(CduPagesTest, PanelKeysActOnEveryPage) {
    for (int page : {kPageInit, kPageMain, kPageCom1, kPagePreferences}) {
        SCOPED_TRACE(page);
        cdu->setPage(page);
        fake.connected = false;
        fake.calls.clear();
        cdu->pressLineSelectKey(20);
        fake.connected = true;
        cdu->pressLineSelectKey(20);
        cdu->pressLineSelectKey(21);
        cdu->pressLineSelectKey(22);
        cdu->pressLineSelectKey(23);
        const std::vector<std::string> wanted = {"connect dialog", "disconnect dialog", "standby",
                                                 "ident", "tcas"};
        std::vector<std::string> got;
        for (const std::string& c : fake.calls)
            if (c.rfind("list", 0) != 0) got.push_back(c);
        EXPECT_EQ(got, wanted);
        EXPECT_EQ(cdu->page(), page);
    }
}

} // namespace
