#include "plugin/network/radio_text.h"

#include <gtest/gtest.h>

using namespace xwemp;

namespace {

TEST(RadioText, ComFrequencyFormatting) {
    const std::pair<int, const char*> cases[] = {
        {12280, "122.800"},  {12282, "122.825"},  {12287, "122.875"}, {12285, "122.850"},
        {122805, "122.805"}, {121730, "121.730"}, {11800, "118.000"}, {13697, "136.975"},
        {1228, "122.800"},   {0, "000.000"},      {99, "099.000"},    {-1, "000.000"},
    };
    for (const auto& [frequency, text] : cases)
        EXPECT_EQ(formatComFrequency(frequency), text) << frequency;
}

TEST(RadioText, DestinationsCarryingAFrequency) {
    EXPECT_EQ(frequencyFromDestination("@22800"), "122.800");
    EXPECT_EQ(frequencyFromDestination("@21500"), "121.500");
    // Too short for a frequency: no crash, and nothing that matches a radio.
    EXPECT_EQ(frequencyFromDestination("@"), "1");
    EXPECT_EQ(frequencyFromDestination("@1"), "11");
    EXPECT_EQ(frequencyFromDestination("@12"), "112.");
    EXPECT_EQ(destinationFromFrequency("122.800"), "@22800");
    EXPECT_EQ(destinationFromFrequency("121.730"), "@21730");
    EXPECT_EQ(padFrequencyText("122.8"), "122.800");
    EXPECT_TRUE(isFrequencyText("122.800"));
    EXPECT_FALSE(isFrequencyText("UNICOM"));
    EXPECT_FALSE(isFrequencyText("122"));
}

TEST(RadioText, VoiceRoomTexts) {
    const std::pair<const char*, bool> cases[] = {
        {"voice.example.test/eddf_twr", true},
        {"vo.x/ab_c", true},
        {"abc/def_g", false},                   // no '.'
        {"voice.example.test/eddftwr", false},  // no '_'
        {"voice.example.test eddf_twr", false}, // no '/'
        {"a./x_y", false},                      // '.' right before the '/'
        {"v_x.y/ab_c", false},                  // first '_' before the '/'
        {"ab.cd/_x", false},                    // '_' right after the '/'
        {".ab/c_d", false},                     // '.' at index 0
        {"Information A, QNH 1013", false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(isVoiceRoomText(text), expected) << text;
}

TEST(RadioText, VoiceRoomServerAndChannelChecks) {
    for (const char* server : {"voice.example.test", "10.0.0.1", "10.0.0.1:8767", "a-b.test:1"})
        EXPECT_TRUE(isAcceptableVoiceServer(server)) << server;
    for (const char* server :
         {"", "evil.test?x=1", "a b.test", "host.test:", "host.test:0", "host.test:65536",
          "host.test:80x", "-x.test", "h\xc3\xa9.test", "user@host.test", "host.test:80:81"})
        EXPECT_FALSE(isAcceptableVoiceServer(server)) << server;
    for (const char* channel : {"eddf_twr", "EDDF TWR", "ch_1+2"})
        EXPECT_TRUE(isAcceptableVoiceChannel(channel)) << channel;
    for (const char* channel :
         {"", "a_b?password=x", "a_b/c", "a\"b_", "a%3f_b", "a_b\r\n", "a\x7f_b"})
        EXPECT_FALSE(isAcceptableVoiceChannel(channel)) << channel;
}

} // namespace
