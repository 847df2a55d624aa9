// A ".fpl" file of any bytes and a "$CF" change packet of any line: both read
// into a plan that normalises, checks and saves without harm, and a saved plan
// loads back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "plugin/network/flight_plan.h"
#include "plugin/network/packet.h"
#include "tests/unit/core/fuzz/input_file.h"

namespace {

bool sameFields(const xwemp::FlightPlan& a, const xwemp::FlightPlan& b) {
    return a.rules == b.rules && a.acType == b.acType && a.speed == b.speed &&
           a.depIcao == b.depIcao && a.depTime == b.depTime && a.level == b.level &&
           a.destIcao == b.destIcao && a.route == b.route && a.other == b.other &&
           a.altIcao == b.altIcao;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const xwemp::fuzz::InputFile file("plan.fpl", data, size);
    xwemp::FlightPlan plan;
    plan.load(file.path);
    plan.aircraftField();
    xwemp::FlightPlan checked = plan;
    checked.validate();

    const std::string saved = file.path + ".saved";
    plan.save(saved);
    xwemp::FlightPlan again;
    again.load(saved);
    std::remove(saved.c_str());
    if (!sameFields(plan, again)) std::abort();

    const std::string line(reinterpret_cast<const char*>(data), size);
    const xwemp::Packet packet(line.rfind("$CF", 0) == 0 ? line : "$CF" + line);
    xwemp::FlightPlan changed = xwemp::FlightPlan::readChangePacket(packet);
    changed.validate();
    changed.aircraftField();
    return 0;
}
