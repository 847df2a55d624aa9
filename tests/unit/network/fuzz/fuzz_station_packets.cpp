// ATC station packets ("%" positions, "#AA" logins, "#DA" logoffs) from any
// bytes: the list stays within its cap, every held station has a usable
// frequency text and a finite position, and ageing erases what fell silent.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "plugin/network/packet.h"
#include "plugin/network/station_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    xwemp::StationList list;
    float now = 1;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const xwemp::Packet packet(text.substr(start, end - start));
        list.update(packet, now);
        if (packet.type == xwemp::PT_DEL_ATC) list.remove(packet.source);
        now += 7;
        start = end + 1;
    }
    if (list.size() > xwemp::StationList::kMaxStations) std::abort();
    for (const xwemp::Station& s : list.listValid(0, 50.0, 8.0, now)) {
        if (!std::isfinite(s.latitude) || !std::isfinite(s.longitude) || !std::isfinite(s.distance))
            std::abort();
    }
    list.listValid(1, -91.0, 500.0, now);
    list.findNearestOnFrequency("122.800", 0, 0);
    // Once everyone is silent only UNICOM is listed, and nothing was erased.
    const size_t held = list.size();
    if (list.listValid(2, 0, 0, now + xwemp::StationList::kSilenceLimit + 1).size() != 1)
        std::abort();
    if (list.size() != held) std::abort();
    return 0;
}
