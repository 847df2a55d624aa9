#include <gtest/gtest.h>

extern "C" int sdkLayoutPointerSize(void);

// The checks themselves run at compile time (layout.c); this only makes sure
// the 64-bit half was the one compiled here.
TEST(SdkLayout, CheckedForThisBuildsPointerSize) {
    EXPECT_EQ(sdkLayoutPointerSize(), static_cast<int>(sizeof(void*)));
}
