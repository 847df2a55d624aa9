// The offscreen OpenGL context goes away with its rendering threads, so
// nothing of Mesa still runs while the process exits.
#include "host/gl/offscreen.h"
#include "host/host.h"

#include "XPLMDisplay.h"
#include "XPLMGraphics.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <string>

namespace {

using namespace xwemp::host;

int threadCount() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') ++n;
        closedir(d);
    }
    return n;
}

int drawSomething(XPLMDrawingPhase, int, void*) {
    float white[3] = {1, 1, 1};
    XPLMDrawTranslucentDarkBox(0, 200, 400, 0);
    XPLMDrawString(white, 10, 10, "threads", nullptr, xplmFont_Basic);
    return 1;
}

TEST(OffscreenTeardown, ShutDownEndsMesasThreadsAndALaterStartWorksAgain) {
    reset();
    const int before = threadCount();
    std::string error;
    if (!startOffscreenDrawing(&error)) GTEST_SKIP() << "no offscreen OpenGL here: " << error;
    XPLMRegisterDrawCallback(drawSomething, xplm_Phase_Window, 0, nullptr);
    runFrames(2);
    EXPECT_TRUE(screenShows("threads"));

    shutDownOffscreenDrawing();
    EXPECT_FALSE(offscreenDrawing());
    EXPECT_EQ(threadCount(), before);

    ASSERT_TRUE(startOffscreenDrawing(&error)) << error;
    runFrames(1);
    Pixel p = readPixel(20, 100); // inside the dark box
    EXPECT_LT(p.r + p.g + p.b, 3 * 128);
    shutDownOffscreenDrawing();
    EXPECT_EQ(threadCount(), before);
}

} // namespace
