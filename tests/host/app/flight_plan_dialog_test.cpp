// The flight plan form in the stand-in simulator, filled from and read into
// the client's plan.
#include "tests/host/app/dispatch_fixture.h"

#include "host/widgets/widgets.h"
#include "plugin/ui/popup_button.h"

#include "XPStandardWidgets.h"
#include "XPWidgets.h"

using namespace xwemp;
using xwemp::test::DispatchTest;

namespace {

class FlightPlanDialogTest : public DispatchTest {
  protected:
    FlightPlanDialog& dialog() { return client->getFlightPlanDialog(); }
    CduWindow& cdu() { return client->cduWindow(); }
    // The dialog's text fields in creation order (see the enum below).
    XPWidgetID field(int index) {
        std::vector<XPWidgetID> fields;
        const XPWidgetID window = dialog().window();
        for (int i = 0; i < XPCountChildWidgets(window); ++i) {
            XPWidgetID child = XPGetNthChildWidget(window, i);
            int exists = 0;
            XPGetWidgetProperty(child, xpProperty_TextFieldType, &exists);
            if (exists) fields.push_back(child);
        }
        return index < int(fields.size()) ? fields[size_t(index)] : nullptr;
    }
    std::string text(int index) { return host::widgetDescriptor(field(index)); }
    void set(int index, const std::string& t) { XPSetWidgetDescriptor(field(index), t.c_str()); }

    // Field order of the form.
    enum {
        kCallsign,
        kNumber,
        kType,
        kEquipment,
        kTransponder,
        kAirline,
        kDeparture,
        kDepTime,
        kSpeed,
        kLevel,
        kRoute,
        kDestination,
        kEet,
        kAlternate,
        kAlternate2,
        kOther,
        kEndurance,
        kPob,
        kPic
    };

    void writeDefault(const std::string& text) {
        std::filesystem::create_directories(host::resourceDir() + "Flightplans");
        std::ofstream(host::resourceDir() + "Flightplans/Default.fpl", std::ios::binary) << text;
    }
};

TEST_F(FlightPlanDialogTest, MissingDefaultShowsTheBuiltInPlan) {
    startClient();
    dialog().show();
    ASSERT_TRUE(host::widgetShown(host::findWidget("International Flight Plan")));
    EXPECT_EQ(text(kDeparture), "LOIH");
    EXPECT_EQ(text(kDestination), "LSZE");
    EXPECT_EQ(text(kLevel), "");
    EXPECT_EQ(text(kEet), "0030");
    EXPECT_EQ(text(kRoute), "DCT VFR");
    EXPECT_EQ(client->flightPlan().levelType, "VFR");
}

TEST_F(FlightPlanDialogTest, InvalidPlanShowsItsMessageAndFilesNothing) {
    startClient();
    std::filesystem::create_directories(host::resourceDir() + "Flightplans");
    connect();
    dialog().show();
    set(kDeparture, "");
    EXPECT_FALSE(dialog().submit(true));
    ASSERT_FALSE(cdu().console().empty());
    EXPECT_EQ(cdu().console().front().text.rfind("Flight plan error: ", 0), 0u);
    EXPECT_EQ(cdu().console().front().color, kYellow);
    EXPECT_TRUE(host::widgetShown(host::findWidget("International Flight Plan")));
    for (const std::string& line : sentLines())
        EXPECT_NE(line.rfind("$FP", 0), 0u) << line;
    EXPECT_FALSE(std::filesystem::exists(host::resourceDir() + "Flightplans/Default.fpl"));
}

TEST_F(FlightPlanDialogTest, SendFilesThePlanWithPaddedTimes) {
    startClient();
    std::filesystem::create_directories(host::resourceDir() + "Flightplans");
    connect();
    dialog().show();
    set(kEet, "130");
    set(kEndurance, "");
    ASSERT_TRUE(host::clickWidget("Send FPL"));
    EXPECT_EQ(client->flightPlan().eetHours, "01");
    EXPECT_EQ(client->flightPlan().eetMinutes, "30");
    EXPECT_EQ(client->flightPlan().enduranceHours, "00");
    EXPECT_EQ(client->flightPlan().enduranceMinutes, "00");
    bool filed = false;
    for (const std::string& line : sentLines())
        filed |= line.rfind("$FPABC123:SERVER:V:", 0) == 0;
    EXPECT_TRUE(filed);
    EXPECT_FALSE(host::widgetShown(host::findWidget("International Flight Plan")));
    EXPECT_TRUE(std::filesystem::exists(host::resourceDir() + "Flightplans/Default.fpl"));
}

TEST_F(FlightPlanDialogTest, FmcAltitudeTable) {
    const std::tuple<int, const char*, int> cases[] = {
        {0, "350", 35000}, {1, "045", 4500}, {2, "350", 0}, {0, "", 0}, {0, "A50", 0}, {1, "-5", 0},
    };
    for (const auto& [type, level, feet] : cases)
        EXPECT_EQ(FlightPlanDialog::fmcAltitude(type, level), feet) << type << " " << level;
}

TEST_F(FlightPlanDialogTest, CallsignLockedWhileRegistered) {
    startClient();
    dialog().show();
    set(kCallsign, "");
    host::typeInto(field(kCallsign), "ab1-");
    EXPECT_EQ(text(kCallsign), "AB1");
    connect();
    host::typeInto(field(kCallsign), "X");
    EXPECT_EQ(text(kCallsign), "AB1");
    host::pressKey(XPLM_KEY_DELETE, XPLM_VK_BACK);
    EXPECT_EQ(text(kCallsign), "AB");
    // Numbers only in the time fields.
    set(kDepTime, "");
    host::typeInto(field(kDepTime), "1a2:3");
    EXPECT_EQ(text(kDepTime), "123");
}

TEST_F(FlightPlanDialogTest, ClipboardKeysInTheRoute) {
    startClient();
    dialog().show();
    XPWidgetID route = field(kRoute);
    set(kRoute, "DCT ABC DCT");
    host::clickWidget(route);
    // Nothing selected: Ctrl+X changes nothing.
    platform::setClipboardText("KEEP", 0);
    XPSetWidgetProperty(route, xpProperty_EditFieldSelStart, 4);
    XPSetWidgetProperty(route, xpProperty_EditFieldSelEnd, 4);
    host::pressKey('x', 'X', xplm_ControlFlag);
    EXPECT_EQ(text(kRoute), "DCT ABC DCT");
    // Cut "ABC ".
    XPSetWidgetProperty(route, xpProperty_EditFieldSelEnd, 8);
    host::pressKey('x', 'X', xplm_ControlFlag);
    EXPECT_EQ(text(kRoute), "DCT DCT");
    std::string clip;
    ASSERT_TRUE(platform::getClipboardText(clip, 0));
    EXPECT_EQ(clip, "ABC ");
    // Paste at the caret; a pasted line end does not survive.
    platform::setClipboardText("XYZ\r\n", 0);
    XPSetWidgetProperty(route, xpProperty_EditFieldSelStart, 0);
    XPSetWidgetProperty(route, xpProperty_EditFieldSelEnd, 0);
    host::pressKey('v', 'V', xplm_ControlFlag);
    EXPECT_EQ(text(kRoute), "XYZ??DCT DCT");
    EXPECT_EQ(XPGetWidgetProperty(route, xpProperty_EditFieldSelStart, nullptr), 5);
}

TEST_F(FlightPlanDialogTest, FollowMeCarModeSurvivesARefill) {
    startClient();
    dialog().setFollowMeCarMode(true);
    EXPECT_EQ(text(kType), "ZZZC");
    EXPECT_EQ(text(kAirline), "   ");
    EXPECT_FALSE(host::widgetShown(field(kType)));
    dialog().fill(true);
    EXPECT_EQ(text(kType), "ZZZC");
    EXPECT_EQ(text(kAirline), "   ");
    dialog().setFollowMeCarMode(false);
    EXPECT_NE(text(kType), "ZZZC");
}

TEST_F(FlightPlanDialogTest, FollowMeCarModeOffIdentifiesTheOwnAircraftAgain) {
    // Whether or not the mode was on, turning it off (as every disconnect
    // does) puts the simulator's type back and says so in the console.
    startClient();
    dialog().show();
    auto count = [this](const std::string& text) {
        const auto& lines = client->debugLines();
        return std::count_if(lines.begin(), lines.end(),
                             [&](const TextLine& l) { return l.text == text; });
    };
    const struct {
        bool wasOn;
        const char *icao, *tail;
    } cases[] = {{false, "B738", "D-ABCD"}, {true, "A320", "D-AIPA"}, {false, "C172", "N123"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.icao);
        host::setBytes("sim/aircraft/view/acf_ICAO", c.icao);
        host::setBytes("sim/aircraft/view/acf_tailnum", c.tail);
        if (c.wasOn) dialog().setFollowMeCarMode(true);
        set(kType, "A3");
        const auto icaoLines = count(std::string("Your ICAO: ") + c.icao);
        const auto tailLines = count(std::string("Your Tailnumber: ") + c.tail);
        dialog().setFollowMeCarMode(false);
        EXPECT_EQ(text(kType), c.icao);
        EXPECT_TRUE(XPIsWidgetVisible(field(kType)));
        EXPECT_EQ(count(std::string("Your ICAO: ") + c.icao), icaoLines + 1);
        EXPECT_EQ(count(std::string("Your Tailnumber: ") + c.tail), tailLines + 1);
    }
}

TEST_F(FlightPlanDialogTest, AirlineSearchWithOneMatchPicksIt) {
    std::filesystem::create_directories(host::resourceDir());
    std::ofstream(host::resourceDir() + "airlines.dat", std::ios::binary)
        << "DLH:Lufthansa; German:GERMANY:\r\nAUA:Austrian:AUSTRIA:\r\n";
    startClient();
    set(kAirline, "DLH");
    dialog().refreshAirlinePopup();
    XPWidgetID popup = nullptr;
    for (int i = 0; i < XPCountChildWidgets(dialog().window()); ++i) {
        XPWidgetID child = XPGetNthChildWidget(dialog().window(), i);
        if (host::widgetDescriptor(child).rfind("none;", 0) == 0 &&
            host::widgetDescriptor(child).find("DLH") != std::string::npos)
            popup = child;
    }
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(XPGetWidgetProperty(popup, kPopupCurrent, nullptr), 1);
    // The name's ';' would split the item.
    EXPECT_EQ(host::widgetDescriptor(popup).find("Lufthansa; German"), std::string::npos);
}

} // namespace
