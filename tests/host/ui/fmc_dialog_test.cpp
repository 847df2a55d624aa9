// The FMC utility inside the stand-in: a SID and a STAR built from searches,
// saved and loaded, and the FMS programmed from the plan with its airway.
#include "host/host.h"
#include "host/sim_controls.h"
#include "host/widgets/widgets.h"
#include "plugin/app/pilot_client.h"
#include "plugin/ui/fmc_dialog.h"
#include "plugin/ui/list_box.h"
#include "plugin/ui/popup_button.h"

#include "XPLMNavigation.h"
#include "XPStandardWidgets.h"
#include "XPWidgets.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace xwemp;
namespace host = xwemp::host;

struct Entry {
    int type;
    std::string id;
    int altitude;
    bool operator==(const Entry& o) const {
        return type == o.type && id == o.id && altitude == o.altitude;
    }
};
std::ostream& operator<<(std::ostream& os, const Entry& e) {
    return os << e.type << ":" << e.id << "@" << e.altitude;
}

std::vector<Entry> fmsEntries() {
    std::vector<Entry> out;
    for (int i = 0; i < XPLMCountFMSEntries(); ++i) {
        XPLMNavType type;
        char id[256];
        int altitude;
        XPLMGetFMSEntryInfo(i, &type, id, nullptr, &altitude, nullptr, nullptr);
        out.push_back({type, id, altitude});
    }
    return out;
}

std::vector<std::string> listItems(XPWidgetID list) {
    const auto* items = reinterpret_cast<const ListBoxItems*>(
        XPGetWidgetProperty(list, kListBoxItemStore, nullptr));
    return items ? items->texts : std::vector<std::string>{};
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class FmcDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::reset();
        host::loadDefaultNavDatabase();
        client = std::make_unique<PilotClient>();
        client->start();
    }
    void TearDown() override {
        client->stop();
        client.reset();
    }
    // Picks a nav type and runs a search the way the pilot does.
    void searchFor(int navType, const std::string& text) {
        FmcDialog& fmc = client->getFmcDialog();
        ASSERT_TRUE(host::clickWidget(fmc.navTypeButton(navType)));
        XPSetWidgetDescriptor(fmc.searchField(), "");
        ASSERT_TRUE(host::typeInto(fmc.searchField(), text));
        host::runFrames(1);
    }
    void addFirstResult(bool star) {
        FmcDialog& fmc = client->getFmcDialog();
        XPSetWidgetProperty(fmc.searchList(), kListBoxCurrent, 0);
        ASSERT_TRUE(host::clickWidget(star ? "Add to STAR" : "Add to SID"));
    }

    std::unique_ptr<PilotClient> client;
};

TEST_F(FmcDialogTest, AirportsPopupsAndSearchRules) {
    FmcDialog& fmc = client->getFmcDialog();
    EXPECT_EQ(host::widgetDescriptor(fmc.departureCaption()), "LOIH (Hohenems)");
    EXPECT_EQ(host::widgetDescriptor(fmc.popup(false)), "(no SID;");
    fmc.show();
    fmc.setFromFlightPlan("EDDF", "EDD", "", 5000);
    EXPECT_EQ(host::widgetDescriptor(fmc.departureCaption()), "EDDF (Frankfurt Main)");
    // Only an exact identifier finds an airport.
    EXPECT_EQ(host::widgetDescriptor(fmc.destinationCaption()), "EDD (unknown)");
    EXPECT_EQ(host::widgetDescriptor(fmc.popup(false)), "(no SIDs;");
    EXPECT_EQ(host::widgetDescriptor(fmc.popup(true)), "(no STARs;");

    // Identifier or name; two characters are enough except for fixes. Minutes
    // are not zero-padded: 50 degrees 3 minutes reads "50.300".
    searchFor(0, "ff");
    EXPECT_THAT(listItems(fmc.searchList()),
                ::testing::ElementsAre("FFM (Frankfurt, N50.300 / E008.38)"));
    searchFor(0, "Rattenb");
    EXPECT_EQ(fmc.searchResults().size(), 1u);
    searchFor(3, "CH");
    EXPECT_TRUE(fmc.searchResults().empty());
    searchFor(3, "cha");
    EXPECT_EQ(fmc.searchResults().size(), 1u);
    searchFor(1, "INN");
    EXPECT_THAT(listItems(fmc.searchList()),
                ::testing::ElementsAre("INN (Innsbruck, N47.130 / E011.23)"));
    searchFor(4, "N47 23.07 E9 42.02");
    // Seconds are truncated after the float rounding: 7 seconds show as 6.
    EXPECT_THAT(listItems(fmc.searchList()), ::testing::ElementsAre("N47 23.6/E009 42.2"));
    searchFor(4, "47 23 E9");
    EXPECT_TRUE(fmc.searchResults().empty());
    // The radio buttons behave as one group.
    EXPECT_EQ(XPGetWidgetProperty(fmc.navTypeButton(4), xpProperty_ButtonState, nullptr), 1);
    EXPECT_EQ(XPGetWidgetProperty(fmc.navTypeButton(0), xpProperty_ButtonState, nullptr), 0);
}

TEST_F(FmcDialogTest, KeyFilterUpperCasesAndNamesTakeOnlyLettersAndDigits) {
    FmcDialog& fmc = client->getFmcDialog();
    ASSERT_TRUE(host::typeInto(fmc.nameField(false), "tab-1a."));
    EXPECT_EQ(host::widgetDescriptor(fmc.nameField(false)), "TAB1A.");
    ASSERT_TRUE(host::typeInto(fmc.routeField(), "ffm ul1/rtt"));
    EXPECT_EQ(host::widgetDescriptor(fmc.routeField()), "FFM UL1/RTT");
    ASSERT_TRUE(host::typeInto(fmc.searchField(), "rtt"));
    EXPECT_EQ(host::widgetDescriptor(fmc.searchField()), "rtt");
}

TEST_F(FmcDialogTest, SidSavedLoadedAndExportedWithTheAirway) {
    for (int i = 0; i < 10; ++i)
        host::setFmsNavaid(i, "INN", xplm_Nav_NDB, 100);
    FmcDialog& fmc = client->getFmcDialog();
    fmc.setFromFlightPlan("EDDF", "LOWI", "FFM UL1 RTT", 24000);

    searchFor(3, "TABUM");
    addFirstResult(false);
    searchFor(4, "N50 E8 30");
    addFirstResult(false);
    ASSERT_TRUE(host::typeInto(fmc.nameField(false), "tab1a"));
    ASSERT_TRUE(host::clickWidget("Save SID"));
    const std::string sids = host::resourceDir() + "SidStar/EDDF_SIDS.txt";
    EXPECT_EQ(readText(sids), "[TAB1A]\r\n"
                              "LON1=8.50000\r\nLAT1=50.00000\r\nTYPE1=LatLon\r\n"
                              "LON0=8.13330\r\nLAT0=50.06670\r\nICAO0=TABUM\r\nTYPE0=FIX\r\n"
                              "POINTS=2\r\n");
    EXPECT_EQ(host::widgetDescriptor(fmc.popup(false)), "TAB1A;");

    ASSERT_TRUE(host::clickWidget(fmc.waypointListClearAll(false)));
    EXPECT_TRUE(fmc.points(false).empty());
    XPSetWidgetDescriptor(fmc.nameField(false), "");
    XPSendMessageToWidget(fmc.popup(false), kPopupPicked, xpMode_UpChain,
                          reinterpret_cast<intptr_t>(fmc.popup(false)), 0);
    EXPECT_EQ(host::widgetDescriptor(fmc.nameField(false)), "TAB1A");
    ASSERT_TRUE(host::clickWidget("Load SID"));
    EXPECT_THAT(listItems(fmc.waypointList(false)),
                ::testing::ElementsAre("TABUM (TABUM, N50.400 / E008.7)", "N50 0.0/E008 30.0"));

    // The STAR's only point is the route's last navaid: not repeated.
    searchFor(0, "RTT");
    addFirstResult(true);
    ASSERT_TRUE(host::clickWidget("Export to FMC"));
    const int alt = 24000;
    EXPECT_THAT(fmsEntries(),
                ::testing::ElementsAre(
                    Entry{xplm_Nav_Airport, "EDDF", alt}, Entry{xplm_Nav_Fix, "TABUM", alt},
                    Entry{xplm_Nav_LatLon, "", alt}, Entry{xplm_Nav_VOR, "FFM", alt},
                    Entry{xplm_Nav_Fix, "CHA", alt}, Entry{xplm_Nav_Fix, "KOGOL", alt},
                    Entry{xplm_Nav_VOR, "RTT", alt}, Entry{xplm_Nav_Airport, "LOWI", alt}));
    EXPECT_EQ(client->flightPlan().route, "FFM UL1 RTT");

    // A short route is not decoded.
    XPSetWidgetDescriptor(fmc.routeField(), "FF");
    ASSERT_TRUE(host::clickWidget("Export to FMC"));
    EXPECT_EQ(fmsEntries().size(), 5u);
}

} // namespace
