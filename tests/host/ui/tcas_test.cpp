// The TCAS display: targets entering and leaving, what each range and display
// mode shows, trends, advisories and their callouts, the window's texts and
// zones, and its one-second loop.
#include "host/host.h"
#include "plugin/core/log.h"
#include "plugin/ui/tcas.h"

#include "XPLMUtilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace host = xwemp::host;
using namespace xwemp;

namespace {

constexpr double kOwnLat = 50.0, kOwnLon = 8.5;
constexpr double kFeetPerMetre = 3.2808399;

// The point dist nautical miles from the own position on a true bearing.
void pointAt(double distNm, double bearingDeg, double& lat, double& lon) {
    const double r = M_PI / 180, d = distNm / 60 * r;
    const double p1 = kOwnLat * r, l1 = kOwnLon * r, b = bearingDeg * r;
    const double p2 =
        std::asin(std::sin(p1) * std::cos(d) + std::cos(p1) * std::sin(d) * std::cos(b));
    const double l2 = l1 + std::atan2(std::sin(b) * std::sin(d) * std::cos(p1),
                                      std::cos(d) - std::sin(p1) * std::sin(p2));
    lat = p2 / r;
    lon = l2 / r;
}

class TcasTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::reset();
        setLogSink(&XPLMDebugString);
        own.latitude = kOwnLat;
        own.longitude = kOwnLon;
        tcas = std::make_unique<Tcas>();
        TcasHooks h;
        h.mainWindowVisible = [this] { return mainWindowShown; };
        h.ownAircraft = [this] { return own; };
        h.playSound = [this](const std::string& file) { sounds.push_back(file); };
        tcas->setHooks(std::move(h));
        tcas->create();
    }
    void TearDown() override {
        tcas.reset();
        setLogSink(nullptr);
    }

    // A report from callsign at distNm on a true bearing, altitude in feet.
    void report(const std::string& callsign, double distNm, double bearing, float altitudeFt,
                int mode = 2, float speedKt = 0, float headingDeg = 0) {
        double lat = 0, lon = 0;
        pointAt(distNm, bearing, lat, lon);
        tcas->updateTarget(callsign, lat, lon, altitudeFt, mode, speedKt, headingDeg);
    }
    const TcasTarget* find(const std::string& callsign) const {
        for (const TcasTarget& t : tcas->targets())
            if (t.active != 0 && t.callsign == callsign) return &t;
        return nullptr;
    }
    int activeCount() const {
        int n = 0;
        for (const TcasTarget& t : tcas->targets())
            n += t.active != 0 ? 1 : 0;
        return n;
    }
    size_t logCount(const std::string& text) const {
        size_t n = 0;
        for (size_t at = host::log().find(text); at != std::string::npos;
             at = host::log().find(text, at + 1))
            ++n;
        return n;
    }
    // The own aircraft at sea level, at a height above ground (feet) and speed:
    // target altitudes are then the relative altitudes.
    void fly(double heightFt, float speedKt) {
        own.heightAglM = float(heightFt / kFeetPerMetre);
        own.groundSpeedKt = speedKt;
    }

    std::unique_ptr<Tcas> tcas;
    TcasOwnAircraft own;
    bool mainWindowShown = true;
    std::vector<std::string> sounds;
};

TEST_F(TcasTest, StartsInStandbyAt20NmWithTheDisplayOffAndALoopEverySecond) {
    EXPECT_FALSE(tcas->isDisplayOn());
    EXPECT_EQ(tcas->operatingMode(), Tcas::kStandby);
    EXPECT_EQ(tcas->displayMode(), Tcas::kAll);
    EXPECT_EQ(tcas->rangeNm(), 20);
    EXPECT_TRUE(tcas->isSoundOn());
    EXPECT_EQ(host::flightLoopCount(), 1);
    ASSERT_EQ(host::windows().size(), 1u);
    const host::WindowInfo w = host::windows()[0];
    EXPECT_EQ(w.left, 50);
    EXPECT_EQ(w.top, 720);
    EXPECT_EQ(w.right, 250);
    EXPECT_EQ(w.bottom, 520);
    EXPECT_TRUE(w.visible);

    // The loop ages a target once a second: ten seconds without a report free it.
    report("DLH1", 5, 0, 3000);
    host::runFrames(30 * 9 + 15);
    EXPECT_NE(find("DLH1"), nullptr);
    host::runFrames(30);
    EXPECT_EQ(find("DLH1"), nullptr);
    EXPECT_EQ(logCount("removing somebody from active list\r\n"), 1u);

    // Stopped, the simulator calls nothing of the display any more.
    tcas->destroyWindow();
    EXPECT_EQ(host::flightLoopCount(), 0);
    EXPECT_TRUE(host::windows().empty());
    EXPECT_FALSE(tcas->isLoopRunning());
}

TEST_F(TcasTest, TargetsEnterWithin40NmOnlyAndLeaveBeyondIt) {
    report("IN", 39.9, 90, 5000);
    report("OUT", 40.1, 90, 5000);
    ASSERT_NE(find("IN"), nullptr);
    EXPECT_EQ(find("IN")->active, Tcas::kActiveTicks);
    EXPECT_NEAR(find("IN")->range, 39.9, 0.01);
    EXPECT_EQ(find("OUT"), nullptr);
    EXPECT_EQ(activeCount(), 1);

    report("IN", 40.1, 90, 5000);
    EXPECT_EQ(find("IN"), nullptr);

    // A position that makes no sense is no target.
    tcas->updateTarget("NAN", std::nan(""), kOwnLon, 5000, 2, 200, 0);
    tcas->updateTarget("INF", kOwnLat, kOwnLon, INFINITY, 2, 200, 0);
    EXPECT_EQ(activeCount(), 0);

    // Absurd but finite numbers stay numbers: far above, no crossing time.
    fly(3000, 120);
    tcas->updateTarget("HIGH", kOwnLat + 0.01, kOwnLon, 3e38f, 2, 200, 0);
    tcas->updateTarget("HIGH", kOwnLat + 0.01, kOwnLon, 3e38f, 2, 200, NAN);
    ASSERT_NE(find("HIGH"), nullptr);
    EXPECT_GT(find("HIGH")->relativeAltitude, 1000000);
    EXPECT_EQ(find("HIGH")->ownTime, Tcas::kNoCrossing);
    EXPECT_EQ(find("HIGH")->targetTime, Tcas::kNoCrossing);
    tcas->updateTarget("HIGH", kOwnLat + 0.01, kOwnLon, -3e38f, 2, 1e30f, 90);
    EXPECT_LT(find("HIGH")->relativeAltitude, -1000000);
    EXPECT_EQ(find("HIGH")->targetTime, Tcas::kNoCrossing);
    tcas->setDisplayMode(Tcas::kNormal);
    tcas->tick();
    EXPECT_FALSE(find("HIGH")->shown);
}

TEST_F(TcasTest, StandbyTransponderNeitherEntersNorRefreshes) {
    report("STBY", 2, 0, 3000, 0);
    EXPECT_EQ(find("STBY"), nullptr);

    report("GOING", 2, 0, 3000, 4);
    ASSERT_NE(find("GOING"), nullptr);
    for (int s = 0; s < 9; ++s) {
        tcas->tick();
        report("GOING", 2, 0, 3000, 0);
    }
    ASSERT_NE(find("GOING"), nullptr);
    EXPECT_EQ(find("GOING")->active, 1);
    tcas->tick();
    EXPECT_EQ(find("GOING"), nullptr);
}

TEST_F(TcasTest, DisplayModesShowTheirAltitudeBands) {
    struct Case {
        int mode;
        float aboveFt;
        bool shown;
    };
    const Case cases[] = {
        {Tcas::kNormal, 2600, true},   {Tcas::kNormal, 2700, false}, {Tcas::kNormal, -2600, true},
        {Tcas::kNormal, -2700, false}, {Tcas::kAbove, 9800, true},   {Tcas::kAbove, 9900, false},
        {Tcas::kAbove, -2700, false},  {Tcas::kBelow, -9800, true},  {Tcas::kBelow, 2700, false},
        {Tcas::kAll, 60000, true},     {Tcas::kAll, -60000, true},
    };
    fly(20000, 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.aboveFt));
        tcas->setDisplayMode(c.mode);
        report("B", 10, 0, c.aboveFt);
        tcas->tick();
        ASSERT_NE(find("B"), nullptr);
        EXPECT_EQ(find("B")->relativeAltitude, int(c.aboveFt / 100));
        EXPECT_EQ(find("B")->shown, c.shown);
    }
}

TEST_F(TcasTest, RangeLimitsWhatIsShownAndScalesTheDrawPosition) {
    // Own heading east; targets ahead, to the right and behind.
    own.headingDeg = 90;
    report("AHEAD", 10, 90, 0);
    report("FAR", 12, 90, 0);
    report("RIGHT", 2, 180, 0);
    report("BEHIND", 4, 270, 0);
    struct Case {
        int rangeIndex;
        const char* callsign;
        bool shown;
        int drawX, drawY;
    };
    const Case cases[] = {
        {3, "AHEAD", true, 0, 44},   {3, "RIGHT", true, 8, 0},      {3, "BEHIND", true, 0, -17},
        {4, "AHEAD", true, 0, 22},   {2, "FAR", false, 0, 105},     {0, "RIGHT", true, 57, 0},
        {1, "BEHIND", true, 0, -70}, {0, "BEHIND", false, 0, -114},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.callsign) + " at range index " + std::to_string(c.rangeIndex));
        tcas->setRangeIndex(c.rangeIndex);
        tcas->tick();
        const TcasTarget* t = find(c.callsign);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->shown, c.shown);
        EXPECT_NEAR(t->drawX, c.drawX, 1);
        EXPECT_NEAR(t->drawY, c.drawY, 1);
    }
}

TEST_F(TcasTest, TrendFollowsAltitudeChangesOfMoreThan100FtPer12Seconds) {
    struct Case {
        float climbFt;
        int trend;
        const char* label;
    };
    const Case cases[] = {{150, 1, "+21^"}, {-150, -1, "+18v"}, {100, 0, "+21"}, {-90, 0, "+19"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.climbFt);
        tcas->create(); // empty slots
        tcas->toggleDisplay();
        tcas->setOperatingMode(Tcas::kTrafficAdvisory);
        // A freed slot keeps its callsign and would be found again.
        const std::string callsign = "CLB" + std::to_string(int(c.climbFt));
        report(callsign, 3, 0, 2000);
        for (int s = 0; s < 12; ++s) {
            report(callsign, 3, 0, 2000 + c.climbFt * float(s + 1) / 12);
            tcas->tick();
        }
        ASSERT_NE(find(callsign), nullptr);
        EXPECT_EQ(find(callsign)->trend, c.trend);
        host::runFrames(1);
        EXPECT_TRUE(host::screenShows(c.label)) << host::screenText();
        // An arrow: "!" under the trend mark.
        EXPECT_EQ(host::screenShows("!"), c.trend != 0);
    }
}

TEST_F(TcasTest, TrafficAdvisoryInBand1RepeatsEvery11Seconds) {
    // 1400 ft above ground at 100 kt: band 1, 0.33 nm and 850 ft.
    fly(1400, 100);
    tcas->setOperatingMode(Tcas::kTrafficAdvisory);
    struct Case {
        double distNm;
        float aboveFt;
        bool alerts;
    };
    for (const Case& c : {Case{0.3, 800, true}, Case{0.3, -800, true}, Case{0.3, 900, false},
                          Case{0.4, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.distNm) + " nm " + std::to_string(c.aboveFt) + " ft");
        sounds.clear();
        tcas->create();
        tcas->setOperatingMode(Tcas::kTrafficAdvisory);
        std::vector<int> alertTicks;
        const std::string callsign = "TFC" + std::to_string(int(c.aboveFt));
        for (int s = 1; s <= 30; ++s) {
            report(callsign, c.distNm, 45, c.aboveFt);
            const size_t before = sounds.size();
            tcas->tick();
            if (sounds.size() > before) alertTicks.push_back(s);
            if (c.alerts) {
                EXPECT_EQ(find(callsign)->symbolClass, 2);
            }
        }
        const std::vector<int> expected =
            c.alerts ? std::vector<int>{1, 12, 23} : std::vector<int>();
        EXPECT_EQ(alertTicks, expected);
        for (const std::string& s : sounds)
            EXPECT_EQ(s, "tcas_traffic.wav");
    }
}

TEST_F(TcasTest, NoAdvisoryBelow50KtOrInStandbyAndSoundOffOnlyLogs) {
    tcas->setOperatingMode(Tcas::kTrafficAdvisory);
    fly(1400, 49);
    report("SLOW", 0.1, 0, 0);
    tcas->tick();
    EXPECT_TRUE(sounds.empty());
    EXPECT_NE(find("SLOW")->symbolClass, 2);

    fly(1400, 100);
    tcas->setOperatingMode(Tcas::kStandby);
    report("SLOW", 0.1, 0, 0);
    tcas->tick();
    EXPECT_TRUE(sounds.empty());

    tcas->setOperatingMode(Tcas::kTrafficAdvisory);
    tcas->setSoundOn(false);
    report("SLOW", 0.1, 0, 0);
    tcas->tick();
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(logCount("aural warning given\r\n"), 1u);
    EXPECT_EQ(find("SLOW")->symbolClass, 2);
}

TEST_F(TcasTest, ResolutionAdvisoriesByTimeToTheCrossingThenClearOfConflict) {
    // 6000 ft above ground: band 3 (RA within 25 s, 0.55 nm, 350 ft). The
    // target 1 nm away at 45 degrees flies west: both reach the crossing
    // point after 0.707 nm.
    struct Case {
        float ownKt, targetKt;
        float aboveFt;
        int climbFt; // over the 12 s before the advisory
        const char* callout;
        bool resolution;
    };
    const Case cases[] = {
        {200, 200, 300, 0, "tcas_traffic.wav", false},    // 12.7 s: not yet half the RA time
        {250, 250, 300, 0, "tcas_descend.wav", true},     // 10.2 s
        {250, 250, -300, 0, "tcas_climb.wav", true},      //
        {600, 600, 300, 0, "tcas_descend_now.wav", true}, // 4.2 s: a quarter
        {600, 600, -300, 0, "tcas_climb_now.wav", true},  //
        {250, 250, 300, 150, "tcas_climb_x.wav", true},   // the target climbs
        {250, 250, 300, -150, "tcas_descend_x.wav", true},
        {127, 636, 300, 0, "tcas_traffic.wav", false}, // 20 s and 4 s: too far apart
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.callout + std::string(" at ") + std::to_string(c.ownKt));
        const std::string x = "X" + std::to_string(n++);
        sounds.clear();
        tcas->create();
        tcas->setOperatingMode(Tcas::kResolutionAdvisory);
        fly(6000, 0); // no advisory while the trend settles
        const float altitude = c.aboveFt;
        for (int s = 0; s <= 12; ++s) {
            report(x, 1, 45, altitude - float(c.climbFt) + float(c.climbFt * s) / 12, 2, c.targetKt,
                   270);
            tcas->tick();
        }
        own.groundSpeedKt = c.ownKt;
        report(x, 1, 45, altitude, 2, c.targetKt, 270);
        tcas->tick();
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0], c.callout);
        EXPECT_EQ(find(x)->resolutionAdvisory, c.resolution);
        EXPECT_EQ(find(x)->symbolClass, 2);

        // Turned away: after the hold-off, clear of conflict once after a resolution.
        for (int s = 0; s < 5; ++s) {
            report(x, 1, 45, altitude, 2, c.targetKt, 90);
            tcas->tick();
        }
        EXPECT_EQ(sounds.size(), c.resolution ? 2u : 1u);
        if (c.resolution) {
            EXPECT_EQ(sounds.back(), "tcas_clear.wav");
        }
        EXPECT_FALSE(find(x)->resolutionAdvisory);
    }
    EXPECT_NE(host::log().find("inside alitude\r\n"), std::string::npos);
    EXPECT_NE(host::log().find("table:25.0 -"), std::string::npos);
}

TEST_F(TcasTest, TwentySlotsThenListFullUntilOneFrees) {
    for (int i = 0; i < 20; ++i)
        report("T" + std::to_string(i), 1 + i, 0, 3000);
    EXPECT_EQ(activeCount(), 20);
    report("LATE", 5, 0, 3000);
    report("LATE", 5, 0, 3000);
    EXPECT_EQ(find("LATE"), nullptr);
    // One line a second, however often the table is full.
    EXPECT_EQ(logCount("Tcaslist full\r\n"), 1u);
    tcas->tick();
    report("LATE", 5, 0, 3000);
    EXPECT_EQ(logCount("Tcaslist full\r\n"), 2u);

    // T0 goes beyond 40 nm and its slot takes the late one.
    report("T0", 41, 0, 3000);
    report("LATE", 5, 0, 3000);
    EXPECT_NE(find("LATE"), nullptr);
    EXPECT_EQ(activeCount(), 20);
}

TEST_F(TcasTest, LongCallsignsKeepTheirOwnSlot) {
    const std::string a = "VERYLONGCALLSIGN1", b = "VERYLONGCALLSIGN2";
    for (int i = 0; i < 5; ++i) {
        report(a, 3, 0, 3000);
        report(b, 4, 0, 3000);
    }
    EXPECT_EQ(activeCount(), 2);
    ASSERT_NE(find(a), nullptr);
    EXPECT_NEAR(find(a)->range, 3, 0.01);
    EXPECT_NEAR(find(b)->range, 4, 0.01);
}

TEST_F(TcasTest, WindowTextsFollowTheSettings) {
    host::runFrames(1);
    EXPECT_TRUE(host::drawnStrings().empty()); // display off

    tcas->toggleDisplay();
    host::runFrames(1);
    auto at = [](const std::string& text) -> const host::DrawnString* {
        for (const host::DrawnString& s : host::drawnStrings())
            if (s.text == text) return &s;
        return nullptr;
    };
    ASSERT_NE(at("20nm"), nullptr);
    EXPECT_EQ(at("20nm")->x, 50);
    EXPECT_EQ(at("20nm")->y, 713);
    ASSERT_NE(at("TCAS OFF"), nullptr);
    EXPECT_GT(at("TCAS OFF")->color[0], 0.9f);
    EXPECT_LT(at("TCAS OFF")->color[1], 0.5f);
    ASSERT_NE(at("STBY"), nullptr);
    EXPECT_EQ(at("STBY")->y, 522);
    ASSERT_NE(at("ALL"), nullptr);
    EXPECT_EQ(at("ALL")->x, 250 - 18);
    ASSERT_NE(at("SND ON"), nullptr);
    EXPECT_EQ(at("SND ON")->x, 250 - 36);

    // Targets are labelled only outside standby.
    report("L", 10, 0, 1500);
    tcas->tick();
    host::runFrames(1);
    EXPECT_EQ(at("+15"), nullptr);
    tcas->setOperatingMode(Tcas::kTrafficAdvisory);
    host::runFrames(1);
    EXPECT_EQ(at("TCAS OFF"), nullptr);
    ASSERT_NE(at("+15"), nullptr);
    EXPECT_EQ(at("+15")->x, 150);
    EXPECT_EQ(at("+15")->y, 720 - 110 + 44);

    // Hidden with the main window.
    mainWindowShown = false;
    host::runFrames(1);
    EXPECT_TRUE(host::drawnStrings().empty());
}

TEST_F(TcasTest, CornerZonesStepTheSettingsAndTheRestDragsTheWindow) {
    // Display off or main window hidden: clicks pass through.
    host::click(60, 715);
    EXPECT_EQ(tcas->rangeIndex(), 3);
    EXPECT_EQ(host::mouseEventsToSimulator(), 2); // down and up
    tcas->toggleDisplay();
    mainWindowShown = false;
    host::click(60, 715);
    EXPECT_EQ(tcas->rangeIndex(), 3);
    mainWindowShown = true;

    struct Case {
        int x, y;
        int range, display, operating;
        bool sound;
    };
    const Case cases[] = {
        {60, 715, 4, 1, 0, true},                             // range
        {60, 715, 0, 1, 0, true},                             // wraps to 3 nm
        {240, 715, 0, 2, 0, true},                            // display mode
        {60, 525, 0, 2, 1, true},                             // operating mode
        {60, 525, 0, 2, 2, true},   {60, 525, 0, 2, 0, true}, // back to standby
        {240, 525, 0, 2, 0, false},                           // sound
    };
    for (const Case& c : cases) {
        host::click(c.x, c.y);
        EXPECT_EQ(tcas->rangeIndex(), c.range);
        EXPECT_EQ(tcas->displayMode(), c.display);
        EXPECT_EQ(tcas->operatingMode(), c.operating);
        EXPECT_EQ(tcas->isSoundOn(), c.sound);
    }
    // A release away from the zone pressed does nothing.
    host::mouseDown(60, 715);
    host::mouseUp(240, 715);
    EXPECT_EQ(tcas->rangeIndex(), 0);

    // Anywhere else drags the 200-pixel window.
    host::mouseDown(150, 620);
    host::mouseDrag(250, 500);
    host::mouseUp(250, 500);
    EXPECT_EQ(tcas->left(), 150);
    EXPECT_EQ(tcas->top(), 600);
    EXPECT_EQ(tcas->right(), 350);
    EXPECT_EQ(tcas->bottom(), 400);
    ASSERT_EQ(host::windows().size(), 1u);
    EXPECT_EQ(host::windows()[0].left, 150);
    EXPECT_EQ(host::windows()[0].bottom, 400);
}

} // namespace
