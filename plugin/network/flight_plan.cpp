#include "plugin/network/flight_plan.h"

#include <algorithm>
#include <iterator>

#include "plugin/core/ini_file.h"
#include "plugin/network/packet.h"
#include "plugin/core/text_helpers.h"

namespace xwemp {

namespace {

void padFront(std::string& text, size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), '0');
}

bool isDecimalNumber(const std::string& text) {
    return strictDecimal(text) >= 0;
}

bool isPositiveNumber(const std::string& text) {
    return isDecimalNumber(text) && text.find_first_not_of('0') != std::string::npos;
}

bool isOneOf(const std::string& letter, const char* allowed) {
    return letter.size() == 1 && std::string(allowed).find(letter[0]) != std::string::npos;
}

} // namespace

void FlightPlan::normalize() {
    padFront(depTime, 4);
    padFront(actDepTime, 4);
    padFront(eetHours, 2);
    padFront(eetMinutes, 2);
    padFront(enduranceHours, 2);
    padFront(enduranceMinutes, 2);
    for (std::string* field : {&depIcao, &destIcao, &altIcao, &alt2Icao, &route})
        *field = toUpperAscii(trimWhitespace(*field));
    if (!isDecimalNumber(pob)) pob = "1";
    if (!isDecimalNumber(number)) number = "1";
    for (std::string* field : {&acType, &flightType, &rules, &levelType, &wakeCat})
        *field = toUpperAscii(*field);
}

bool FlightPlan::validate() {
    normalize();
    auto failWith = [this](const std::string& message) {
        lastError = message;
        return false;
    };
    if (acType.size() < 2 || acType.size() > 4) return failWith("Aircraft type is invalid");
    if (!airline.empty() && airline.size() != 3) return failWith("Airline code is invalid");
    if (flightType.size() != 1) return failWith("invalid flight type '" + flightType + "'");
    if (!isOneOf(flightType, "SNGMX")) return failWith("flight type must be one of S,N,G,M,X");
    if (rules.size() != 1) return failWith("invalid flight rule '" + rules + "'");
    if (!isOneOf(rules, "IVYZ")) return failWith("flight rule must be one of I,V,Y,Z");
    if (speedType.size() != 1) return failWith("invalid speed type '" + speedType + "'");
    if (!isOneOf(speedType, "NM")) return failWith("speed type must be one of N,M");
    if (speed.size() < 2) return failWith("invalid cruise speed");
    if (!isPositiveNumber(speed)) return failWith(speed + " is not a valid number");
    if (wakeCat.size() != 1) return failWith("invalid WTC '" + wakeCat + "'");
    if (!isOneOf(wakeCat, "LMH")) return failWith("WTC must be one of L,M,H");
    if (depIcao.size() < 3) return failWith("invalid departure airport");
    if (depTime.size() != 4) return failWith("invalid estimated departure time");
    if (actDepTime.size() > 4) return failWith("invalid actual departure time");
    if (levelType == "VFR") {
        level = "0";
    } else {
        if (levelType.size() != 1) return failWith("invalid altitude type");
        if (!isOneOf(levelType, "FA")) return failWith("altitude type must be one of F,A");
        if (!isPositiveNumber(level)) return failWith(level + " is not a valid number");
    }
    if (destIcao.size() < 3) return failWith("invalid destination airport");
    if (eetHours.size() != 2) return failWith("invalid hours en route");
    if (eetMinutes.size() != 2) return failWith("invalid minutes en route");
    if (enduranceHours.size() != 2) return failWith("invalid fuel hours");
    if (enduranceMinutes.size() != 2) return failWith("invalid fuel minutes");
    if (altIcao.size() > 4) return failWith("invalid alternate airport");
    if (alt2Icao.size() > 4) return failWith("invalid 2nd alternate airport");
    if (other.size() > 100) return failWith("remarks field is too long");
    if (route.size() > 384) return failWith("route field is too long");
    lastError.clear();
    return true;
}

std::string FlightPlan::aircraftField() const {
    return number + "/" + acType + "/" + wakeCat + "-" + equipment + "/" + transponder;
}

namespace {

const char* const kSection = "FLIGHTPLAN";

// "130" -> "01" and "30": padded to four, minutes are characters 3 and 4.
void splitHoursMinutes(std::string text, std::string& hours, std::string& minutes) {
    padFront(text, 4);
    minutes = text.substr(2, 2);
    hours = text.erase(2, 2);
}

} // namespace

void FlightPlan::load(const std::string& path) {
    IniFile file;
    file.read(path);
    auto get = [&file](const char* key) { return file.get(kSection, key); };
    rules = get("RULES");
    flightType = get("FLIGHTTYPE");
    number = get("NUMBER");
    acType = get("ACTYPE");
    wakeCat = get("WAKECAT");
    equipment = get("EQUIPMENT");
    transponder = get("TRANSPONDER");
    depIcao = get("DEPICAO");
    depTime = get("DEPTIME");
    speed = get("SPEED");
    levelType = get("LEVELTYPE");
    level = get("LEVEL");
    route = get("ROUTE");
    destIcao = get("DESTICAO");
    splitHoursMinutes(get("EET"), eetHours, eetMinutes);
    altIcao = get("ALTICAO");
    alt2Icao = get("ALT2ICAO");
    other = get("OTHER");
    splitHoursMinutes(get("ENDURANCE"), enduranceHours, enduranceMinutes);
    pob = get("POB");
    speedType = get("SPEEDTYPE");
    airline = get("AIRLINE");
    livery = get("LIVERY");
    fmcRoute = get("FMCROUTE");
    pic = get("PIC");
    callsign = get("CALLSIGN");
}

void FlightPlan::save(const std::string& path) const {
    IniFile file;
    const std::pair<const char*, std::string> keys[] = {
        {"RULES", rules},
        {"FLIGHTTYPE", flightType},
        {"NUMBER", number},
        {"ACTYPE", acType},
        {"WAKECAT", wakeCat},
        {"EQUIPMENT", equipment},
        {"TRANSPONDER", transponder},
        {"DEPICAO", depIcao},
        {"DEPTIME", depTime},
        {"SPEED", speed},
        {"LEVELTYPE", levelType},
        {"LEVEL", level},
        {"ROUTE", route},
        {"DESTICAO", destIcao},
        {"EET", eetHours + eetMinutes},
        {"ALTICAO", altIcao},
        {"ALT2ICAO", alt2Icao},
        {"OTHER", other},
        {"ENDURANCE", enduranceHours + enduranceMinutes},
        {"POB", pob},
        {"SPEEDTYPE", speedType},
        {"AIRLINE", airline},
        {"LIVERY", livery},
        {"FMCROUTE", fmcRoute},
        {"PIC", pic},
        {"CALLSIGN", callsign},
    };
    for (const auto& [key, value] : keys)
        file.set(kSection, key, value);
    file.write(path);
}

FlightPlan FlightPlan::readChangePacket(const Packet& packet) {
    FlightPlan plan;
    // Short packets set only the fields they carry.
    std::string* fields[] = {&plan.speed,   &plan.depIcao,  &plan.depTime,  &plan.actDepTime,
                             &plan.level,   &plan.destIcao, &plan.eetHours, &plan.eetMinutes,
                             &plan.altIcao, &plan.other,    &plan.route};
    const size_t count = std::min(packet.params.size(), std::size(fields));
    for (size_t i = 0; i < count; ++i)
        *fields[i] = packet.params[i];
    if (!plan.speed.empty() && (plan.speed[0] < '0' || plan.speed[0] > '9')) {
        plan.speedType = plan.speed.substr(0, 1);
        plan.speed.erase(0, 1);
    }
    plan.normalize();
    return plan;
}

} // namespace xwemp
