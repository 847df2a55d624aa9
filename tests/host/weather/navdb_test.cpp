#include "XPLMNavigation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Info {
    XPLMNavType type = xplm_Nav_Unknown;
    float lat = 0, lon = 0, height = 0, heading = 0;
    int frequency = 0;
    std::string id, name;
};

Info info(XPLMNavRef ref) {
    Info i;
    char id[256] = {}, name[256] = {}, reg = 0;
    XPLMGetNavAidInfo(ref, &i.type, &i.lat, &i.lon, &i.height, &i.frequency, &i.heading, id, name,
                      &reg);
    i.id = id;
    i.name = name;
    return i;
}

std::string idOf(XPLMNavRef ref) {
    return ref == XPLM_NAV_NOT_FOUND ? "<none>" : info(ref).id;
}

} // namespace

TEST(HostNavDatabase, FindsByIdNameFrequencyAndType) {
    XPLMNavRef eddf = XPLMFindNavAid(nullptr, "EDDF", nullptr, nullptr, nullptr, xplm_Nav_Airport);
    ASSERT_NE(eddf, XPLM_NAV_NOT_FOUND);
    Info i = info(eddf);
    EXPECT_EQ(i.type, xplm_Nav_Airport);
    EXPECT_EQ(i.id, "EDDF");
    EXPECT_EQ(i.name, "Frankfurt Main");
    EXPECT_FLOAT_EQ(i.lat, 50.0333f);
    EXPECT_FLOAT_EQ(i.lon, 8.5706f);
    EXPECT_FLOAT_EQ(i.height, 111);

    struct Case {
        const char* name;
        const char* id;
        int frequency;
        XPLMNavType type;
        const char* found;
    };
    const Case cases[] = {
        {nullptr, "LAX", 0, xplm_Nav_Airport, "KLAX"}, // the ID only has to contain it
        {nullptr, "LAX", 0, xplm_Nav_VOR, "LAX"},
        {"Frankfurt", nullptr, 0, xplm_Nav_NDB, "FW"},
        {nullptr, nullptr, 11420, xplm_Nav_VOR, "FFM"},
        {nullptr, nullptr, 11090, xplm_Nav_ILS, "IFNE"},
        {nullptr, "FFM", 0, XPLMNavType(xplm_Nav_VOR | xplm_Nav_DME), "FFM"},
        {nullptr, "EDDX", 0, xplm_Nav_Airport, "<none>"},
        {nullptr, nullptr, 99999, xplm_Nav_VOR, "<none>"},
        {nullptr, "EDDF", 12345, xplm_Nav_Airport, "EDDF"}, // airports carry no frequency
    };
    for (const Case& c : cases) {
        int f = c.frequency;
        XPLMNavRef r =
            XPLMFindNavAid(c.name, c.id, nullptr, nullptr, c.frequency ? &f : nullptr, c.type);
        EXPECT_EQ(idOf(r), c.found) << (c.id ? c.id : c.name ? c.name : "by frequency");
    }

    // Without a position the last match wins, so of VOR FFM and DME FFM the DME.
    XPLMNavRef both = XPLMFindNavAid(nullptr, "FFM", nullptr, nullptr, nullptr,
                                     XPLMNavType(xplm_Nav_VOR | xplm_Nav_DME));
    EXPECT_EQ(info(both).type, xplm_Nav_DME);

    XPLMNavRef ils = XPLMFindNavAid(nullptr, "IRW", nullptr, nullptr, nullptr, xplm_Nav_ILS);
    EXPECT_FLOAT_EQ(info(ils).heading, 263);
    EXPECT_EQ(info(ils).frequency, 11115);
}

TEST(HostNavDatabase, NearestMatchWhenAPositionIsGiven) {
    struct Case {
        float lat, lon;
        XPLMNavType type;
        const char* found;
    };
    for (const Case& c :
         {Case{47.3f, 11.4f, xplm_Nav_Airport, "LOWI"},
          Case{48.0f, 11.7f, xplm_Nav_Airport, "EDDM"},
          Case{-33.5f, -70.0f, xplm_Nav_Airport, "SCEL"},
          Case{-33.5f, 150.0f, xplm_Nav_Airport, "YSSY"}, Case{50.0f, 8.4f, xplm_Nav_NDB, "FW"},
          Case{47.4f, 11.1f, xplm_Nav_Fix, "KOGOL"}}) {
        float lat = c.lat, lon = c.lon;
        EXPECT_EQ(idOf(XPLMFindNavAid(nullptr, nullptr, &lat, &lon, nullptr, c.type)), c.found);
    }
}

TEST(HostNavDatabase, IteratesLikeTypedNavaidsTogether) {
    XPLMNavRef r = XPLMFindFirstNavAidOfType(xplm_Nav_Fix);
    std::string fixes;
    while (r != XPLM_NAV_NOT_FOUND && info(r).type == xplm_Nav_Fix) {
        fixes += info(r).id + " ";
        r = XPLMGetNextNavAid(r);
    }
    EXPECT_EQ(fixes, "CHA TABUM KOGOL ");
    EXPECT_EQ(XPLMFindLastNavAidOfType(xplm_Nav_Fix), XPLMFindFirstNavAidOfType(xplm_Nav_Fix) + 2);
    EXPECT_EQ(XPLMFindFirstNavAidOfType(xplm_Nav_TACAN), XPLM_NAV_NOT_FOUND);

    int count = 0;
    for (XPLMNavRef n = XPLMGetFirstNavAid(); n != XPLM_NAV_NOT_FOUND; n = XPLMGetNextNavAid(n))
        ++count;
    EXPECT_EQ(count, 21);
    EXPECT_EQ(XPLMGetNextNavAid(-5), XPLM_NAV_NOT_FOUND);
    EXPECT_EQ(XPLMGetNextNavAid(1000), XPLM_NAV_NOT_FOUND);
    EXPECT_EQ(info(1000).type, xplm_Nav_Unknown);
}
