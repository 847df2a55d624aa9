#include "plugin/core/folders.h"
#include "plugin/core/log.h"
#include "plugin/core/microsecond_clock.h"
#include "sdk/win/platform.h"

#include <climits>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace xwemp;

namespace {

TEST(Folders, ResourceDirectoryFromInjectedPaths) {
    const struct {
        const char* executable;
        char separator;
        const char* host;
        const char* resources;
    } cases[] = {
        {"C:\\X-Plane\\X-Plane.exe", '\\', "C:\\X-Plane\\",
         "C:\\X-Plane\\Resources\\plugins\\X-Wemp Resources\\"},
        {"/opt/X-Plane 11/X-Plane-x86_64", '/', "/opt/X-Plane 11/",
         "/opt/X-Plane 11/Resources/plugins/X-Wemp Resources/"},
        {"/Apps/X-Plane/X-Plane.app/Contents/MacOS/X-Plane", '/',
         "/Apps/X-Plane/X-Plane.app/Contents/MacOS/",
         "/Apps/X-Plane/X-Plane.app/Contents/MacOS/../../../Resources/plugins/X-Wemp Resources/"},
        // ".app/Contents" at the very start is not a bundle to step out of.
        {".app/Contents/xp", '/', ".app/Contents/",
         ".app/Contents/Resources/plugins/X-Wemp Resources/"},
        {"X-Plane.exe", '\\', "", "Resources\\plugins\\X-Wemp Resources\\"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hostDirectoryOf(c.executable, c.separator), c.host) << c.executable;
        EXPECT_EQ(resourceDirectoryOf(c.host, c.separator), c.resources) << c.executable;
    }
    EXPECT_EQ(hostDirectoryOf(nullptr), "");
}

std::string logged;
void captureLog(const char* text) {
    logged += text;
}

TEST(Folders, ResourceDirectoryOfTheProcessLogsOnce) {
    setLogSink(&captureLog);
    platform::overrideApplicationPath("/sim/X-Plane 12/X-Plane-x86_64");
    EXPECT_EQ(hostDirectory(), "/sim/X-Plane 12/");
    EXPECT_EQ(resourceDirectory(), "/sim/X-Plane 12/Resources/plugins/X-Wemp Resources/");
    platform::overrideApplicationPath("/other/xp");
    EXPECT_EQ(resourceDirectory(), "/other/Resources/plugins/X-Wemp Resources/");
    EXPECT_EQ(logged,
              "My resources directory is: /sim/X-Plane 12/Resources/plugins/X-Wemp Resources/\n");

    // A path that does not fit the system's buffer gives no path at all.
    platform::overrideApplicationPath(std::string(1100, 'x').c_str());
    EXPECT_EQ(platform::applicationPath(), nullptr);
    EXPECT_EQ(hostDirectory(), "");
    platform::overrideApplicationPath(nullptr);
    // The stand-in simulator names its executable in the environment.
    setenv(platform::kSimulatorExecutableVariable, "/tmp/xp/X-Plane", 1);
    EXPECT_EQ(hostDirectory(), "/tmp/xp/");
    unsetenv(platform::kSimulatorExecutableVariable);
    ASSERT_NE(platform::applicationPath(), nullptr);
    EXPECT_NE(std::string(platform::applicationPath()).find("core_test"), std::string::npos);
    setLogSink(nullptr);
}

TEST(Folders, NativeSeparators) {
    EXPECT_EQ(toNativeSeparators("PKG:planes/b738\\body.obj", '\\'), "PKG\\planes\\b738\\body.obj");
    EXPECT_EQ(toNativeSeparators("PKG:planes\\b738/body.obj", '/'), "PKG/planes/b738/body.obj");
    char text[] = "a:b/c";
    toNativeSeparators(text, text + 2, '\\'); // only the range changes
    EXPECT_STREQ(text, "a\\b/c");
}

TEST(MicrosecondClock, ExactWithoutOverflow) {
    const struct {
        int64_t ticks, frequency, micros;
    } cases[] = {
        {0, 1000000000, 0},
        {1999, 1000000000, 1},
        {-1999, 1000000000, -1}, // truncates toward zero
        {3579545, 3579545, 1000000},
        {1, 3, 333333},
        // A year of a 1 GHz counter: ticks * 1000000 would not fit 64 bits.
        {31536000LL * 1000000000 + 500, 1000000000, 31536000LL * 1000000},
        {INT64_MAX, 10000000, INT64_MAX / 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MicrosecondClock::ticksToMicroseconds(c.ticks, c.frequency), c.micros) << c.ticks;

    const MicrosecondClock clock;
    const int64_t a = clock.getElapsedMicroseconds();
    const int64_t b = clock.getElapsedMicroseconds();
    EXPECT_GE(a, 0);
    EXPECT_GE(b, a);
}

} // namespace
