#include "plugin/app/published_datarefs.h"

#include "plugin/app/pilot_client.h"
#include "plugin/core/text_helpers.h"
#include "plugin/core/texts.h"

namespace xwemp {

namespace {

constexpr const char* kIntNames[PublishedDatarefs::kIntCount] = {
    "vozozudaro/vers/number",
    "vozozudaro/login/status",
    "vozozudaro/login/port",
    "vozozudaro/fp/flight_type",
    "vozozudaro/fp/tcas_type",
    "vozozudaro/fp/nav_type",
    "vozozudaro/fp/speed",
    "vozozudaro/fp/departure_time",
    "vozozudaro/fp/departure_time_actual",
    "vozozudaro/fp/enroute_hrs",
    "vozozudaro/fp/enroute_mins",
    "vozozudaro/fp/fuel_hrs",
    "vozozudaro/fp/fuel_mins",
};
constexpr size_t kReadOnlyInts = 2;

constexpr const char* kTextNames[PublishedDatarefs::kTextCount] = {
    "vozozudaro/vers/string",          "vozozudaro/login/callsign",
    "vozozudaro/login/server",         "vozozudaro/login/pilot_id",
    "vozozudaro/login/password",       "vozozudaro/login/realname",
    "vozozudaro/login/model",          "vozozudaro/fp/cruise_altitude",
    "vozozudaro/fp/alternate_airport", "vozozudaro/fp/departure_airport",
    "vozozudaro/fp/remarks",           "vozozudaro/fp/route",
};
constexpr size_t kReadOnlyTexts = 1;

std::string padTime(int value) {
    std::string text = std::to_string(value);
    while (text.size() < 4)
        text = "0" + text;
    return text;
}

} // namespace

void PublishedDatarefs::publish() {
    if (published_) return;
    published_ = true;
    for (size_t i = 0; i < kIntCount; ++i) {
        const std::string name = kIntNames[i];
        PublishedIntDataRef::Writer write;
        if (i >= kReadOnlyInts) write = [this, name](int value) { writeInt(name, value); };
        ints_[i].publish(
            name, [this, name] { return readInt(name); }, std::move(write));
    }
    for (size_t i = 0; i < kTextCount; ++i) {
        const std::string name = kTextNames[i];
        PublishedTextDataRef::Writer write;
        if (i >= kReadOnlyTexts)
            write = [this, name](const std::string& text) { writeText(name, text); };
        texts_[i].publish(
            name, [this, name] { return readText(name); }, std::move(write));
    }
}

void PublishedDatarefs::unpublish() {
    for (auto& ref : ints_)
        ref.unpublish();
    for (auto& ref : texts_)
        ref.unpublish();
    published_ = false;
}

void PublishedDatarefs::log(const std::string& text) {
    client_.printDebug(kWhite, text);
}

int PublishedDatarefs::readInt(const std::string& name) {
    log("int read from " + name);
    const NetSession& session = client_.session();
    const FlightPlan& plan = client_.flightPlan();
    if (name == "vozozudaro/vers/number") return 32;
    if (name == "vozozudaro/login/status") return session.isSessionConnected() ? 2 : 0;
    if (name == "vozozudaro/login/port") return session.getPort();
    if (name == "vozozudaro/fp/flight_type") {
        // Read from the type of flight, while a write sets the rules: the
        // readers of this dataref expect that pairing.
        const std::string& type = plan.flightType;
        if (type == "V") return 'V';
        if (type == "I") return 'I';
        if (type == "S") return 'S';
        return -1;
    }
    if (name == "vozozudaro/fp/tcas_type") return -1;
    if (name == "vozozudaro/fp/nav_type") return 70;
    if (name == "vozozudaro/fp/speed") return leadingInt(plan.speed);
    if (name == "vozozudaro/fp/departure_time") return leadingInt(plan.depTime);
    if (name == "vozozudaro/fp/departure_time_actual") return leadingInt(plan.actDepTime);
    if (name == "vozozudaro/fp/enroute_hrs") return leadingInt(plan.eetHours);
    if (name == "vozozudaro/fp/enroute_mins") return leadingInt(plan.eetMinutes);
    if (name == "vozozudaro/fp/fuel_hrs") return leadingInt(plan.enduranceHours);
    if (name == "vozozudaro/fp/fuel_mins") return leadingInt(plan.enduranceMinutes);
    return -1;
}

void PublishedDatarefs::writeInt(const std::string& name, int value) {
    log("int write to " + name);
    FlightPlan& plan = client_.flightPlan();
    if (name == "vozozudaro/fp/flight_type") {
        if (value == 'I' || value == 'S' || value == 'V') plan.rules = std::string(1, char(value));
    } else if (name == "vozozudaro/fp/speed") {
        plan.speedType = "N";
        plan.speed = std::to_string(value);
    } else if (name == "vozozudaro/fp/departure_time") {
        plan.depTime = padTime(value);
    } else if (name == "vozozudaro/fp/departure_time_actual") {
        plan.actDepTime = padTime(value);
    } else if (name == "vozozudaro/fp/enroute_hrs") {
        plan.eetHours = std::to_string(value);
    } else if (name == "vozozudaro/fp/enroute_mins") {
        plan.eetMinutes = std::to_string(value);
    } else if (name == "vozozudaro/fp/fuel_hrs") {
        plan.enduranceHours = std::to_string(value);
    } else if (name == "vozozudaro/fp/fuel_mins") {
        plan.enduranceMinutes = std::to_string(value);
    } else {
        log("not implemented: int write to " + name);
    }
}

std::string PublishedDatarefs::readText(const std::string& name) {
    log("str read from " + name);
    const NetSession& session = client_.session();
    const FlightPlan& plan = client_.flightPlan();
    if (name == "vozozudaro/vers/string") return kPluginVersion;
    if (name == "vozozudaro/login/callsign") return session.getCallsign();
    if (name == "vozozudaro/login/server") return session.getHost();
    if (name == "vozozudaro/login/pilot_id") return session.getVid();
    if (name == "vozozudaro/login/password") return "(null)";
    if (name == "vozozudaro/login/realname") return client_.realName();
    if (name == "vozozudaro/login/model") return session.getPendingPlaneInfo();
    if (name == "vozozudaro/fp/cruise_altitude")
        return (plan.levelType == "F" ? std::string("FL") : plan.levelType) + plan.level;
    if (name == "vozozudaro/fp/alternate_airport") return plan.altIcao;
    if (name == "vozozudaro/fp/departure_airport") return plan.depIcao;
    if (name == "vozozudaro/fp/remarks") return plan.other;
    if (name == "vozozudaro/fp/route") return plan.route;
    return {};
}

void PublishedDatarefs::writeText(const std::string& name, const std::string& text) {
    log("str write to " + name);
    FlightPlan& plan = client_.flightPlan();
    if (name == "vozozudaro/login/callsign") {
        if (!client_.session().isSessionConnected()) plan.callsign = text;
    } else if (name == "vozozudaro/login/model") {
        plan.acType = text;
    } else if (name == "vozozudaro/fp/cruise_altitude") {
        std::string level = text;
        if (!level.empty() && level[0] == 'F') {
            // The plan's level types are "F", "A" and "VFR".
            plan.levelType = "F";
            level = level.size() > 2 ? level.substr(2) : "";
        }
        plan.level = level;
    } else if (name == "vozozudaro/fp/alternate_airport") {
        plan.altIcao = text;
    } else if (name == "vozozudaro/fp/departure_airport") {
        plan.depIcao = text;
    } else if (name == "vozozudaro/fp/remarks") {
        plan.other = text;
    } else if (name == "vozozudaro/fp/route") {
        plan.route = text;
    } else {
        log("not implemented: str write to " + name);
    }
}

} // namespace xwemp
