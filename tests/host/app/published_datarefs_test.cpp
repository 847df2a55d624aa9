// The "vozozudaro/" datarefs as another plug-in sees them.
#include "tests/host/app/dispatch_fixture.h"

#include <cstring>

using namespace xwemp;
using xwemp::test::DispatchTest;

namespace {

int startOk(char*, char*, char*) {
    return 1;
}
int enableOk() {
    return 1;
}

class PublishedTest : public DispatchTest {
  protected:
    // The client as the enabled plug-in that owns the datarefs.
    void publish() {
        host::PluginEntryPoints entry;
        entry.start = &startOk;
        entry.enable = &enableOk;
        host::attachPlugin(entry);
        ASSERT_TRUE(host::startPlugin());
        ASSERT_TRUE(host::enablePlugin());
        client->publishedDatarefs().publish();
    }
    // Read as a careful plug-in would: the length, then a buffer one longer.
    static std::string text(const std::string& name) {
        XPLMDataRef ref = XPLMFindDataRef(name.c_str());
        std::string buffer(size_t(std::max(XPLMGetDatab(ref, nullptr, 0, 0), 0)) + 1, 'x');
        XPLMGetDatab(ref, buffer.data(), 0, int(buffer.size()));
        return buffer.substr(0, buffer.find('\0'));
    }
    static void write(const std::string& name, const std::string& value) {
        std::string copy = value;
        XPLMSetDatab(XPLMFindDataRef(name.c_str()), copy.data(), 0, int(copy.size()));
    }
    static const std::string kFp;
};
const std::string PublishedTest::kFp = "vozozudaro/fp/";

TEST_F(PublishedTest, AllTwentyFivePublishedOnceWithTheirTypes) {
    startClient();
    publish();
    client->publishedDatarefs().publish(); // a second enable
    const char* ints[] = {"vers/number",    "login/status",      "login/port",
                          "fp/flight_type", "fp/tcas_type",      "fp/nav_type",
                          "fp/speed",       "fp/departure_time", "fp/departure_time_actual",
                          "fp/enroute_hrs", "fp/enroute_mins",   "fp/fuel_hrs",
                          "fp/fuel_mins"};
    const char* texts[] = {"vers/string",          "login/callsign",     "login/server",
                           "login/pilot_id",       "login/password",     "login/realname",
                           "login/model",          "fp/cruise_altitude", "fp/alternate_airport",
                           "fp/departure_airport", "fp/remarks",         "fp/route"};
    for (const char* n : ints)
        EXPECT_EQ(host::datarefTypes(std::string("vozozudaro/") + n), xplmType_Int) << n;
    for (const char* n : texts)
        EXPECT_EQ(host::datarefTypes(std::string("vozozudaro/") + n), xplmType_Data) << n;
    for (const std::string& w : host::warnings())
        EXPECT_EQ(w.find("already published"), std::string::npos) << w;

    EXPECT_EQ(host::getInt("vozozudaro/vers/number"), 32);
    EXPECT_EQ(text("vozozudaro/vers/string"), "0.3.2");
    EXPECT_EQ(XPLMGetDatab(XPLMFindDataRef("vozozudaro/vers/string"), nullptr, 0, 0), 5);
    EXPECT_EQ(host::getInt("vozozudaro/fp/nav_type"), 70);
    EXPECT_EQ(host::getInt("vozozudaro/fp/tcas_type"), -1);
    EXPECT_EQ(host::getInt("vozozudaro/login/status"), 0);
    EXPECT_EQ(client->debugLines().front().text, "int read from vozozudaro/login/status");

    client->publishedDatarefs().unpublish();
    EXPECT_FALSE(host::datarefExists("vozozudaro/vers/number"));
    EXPECT_FALSE(host::datarefExists("vozozudaro/fp/route"));
}

TEST_F(PublishedTest, LoginStateWhileConnected) {
    startClient();
    publish();
    connect();
    EXPECT_EQ(host::getInt("vozozudaro/login/status"), 2);
    EXPECT_EQ(text("vozozudaro/login/callsign"), "ABC123");
    EXPECT_EQ(text("vozozudaro/login/server"), "127.0.0.1");
    EXPECT_EQ(text("vozozudaro/login/pilot_id"), "1234567");
    EXPECT_EQ(host::getInt("vozozudaro/login/port"), server->port());
    // Never the password.
    EXPECT_EQ(text("vozozudaro/login/password"), "(null)");

    // The callsign is the session's while connected.
    client->flightPlan().callsign = "OWN1";
    write("vozozudaro/login/callsign", "XYZ99");
    EXPECT_EQ(client->flightPlan().callsign, "OWN1");
    host::setInt("vozozudaro/login/port", 1);
    EXPECT_EQ(host::getInt("vozozudaro/login/port"), server->port());
    EXPECT_EQ(client->debugLines().front().text, "int read from vozozudaro/login/port");
    EXPECT_EQ(client->debugLines()[1].text, "not implemented: int write to vozozudaro/login/port");
}

TEST_F(PublishedTest, StatusIsTwoAsSoonAsTheSessionConnects) {
    startClient();
    publish();
    startServer();
    login();
    EXPECT_FALSE(client->session().isRegistered());
    EXPECT_EQ(host::getInt("vozozudaro/login/status"), 2);
}

TEST_F(PublishedTest, FlightPlanFieldsWrittenByAnotherPlugin) {
    startClient();
    publish();
    FlightPlan& plan = client->flightPlan();

    struct IntCase {
        const char* name;
        int value;
        std::string FlightPlan::*field;
        const char* stored;
        int readBack;
    };
    const IntCase ints[] = {
        {"departure_time", 7, &FlightPlan::depTime, "0007", 7},
        {"departure_time", 1234, &FlightPlan::depTime, "1234", 1234},
        {"departure_time_actual", 45, &FlightPlan::actDepTime, "0045", 45},
        {"enroute_hrs", 2, &FlightPlan::eetHours, "2", 2},
        {"enroute_mins", 30, &FlightPlan::eetMinutes, "30", 30},
        {"fuel_hrs", 4, &FlightPlan::enduranceHours, "4", 4},
        {"fuel_mins", 15, &FlightPlan::enduranceMinutes, "15", 15},
        {"speed", 450, &FlightPlan::speed, "450", 450},
        // A write sets the rules; a read gives the type of flight (here "S").
        {"flight_type", 'I', &FlightPlan::rules, "I", 'S'},
        {"flight_type", 'V', &FlightPlan::rules, "V", 'S'},
        {"flight_type", 'X', &FlightPlan::rules, "V", 'S'},
        {"flight_type", 'S', &FlightPlan::rules, "S", 'S'},
    };
    plan.flightType = "S";
    for (const IntCase& c : ints) {
        host::setInt(kFp + c.name, c.value);
        EXPECT_EQ(plan.*c.field, c.stored) << c.name << " " << c.value;
        EXPECT_EQ(host::getInt(kFp + c.name), c.readBack) << c.name;
    }
    EXPECT_EQ(plan.speedType, "N");
    // A value too large for an int reads saturated, not overflowed.
    plan.speed = "99999999999999";
    EXPECT_EQ(host::getInt(kFp + "speed"), 2147483647);

    // The type of flight as read, whatever the rules.
    const struct {
        const char *rules, *flightType;
        int read;
    } types[] = {{"I", "S", 83}, {"I", "N", -1}, {"V", "G", -1}, {"Y", "I", 73},
                 {"I", "V", 86}, {"I", "", -1},  {"I", "SX", -1}};
    for (const auto& t : types) {
        plan.rules = t.rules;
        plan.flightType = t.flightType;
        EXPECT_EQ(host::getInt(kFp + "flight_type"), t.read) << t.rules << " " << t.flightType;
    }

    struct TextCase {
        const char* name;
        const char* written;
        std::string FlightPlan::*field;
        const char* stored;
    };
    const TextCase texts[] = {
        {"route", "DCT WUR DCT", &FlightPlan::route, "DCT WUR DCT"},
        {"remarks", "RMK/TEST", &FlightPlan::other, "RMK/TEST"},
        {"alternate_airport", "EDDM", &FlightPlan::altIcao, "EDDM"},
        {"departure_airport", "EDDF", &FlightPlan::depIcao, "EDDF"},
    };
    for (const TextCase& c : texts) {
        write(kFp + c.name, c.written);
        EXPECT_EQ(plan.*c.field, c.stored) << c.name;
        EXPECT_EQ(text(kFp + c.name), c.stored) << c.name;
    }
    write("vozozudaro/login/model", "B738");
    EXPECT_EQ(plan.acType, "B738");
    // Not connected: the plan's callsign takes the write.
    write("vozozudaro/login/callsign", "DLH42");
    EXPECT_EQ(plan.callsign, "DLH42");

    // Cruise level: "FL" stores the plan's level type "F" and reads back.
    plan.levelType = "A";
    write(kFp + "cruise_altitude", "FL350");
    EXPECT_EQ(plan.levelType, "F");
    EXPECT_EQ(plan.level, "350");
    EXPECT_EQ(text(kFp + "cruise_altitude"), "FL350");
    write(kFp + "cruise_altitude", "A050");
    EXPECT_EQ(plan.levelType, "F");
    EXPECT_EQ(plan.level, "A050");
    plan.levelType = "A";
    plan.level = "045";
    EXPECT_EQ(text(kFp + "cruise_altitude"), "A045");

    // A route read into a small buffer.
    plan.route = "0123456789";
    char buffer[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(XPLMGetDatab(XPLMFindDataRef("vozozudaro/fp/route"), buffer, 0, 4), 10);
    EXPECT_EQ(std::string(buffer, 6), std::string("012\0xx", 6));
}

} // namespace
