// Diagnostics carry the plug-in's name and their source place; texts the
// pilot looks for go out exactly as written.
#include "plugin/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> captured;

void capture(const char* text) {
    captured.emplace_back(text);
}

class LogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        captured.clear();
        xwemp::setLogSink(&capture);
    }
    void TearDown() override { xwemp::setLogSink(nullptr); }
};

TEST_F(LogTest, DiagnosticsNameThePlugInAndTheirPlace) {
    const int line = __LINE__ + 1;
    XWEMP_LOG("port %d in use", 6809);
    XWEMP_LOG_LINE << "sent " << 1234567 << " bytes\nto peer" << std::endl;
    ASSERT_EQ(captured.size(), 2u);
    EXPECT_EQ(captured[0],
              "X-Wemp: port 6809 in use [log_test.cpp:" + std::to_string(line) + "]\n");
    // A line end inside the text would hide the place: one line each.
    EXPECT_EQ(captured[1], "X-Wemp: sent 1234567 bytes to peer [log_test.cpp:" +
                               std::to_string(line + 1) + "]\n");
}

TEST_F(LogTest, PlainTextsGoOutAsWritten) {
    xwemp::logText(" Zodor SoundInit error\r\n");
    xwemp::logPrintf("%s %d\r\n", "a", 1);
    EXPECT_EQ(captured, (std::vector<std::string>{" Zodor SoundInit error\r\n", "a 1\r\n"}));
}

} // namespace
