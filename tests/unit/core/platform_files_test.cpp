// Files by UTF-8 path, POSIX side: what the plug-in's readers and writers
// rely on when a file or folder is missing or in the way.
#include "sdk/win/files.h"
#include "tests/unit/core/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace platform = xwemp::platform;

namespace {

class PlatformFilesTest : public TempDirTest {};

TEST_F(PlatformFilesTest, OpeningAMissingFileGivesNothing) {
    const std::string missing = path("none/file.txt");
    EXPECT_EQ(platform::openFile(missing, "r"), nullptr);
    EXPECT_EQ(platform::openInputStream(missing), nullptr);
    EXPECT_EQ(platform::openOutputStream(missing), nullptr) << "its folder is missing";
    EXPECT_FALSE(platform::removeFile(missing));
}

TEST_F(PlatformFilesTest, StreamsAndFilesRoundTripNonAsciiNames) {
    const std::string file = path("\xc3\x9cn\xc3\xaf \xe2\x9c\x88.txt");
    {
        auto out = platform::openOutputStream(file, std::ios::binary);
        ASSERT_NE(out, nullptr);
        *out << "line\r\n";
    }
    EXPECT_EQ(readFile("\xc3\x9cn\xc3\xaf \xe2\x9c\x88.txt"), "line\r\n");
    auto in = platform::openInputStream(file, std::ios::binary);
    ASSERT_NE(in, nullptr);
    std::string word;
    *in >> word;
    EXPECT_EQ(word, "line");
    std::FILE* f = platform::openFile(file, "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(platform::flushToDisk(f));
    std::fclose(f);
    EXPECT_TRUE(platform::removeFile(file));
    EXPECT_EQ(platform::openFile(file, "rb"), nullptr);
}

TEST_F(PlatformFilesTest, FoldersAreMadeWithTheirParentsUnlessAFileIsInTheWay) {
    EXPECT_TRUE(platform::createDirectories(path("SidStar/EDDF")));
    EXPECT_TRUE(platform::createDirectories(path("SidStar/EDDF"))) << "already there";
    writeFile("blocked", "x");
    EXPECT_FALSE(platform::createDirectories(path("blocked")));
    EXPECT_FALSE(platform::createDirectories(path("blocked/below")));
}

} // namespace
