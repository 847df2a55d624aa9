// Weather packets ("&G", "&W", "&T", "&C", "&V", "&D") of any text and an
// "icao.dat" of the same bytes: the station map stays within its cap and
// every listed station has a finite position.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "plugin/weather/weather_station_db.h"
#include "tests/unit/core/fuzz/input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const xwemp::fuzz::InputFile icao("icao.dat", data, size);
    xwemp::WeatherStationDB db(xwemp::AirportLocator{});
    db.loadIcaoTable(icao.path);
    for (const auto& [ident, position] : db.icaoTable())
        if (!std::isfinite(position.latitude) || !std::isfinite(position.longitude)) std::abort();

    const std::string text(reinterpret_cast<const char*>(data), size);
    float time = 1;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        db.handlePacket(xwemp::Packet(text.substr(start, end - start)), time);
        time += 1;
        start = end + 1;
    }
    if (db.stations().size() > xwemp::WeatherStationDB::kMaxStations) std::abort();
    for (const xwemp::WeatherStation& s : db.listValidStations(50, 8, time)) {
        if (!std::isfinite(s.latitude) || !std::isfinite(s.longitude)) std::abort();
        s.profileLines();
    }
    db.eraseInvalid();
    for (const auto& [name, station] : db.stations())
        if (!station.isValid()) std::abort();
    db.clearStations();
    if (!db.stations().empty()) std::abort();
    return 0;
}
