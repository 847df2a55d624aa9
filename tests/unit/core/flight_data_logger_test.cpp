// The flight log's lines from a stream of samples, on a driven clock.
#include "plugin/core/flight_data_logger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

using namespace xwemp;

namespace {

// 2026-12-14 10:00:00 UTC.
constexpr int64_t kStart = 1797242400000;

class FlightDataLoggerTest : public ::testing::Test {
  protected:
    FlightDataLoggerTest() {
        auto stream = std::make_unique<std::ostringstream>();
        out = stream.get();
        logger = std::make_unique<FlightDataLogger>(std::move(stream), [this] { return now; });
        cruise.latitude = 50.0f;
        cruise.longitude = 8.5f;
        cruise.altitude = 35000;
        cruise.heading = 270;
        cruise.indicatedAirspeed = 280;
        cruise.onGround = false;
    }
    // The lines written since the last call.
    std::string take() {
        std::string s = out->str();
        out->str("");
        return s;
    }

    int64_t now = kStart;
    std::ostringstream* out = nullptr;
    std::unique_ptr<FlightDataLogger> logger;
    FlightDataSample cruise;
};

TEST_F(FlightDataLoggerTest, FirstSampleIsWrittenWholeAndAnIdenticalOneNotAtAll) {
    logger->update(cruise);
    EXPECT_EQ(take(), "[2026-12-14 10:00:00] LAT=50.00000, LON=8.50000, ALT=35000.00000, "
                      "HDG=270.00000, IAS=280.00000, GND=0\r\n");
    now += 1000;
    logger->update(cruise);
    EXPECT_EQ(take(), "");
}

TEST_F(FlightDataLoggerTest, OnlyValuesPastTheirThresholdAreWritten) {
    logger->update(cruise);
    take();
    struct Case {
        void (*change)(FlightDataSample&);
        const char* line;
    };
    const Case cases[] = {
        // An unchanged on-ground flag is written as the reset sample's 1.
        {[](FlightDataSample& s) { s.heading += 6; }, "HDG=276.00000, GND=1"},
        {[](FlightDataSample& s) { s.heading += 4; }, ""},
        {[](FlightDataSample& s) { s.gLoad = 1.2f; }, "GLOAD=1.20000, GND=1"},
        // A value that became 0 changed, but zeros are not printed.
        {[](FlightDataSample& s) { s.indicatedAirspeed = 0; }, "GND=1"},
        {[](FlightDataSample& s) { s.onGround = true; }, "GND=1"},
        {[](FlightDataSample& s) { s.onGround = false; }, "GND=0"},
    };
    for (const Case& c : cases) {
        now += 1000;
        FlightDataSample next = cruise;
        c.change(next);
        logger->update(next);
        const std::string written = take();
        const std::string expected = *c.line ? std::string(c.line) + "\r\n" : "";
        EXPECT_EQ(written.substr(std::min(written.size(), written.find("] ") + 2)), expected)
            << written;
        cruise = next;
    }
}

TEST_F(FlightDataLoggerTest, PositionIsWrittenAgainAfterAMileOrTwoMinutes) {
    logger->update(cruise);
    take();
    now += 60000;
    logger->update(cruise);
    EXPECT_EQ(take(), "");
    // Three minutes after the first line, at the same place.
    now += 120000;
    logger->update(cruise);
    EXPECT_EQ(take(), "[2026-12-14 10:03:00] LAT=50.00000, LON=8.50000, GND=1\r\n");
    // A clock set back by an hour is still a span, not a negative one.
    now -= 3600000;
    logger->update(cruise);
    EXPECT_EQ(take(), "[2026-12-14 09:03:00] LAT=50.00000, LON=8.50000, GND=1\r\n");
    now += 1000;
    FlightDataSample moved = cruise;
    moved.latitude += 1.5f / 60;
    logger->update(moved);
    EXPECT_NE(take().find("LAT=50.02500, LON=8.50000, GND=1"), std::string::npos);
}

TEST_F(FlightDataLoggerTest, SpanAcrossMidnightRefreshesThePosition) {
    now = kStart + 14 * 3600000 - 60000; // 23:59:00
    logger->update(cruise);
    take();
    now += 150000; // 00:01:30 the next day
    logger->update(cruise);
    EXPECT_EQ(take(), "[2026-12-15 00:01:30] LAT=50.00000, LON=8.50000, GND=1\r\n");
}

TEST_F(FlightDataLoggerTest, ClosedLoggerWritesNothingAndFileIsCreatedAnew) {
    logger->close();
    logger->update(cruise);
    const std::string path = ::testing::TempDir() + "xwemp-flight-log.txt";
    { std::ofstream(path) << "old content\n"; }
    {
        FlightDataLogger file(path);
        file.update(cruise);
    }
    std::ifstream in(path, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content.find("old content"), std::string::npos);
    EXPECT_NE(content.find("] LAT=50.00000"), std::string::npos);
    EXPECT_EQ(content.substr(content.size() - 2), "\r\n");
    std::remove(path.c_str());
}

} // namespace
