// The built X-Wemp-64.xpl plays its sounds through the FMOD Ex library it
// finds in its resource folder, here the stand-in, whose record file shows
// each play. Without a usable library it flies on in silence, saying once why.
#include "sdk/fmod/fmod_standin.h"
#include "tests/e2e/connect/online_pilot.h"
#include "tests/host/own_aircraft_setup.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace xwemp::test {
namespace {

namespace fs = std::filesystem;
namespace standin = fmod_standin;

class SoundE2e : public OnlinePilotTest {
  protected:
    void SetUp() override {
        unsetenv(standin::kVersionVariable);
        record_ = (fs::temp_directory_path() /
                   ("xwemp-fmod-record-" + std::to_string(::getpid()) + ".txt"))
                      .string();
        fs::remove(record_);
        setenv(standin::kRecordVariable, record_.c_str(), 1);
    }
    void TearDown() override {
        OnlinePilotTest::TearDown();
        unsetenv(standin::kRecordVariable);
        unsetenv(standin::kVersionVariable);
        fs::remove(record_);
    }

    // Loads the plug-in with library (a path, or empty for none) in its
    // resource folder under the name it looks for.
    void startWith(const std::string& library) {
        startPlugin("X-Wemp-64", [&] {
            if (!library.empty()) fs::copy_file(library, host::resourceDir() + fmod::kLibraryName);
        });
    }

    std::string record() const {
        std::ifstream in(record_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static int count(const std::string& text, const std::string& part) {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
    // The disconnect runs for any sender and plays its sound, online or not.
    void disconnectByMessage() {
        host::sendMessageToPlugin(host::addOtherPlugin("other.plugin"), 0x1000005);
        host::runFrames(1);
    }

    std::string record_;
};

TEST_F(SoundE2e, ChimeTcasCalloutAndDisconnectPlayThroughTheLibrary) {
    startWith(FMOD_STANDIN);
    EXPECT_NE(host::log().find("SoundInit done\r\n"), std::string::npos);
    connectAsPilot();

    // A broadcast chimes.
    server_.sendToAll("#TMSUP1:*:Hello everyone");
    ASSERT_TRUE(runUntil([&] { return record().find("text.wav") != std::string::npos; }));

    // TCAS in TA mode: panel key 23 shows the display, its lower left corner
    // steps the mode; at 100 kt, traffic 0.24 nm ahead and 700 ft above
    // calls out.
    test::placeOwnAircraft(50.0, 8.0, 1400, 100, 0);
    host::runFrames(1);
    host::click(50 + 580, 720 - 112);
    host::runFrames(1);
    ASSERT_TRUE(host::screenShows("20nm"));
    host::click(55, 525);
    host::runFrames(1);
    ASSERT_TRUE(host::screenShows("TA"));
    ASSERT_TRUE(runUntil([&] {
        server_.sendToAll("@N:TFC1:1200:1:50.004000:8.000000:2100:120:0:0");
        host::runFrames(10, 0.2);
        return record().find("tcas_traffic.wav") != std::string::npos;
    }));

    disconnectByMessage();
    const std::string sounds = host::resourceDir() + "sound/";
    const std::string plays = record();
    // Each play on its own free channel, in hardware mode, at 0.6.
    for (const std::string name : {"text.wav", "tcas_traffic.wav", "disconnect.wav"}) {
        SCOPED_TRACE(name);
        const size_t at = plays.find(" 0x00000020 " + sounds + name + "\n");
        ASSERT_NE(at, std::string::npos) << plays;
        const size_t channelAt = plays.rfind("play ", at) + 5;
        const std::string channel = plays.substr(channelAt, at - channelAt);
        EXPECT_NE(plays.find("volume " + channel + " 0.600\n", at), std::string::npos) << plays;
    }
    EXPECT_EQ(count(plays, "play "), count(plays, "volume "));
}

// A plug-in without a usable library: none at all, one that lacks a call,
// one a version too old.
struct Unusable {
    const char* name;
    const char* library;
    const char* version;
    const char* logged;
};

class SoundE2eUnusable : public SoundE2e, public ::testing::WithParamInterface<Unusable> {};

TEST_P(SoundE2eUnusable, ThePluginRunsSilentAndSaysWhyOnce) {
    const Unusable& c = GetParam();
    if (c.version) setenv(standin::kVersionVariable, c.version, 1);
    startWith(c.library);
    EXPECT_EQ(count(host::log(), c.logged), 1) << host::log();
    EXPECT_EQ(host::log().find("SoundInit done"), std::string::npos);
    connectAsPilot();
    server_.sendToAll("#TMSUP1:*:Hello everyone");
    ASSERT_TRUE(runUntil([&] { return host::screenShows("Hello everyone"); }));
    disconnectByMessage();
    host::runFrames(5);
    // Still flying, nothing played and nothing more said per sound.
    EXPECT_TRUE(host::screenShows("Disconnected"));
    EXPECT_FALSE(fs::exists(record_));
    EXPECT_EQ(count(host::log(), c.logged), 1);
    EXPECT_EQ(count(host::log(), "X-Wemp: no sound: "), c.version ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, SoundE2eUnusable,
    ::testing::Values(Unusable{"NoLibrary", "", nullptr, "\" is neither in "},
                      Unusable{"ACallMissing", FMOD_STANDIN_WITHOUT_SET_VOLUME, nullptr,
                               "lacks the FMOD Ex call FMOD_Channel_SetVolume\r\n"},
                      Unusable{"OneVersionTooOld", FMOD_STANDIN, "0x44425",
                               "SoundInit Error!  You are using an old version of FMOD\r\n"}),
    [](const ::testing::TestParamInfo<Unusable>& info) { return std::string(info.param.name); });

} // namespace
} // namespace xwemp::test
