// Server packets of any text handed to PilotClient's packet handlers (its dispatcher), with
// X-Plane's calls answered by a do-nothing stub: no handler crashes, loops on
// an input's size or lets the station and weather maps grow past their caps.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "XPLMProcessing.h"
#include "plugin/app/pilot_client.h"
#include "plugin/network/packet.h"

namespace {

float elapsed = 1;

void handle(xwemp::PilotClient& client, const xwemp::Packet& packet) {
    using namespace xwemp;
    switch (packet.type) {
    case PT_POSITION:
    case PT_STAR:
    case PT_ADD_PILOT:
    case PT_DEL_PILOT:
    case PT_PLANE_INFO:
    case PT_LIGHTS:
        client.multiplayer().handleServerPacket(packet);
        break;
    case PT_ATC_POSITION:
        client.packets().onAtcPositionPacket(packet);
        break;
    case PT_ADD_ATC:
        client.packets().onAtcInfoPacket(packet);
        break;
    case PT_DEL_ATC:
        client.packets().onAtcRemovedPacket(packet);
        break;
    case PT_TEXT:
        client.packets().onTextMessagePacket(packet);
        break;
    case PT_ATIS:
        client.packets().onVoiceRoomPacket(packet);
        break;
    case PT_FP_CHANGED:
        client.packets().onFlightPlanChangedPacket(packet);
        break;
    case PT_KILL:
        client.packets().onKillPacket(packet);
        break;
    case PT_QUERY:
    case PT_QUERY_REPLY:
        client.packets().onQueryPacket(packet);
        break;
    case PT_ERROR:
        client.packets().onErrorPacket(packet);
        break;
    case PT_WEATHER_REPORT:
        client.packets().onWeatherReportPacket(packet);
        break;
    case PT_WX_STATION:
    case PT_WX_WIND:
    case PT_WX_TEMP:
    case PT_WX_CLOUD:
    case PT_WX_VIS:
        client.packets().onWeatherPacket(packet);
        break;
    default:
        break;
    }
}

} // namespace

// The stub's clock: every input is a little later than the one before.
float XPLMGetElapsedTime(void) {
    return elapsed;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static xwemp::PilotClient* client = [] {
        auto* c = new xwemp::PilotClient;
        c->start();
        return c;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        handle(*client, xwemp::Packet(text.substr(start, end - start)));
        start = end + 1;
    }
    client->updateWeatherStation(elapsed);
    elapsed += 0.5f;
    if (client->stationList().size() > xwemp::StationList::kMaxStations ||
        client->weatherStationDB().stations().size() > xwemp::WeatherStationDB::kMaxStations)
        std::abort();
    if (client->debugLines().size() > xwemp::PilotClient::kDebugLineLimit) std::abort();
    return 0;
}
