#include "plugin/core/text_helpers.h"

#include <gtest/gtest.h>

using namespace xwemp;

TEST(TextHelpers, Trim) {
    EXPECT_EQ(trimWhitespace(" \t\r\nab c\n\t "), "ab c");
    EXPECT_EQ(trimWhitespace(" \t \t"), "");
    EXPECT_EQ(trimWhitespace(""), "");
    EXPECT_EQ(trimWhitespace("\vx\f"), "\vx\f");
}

TEST(TextHelpers, UpperColonsRemove) {
    EXPECT_EQ(toUpperAscii("abZ9-\xe9\xfc"), "ABZ9-\xe9\xfc");
    EXPECT_EQ(colonsToBlanks(":ab:c"), " ab c");
    EXPECT_EQ(removeChar(".122.80", '.'), "12280");
    EXPECT_EQ(removeChar("", '.'), "");
}

TEST(TextHelpers, ComFrequency) {
    const std::pair<const char*, bool> cases[] = {
        {"122.800", true},  {"122.825", true},  {"121.525", true},   {"118.050", true},
        {"122.805", false}, {"122.810", false}, {"1228.00", false},  {"122.80", false},
        {"122.8", false},   {"", false},        {"122.8000", false},
    };
    for (auto [text, valid] : cases)
        EXPECT_EQ(isValidComFrequency(text), valid) << text;
}

TEST(TextHelpers, StrictDecimal) {
    const std::pair<const char*, int64_t> cases[] = {
        {"0", 0},
        {"007", 7},
        {"6809", 6809},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", -1},
        {"18446744073709551616", -1},
        {"", -1},
        {"-1", -1},
        {"+1", -1},
        {" 1", -1},
        {"1 ", -1},
        {"1.5", -1},
        {"12a", -1},
    };
    for (auto [text, value] : cases)
        EXPECT_EQ(strictDecimal(text), value) << text;
    EXPECT_EQ(strictDecimalInt("2147483647"), 2147483647);
    EXPECT_EQ(strictDecimalInt("2147483648"), -1);
    EXPECT_EQ(strictDecimalInt("x"), -1);
}

TEST(TextHelpers, LenientReal) {
    const std::pair<const char*, double> cases[] = {
        {"50.03", 50.03},
        {" +12.5", 12.5},
        {"-7.25east", -7.25},
        {".5", 0.5},
        {"1e3", 1000},
        {"2e", 2},
        {"\t-0.5e-1x", -0.05},
        {"", 0},
        {"east", 0},
        {"+-1", 0},
        {"nan", 0},
        {"inf", 0},
        {"-", 0},
        {".", 0},
        {"1e400", 0},
    };
    for (auto [text, value] : cases)
        EXPECT_DOUBLE_EQ(lenientReal(text), value) << text;

    // Scanning moves past each number in turn and stops where none begins.
    const std::string line = " 50.5 -8.25 x";
    size_t pos = 0;
    double value = 0;
    ASSERT_TRUE(scanLenientReal(line, pos, value));
    EXPECT_EQ(value, 50.5);
    ASSERT_TRUE(scanLenientReal(line, pos, value));
    EXPECT_EQ(value, -8.25);
    EXPECT_FALSE(scanLenientReal(line, pos, value));
    EXPECT_EQ(pos, 11u);
}

TEST(TextHelpers, FormatFixed5) {
    EXPECT_EQ(formatFixed5(47.5), "47.50000");
    EXPECT_EQ(formatFixed5(-0.000001), "-0.00000");
    EXPECT_EQ(formatFixed5(-122.123456), "-122.12346");
}

TEST(TextHelpers, LeadingIntReadsLeadingDigitsAndSaturates) {
    const std::pair<const char*, int> cases[] = {
        {"123", 123},
        {"  42abc", 42},
        {"-7", -7},
        {"+5", 5},
        {"", 0},
        {"abc", 0},
        {"0007", 7},
        {"99999999999999999999", 2147483647},
        {"-99999999999999999999", -2147483647 - 1},
        {"12 34", 12},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(leadingInt(text), value) << text;
}
