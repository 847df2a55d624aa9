// Picking a package model for a type, airline and livery: six exact keys,
// then types of the same wake category and configuration, then the default.
#include "plugin/csl/csl_state.h"

#include "plugin/core/log.h"

#include "XPLMPlanes.h"

namespace xwemp {

namespace {

bool usable(const CslModel& model, int totalAircraft) {
    if (model.kind == 0) return model.slot != -1 && model.slot < totalAircraft;
    if (model.kind == 1) return model.objIndex != -1;
    return false;
}

void matchLog(const std::string& text) {
    if (cslLogsMatching()) logText(text);
}

// Whether a candidate's code passes fallback pass 1 to 5.
bool passHolds(int pass, const AircraftCode& wanted, const AircraftCode& candidate) {
    if (wanted.wake != candidate.wake) return false;
    if (pass == 5) return true;
    const std::string& w = wanted.description;
    const std::string& c = candidate.description;
    if (c.size() != 3 || w.size() < 3) return false;
    const bool engines = w[1] == c[1];
    const bool engineType = w[2] == c[2];
    switch (pass) {
    case 1:
        return engines && engineType && w == c;
    case 2:
        return engines && engineType;
    case 3:
        return engines;
    default:
        return engineType;
    }
}

const char* const kPassLines[] = {"",
                                  "VUD Match/acf - matching WTC and configuration\n",
                                  "VUD Match/acf - matching WTC, #engines and enginetype\n",
                                  "VUD Match/acf - matching WTC, #engines\n",
                                  "VUD Match/acf - matching WTC, enginetype\n",
                                  "VUD Match/acf - matching WTC\n"};

} // namespace

const CslModel* matchCslModel(const std::string& icao, const std::string& airline,
                              const std::string& livery, bool allowDefault) {
    const CslState& s = cslState();
    int total = 0, active = 0;
    XPLMPluginID controller = 0;
    XPLMCountAircraft(&total, &active, &controller);
    const auto groupIt = s.groups.find(icao);
    const std::string group = groupIt == s.groups.end() ? std::string() : groupIt->second;
    matchLog("VUD MATCH - ICAO=" + icao + " AIRLINE=" + airline + " LIVERY=" + livery +
             " GROUP=" + group + "\n");

    for (int key = 0; key < 6; ++key) {
        const std::string& first = key == 0 || key == 1 || key == 4 ? icao : group;
        std::string text = first;
        if (key == 0 || key == 2) text += " " + airline + " " + livery;
        if (key == 1 || key == 3) text += " " + airline;
        matchLog("VUD MATCH -    Group " + std::to_string(key) + " key " + text + "\n");
        for (const auto& package : s.packages) {
            const CslKeyTable* tables[] = {&package->byIcaoAirlineLivery,
                                           &package->byIcaoAirline,
                                           &package->byGroupAirlineLivery,
                                           &package->byGroupAirline,
                                           &package->byIcao,
                                           &package->byGroup};
            const int found = tables[key]->find(text);
            if (found < 0) continue;
            const CslModel& model = *package->models[size_t(found)];
            if (!usable(model, total)) continue;
            matchLog("XB MATCH - Found: " + model.path + "\n");
            return &model;
        }
    }
    matchLog("VUD MATCH - No match.\n");

    const auto wanted = s.aircraftCodes.find(icao);
    if (wanted != s.aircraftCodes.end()) {
        const AircraftCode& code = wanted->second;
        const char* word = code.wake == 'H'   ? " heavy "
                           : code.wake == 'L' ? " light "
                           : code.wake == 'M' ? " medium "
                                              : " funny ";
        matchLog(std::string("VUD MATCH/acf - Looking for a ") + word + code.description +
                 " aircraft\n");
        for (int pass = 1; pass <= 5; ++pass) {
            matchLog(kPassLines[pass]);
            for (const auto& package : s.packages)
                for (const auto& entry : package->byIcao) {
                    const CslModel& model = *package->models[size_t(entry.second)];
                    if (!usable(model, total)) continue;
                    const auto candidate = s.aircraftCodes.find(entry.first);
                    if (candidate == s.aircraftCodes.end()) continue;
                    if (!passHolds(pass, code, candidate->second)) continue;
                    matchLog("VUD MATCH/acf - found: " + std::string(entry.first) + "\n");
                    return &model;
                }
        }
    }
    matchLog("gAircraftCodes.find(" + icao + ") returned no match.");
    if (allowDefault && icao != s.defaultIcao) return matchCslModel(s.defaultIcao, "", "", false);
    return nullptr;
}

} // namespace xwemp
