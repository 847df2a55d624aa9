#pragma once
// The pilot's ICAO flight plan: thirty text fields, their ".fpl" file form,
// normalisation and the checks a plan passes before it is filed.
#include <string>

namespace xwemp {

class Packet;

class FlightPlan {
  public:
    // Cleans the plan in place: pads times, trims and upper-cases codes,
    // makes POB and NUMBER "1" when they are not numbers.
    void normalize();
    // Normalises, then checks; on failure lastError holds the reason.
    bool validate();
    // NUMBER/TYPE/WAKE-EQUIPMENT/TRANSPONDER as filed.
    std::string aircraftField() const;
    // A missing or unreadable file gives a plan of empty stored fields.
    void load(const std::string& path);
    // A file that cannot be written is skipped.
    void save(const std::string& path) const;
    // A plan built from the parameters of a "$CF" change packet.
    static FlightPlan readChangePacket(const Packet& packet);

    std::string rules;
    std::string acType;
    std::string speed;
    std::string depIcao;
    std::string depTime;
    std::string actDepTime;
    std::string level;
    std::string destIcao;
    std::string eetHours;
    std::string eetMinutes;
    std::string enduranceHours;
    std::string enduranceMinutes;
    std::string altIcao;
    std::string other;
    std::string route;
    std::string flightType;
    std::string pob;
    std::string alt2Icao;
    std::string levelType;
    std::string speedType;
    std::string airline;
    std::string livery;
    std::string number;
    std::string wakeCat;
    std::string equipment;
    std::string transponder;
    std::string fmcRoute;
    std::string pic;
    std::string callsign;
    std::string lastError;
};

} // namespace xwemp
