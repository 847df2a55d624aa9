// Datarefs exactly as a plug-in uses them.
#include "host/host.h"

#include "XPLMDataAccess.h"

#include <gtest/gtest.h>

namespace {

using namespace xwemp::host;

class Datarefs : public ::testing::Test {
  protected:
    void SetUp() override { reset(); }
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

    XPLMSetDatai(squawk, 7000);
    EXPECT_EQ(getInt("sim/cockpit/radios/transponder_code"), 7000);
}

TEST_F(Datarefs, ArraysAndBytesReadAndWriteWithinBounds) {
    XPLMDataRef thro = XPLMFindDataRef("sim/flightmodel/engine/ENGN_thro");
    ASSERT_NE(thro, nullptr);
    EXPECT_EQ(XPLMGetDatavf(thro, nullptr, 0, 0), 8); // no buffer: the size

    float in[3] = {0.25f, 0.5f, 0.75f};
    XPLMSetDatavf(thro, in, 6, 3); // the last element falls off the end
    float out[8] = {};
    struct Case {
        int offset, max, expected;
    } cases[] = {{0, 8, 8}, {6, 8, 2}, {7, 1, 1}, {8, 4, 0}, {-1, 4, 0}, {0, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(XPLMGetDatavf(thro, out, c.offset, c.max), c.expected)
            << "offset " << c.offset << " max " << c.max;
    EXPECT_EQ(getFloats("sim/flightmodel/engine/ENGN_thro"),
              (std::vector<float>{0, 0, 0, 0, 0, 0, 0.25f, 0.5f}));

    XPLMDataRef icao = XPLMFindDataRef("sim/aircraft/view/acf_ICAO");
    char buffer[41] = {};
    EXPECT_EQ(XPLMGetDatab(icao, buffer, 0, 40), 40);
    EXPECT_STREQ(buffer, "C172");
    setBytes("sim/aircraft/view/acf_ICAO", "B738");
    EXPECT_EQ(XPLMGetDatab(icao, buffer, 0, 40), 40);
    EXPECT_STREQ(buffer, "B738");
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

    XPLMUnregisterDataRef(ref);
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
