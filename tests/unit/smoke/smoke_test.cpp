#include <gtest/gtest.h>

// Keeps the test tree non-empty while the real suites grow.
TEST(Build, SanitizersAndToolchainWork) {
    int values[3] = {1, 2, 3};
    EXPECT_EQ(values[0] + values[2], 4);
}
