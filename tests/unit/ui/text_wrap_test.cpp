// The wrap rule shared by the console, the chat windows, the message overlay
// and the message box.
#include "plugin/ui/text_wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace xwemp;

namespace {

std::string letters(size_t n, char first = 'a') {
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += char(first + i % 26);
    return s;
}

// `n` characters with blanks at the given indices.
std::string withBlanks(size_t n, std::initializer_list<size_t> blanks) {
    std::string s = letters(n);
    for (size_t b : blanks)
        s[b] = ' ';
    return s;
}

struct WrapCase {
    const char* name;
    WrapStyle style;
    std::string text;
    std::vector<std::string> lines;
};

class WrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTest, CutsAsTheRuleSays) {
    const WrapCase& c = GetParam();
    EXPECT_EQ(wrapText(c.text, c.style), c.lines);
}

const std::string k80 = withBlanks(80, {75});
const std::string k90Blank10 = withBlanks(90, {10});
const std::string k90Blanks = withBlanks(90, {20, 60});
const std::string k85Blank16 = withBlanks(85, {16});
const std::string k90Blank15 = withBlanks(90, {15});
const std::string kSentence = "The quick brown fox jumps over the lazy dog and then runs far "
                              "away into the dark green forest beyond the river";

INSTANTIATE_TEST_SUITE_P(
    AllWidths, WrapTest,
    ::testing::Values(
        WrapCase{"Empty", kConsoleWrap, "", {}},
        WrapCase{"ShortStaysUntouched", kConsoleWrap, "  short  ", {"  short  "}},
        WrapCase{"Console75IsOneLine", kConsoleWrap, letters(75), {letters(75)}},
        WrapCase{"Console76BlankAtWidth", kConsoleWrap, letters(75) + " ", {letters(75)}},
        WrapCase{"ConsoleBreaksAtBlankAtWidth",
                 kConsoleWrap,
                 k80,
                 {k80.substr(0, 75), "   " + k80.substr(76)}},
        WrapCase{"ConsoleHardCutKeepsEveryLetter",
                 kConsoleWrap,
                 letters(100),
                 {letters(100).substr(0, 75), "   " + letters(100).substr(75)}},
        WrapCase{"ConsoleBlankBelow16IsIgnored",
                 kConsoleWrap,
                 k90Blank10,
                 {k90Blank10.substr(0, 75), "   " + k90Blank10.substr(75)}},
        WrapCase{"ConsoleBlankAt15IsIgnored",
                 kConsoleWrap,
                 k90Blank15,
                 {k90Blank15.substr(0, 75), "   " + k90Blank15.substr(75)}},
        WrapCase{"ConsoleBlankAt16Breaks",
                 kConsoleWrap,
                 k85Blank16,
                 {k85Blank16.substr(0, 16), "   " + k85Blank16.substr(17)}},
        WrapCase{"ConsoleLastBlankWins",
                 kConsoleWrap,
                 k90Blanks,
                 {k90Blanks.substr(0, 60), "   " + k90Blanks.substr(61)}},
        WrapCase{"ConsoleTrimsTheRest",
                 kConsoleWrap,
                 letters(75) + "  \t rest  ",
                 {letters(75), "   rest"}},
        WrapCase{"ConsoleRestOfBlanksIsThreeBlanks",
                 kConsoleWrap,
                 letters(75) + "   ",
                 {letters(75), "   "}},
        WrapCase{"ChatIndentCountsTowardsWidth",
                 chatWrap(),
                 letters(130),
                 {letters(130).substr(0, 60), "   " + letters(130).substr(60, 57),
                  "   " + letters(130).substr(117)}},
        WrapCase{
            "ChatKeepsTheRestUntrimmed", chatWrap(), letters(60) + "  x ", {letters(60), "    x "}},
        WrapCase{"Overlay80",
                 kOverlayWrap,
                 withBlanks(100, {50, 79}),
                 {withBlanks(100, {50, 79}).substr(0, 79),
                  "   " + withBlanks(100, {50, 79}).substr(80)}},
        WrapCase{"OverlayHardCut",
                 kOverlayWrap,
                 letters(81),
                 {letters(81).substr(0, 80), "   " + letters(81).substr(80)}},
        WrapCase{"MessageBoxThreeLinesWithoutIndent",
                 kMessageBoxWrap,
                 kSentence,
                 {"The quick brown fox jumps over the", "lazy dog and then runs far away into",
                  "the dark green forest beyond the river"}},
        WrapCase{
            "MessageBoxThirdLineKeepsTheRest",
            kMessageBoxWrap,
            letters(120),
            {letters(120).substr(0, 37), letters(120).substr(37, 37), letters(120).substr(74)}}),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

} // namespace
