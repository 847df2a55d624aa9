// Sounds: FMOD's start, version check and failures, the exact play call, and
// one FMOD sound per file.
#include "host/host.h"
#include "plugin/audio/sound_player.h"
#include "plugin/core/log.h"
#include "sdk/fmod/fmod_standin.h"

#include "XPLMUtilities.h"

#include <gtest/gtest.h>

#include <string>

namespace host = xwemp::host;
namespace standin = xwemp::fmod_standin;
using xwemp::SoundPlayer;

namespace {

class SoundPlayerTest : public ::testing::Test {
  protected:
    static void resetWithResources() {
        host::ResetOptions options;
        options.withResources = true;
        host::reset(options);
    }
    void SetUp() override {
        resetWithResources();
        xwemp::setLogSink(&XPLMDebugString);
        standin::reset();
        standin::setRecording(true);
    }
    void TearDown() override {
        SoundPlayer::release();
        EXPECT_EQ(standin::liveSystems(), 0);
        standin::reset();
        xwemp::setLogSink(nullptr);
    }
    std::string soundPath(const std::string& name) const {
        return host::resourceDir() + "sound/" + name;
    }
};

TEST_F(SoundPlayerTest, StartsOnlyWithARecentEnoughFmod) {
    struct Case {
        unsigned version;
        bool starts;
    };
    for (const Case& c : {Case{0x44425, false}, Case{0x44426, true}, Case{0x44464, true}}) {
        SCOPED_TRACE(c.version);
        SoundPlayer::release();
        resetWithResources();
        standin::setVersion(c.version);
        EXPECT_EQ(SoundPlayer::init(), c.starts);
        // The folder is built either way: the panel's textures need it.
        EXPECT_EQ(SoundPlayer::baseFolder(), host::resourceDir());
        EXPECT_EQ(host::log().find("You are using an old version of FMOD") != std::string::npos,
                  !c.starts);
        EXPECT_EQ(host::log().find("SoundInit done\r\n") != std::string::npos, c.starts);
        EXPECT_EQ(SoundPlayer::play("text.wav"), c.starts);
        EXPECT_EQ(standin::plays().size(), c.starts ? 1u : 0u);
        EXPECT_EQ(standin::liveSystems(), c.starts ? 1 : 0);
        standin::setRecording(false);
        standin::setRecording(true);
    }
}

TEST_F(SoundPlayerTest, AFailedCreateOrInitLeavesEveryPlayDoingNothing) {
    for (bool failCreate : {true, false}) {
        SCOPED_TRACE(failCreate);
        standin::reset();
        standin::setRecording(true);
        if (failCreate)
            standin::setCreateResult(FMOD_ERR_MEMORY);
        else
            standin::setInitResult(FMOD_ERR_OUTPUT_INIT);
        EXPECT_FALSE(SoundPlayer::init());
        EXPECT_NE(
            host::log().find(FMOD_ErrorString(failCreate ? FMOD_ERR_MEMORY : FMOD_ERR_OUTPUT_INIT)),
            std::string::npos);
        EXPECT_FALSE(SoundPlayer::play("text.wav"));
        EXPECT_EQ(standin::soundsCreated(), 0);
        EXPECT_TRUE(standin::plays().empty());
        EXPECT_EQ(standin::liveSystems(), 0);
    }
}

TEST_F(SoundPlayerTest, PlaysTheExactFileAtSixTenthsOnFreeChannelsReusingTheSound) {
    ASSERT_TRUE(SoundPlayer::init());
    // Two in one frame: each on its own channel, neither waiting.
    EXPECT_TRUE(SoundPlayer::play("selcal.wav"));
    EXPECT_TRUE(SoundPlayer::play("text.wav"));
    EXPECT_TRUE(SoundPlayer::play("text.wav"));
    const auto& plays = standin::plays();
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].path, soundPath("selcal.wav"));
    EXPECT_EQ(plays[1].path, soundPath("text.wav"));
    for (const auto& p : plays) {
        EXPECT_EQ(p.mode, FMOD_HARDWARE);
        EXPECT_FLOAT_EQ(p.volume, 0.6f);
        EXPECT_FALSE(p.paused);
        EXPECT_EQ(p.wav.sampleRate, 22050);
        EXPECT_GT(p.wav.lengthMs(), 100u);
    }
    EXPECT_NE(plays[0].channel, plays[1].channel);
    EXPECT_NE(plays[1].channel, plays[2].channel);
    EXPECT_NE(plays[0].channel, plays[2].channel);
    // "text.wav" was loaded once and played twice.
    EXPECT_EQ(standin::soundsCreated(), 2);
}

TEST_F(SoundPlayerTest, AMissingFileLogsFmodsTextAndPlaysNothing) {
    ASSERT_TRUE(SoundPlayer::init());
    EXPECT_FALSE(SoundPlayer::play("nothing.wav"));
    EXPECT_NE(host::log().find(std::string(FMOD_ErrorString(FMOD_ERR_FILE_NOTFOUND)) + "\r\n"),
              std::string::npos);
    EXPECT_TRUE(standin::plays().empty());
    // Not a sound file at all.
    EXPECT_FALSE(SoundPlayer::play("../icao.dat"));
    EXPECT_TRUE(standin::plays().empty());
    // The file may come later; it is not remembered as missing.
    EXPECT_TRUE(SoundPlayer::play("text.wav"));
}

} // namespace
