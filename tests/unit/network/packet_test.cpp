#include "plugin/network/packet.h"

#include <gtest/gtest.h>

using namespace xwemp;

namespace {
struct ParseCase {
    const char* line;
    int type;
    const char* source;
    const char* destination;
    std::vector<std::string> params;
};
} // namespace

TEST(Packet, ParsesFieldsAsTheyStand) {
    const ParseCase cases[] = {
        {"#TMABC:DEF:hello world", PT_TEXT, "ABC", "DEF", {"hello world"}},
        {"#TMABC:DEF:", PT_TEXT, "ABC", "DEF", {""}},
        {"#TMABC:DEF", PT_TEXT, "ABC", "DEF", {}},
        {"#TMABC", PT_TEXT, "ABC", "", {}},
        {"#TM", PT_TEXT, "", "", {}},
        {"@N:ABC:1200", PT_POSITION, "N", "ABC", {"1200"}},
        {"$CQSERVER:ABC:a:b:c", PT_QUERY, "SERVER", "ABC", {"a", "b", "c"}},
        {"#TM abc : def:  x ", PT_TEXT, " abc ", " def", {"  x "}},
        {"&VGLOB:x::", PT_WX_VIS, "GLOB", "x", {"", ""}},
        {"-PDA:B:C172", PT_PLANE_INFO, "A", "B", {"C172"}},
    };
    // One packet read again for every line (longest first, so stale fields would show).
    Packet reused("$CQSERVER:ABC:a long first field:b:c:d:e:f:g:h:i:j:k:l:m:n:o:p:q:r");
    for (const ParseCase& c : cases) {
        Packet p(c.line);
        SCOPED_TRACE(c.line);
        reused.parse(c.line);
        EXPECT_EQ(reused.line, p.line);
        EXPECT_EQ(reused.type, p.type);
        EXPECT_EQ(reused.source, p.source);
        EXPECT_EQ(reused.destination, p.destination);
        EXPECT_EQ(reused.params, p.params);
        EXPECT_EQ(p.line, c.line);
        EXPECT_EQ(p.type, c.type);
        EXPECT_EQ(p.source, c.source);
        EXPECT_EQ(p.destination, c.destination);
        EXPECT_EQ(p.params, c.params);
        if (!c.params.empty()) {
            EXPECT_EQ(p.param(0), c.params[0]);
        }
        EXPECT_EQ(p.param(c.params.size()), ""); // never beyond the packet
    }
}

TEST(Packet, UnknownTokenIsTypeZeroAndKeepsTheLine) {
    for (const char* line : {"XYZ:A:B", "invalid", "#X", " #TMA:B"}) {
        Packet p(line);
        EXPECT_EQ(p.type, PT_INVALID) << line;
        EXPECT_EQ(p.line, line);
        EXPECT_FALSE(Packet().parse(line));
    }
    Packet empty("");
    EXPECT_EQ(empty.type, PT_INVALID);
    EXPECT_EQ(empty.serialize(false), "");
}

TEST(Packet, AWideLineLeavesNoWideListBehindInAReusedPacket) {
    // A server can send lines of thousands of empty fields; the packet read
    // again for every line must not keep room for all of them.
    Packet reused;
    ASSERT_TRUE(reused.parse("#TMA:B" + std::string(4000, ':')));
    EXPECT_EQ(reused.params.size(), 4000u);
    ASSERT_TRUE(reused.parse("#TMA:B:x"));
    EXPECT_EQ(reused.params, std::vector<std::string>{"x"});
    EXPECT_LE(reused.params.capacity(), 64u);
}

TEST(Packet, TokenTableHasEveryTypeAtItsIndex) {
    EXPECT_STREQ(packetTokens[0], "invalid");
    for (int i = 1; i < kPacketTypeCount; ++i) {
        Packet p(std::string(packetTokens[i]) + "S:D:x");
        EXPECT_EQ(p.type, i) << packetTokens[i];
        EXPECT_EQ(p.serialize(false), std::string(packetTokens[i]) + "S:D:x");
    }
}

TEST(Packet, SerializeTrimsAddressesAndEscapesColonsOnRequest) {
    Packet p;
    p.type = PT_QUERY;
    p.source = " abc\t";
    p.destination = "server ";
    p.params = {"a", "b", "c"};
    EXPECT_EQ(p.serialize(true), "$CQABC:SERVER:a:b:c");

    p.params = {"a:b", " Mixed Case "};
    EXPECT_EQ(p.serialize(true), "$CQABC:SERVER:a b: Mixed Case ");
    EXPECT_EQ(p.serialize(false), "$CQABC:SERVER:a:b: Mixed Case ");

    // A round trip keeps the fields.
    Packet back(p.serialize(true));
    EXPECT_EQ(back.type, PT_QUERY);
    EXPECT_EQ(back.params, (std::vector<std::string>{"a b", " Mixed Case "}));
}

TEST(Packet, TypeOutsideTableSerializesToNothing) {
    Packet p;
    p.source = "A";
    for (int t : {0, 38, -1, 1000}) {
        p.type = t;
        EXPECT_EQ(p.serialize(false), "") << t;
    }
}

TEST(Packet, CutFieldTakesUpToFirstColon) {
    std::string text = "a:b";
    EXPECT_EQ(cutField(text), "a");
    EXPECT_EQ(text, "b");
    EXPECT_EQ(cutField(text), "b");
    EXPECT_EQ(text, "");
    EXPECT_EQ(cutField(text), "");
    EXPECT_EQ(text, "");
    text = ":x";
    EXPECT_EQ(cutField(text), "");
    EXPECT_EQ(text, "x");
}
