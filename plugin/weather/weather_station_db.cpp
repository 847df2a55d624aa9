#include "plugin/weather/weather_station_db.h"

#include "plugin/core/nav_helpers.h"
#include "plugin/core/text_helpers.h"
#include "sdk/win/files.h"

#include <algorithm>
#include <cmath>

namespace xwemp {

namespace {

// More layers than any real report holds; repeated layer packets stop growing a list here.
constexpr size_t kMaxLayers = 64;

// Numbers a float cannot hold read as 0, so nothing downstream meets inf or NaN.
float toFiniteFloat(double v) {
    if (!std::isfinite(v) || std::fabs(v) > 3.0e38) return 0;
    return static_cast<float>(v);
}

template <typename Layer, typename Reader>
bool appendLayers(const Packet& packet, size_t k, std::vector<Layer>& list, Reader read) {
    const std::vector<std::string>& p = packet.params;
    if (p.size() < 2) return false;
    const int64_t n = strictDecimal(p[1]);
    if (n < 0) return false;
    // Compared by division so a huge count cannot wrap the product.
    if (static_cast<unsigned long long>(n) > (p.size() - 2) / k) return false;
    for (int64_t i = 0; i < n && list.size() < kMaxLayers; ++i)
        list.push_back(read(p, 2 + static_cast<size_t>(i) * k));
    return true;
}

} // namespace

int parseWeatherInt(const std::string& field) {
    return strictDecimalInt(field);
}

float parseWeatherReal(const std::string& field) {
    size_t pos = 0;
    double v = 0;
    return scanLenientReal(field, pos, v) ? toFiniteFloat(v) : 0.0f;
}

WeatherStationDB::WeatherStationDB(AirportLocator locator) : locator_(std::move(locator)) {}

void WeatherStationDB::loadIcaoTable(const std::string& path) {
    icaoTable_.clear();
    const auto in = platform::openInputStream(path, std::ios::binary);
    if (!in) return;
    std::string line;
    while (std::getline(*in, line)) {
        if (line.size() <= 4) continue;
        std::string code = line.substr(0, 4);
        std::string rest = trimWhitespace(line.substr(4));
        if (rest.empty()) continue;
        double lat = 0, lon = 0, elevFeet = 0;
        size_t pos = 0;
        if (!scanLenientReal(rest, pos, lat) || !scanLenientReal(rest, pos, lon) ||
            !scanLenientReal(rest, pos, elevFeet))
            continue;
        IcaoPosition p;
        p.latitude = toFiniteFloat(lat);
        p.longitude = toFiniteFloat(lon);
        p.elevation = toFiniteFloat(elevFeet / 3.28084);
        icaoTable_[code] = p;
    }
}

WeatherStation& WeatherStationDB::enterStation(const std::string& name) {
    auto it = stations_.find(name);
    if (it != stations_.end()) return it->second;
    // Stations never age out: on a long flight the nearest one may stay silent
    // for hours. Only a full map (a server inventing names) makes room.
    if (stations_.size() >= kMaxStations) evictLongestSilent();
    WeatherStation station(name);
    if (name != "GLOB") {
        IcaoPosition pos;
        bool placed = locator_ && locator_(name, pos);
        if (!placed) {
            auto entry = icaoTable_.find(name);
            if (entry != icaoTable_.end()) {
                pos = entry->second;
                placed = true;
            }
        }
        if (placed) {
            station.latitude = pos.latitude;
            station.longitude = pos.longitude;
            station.elevation = pos.elevation;
        }
    }
    return stations_.emplace(name, std::move(station)).first->second;
}

void WeatherStationDB::evictLongestSilent() {
    const auto oldest =
        std::min_element(stations_.begin(), stations_.end(), [](const auto& a, const auto& b) {
            return a.second.updateTime < b.second.updateTime;
        });
    if (oldest != stations_.end()) stations_.erase(oldest);
}

void WeatherStationDB::handlePacket(const Packet& packet, float time) {
    const std::vector<std::string>& p = packet.params;
    if (p.empty() || p[0].empty()) return;
    WeatherStation& st = enterStation(p[0]);
    auto real = [](const std::vector<std::string>& f, size_t i) { return parseWeatherReal(f[i]); };
    auto integer = [](const std::vector<std::string>& f, size_t i) {
        return parseWeatherInt(f[i]);
    };

    bool accepted = false;
    switch (packet.type) {
    case PT_WX_STATION:
        // A header without its five fields carries nothing to apply.
        if (p.size() < 6) return;
        st.winds.clear();
        st.visibilities.clear();
        st.clouds.clear();
        st.temperatures.clear();
        st.qnh = real(p, 1);
        st.windCount = integer(p, 2);
        st.visibilityCount = integer(p, 3);
        st.cloudCount = integer(p, 4);
        st.temperatureCount = integer(p, 5);
        accepted = true;
        break;
    case PT_WX_WIND:
        accepted = appendLayers(packet, 7, st.winds, [&](const auto& f, size_t i) {
            WindLayer l;
            l.altitude = real(f, i);
            l.speed = real(f, i + 1);
            l.gust = real(f, i + 2);
            l.direction = real(f, i + 3);
            l.variation = real(f, i + 4);
            l.turbulence = integer(f, i + 5);
            l.shear = integer(f, i + 6);
            return l;
        });
        break;
    case PT_WX_TEMP:
        accepted = appendLayers(packet, 4, st.temperatures, [&](const auto& f, size_t i) {
            TemperatureLayer l;
            l.altitude = real(f, i);
            l.dayTemperature = real(f, i + 1);
            l.dayNightVariation = real(f, i + 2);
            l.dewpoint = real(f, i + 3);
            return l;
        });
        break;
    case PT_WX_CLOUD: {
        size_t before = st.clouds.size();
        accepted = appendLayers(packet, 11, st.clouds, [&](const auto& f, size_t i) {
            CloudLayer l;
            l.type = integer(f, i);
            l.base = real(f, i + 1);
            l.tops = real(f, i + 2);
            l.deviation = real(f, i + 3);
            l.cover = integer(f, i + 4);
            l.topShape = integer(f, i + 5);
            l.turbulence = integer(f, i + 6);
            l.precipitation = integer(f, i + 7);
            l.precipitationBase = real(f, i + 8);
            l.precipitationRate = real(f, i + 9);
            l.icing = real(f, i + 10);
            return l;
        });
        for (size_t i = before; i < st.clouds.size(); ++i)
            if (st.clouds[i].base > st.clouds[i].tops) st.clouds[i].tops = st.clouds[i].base + 250;
        break;
    }
    case PT_WX_VIS:
        accepted = appendLayers(packet, 3, st.visibilities, [&](const auto& f, size_t i) {
            VisibilityLayer l;
            l.visibility = real(f, i);
            l.base = real(f, i + 1);
            l.tops = real(f, i + 2);
            return l;
        });
        break;
    default:
        break;
    }
    if (accepted) st.updateTime = time;
}

std::vector<WeatherStation> WeatherStationDB::listValidStations(double latitude, double longitude,
                                                                double) {
    std::vector<WeatherStation> result;
    for (auto& entry : stations_) {
        WeatherStation& st = entry.second;
        if (!st.isValid()) continue;
        st.distance = greatCircleDistanceNm(latitude, longitude, st.latitude, st.longitude);
        result.push_back(st);
    }
    std::stable_sort(
        result.begin(), result.end(),
        [](const WeatherStation& a, const WeatherStation& b) { return a.distance < b.distance; });
    return result;
}

WeatherStation WeatherStationDB::getStation(const std::string& name, double) const {
    auto it = stations_.find(name);
    if (it == stations_.end() || !it->second.isValid()) return WeatherStation();
    return it->second;
}

void WeatherStationDB::eraseInvalid() {
    for (auto it = stations_.begin(); it != stations_.end();)
        it = it->second.isValid() ? std::next(it) : stations_.erase(it);
}

} // namespace xwemp
