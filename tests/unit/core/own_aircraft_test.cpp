// The login's simulator code, the autopilot text, the lights word and the
// loop's timer rule.
#include "plugin/core/loop_timer.h"
#include "plugin/core/own_aircraft.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace xwemp;

TEST(SimulatorCode, ByVersionAndFollowMeCar) {
    struct Case {
        int version;
        bool followMe;
        int code;
    };
    const Case cases[] = {
        {760, false, 11},   {860, false, 12},   {945, false, 13},   {1051, false, 14},
        {11260, false, 16}, {12010, false, 17}, {13000, false, 11}, {0, false, 11},
        {1051, true, 73},   {11260, true, 73},  {7100, false, 11},  {-1051, false, 11},
    };
    for (const Case& c : cases)
        EXPECT_EQ(simulatorCode(c.version, c.followMe), c.code)
            << c.version << (c.followMe ? " follow-me" : "");
}

TEST(AutopilotText, OneNamePerSetBitInBitOrder) {
    const std::pair<int, const char*> cases[] = {
        {0, ""},
        {0x4021, "ATHR ALT ALT "},
        {0x2, "HDG "},
        {0x7FFF, "ATHR HDG WNGLVL IAS VVICLMB ALT LVLCH AUTOSYNC HNAVarm HNAV GLSarm GLS VNAVarm "
                 "VNAV ALT "},
        {0x8000 | 0x10000, ""}, // bits without a name
        {-1, "ATHR HDG WNGLVL IAS VVICLMB ALT LVLCH AUTOSYNC HNAVarm HNAV GLSarm GLS VNAVarm VNAV "
             "ALT "},
    };
    for (const auto& [state, text] : cases)
        EXPECT_EQ(describeAutopilotState(state), text) << std::hex << state;
}

TEST(TruncateToInt, ClampsBeforeConverting) {
    EXPECT_EQ(truncateToInt(3.99), 3);
    EXPECT_EQ(truncateToInt(-3.5), -3);
    EXPECT_EQ(truncateToInt(1e20), std::numeric_limits<int>::max());
    EXPECT_EQ(truncateToInt(-1e20), std::numeric_limits<int>::min());
    EXPECT_EQ(truncateToInt(std::nan("")), 0);
    EXPECT_EQ(truncateToInt(std::numeric_limits<double>::infinity()),
              std::numeric_limits<int>::max());
}

TEST(LightsWord, FieldsTable) {
    struct Case {
        const char* name;
        void (*set)(LightsInputs&);
        uint32_t word;
    };
    const Case cases[] = {
        {"nothing", [](LightsInputs&) {}, 0},
        {"gear", [](LightsInputs& in) { in.gearHandle = 1; }, 0x1},
        {"gear value 2 is up", [](LightsInputs& in) { in.gearHandle = 2; }, 0x0},
        {"landing", [](LightsInputs& in) { in.landingLights = 1; }, 0x2},
        {"nav", [](LightsInputs& in) { in.navLights = 1; }, 0x4},
        {"strobe", [](LightsInputs& in) { in.strobeLights = 1; }, 0x8},
        {"beacon", [](LightsInputs& in) { in.beaconLights = 1; }, 0x10},
        {"taxi", [](LightsInputs& in) { in.taxiLight = 1; }, 0x20},
        {"engines beyond the count are off",
         [](LightsInputs& in) {
             in.engineCount = 2;
             for (int& r : in.engineRunning)
                 r = 1;
         },
         0xC0},
        {"no engines: running and throttle clear",
         [](LightsInputs& in) {
             in.engineCount = 0;
             in.engineRunning[0] = 1;
             in.throttle[0] = 1;
         },
         0},
        {"four engines of eight",
         [](LightsInputs& in) {
             in.engineCount = 8;
             for (int& r : in.engineRunning)
                 r = 1;
         },
         0x3C0},
        {"flaps full", [](LightsInputs& in) { in.flapRatio = 1; }, 7u << 10},
        {"flaps half", [](LightsInputs& in) { in.flapRatio = 0.5f; }, 3u << 10},
        {"speed brake -0.5 keeps the low bits of -3",
         [](LightsInputs& in) { in.speedBrake = -0.5f; }, 5u << 13},
        {"throttle mean of the counted engines",
         [](LightsInputs& in) {
             in.engineCount = 2;
             in.throttle[0] = 1;
             in.throttle[1] = 0.5f;
             in.throttle[2] = 1; // not counted
         },
         5u << 16},
        {"reverse", [](LightsInputs& in) { in.propMode0 = 3; }, 1u << 19},
        {"huge flap value stays in its field", [](LightsInputs& in) { in.flapRatio = 1e30f; },
         7u << 10},
        {"engine count beyond 8 is capped",
         [](LightsInputs& in) {
             in.engineCount = 1000;
             in.throttle[7] = 1;
         },
         0},
    };
    for (const Case& c : cases) {
        LightsInputs in;
        c.set(in);
        EXPECT_EQ(computeLightsWord(in), c.word) << c.name;
    }
}

TEST(LoopTimer, OffIsItsOwnStateAndLateTimersDoNotCatchUp) {
    LoopTimer t;
    EXPECT_FALSE(t.isDue(0));
    EXPECT_FALSE(t.isDue(1e9));
    t.startAt(0); // time 0 is a real time
    EXPECT_TRUE(t.isDue(0));
    EXPECT_FALSE(t.isPast(0));

    t.startAt(10);
    t.advance(5, 17); // a 7-s frame: next one 5 s after now, not at once
    EXPECT_DOUBLE_EQ(t.at(), 22);
    t.advance(5, 22.1);
    EXPECT_DOUBLE_EQ(t.at(), 27);
    t.stop();
    EXPECT_FALSE(t.isOn());
    EXPECT_FALSE(t.isDue(100));
}
