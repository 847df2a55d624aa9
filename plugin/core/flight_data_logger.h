#pragma once
// A compact flight log: one line whenever the flight state changed enough
// since the last line, naming only the values that changed.
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace xwemp {

struct FlightDataSample {
    float latitude = 0;
    float longitude = 0;
    float altitude = 0;
    float pitch = 0;
    float bank = 0;
    float heading = 0;
    float indicatedAirspeed = 0;
    float groundspeed = 0;
    float verticalSpeed = 0;
    float gLoad = 0;
    float fuelKg = 0;
    float massKg = 0;
    float power = 0;
    bool onGround = true;
    // Milliseconds of the system clock (since 1970, UTC); 0 for none.
    int64_t time = 0;
};

class FlightDataLogger {
  public:
    // Milliseconds of the system clock.
    using Clock = std::function<int64_t()>;

    // Writes to a new file at path (not appended), stamped by the system clock.
    explicit FlightDataLogger(const std::string& path);
    FlightDataLogger(std::unique_ptr<std::ostream> out, Clock clock);

    // Writes a line for the sample when it differs enough from the last one.
    void update(const FlightDataSample& sample);
    // Closes the log; later samples are not written.
    void close();

    // The line's text for a difference sample, without time and line end.
    static std::string formatValues(const FlightDataSample& difference);
    // "YYYY-MM-DD HH:MM:SS" of a system-clock time, UTC.
    static std::string formatTime(int64_t milliseconds);

  private:
    FlightDataSample difference(const FlightDataSample& sample, int64_t now) const;

    FlightDataSample last_;
    std::unique_ptr<std::ostream> out_;
    Clock clock_;
};

} // namespace xwemp
