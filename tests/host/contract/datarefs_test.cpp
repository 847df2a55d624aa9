// Datarefs exactly as a plug-in uses them.
#include "host/host.h"
#include "tests/host/contract/contract_support.h"

#include "XPLMDataAccess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace xwemp::host;

class Datarefs : public ::testing::Test {
  protected:
    void SetUp() override {
        reset();
        contract::enableStubPlugin();
    }
};

TEST_F(Datarefs, UnknownNameGivesNullHandleThatReadsZeroAndIgnoresWrites) {
    XPLMDataRef ref = XPLMFindDataRef("sim/no/such/dataref");
    ASSERT_EQ(ref, nullptr);
    EXPECT_EQ(XPLMFindDataRef(nullptr), nullptr);
    int ints[4] = {7, 7, 7, 7};
    float floats[4] = {7, 7, 7, 7};
    char bytes[4] = {'x', 'x', 'x', 'x'};
    XPLMSetDatai(ref, 5);
    XPLMSetDataf(ref, 5);
    XPLMSetDatad(ref, 5);
    XPLMSetDatavi(ref, ints, 0, 4);
    XPLMSetDatavf(ref, floats, 0, 4);
    XPLMSetDatab(ref, bytes, 0, 4);
    EXPECT_EQ(XPLMGetDatai(ref), 0);
    EXPECT_EQ(XPLMGetDataf(ref), 0.0f);
    EXPECT_EQ(XPLMGetDatad(ref), 0.0);
    EXPECT_EQ(XPLMGetDatavi(ref, ints, 0, 4), 0);
    EXPECT_EQ(XPLMGetDatavf(ref, floats, 0, 4), 0);
    EXPECT_EQ(XPLMGetDatab(ref, bytes, 0, 4), 0);
    EXPECT_EQ(ints[0], 7); // nothing written into the caller's buffers
    EXPECT_EQ(bytes[0], 'x');
    EXPECT_EQ(XPLMGetDataRefTypes(ref), xplmType_Unknown);
    EXPECT_FALSE(XPLMIsDataRefGood(ref));
    EXPECT_FALSE(XPLMCanWriteDataRef(ref));
}

TEST_F(Datarefs, SimulatorValuesAreTypedAndFollowTheSimulatorSide) {
    XPLMDataRef lat = XPLMFindDataRef("sim/flightmodel/position/latitude");
    XPLMDataRef squawk = XPLMFindDataRef("sim/cockpit/radios/transponder_code");
    ASSERT_NE(lat, nullptr);
    ASSERT_NE(squawk, nullptr);
    EXPECT_EQ(XPLMGetDataRefTypes(lat), xplmType_Double);

    setDouble("sim/flightmodel/position/latitude", 51.5);
    EXPECT_DOUBLE_EQ(XPLMGetDatad(lat), 51.5);
    // Reading with the wrong type gives 0, as in the simulator.
    EXPECT_EQ(XPLMGetDatai(lat), 0);
    EXPECT_EQ(XPLMGetDataf(lat), 0.0f);

    // Read-only to plug-ins, though the simulator moves it.
    EXPECT_FALSE(XPLMCanWriteDataRef(lat));
    XPLMSetDatad(lat, 10.0);
    EXPECT_DOUBLE_EQ(getDouble("sim/flightmodel/position/latitude"), 51.5);
    takeHostErrors();

    XPLMSetDatai(squawk, 7000);
    EXPECT_EQ(getInt("sim/cockpit/radios/transponder_code"), 7000);
}

TEST_F(Datarefs, ArraysAndBytesReadAndWriteWithinBounds) {
    XPLMDataRef thro = XPLMFindDataRef("sim/flightmodel/engine/ENGN_thro");
    ASSERT_NE(thro, nullptr);
    EXPECT_EQ(XPLMGetDatavf(thro, nullptr, 0, 0), 16); // no buffer: the size

    float in[3] = {0.25f, 0.5f, 0.75f};
    XPLMSetDatavf(thro, in, 14, 3); // the last element falls off the end
    float out[16] = {};
    struct Case {
        int offset, max, expected;
    } cases[] = {{0, 16, 16}, {14, 8, 2}, {15, 1, 1}, {16, 4, 0}, {-1, 4, 0}, {0, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(XPLMGetDatavf(thro, out, c.offset, c.max), c.expected)
            << "offset " << c.offset << " max " << c.max;
    std::vector<float> expected(16, 0.0f);
    expected[14] = 0.25f;
    expected[15] = 0.5f;
    EXPECT_EQ(getFloats("sim/flightmodel/engine/ENGN_thro"), expected);

    XPLMDataRef icao = XPLMFindDataRef("sim/aircraft/view/acf_ICAO");
    char buffer[41] = {};
    EXPECT_EQ(XPLMGetDatab(icao, buffer, 0, 40), 40);
    EXPECT_STREQ(buffer, "C172");
    setBytes("sim/aircraft/view/acf_ICAO", "B738");
    EXPECT_EQ(XPLMGetDatab(icao, buffer, 0, 40), 40);
    EXPECT_STREQ(buffer, "B738");
}

// Types and rights as X-Plane's published dataref list gives them, for the
// datarefs the plug-in uses; names X-Plane does not have are not there.
TEST_F(Datarefs, SeedsCarryXPlanesTypesAndRights) {
    const XPLMDataTypeID i = xplmType_Int, f = xplmType_Float, d = xplmType_Double;
    const XPLMDataTypeID vi = xplmType_IntArray, vf = xplmType_FloatArray, b = xplmType_Data;
    struct Case {
        const char* name;
        XPLMDataTypeID type;
        bool writable;
    } cases[] = {
        {"sim/cockpit/radios/transponder_id", i, false},
        {"sim/cockpit/radios/transponder_code", i, true},
        {"sim/cockpit/radios/transponder_mode", i, true},
        {"sim/cockpit/radios/com1_freq_hz", i, true},
        {"sim/cockpit/switches/audio_panel_out", i, true},
        {"sim/cockpit/misc/barometer_setting", f, true},
        {"sim/aircraft/view/acf_ICAO", b, true},
        {"sim/flightmodel/position/latitude", d, false},
        {"sim/flightmodel/position/local_x", d, true},
        {"sim/flightmodel/position/y_agl", f, false},
        {"sim/flightmodel/misc/h_ind", f, true},
        {"sim/flightmodel/engine/ENGN_running", vi, true},
        {"sim/graphics/colors/menu_dark_rgb", vf, false},
        {"sim/graphics/misc/cockpit_light_level_r", f, false},
        {"sim/graphics/view/window_width", i, false},
        {"sim/multiplayer/position/plane19_z", d, true},
        {"sim/weather/use_real_weather_bool", i, false},
        {"sim/weather/cloud_coverage[2]", f, true},
        {"sim/weather/thermal_altitude_msl_m", f, true},
    };
    for (const Case& c : cases) {
        XPLMDataRef ref = XPLMFindDataRef(c.name);
        ASSERT_NE(ref, nullptr) << c.name;
        EXPECT_EQ(XPLMGetDataRefTypes(ref), c.type) << c.name;
        EXPECT_EQ(XPLMCanWriteDataRef(ref) != 0, c.writable) << c.name;
    }
    for (const char* missing :
         {"sim/aircraft/overflow/acf_has_FMSx", "sim/graphics/colors/menu_bkgnd_rgb"})
        EXPECT_EQ(XPLMFindDataRef(missing), nullptr) << missing;
}

TEST_F(Datarefs, WritesToReadOnlyDatarefsDoNothingAndAreRecorded) {
    struct Case {
        const char* name;
        void (*write)(XPLMDataRef);
    } cases[] = {
        {"sim/flightmodel/position/latitude", [](XPLMDataRef r) { XPLMSetDatad(r, 1.0); }},
        {"sim/graphics/view/window_width", [](XPLMDataRef r) { XPLMSetDatai(r, 1); }},
        {"sim/graphics/misc/cockpit_light_level_g", [](XPLMDataRef r) { XPLMSetDataf(r, 0); }},
        {"sim/graphics/colors/list_text_rgb",
         [](XPLMDataRef r) {
             float rgb[3] = {};
             XPLMSetDatavf(r, rgb, 0, 3);
         }},
    };
    EXPECT_TRUE(readOnlyWrites().empty());
    std::vector<std::string> names;
    for (const Case& c : cases) {
        XPLMDataRef ref = XPLMFindDataRef(c.name);
        double before = XPLMGetDatad(ref) + XPLMGetDatai(ref) + XPLMGetDataf(ref) +
                        XPLMGetDatavf(ref, nullptr, 0, 0);
        c.write(ref);
        double after = XPLMGetDatad(ref) + XPLMGetDatai(ref) + XPLMGetDataf(ref) +
                       XPLMGetDatavf(ref, nullptr, 0, 0);
        EXPECT_EQ(before, after) << c.name;
        names.push_back(c.name);
    }
    EXPECT_EQ(readOnlyWrites(), names);
    std::vector<std::string> errors = takeHostErrors();
    ASSERT_EQ(errors.size(), names.size());
    EXPECT_EQ(errors[0], "write to read-only dataref sim/flightmodel/position/latitude");
    // The simulator itself still moves them.
    setDouble("sim/flightmodel/position/latitude", 12.5);
    EXPECT_DOUBLE_EQ(getDouble("sim/flightmodel/position/latitude"), 12.5);
    EXPECT_TRUE(takeHostErrors().empty());
}

struct Published {
    int value = 3;
    float samples[4] = {1, 2, 3, 4};
};

TEST_F(Datarefs, PluginAccessorsServeReadsAndWritesUntilUnregistered) {
    static Published data;
    data = Published();
    auto readInt = [](void* ref) { return static_cast<Published*>(ref)->value; };
    auto writeInt = [](void* ref, int v) { static_cast<Published*>(ref)->value = v; };
    auto readFloats = [](void* ref, float* out, int offset, int max) -> int {
        auto* p = static_cast<Published*>(ref);
        if (!out) return 4;
        int n = 0;
        for (int i = offset; i < 4 && n < max; ++i)
            out[n++] = p->samples[i];
        return n;
    };
    XPLMDataRef ref =
        XPLMRegisterDataAccessor("xwemp/test/value", xplmType_Int | xplmType_FloatArray, 1, readInt,
                                 writeInt, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 readFloats, nullptr, nullptr, nullptr, &data, &data);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(XPLMFindDataRef("xwemp/test/value"), ref);
    EXPECT_EQ(XPLMGetDatai(ref), 3);
    XPLMSetDatai(ref, 9);
    EXPECT_EQ(data.value, 9);
    setInt("xwemp/test/value", 11); // another plug-in writing
    EXPECT_EQ(data.value, 11);
    EXPECT_EQ(getFloats("xwemp/test/value"), (std::vector<float>{1, 2, 3, 4}));
    // No accessor for this type: 0 and no call.
    EXPECT_EQ(XPLMGetDataf(ref), 0.0f);

    // A second registration of a live name is refused.
    EXPECT_EQ(XPLMRegisterDataAccessor("xwemp/test/value", xplmType_Int, 0, readInt, nullptr,
                                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, nullptr, &data, nullptr),
              nullptr);

    // While its plug-in is disabled, the dataref reads 0 and takes no writes.
    disablePlugin();
    EXPECT_EQ(XPLMGetDatai(ref), 0);
    EXPECT_EQ(getFloats("xwemp/test/value"), std::vector<float>());
    XPLMSetDatai(ref, 5);
    EXPECT_EQ(data.value, 11);
    enablePlugin();
    EXPECT_EQ(XPLMGetDatai(ref), 11);

    XPLMUnregisterDataAccessor(ref);
    EXPECT_FALSE(XPLMIsDataRefGood(ref));
    EXPECT_EQ(XPLMGetDatai(ref), 0);
    XPLMSetDatai(ref, 1);
    EXPECT_EQ(data.value, 11);
    // Published again, the old handle works again.
    EXPECT_EQ(XPLMRegisterDataAccessor("xwemp/test/value", xplmType_Int, 0, readInt, nullptr,
                                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, nullptr, &data, nullptr),
              ref);
    EXPECT_EQ(XPLMGetDatai(ref), 11);
}

TEST_F(Datarefs, ResetRestoresTheSeedsAndForgetsPluginDatarefs) {
    setInt("sim/cockpit/radios/com1_freq_hz", 11800);
    XPLMRegisterDataAccessor("xwemp/test/gone", xplmType_Int, 0, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr);
    reset();
    EXPECT_EQ(getInt("sim/cockpit/radios/com1_freq_hz"), 12280);
    EXPECT_EQ(XPLMFindDataRef("xwemp/test/gone"), nullptr);
}

} // namespace
