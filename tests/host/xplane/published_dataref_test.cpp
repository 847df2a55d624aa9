// Datarefs the plug-in publishes, read and written through the simulator's
// calls as another plug-in would.
#include "host/host.h"
#include "plugin/xplane/published_dataref.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace host = xwemp::host;
using namespace xwemp;

namespace {

int startOk(char*, char*, char*) {
    return 1;
}
int enableOk() {
    return 1;
}

class PublishedDataRefs : public ::testing::Test {
  protected:
    void SetUp() override {
        host::reset();
        host::PluginEntryPoints entry;
        entry.start = &startOk;
        entry.enable = &enableOk;
        host::attachPlugin(entry);
        ASSERT_TRUE(host::startPlugin());
        ASSERT_TRUE(host::enablePlugin());
    }
};

TEST_F(PublishedDataRefs, IntsReadAndWriteThroughTheSimulator) {
    int value = 5;
    PublishedIntDataRef writable, readOnly;
    ASSERT_TRUE(writable.publish(
        "test/writable", [&] { return value; }, [&](int v) { value = v; }));
    ASSERT_TRUE(readOnly.publish("test/read_only", [] { return 32; }));
    XPLMDataRef ref = XPLMFindDataRef("test/writable");
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(XPLMGetDataRefTypes(ref), xplmType_Int);
    EXPECT_EQ(XPLMCanWriteDataRef(ref), 1);
    EXPECT_EQ(XPLMCanWriteDataRef(XPLMFindDataRef("test/read_only")), 0);
    EXPECT_EQ(host::getInt("test/writable"), 5);
    host::setInt("test/writable", 9);
    EXPECT_EQ(value, 9);
    EXPECT_EQ(host::getInt("test/read_only"), 32);

    // A second publish keeps the first registration.
    EXPECT_TRUE(writable.publish("test/writable", [] { return 0; }));
    EXPECT_EQ(host::getInt("test/writable"), 9);
    EXPECT_TRUE(
        host::warnings().empty() ||
        std::none_of(host::warnings().begin(), host::warnings().end(), [](const std::string& w) {
            return w.find("already published") != std::string::npos;
        }));

    writable.unpublish();
    EXPECT_FALSE(host::datarefExists("test/writable"));
    EXPECT_EQ(XPLMGetDatai(ref), 0); // the old handle reads nothing
    EXPECT_TRUE(writable.publish("test/writable", [] { return 3; }));
    EXPECT_EQ(host::getInt("test/writable"), 3);
}

TEST_F(PublishedDataRefs, TextReadsStayInsideTheCallersBuffer) {
    std::string route = "DCT ABCDEF";
    PublishedTextDataRef text;
    ASSERT_TRUE(text.publish("test/route", [&] { return route; }));
    XPLMDataRef ref = XPLMFindDataRef("test/route");
    EXPECT_EQ(XPLMGetDataRefTypes(ref), xplmType_Data);
    EXPECT_EQ(XPLMGetDatab(ref, nullptr, 0, 0), 10);

    // Guard bytes around a small buffer: nothing is written past it.
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(XPLMGetDatab(ref, buffer + 2, 0, 4), 10);
    EXPECT_EQ(std::string(buffer, 8), std::string("xxDCT\0xx", 8));
    // An offset still starts at the text's beginning.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(XPLMGetDatab(ref, buffer, 3, 4), 10);
    EXPECT_EQ(std::string(buffer, 4), std::string("DCT\0", 4));
    // A maximum of 0 or less writes nothing at all.
    for (int max : {0, -1, -100}) {
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(XPLMGetDatab(ref, buffer, 0, max), 10);
        EXPECT_EQ(std::string(buffer, 8), "xxxxxxxx") << max;
    }
    // The rest of a large buffer is zeroed.
    char large[16];
    std::memset(large, 'x', sizeof large);
    XPLMGetDatab(ref, large, 0, 16);
    EXPECT_EQ(std::string(large, 16), std::string("DCT ABCDEF\0\0\0\0\0\0", 16));
}

TEST_F(PublishedDataRefs, TextWritesTakeAtMostTheLengthUpToAZero) {
    std::string got = "unchanged";
    int writes = 0;
    PublishedTextDataRef text;
    ASSERT_TRUE(text.publish(
        "test/text", [&] { return got; },
        [&](const std::string& t) {
            got = t;
            ++writes;
        }));
    XPLMDataRef ref = XPLMFindDataRef("test/text");
    // Unterminated: only the given length is read.
    char unterminated[4] = {'A', 'B', 'C', 'D'};
    XPLMSetDatab(ref, unterminated, 0, 2);
    EXPECT_EQ(got, "AB");
    char zero[] = "EF\0GH";
    XPLMSetDatab(ref, zero, 0, 5);
    EXPECT_EQ(got, "EF");
    XPLMSetDatab(ref, unterminated, 0, 0);
    EXPECT_EQ(got, "");
    XPLMSetDatab(ref, nullptr, 0, 100);
    EXPECT_EQ(got, "");
    EXPECT_EQ(writes, 4);
}

TEST_F(PublishedDataRefs, TheHostFlagsADatarefLeftPublishedAtStop) {
    {
        PublishedIntDataRef gone;
        ASSERT_TRUE(gone.publish("test/gone", [] { return 1; }));
    }
    PublishedIntDataRef kept;
    ASSERT_TRUE(kept.publish("test/kept", [] { return 1; }));
    host::stopPlugin();
    EXPECT_EQ(host::takeHostErrors(),
              std::vector<std::string>{"dataref still published after stop: test/kept"});
    EXPECT_FALSE(host::datarefExists("test/kept"));
}

} // namespace
