// The FMOD stand-in's reader of PCM .wav files.
#include "sdk/fmod/fmod_standin.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace standin = xwemp::fmod_standin;

namespace {

std::string le(uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i)
        s += char((v >> (8 * i)) & 0xFF);
    return s;
}

std::string chunk(const std::string& id, const std::string& body) {
    return id + le(uint32_t(body.size()), 4) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}

std::string format(int pcm, int channels, int rate, int bits) {
    return le(uint32_t(pcm), 2) + le(uint32_t(channels), 2) + le(uint32_t(rate), 4) +
           le(uint32_t(rate * channels * bits / 8), 4) + le(uint32_t(channels * bits / 8), 2) +
           le(uint32_t(bits), 2);
}

std::string wav(const std::string& chunks) {
    return "RIFF" + le(uint32_t(4 + chunks.size()), 4) + "WAVE" + chunks;
}

TEST(WavTest, ReadsPcmFormatAndLengthAndRefusesTheRest) {
    standin::WavInfo info;
    std::string error;
    // An odd-sized chunk before the format is skipped with its pad byte.
    const std::string good = wav(chunk("LIST", "abc") + chunk("fmt ", format(1, 2, 8000, 16)) +
                                 chunk("data", std::string(8000 * 4 / 2, '\0')));
    ASSERT_TRUE(standin::decodeWav(good, info, error)) << error;
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.sampleRate, 8000);
    EXPECT_EQ(info.bitsPerSample, 16);
    EXPECT_EQ(info.frames, 4000u);
    EXPECT_EQ(info.lengthMs(), 500u);

    struct Case {
        std::string bytes, why;
    };
    const std::string fmt = chunk("fmt ", format(1, 1, 22050, 16));
    const Case bad[] = {
        {"", "empty"},
        {"RIFF\0\0\0\0WAVX", "not WAVE"},
        {wav(chunk("fmt ", format(3, 1, 22050, 32)) + chunk("data", "")), "float samples"},
        {wav(chunk("fmt ", format(1, 0, 22050, 16)) + chunk("data", "")), "no channel"},
        {wav(chunk("data", "abcd") + fmt), "data before format"},
        {wav(fmt), "no data"},
        {wav(chunk("fmt ", "short")), "short format"},
        {wav(fmt + "data" + le(0xFFFFFFF0u, 4) + "ab"), "data past the end"},
    };
    for (const Case& c : bad)
        EXPECT_FALSE(standin::decodeWav(c.bytes, info, error)) << c.why;
}

} // namespace
