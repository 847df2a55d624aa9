// Other pilots on the server road: the manager's packets, registration with
// the model library, the plane-data answers and the time-out.
#include "host/host.h"
#include "plugin/core/nav_helpers.h"
#include "plugin/multiplayer/multiplayer_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace host = xwemp::host;
using namespace xwemp;

namespace {

class RemotePilots : public ::testing::Test {
  protected:
    void SetUp() override {
        host::reset();
        cslResetForTests();
        auto& h = mp_.hooks();
        h.resourceDirectory = [] { return std::string(XWEMP_RESOURCES_DIR "/"); };
        h.printDebug = [this](int colour, const std::string& text) {
            lines_.push_back(text);
            colours_.push_back(colour);
        };
        h.microseconds = [this] { return clock_; };
        h.elapsedSeconds = [this] { return elapsed_; };
        h.frameCounter = [this] { return frame_; };
        h.tagging = [this] { return tagging_; };
        h.requestPlaneInfo = [this](const std::string& c) { sent_.push_back("-PR" + c); };
        h.requestSurfaceFlags = [this](const std::string& c) { sent_.push_back("-MR" + c); };
        h.wakeCategory = [](const std::string& icao) {
            return icao == "C172" ? 'L' : icao == "B738" || icao == "A320" ? 'M' : 'X';
        };
        h.updateTcasTarget = [this](const std::string& c, double, double, float, int mode, float,
                                    float) { tcas_.push_back(c + ":" + std::to_string(mode)); };
        ASSERT_TRUE(mp_.enable());
    }
    void TearDown() override {
        mp_.removeAllPilots();
        cslResetForTests();
    }

    void packet(const std::string& line) { mp_.handleServerPacket(Packet(line)); }
    // A report on a line going east along latitude 10, one step a report.
    void report(const std::string& callsign, int step, const std::string& mode = "N") {
        packet("@" + mode + ":" + callsign + ":2000:7:10.0:" + std::to_string(8 + step * 0.01) +
               ":3000:250:" + std::to_string(packAttitude(0, 0, 90, false)) + ":0");
        clock_ += 1000000;
        elapsed_ += 1;
    }
    // Reports until the pilot is registered (the third report registers it).
    void register_(const std::string& callsign) {
        for (int i = 0; i < 3; ++i)
            report(callsign, i);
    }
    bool printed(const std::string& line) const {
        return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
    }
    PlaneDataResult ask(const std::string& callsign, PlaneDataType type, void* record) {
        return planeDataCallback(mp_.planeForCallsign(callsign), type, record, nullptr);
    }

    MultiplayerManager mp_;
    std::vector<std::string> lines_;
    std::vector<int> colours_;
    std::vector<std::string> sent_;
    std::vector<std::string> tcas_;
    uint32_t clock_ = 50000000;
    float elapsed_ = 100;
    int frame_ = 1;
    bool tagging_ = true;
};

TEST_F(RemotePilots, LifeOfAPilotFromFirstReportToRegistration) {
    report("DLH12", 0);
    EXPECT_EQ(lines_.front(), "MP: Adding pilot DLH12");
    EXPECT_EQ(colours_.front(), 8); // cyan
    const std::vector<std::string> requests = {"-PRDLH12", "-MRDLH12"};
    EXPECT_EQ(sent_, requests);
    report("DLH12", 1);
    EXPECT_EQ(cslCountPlanes(), 0); // two samples: not yet
    report("DLH12", 2);
    EXPECT_EQ(sent_, requests); // asked once
    EXPECT_TRUE(printed("MP: Registering Pilot on X-Plane: DLH12 (A320::)"));
    ASSERT_EQ(cslCountPlanes(), 1);
    EXPECT_EQ(cslGetNthPlane(0)->icao, "A320");
    EXPECT_EQ(mp_.callsignForPlane(cslGetNthPlane(0)), "DLH12");
    EXPECT_EQ(mp_.pilot("DLH12")->modelText, "A320");

    // A new model once registered changes the plane.
    packet("-PDDLH12:SERVER:B738DLH");
    EXPECT_TRUE(printed("MP: Received DRB from DLH12: B738DLH"));
    EXPECT_TRUE(printed("MP: Update pilot information on X-Plane: DLH12 (B738:DLH:)"));
    EXPECT_EQ(cslGetNthPlane(0)->airline, "DLH");
}

TEST_F(RemotePilots, PlaneInfoBeforeRegistrationIsKeptForIt) {
    packet("-PDBAW1:SERVER:B738DLH");
    EXPECT_TRUE(printed("MP: Adding pilot BAW1"));
    EXPECT_TRUE(printed("MP: Received DRB from BAW1: B738DLH"));
    EXPECT_TRUE(sent_.empty()); // the model came: nothing to ask
    EXPECT_EQ(lines_.size(), 2u);
    register_("BAW1");
    EXPECT_TRUE(sent_.empty());
    EXPECT_TRUE(printed("MP: Registering Pilot on X-Plane: BAW1 (B738:DLH:)"));

    // Without parameters, plane info and lights say nothing; no pilot appears.
    packet("-PDNEW1:SERVER");
    packet("-MDNEW2:SERVER");
    EXPECT_EQ(mp_.pilotCount(), 1u);
    // A model text too short to split changes nothing.
    packet("-PDBAW1:SERVER:X");
    EXPECT_EQ(mp_.pilot("BAW1")->modelText, "B738DLH");
}

TEST_F(RemotePilots, SplitModelTextTable) {
    struct Case {
        const char* text;
        bool ok;
        const char *icao, *airline, *livery;
    } cases[] = {{"B738", true, "B738", "", ""},
                 {"B738DLH", true, "B738", "DLH", ""},
                 {"B738DLHXY1", true, "B738", "DLH", "XY1"},
                 {"1B738", true, "B738", "", ""},
                 {"H/B738", true, "B738", "", ""},
                 {"b738dlh", true, "B738", "DLH", ""},
                 {"C1", true, "C1", "", ""},
                 {"X", false, "", "", ""},
                 {"", false, "", "", ""}};
    for (const Case& c : cases) {
        std::string icao, airline, livery;
        EXPECT_EQ(splitModelText(c.text, icao, airline, livery), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(icao, c.icao) << c.text;
        EXPECT_EQ(airline, c.airline) << c.text;
        EXPECT_EQ(livery, c.livery) << c.text;
    }
}

TEST_F(RemotePilots, PositionFieldTable) {
    struct Case {
        const char* line;
        bool sampled;
        int code, mode;
    } cases[] = {
        {"@N:P1:2000:7:10.5:20.5:3000:250:0:0", true, 2000, 2},
        {"@S:P1:7000:7:10.5:20.5:3000:250:0:0", true, 7000, 0},
        {"@Y:P1:1234:7:10.5:20.5:3000:250:0:0", true, 1234, 4},
        {"@Q:P1:20a0:7:10.5:20.5:3000:250:0:0", true, -1, 4}, // mode kept, code unreadable
        {"@N:P1:2000:7:-90.5:20.5:3000:250:0:0", false, -1, 4},
        {"@N:P1:2000:7:10.5:-181:3000:250:0:0", false, -1, 4},
        {"@N:P1:2000:7:10.5:20.5:-2500:250:0:0", false, -1, 4},
        {"@N:P1:2000:7:91:20.5:3000:250:0:0", false, -1, 4},
        {"@N:P1:2000:7:10.5:180.5:3000:250:0:0", false, -1, 4},
        {"@N:P1:2000:7:10.5:20.5:9e9:250:0:0", false, -1, 4},
        {"@N:P1:2000:7:10.5:20.5:3000:250", false, -1, 4}, // fewer than seven
    };
    for (const Case& c : cases) {
        const size_t before = mp_.pilot("P1") ? mp_.pilot("P1")->receiveHistory.size() : 0;
        const float reportTime = elapsed_;
        packet(c.line);
        elapsed_ += 1;
        const RemotePilot* p = mp_.pilot("P1");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->receiveHistory.size() > before || before == 5, c.sampled) << c.line;
        EXPECT_EQ(p->lastReportTime, reportTime) << c.line; // noted even when broken
        EXPECT_EQ(p->radar.size, 12);
        EXPECT_EQ(p->radar.code, c.code) << c.line;
        EXPECT_EQ(p->radar.mode, c.mode) << c.line;
    }
    // Attitude 0: level, north, airborne; stamped with the clock, played 5 s on.
    RemotePilot& fresh = const_cast<RemotePilot&>(*mp_.pilot("P1"));
    PositionSample s;
    ASSERT_TRUE(mp_.parsePositionPacket(Packet("@N:P1:2000:7:10.5:20.5:3000:250:0:0"), fresh, s));
    EXPECT_EQ(s.pitch, 0);
    EXPECT_EQ(s.roll, 0);
    EXPECT_EQ(s.heading, 0);
    EXPECT_FALSE(fresh.onGround);
    EXPECT_DOUBLE_EQ(s.elevation, 3000);
    // Pitch and bank arrive negated.
    const uint32_t word = packAttitude(5, -10, 90, true);
    ASSERT_TRUE(mp_.parsePositionPacket(
        Packet("@N:P1:2000:7:10.5:20.5:3000:250:" + std::to_string(word) + ":0"), fresh, s));
    EXPECT_NEAR(s.pitch, -5, 0.5);
    EXPECT_NEAR(s.roll, 10, 0.5);
    EXPECT_NEAR(s.heading, 90, 0.5);
    EXPECT_TRUE(fresh.onGround);
    EXPECT_EQ(tcas_.back(), "P1:2");
}

TEST_F(RemotePilots, LightsWordTable) {
    RemotePilot p("X");
    const uint32_t offset = p.surfaces.lights & 0xFFFF;
    EXPECT_LE(offset, 32767u);
    struct Case {
        uint32_t word;
        uint32_t lights;
        float gear, flaps, slats, spoilers, thrust;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, 0},
        {1u << 4, kLightBeacon, 0, 0, 0, 0, 0},
        {1u << 3, kLightStrobe, 0, 0, 0, 0, 0},
        {1u << 2, kLightNavigation, 0, 0, 0, 0, 0},
        {1u << 1, kLightLanding, 0, 0, 0, 0, 0},
        {1, 0, 1, 0, 0, 0, 0},
        {2u << 10, 0, 0, 0.25f, 1, 0, 0},
        {7u << 10 | 4u << 13 | 7u << 16, 0, 0, 0.875f, 1, 0.5f, 0.875f},
        {0x1F, kLightBeacon | kLightStrobe | kLightNavigation | kLightLanding, 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        p.applyLightsWord(c.word, 777);
        EXPECT_EQ(p.surfaces.lights, offset | c.lights) << c.word; // the offset stays
        EXPECT_EQ(p.surfaces.gear, c.gear) << c.word;
        EXPECT_EQ(p.surfaces.flaps, c.flaps) << c.word;
        EXPECT_EQ(p.surfaces.slats, c.slats) << c.word;
        EXPECT_EQ(p.surfaces.spoilers, c.spoilers) << c.word;
        EXPECT_EQ(p.surfaces.speedBrakes, c.spoilers) << c.word;
        EXPECT_EQ(p.surfaces.thrust, c.thrust) << c.word;
        EXPECT_EQ(p.lightsTime, 777u);
    }
    EXPECT_EQ(p.surfaces.wingSweep, 0);
    p.onGround = true;
    p.applyLightsWord(0, 1);
    EXPECT_FLOAT_EQ(p.surfaces.wingSweep, 0.8f);
}

TEST_F(RemotePilots, LightPatternByWakeCategoryAndType) {
    struct Case {
        char wake;
        const char* icao;
        uint32_t pattern;
    } cases[] = {{'L', "C172", 2}, {'L', "A5", 2},  {'M', "A320", 1}, {'X', "A388", 1},
                 {'M', "B738", 0}, {'M', "A32", 0}, {'H', "A3200", 0}};
    for (const Case& c : cases) {
        RemotePilot p("X");
        const uint32_t before = p.surfaces.lights | (0xFu << 20);
        p.surfaces.lights = before;
        p.setLightPattern(c.wake, c.icao);
        EXPECT_EQ(p.surfaces.lights >> 20, c.pattern) << c.icao;
        EXPECT_EQ(p.surfaces.lights & 0xFFFFF, before & 0xFFFFF) << c.icao;
    }
    // Through the manager: the type's wake category comes from the type list.
    packet("-PDGA1:SERVER:C172");
    EXPECT_EQ(mp_.pilot("GA1")->surfaces.lights >> 20, 2u);
}

TEST_F(RemotePilots, LabelsFollowTagging) {
    struct Case {
        std::string callsign;
        bool tagging;
        std::string label;
    } cases[] = {{"AB", true, "AB"},
                 {"A", true, "????"},
                 {"ABCDEFGHIJK", true, "ABCDEFGHIJK"},
                 {"ABCDEFGHIJKL", true, "????"},
                 {"XY1", false, ""}};
    for (const Case& c : cases) {
        tagging_ = c.tagging;
        register_(c.callsign);
        ++frame_;
        PlanePosition p;
        ASSERT_EQ(ask(c.callsign, kPlaneDataPosition, &p), kPlaneDataNew) << c.callsign;
        EXPECT_EQ(std::string(p.label), c.label);
        EXPECT_EQ(p.size, 80);
    }
}

TEST_F(RemotePilots, PlaneDataAnswersOncePerFrameAndUnchangedWithoutCopy) {
    register_("AFR1");
    packet("-MDAFR1:SERVER:18"); // beacon and landing lights
    ++frame_;
    PlanePosition p;
    ASSERT_EQ(ask("AFR1", kPlaneDataPosition, &p), kPlaneDataNew);
    const double longitude = p.longitude;
    // Same frame: the extrapolation is not run again, so nothing changed.
    clock_ += 500000;
    EXPECT_EQ(ask("AFR1", kPlaneDataPosition, &p), kPlaneDataUnchanged);
    // Next frame: half a second on, moving east.
    ++frame_;
    ASSERT_EQ(ask("AFR1", kPlaneDataPosition, &p), kPlaneDataNew);
    EXPECT_NEAR(p.longitude - longitude, 0.005, 1e-6);

    PlaneSurfaces s;
    ASSERT_EQ(ask("AFR1", kPlaneDataSurfaces, &s), kPlaneDataNew);
    EXPECT_EQ(s.lights & (kLightBeacon | kLightLanding), kLightBeacon | kLightLanding);
    EXPECT_EQ(ask("AFR1", kPlaneDataSurfaces, &s), kPlaneDataUnchanged);
    PlaneRadar r;
    r.code = 0;
    ASSERT_EQ(ask("AFR1", kPlaneDataRadar, &r), kPlaneDataNew);
    EXPECT_EQ(r.code, 2000);
    EXPECT_EQ(r.mode, 2);
    EXPECT_EQ(ask("AFR1", kPlaneDataRadar, &r), kPlaneDataUnchanged);
    EXPECT_EQ(ask("AFR1", PlaneDataType(16), &r), kPlaneDataNone);
    EXPECT_EQ(planeDataCallback(nullptr, kPlaneDataRadar, &r, nullptr), kPlaneDataNone);
}

TEST_F(RemotePilots, PositionsSurviveTheClockWrap) {
    clock_ = 0xFFFFFFFFu - 2500000u; // the third report arrives after the wrap
    register_("WRAP1");
    ++frame_;
    PlanePosition p;
    ASSERT_EQ(ask("WRAP1", kPlaneDataPosition, &p), kPlaneDataNew);
    // Played 5 s late, the drawn position is that of the report 5 s before now:
    // steps of 0.01 degrees a second, the last report (step 2) 1 s ago.
    EXPECT_NEAR(p.longitude, 8 + 0.02 + 0.01 - 0.05, 1e-5);
    EXPECT_NEAR(p.latitude, 10, 1e-5);
    EXPECT_NEAR(p.heading, 90, 0.5);
    // And expiry sees the pilot as alive.
    mp_.update();
    elapsed_ += 20;
    mp_.update();
    EXPECT_NE(mp_.pilot("WRAP1"), nullptr);
}

TEST_F(RemotePilots, DeletionAndTheThirtySecondTimeout) {
    register_("GONE1");
    report("QUIET", 0);
    packet("-MDLIGHTS:SERVER:0"); // never reports a position
    packet("#DPQUIET:SERVER");    // not registered: stays until the time-out
    EXPECT_NE(mp_.pilot("QUIET"), nullptr);
    packet("#DPGONE1:SERVER");
    EXPECT_TRUE(printed("MP: Removing pilot GONE1"));
    EXPECT_EQ(mp_.pilot("GONE1"), nullptr);
    EXPECT_EQ(cslCountPlanes(), 0);
    packet("#DPNOBODY:SERVER");
    EXPECT_EQ(mp_.pilot("NOBODY"), nullptr);
    // The next packet from the callsign makes a new pilot.
    report("GONE1", 0);
    EXPECT_EQ(mp_.pilot("GONE1")->registered, false);

    register_("TIMED");
    mp_.update(); // the first pass starts the time-out clock
    elapsed_ += 29;
    mp_.update();
    EXPECT_EQ(mp_.pilotCount(), 4u);
    elapsed_ += 2;
    mp_.update();
    EXPECT_TRUE(printed("MP: timeout for pilot TIMED"));
    EXPECT_FALSE(printed("MP: timeout for pilot QUIET"));
    EXPECT_EQ(mp_.pilotCount(), 0u);
    EXPECT_EQ(cslCountPlanes(), 0);
}

TEST_F(RemotePilots, AServerNamingNewCallsignsWithoutEndMeetsTheCap) {
    const size_t cap = MultiplayerManager::kMaxPilots;
    for (size_t i = 0; i < cap + 50; ++i)
        packet("-MDX" + std::to_string(i) + ":SERVER:1638");
    EXPECT_EQ(mp_.pilotCount(), cap);
    EXPECT_EQ(mp_.pilot("X" + std::to_string(cap)), nullptr);
    // One line says so, not one for every callsign left out.
    const auto leftOut = std::count_if(lines_.begin(), lines_.end(), [](const std::string& l) {
        return l.find(" pilots already shown, ") != std::string::npos;
    });
    EXPECT_EQ(leftOut, 1);
    // A known pilot still gets its reports, and a place freed is taken again.
    report("X0", 0);
    EXPECT_EQ(mp_.pilot("X0")->receiveHistory.size(), 1u);
    mp_.removeAllPilots();
    register_("DLH12");
    EXPECT_NE(mp_.planeForCallsign("DLH12"), nullptr);
}

TEST_F(RemotePilots, ModelForAllAndRemoveAll) {
    register_("B1");
    register_("A1");
    report("C1", 0); // not registered: keeps its own model
    lines_.clear();
    mp_.setModelForAll("C172", "", "");
    const std::vector<std::string> expected = {"MP: MODEL SET for A1 (C172::)",
                                               "MP: MODEL SET for B1 (C172::)"};
    EXPECT_EQ(lines_, expected);
    EXPECT_EQ(mp_.pilot("A1")->modelText, "C172");
    EXPECT_EQ(mp_.pilot("A1")->surfaces.lights >> 20, 2u);
    EXPECT_EQ(mp_.pilot("C1")->modelText, "");
    EXPECT_EQ(cslGetNthPlane(0)->icao, "C172");
    mp_.removeAllPilots();
    EXPECT_EQ(mp_.pilotCount(), 0u);
    EXPECT_EQ(cslCountPlanes(), 0);
    EXPECT_EQ(lines_.size(), 2u);
}

TEST_F(RemotePilots, FreshPeerPositionsWinOverTheServer) {
    report("P2P1", 0);
    RemotePilot& p = const_cast<RemotePilot&>(*mp_.pilot("P2P1"));
    p.lastPeerPosition = clock_ - 1000000;
    p.lastPeerStamp = 42;
    const size_t samples = p.receiveHistory.size();
    const float before = elapsed_;
    report("P2P1", 1);
    EXPECT_EQ(p.receiveHistory.size(), samples); // skipped
    EXPECT_EQ(p.lastReportTime, before);         // but the report time is noted
    packet("-MDP2P1:SERVER:1");
    EXPECT_EQ(p.surfaces.gear, 0);
    // Older than 5 s: forgotten, the server counts again.
    clock_ += 5000000;
    report("P2P1", 2);
    EXPECT_EQ(p.receiveHistory.size(), samples + 1);
    EXPECT_EQ(p.lastPeerPosition, 0u);
    EXPECT_EQ(p.lastPeerStamp, 0u);
    // Across the wrap of the clock, a recent one is still fresh.
    p.lastPeerPosition = 0xFFFFFFF0u;
    EXPECT_TRUE(p.hasFreshP2pPosition(0x100));
    p.lastPeerPosition = 0;
    EXPECT_FALSE(p.hasFreshP2pPosition(0x100)); // none
}

} // namespace
