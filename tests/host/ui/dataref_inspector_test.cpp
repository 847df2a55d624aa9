// The dataref inspector inside the stand-in: reads and writes by name, with
// the simulator's own types and rights.
#include "host/host.h"
#include "host/widgets/widgets.h"
#include "plugin/app/pilot_client.h"
#include "plugin/ui/dataref_inspector.h"

#include "XPStandardWidgets.h"
#include "XPWidgets.h"

#include <gmock/gmock.h>

namespace {

using namespace xwemp;
namespace host = xwemp::host;

class DatarefInspectorTest : public ::testing::Test {
  protected:
    void SetUp() override { host::reset(); }
};

TEST_F(DatarefInspectorTest, ReadTable) {
    host::setDouble("sim/flightmodel/position/latitude", 47.123456789);
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"sim/flightmodel/position/latitude", " float/double 47.12346"},
        {"sim/cockpit/radios/com1_freq_hz", " int 12280"},
        {"sim/cockpit/misc/barometer_setting", " float/double 29.92000"},
        {"sim/flightmodel/engine/ENGN_thro", " float array"},
        {"sim/flightmodel/engine/ENGN_running", " int array"},
        {"sim/aircraft/view/acf_ICAO", " data"},
        {"", "Invalid reference"},
        {"sim/no/such/dataref", "Invalid reference"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DatarefInspector::readText(c.name), c.shown) << c.name;
}

TEST_F(DatarefInspectorTest, WriteTable) {
    const std::string com1 = "sim/cockpit/radios/com1_freq_hz";
    const struct {
        const char* value;
        const char* shown;
        int stored;
    } ints[] = {
        {"-1", "", -1},
        {"+12345", "", 12345},
        {"12500", "", 12500},
        {"abc", "Invalid value", 12500},
        {"12.9", "Invalid value", 12500},
        {"", "Invalid value", 12500},
        {"-", "Invalid value", 12500},
        {" 5", "Invalid value", 12500},
        {"99999999999", "Invalid value", 12500},
    };
    for (const auto& c : ints) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(DatarefInspector::writeValue(com1, c.value), c.shown);
        EXPECT_EQ(host::getInt(com1), c.stored);
    }

    const std::string baro = "sim/cockpit/misc/barometer_setting";
    EXPECT_EQ(DatarefInspector::writeValue(baro, "30.1abc"), "");
    EXPECT_FLOAT_EQ(host::getFloat(baro), 30.1f);
    EXPECT_EQ(DatarefInspector::writeValue(baro, "abc"), "");
    EXPECT_FLOAT_EQ(host::getFloat(baro), 0);

    // A double keeps digits a float would lose.
    const std::string x = "sim/multiplayer/position/plane1_x";
    EXPECT_EQ(DatarefInspector::writeValue(x, "123456.789"), "");
    EXPECT_EQ(host::getDouble(x), 123456.789);

    const std::string thro = "sim/flightmodel/engine/ENGN_thro";
    EXPECT_EQ(DatarefInspector::writeValue(thro, "0.5"), "");
    EXPECT_EQ(host::getFloats(thro)[0], 0);
    EXPECT_EQ(DatarefInspector::writeValue("", "1"), "Invalid reference");
}

TEST_F(DatarefInspectorTest, WindowReadsWritesAndHides) {
    PilotClient client;
    client.start();
    DatarefInspector& inspector = client.getDatarefInspector();
    const XPWidgetID window = host::findWidget("X-Plane References Inspector");
    ASSERT_EQ(window, inspector.window());
    EXPECT_TRUE(host::widgetShown(window));
    int l, t, r, b;
    XPGetWidgetGeometry(window, &l, &t, &r, &b);
    EXPECT_EQ(std::vector<int>({l, t, r, b}), std::vector<int>({50, 750, 400, 630}));
    EXPECT_EQ(host::widgetDescriptor(inspector.resultCaption()), "The result");

    ASSERT_TRUE(host::typeInto(inspector.nameField(), "sim/cockpit/radios/transponder_code"));
    XPLMTakeKeyboardFocus(nullptr);
    ASSERT_TRUE(host::clickWidget("Read"));
    EXPECT_EQ(host::widgetDescriptor(inspector.resultCaption()), " int 1200");
    EXPECT_EQ(host::focusedWindow(), client.cduWindow().windowId());

    ASSERT_TRUE(host::typeInto(inspector.valueField(), "7000"));
    ASSERT_TRUE(host::clickWidget("Write"));
    EXPECT_EQ(host::getInt("sim/cockpit/radios/transponder_code"), 7000);
    EXPECT_EQ(host::widgetDescriptor(inspector.resultCaption()), " int 1200");
    ASSERT_TRUE(host::typeInto(inspector.valueField(), "7x"));
    ASSERT_TRUE(host::clickWidget("Write"));
    EXPECT_EQ(host::widgetDescriptor(inspector.resultCaption()), "Invalid value");
    EXPECT_EQ(host::getInt("sim/cockpit/radios/transponder_code"), 7000);

    XPSendMessageToWidget(window, xpMessage_CloseButtonPushed, xpMode_UpChain,
                          reinterpret_cast<intptr_t>(window), 0);
    EXPECT_FALSE(host::widgetShown(window));
    inspector.show();
    EXPECT_TRUE(host::widgetShown(window));
    client.stop();
}

TEST_F(DatarefInspectorTest, DotCommandsOpenTheInspectorAndFindNavaids) {
    PilotClient client;
    client.start();
    client.executeDotCommand(".inspector");
    EXPECT_TRUE(host::widgetShown(host::findWidget("X-Plane References Inspector")));
    host::setDouble("sim/flightmodel/position/latitude", 50.0);
    host::setDouble("sim/flightmodel/position/longitude", 8.6372);
    auto found = [&] {
        std::vector<std::string> lines;
        for (const auto& line : client.cduWindow().console())
            if (line.text.find(" FFM ") != std::string::npos) lines.push_back(line.text);
        return lines;
    };
    client.executeDotCommand(".FIND ffm");
    const std::vector<std::string> printed = found();
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_THAT(printed, ::testing::UnorderedElementsAre(
                             ::testing::StartsWith("VOR FFM 114.200 0*/3nm (N50.3.12 E8.38.13)"),
                             ::testing::StartsWith("DME FFM 114.200 0*/3nm")));
    client.executeDotCommand(".FIND NOWHERE");
    client.executeDotCommand(".FIND");
    EXPECT_EQ(found().size(), 2u);
    client.stop();
}

} // namespace
