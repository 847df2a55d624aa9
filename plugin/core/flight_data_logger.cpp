#include "plugin/core/flight_data_logger.h"

#include "plugin/core/nav_helpers.h"
#include "sdk/win/files.h"

#include <charconv>
#include <chrono>
#include <cmath>

namespace xwemp {

namespace {
constexpr double kPositionRefreshNm = 1.0;
constexpr int64_t kPositionRefreshMs = 120000;

struct Field {
    const char* name;
    float FlightDataSample::*value;
    float threshold; // 0 for the position, which has its own rule
};

const Field kFields[] = {
    {"LAT", &FlightDataSample::latitude, 0},
    {"LON", &FlightDataSample::longitude, 0},
    {"ALT", &FlightDataSample::altitude, 500},
    {"PITCH", &FlightDataSample::pitch, 5},
    {"BANK", &FlightDataSample::bank, 5},
    {"HDG", &FlightDataSample::heading, 5},
    {"IAS", &FlightDataSample::indicatedAirspeed, 10},
    {"GNDSPD", &FlightDataSample::groundspeed, 10},
    {"VSPD", &FlightDataSample::verticalSpeed, 200},
    {"GLOAD", &FlightDataSample::gLoad, 0.1f},
    {"FUELKG", &FlightDataSample::fuelKg, 500},
    {"MASSKG", &FlightDataSample::massKg, 500},
    {"POWER", &FlightDataSample::power, 5},
};

int64_t systemMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string twoDigits(int64_t v) {
    return std::string(1, char('0' + v / 10)) + char('0' + v % 10);
}
} // namespace

FlightDataLogger::FlightDataLogger(const std::string& path)
    : FlightDataLogger(platform::openOutputStream(path, std::ios::binary | std::ios::trunc),
                       systemMilliseconds) {}

FlightDataLogger::FlightDataLogger(std::unique_ptr<std::ostream> out, Clock clock)
    : out_(std::move(out)), clock_(std::move(clock)) {}

FlightDataSample FlightDataLogger::difference(const FlightDataSample& n, int64_t now) const {
    FlightDataSample d;
    bool changed = false;
    const double distance =
        greatCircleDistanceNm(n.latitude, n.longitude, last_.latitude, last_.longitude);
    // An absolute span: a clock set back must not hold the position line off.
    const int64_t sinceLast = now >= last_.time ? now - last_.time : last_.time - now;
    if (distance >= kPositionRefreshNm || sinceLast > kPositionRefreshMs) {
        d.latitude = n.latitude;
        d.longitude = n.longitude;
        changed = true;
    }
    for (const Field& f : kFields) {
        if (f.threshold == 0) continue;
        if (std::fabs(n.*f.value - last_.*f.value) > f.threshold) {
            d.*f.value = n.*f.value;
            changed = true;
        }
    }
    if (n.onGround != last_.onGround) {
        d.onGround = n.onGround;
        changed = true;
    }
    d.time = changed ? now : 0;
    return d;
}

void FlightDataLogger::update(const FlightDataSample& sample) {
    if (!out_) return;
    const int64_t now = clock_();
    FlightDataSample d;
    if (last_.time != 0) {
        d = difference(sample, now);
        if (d.time == 0) return;
    } else {
        d = sample;
        d.time = now;
    }
    *out_ << '[' << formatTime(d.time) << "] " << formatValues(d) << "\r\n";
    out_->flush();
    // The stored sample carries the time it was logged at, so the next
    // difference measures from here.
    last_ = sample;
    last_.time = now;
}

void FlightDataLogger::close() {
    out_.reset();
}

std::string FlightDataLogger::formatValues(const FlightDataSample& d) {
    std::string text;
    for (const Field& f : kFields) {
        const float v = d.*f.value;
        if (v == 0) continue;
        if (!text.empty()) text += ", ";
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, double(v), std::chars_format::fixed, 5);
        text += f.name;
        text += '=';
        text.append(buf, r.ptr);
    }
    if (!text.empty()) text += ", ";
    text += d.onGround ? "GND=1" : "GND=0";
    return text;
}

std::string FlightDataLogger::formatTime(int64_t milliseconds) {
    // Days since 1970 to a civil date (proleptic Gregorian).
    int64_t seconds = milliseconds / 1000;
    int64_t days = seconds / 86400;
    int64_t secondOfDay = seconds % 86400;
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return std::to_string(year) + "-" + twoDigits(month) + "-" + twoDigits(day) + " " +
           twoDigits(secondOfDay / 3600) + ":" + twoDigits(secondOfDay / 60 % 60) + ":" +
           twoDigits(secondOfDay % 60);
}

} // namespace xwemp
