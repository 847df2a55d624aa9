// Typed datarefs against the stand-in's own: a dataref is only ever read and
// written as the type the simulator gives it.
#include "host/host.h"
#include "plugin/core/log.h"
#include "plugin/xplane/dataref.h"

#include "XPLMUtilities.h"

#include <gtest/gtest.h>

namespace host = xwemp::host;
using namespace xwemp;

namespace {

class TypedDataRefs : public ::testing::Test {
  protected:
    void SetUp() override {
        host::reset();
        setLogSink(&XPLMDebugString);
    }
    void TearDown() override { setLogSink(nullptr); }
};

TEST_F(TypedDataRefs, ReadAndWriteTheirOwnType) {
    host::setDouble("sim/flightmodel/position/latitude", 50.25);
    host::setFloat("sim/flightmodel/position/psi", 271.5f);
    host::setInt("sim/cockpit/radios/com1_freq_hz", 12180);

    EXPECT_DOUBLE_EQ(DataRef<double>("sim/flightmodel/position/latitude").get(), 50.25);
    EXPECT_FLOAT_EQ(DataRef<float>("sim/flightmodel/position/psi").get(), 271.5f);
    DataRef<int> com1("sim/cockpit/radios/com1_freq_hz");
    EXPECT_EQ(com1.get(), 12180);
    com1.set(11800);
    EXPECT_EQ(host::getInt("sim/cockpit/radios/com1_freq_hz"), 11800);
}

TEST_F(TypedDataRefs, WrongTypeOrUnknownNameGivesAnEmptyHandle) {
    host::setFloat("sim/flightmodel/position/psi", 90.0f);
    struct Case {
        const char* what;
        bool found;
    };
    DataRef<int> floatAsInt("sim/flightmodel/position/psi");
    DataRef<float> doubleAsFloat("sim/flightmodel/position/latitude");
    DataRef<int> unknown("sim/no/such/dataref");
    ArrayDataRef<float> intArrayAsFloats("sim/flightmodel/engine/ENGN_running");
    for (const Case& c :
         {Case{"float as int", bool(floatAsInt)}, Case{"double as float", bool(doubleAsFloat)},
          Case{"unknown", bool(unknown)}, Case{"int array as floats", bool(intArrayAsFloats)}})
        EXPECT_FALSE(c.found) << c.what;
    EXPECT_EQ(floatAsInt.get(), 0);
    floatAsInt.set(5); // does nothing
    EXPECT_FLOAT_EQ(host::getFloat("sim/flightmodel/position/psi"), 90.0f);
    float out[2] = {7, 7};
    EXPECT_EQ(intArrayAsFloats.get(out, 0, 2), 0);
    EXPECT_FLOAT_EQ(out[0], 7);
    EXPECT_NE(host::log().find("sim/flightmodel/position/psi has type"), std::string::npos)
        << host::log();
}

TEST_F(TypedDataRefs, ArraysAndBytes) {
    host::setInts("sim/flightmodel/engine/ENGN_running", {1, 0, 1});
    ArrayDataRef<int> running("sim/flightmodel/engine/ENGN_running");
    int values[3] = {};
    EXPECT_EQ(running.get(values, 0, 3), 3);
    EXPECT_EQ(values[2], 1);
    EXPECT_EQ(running.get(values, 0, 0), 0);

    host::setBytes("sim/aircraft/view/acf_ICAO", std::string("B738\0XX", 7));
    ByteDataRef icao("sim/aircraft/view/acf_ICAO");
    EXPECT_EQ(icao.text(40), "B738"); // up to the first zero byte
    EXPECT_EQ(icao.text(2), "B7");    // never more than asked for
    EXPECT_EQ(icao.text(0), "");
}

} // namespace
