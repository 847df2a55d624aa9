#pragma once
// Position samples of an aircraft and the small extrapolator each remote
// pilot keeps twice: for the positions it reports (drawn once per frame) and
// for the own positions sent to it (is a new one worth sending?).
#include "plugin/csl/plane_data.h"

#include <cstdint>
#include <deque>
#include <memory>

namespace xwemp {

// A position with its timing. Times are the microsecond clock modulo 2^32.
// The arithmetic below never touches the label; assignment keeps the
// destination's label.
struct PositionSample : PlanePosition {
    bool onGround = false;
    uint32_t localTime = 0;
    uint32_t latency = 0;
    // The sender's clock when it took the sample; 0 for none.
    uint32_t senderStamp = 0;

    PositionSample() = default;
    PositionSample(const PositionSample& other) { assignValues(other); }
    PositionSample& operator=(const PositionSample& other) {
        if (this != &other) assignValues(other);
        return *this;
    }

    PositionSample scaled(double x) const;
    PositionSample divided(double x) const;
    PositionSample operator+(const PositionSample& other) const;
    PositionSample operator-(const PositionSample& other) const;

  private:
    void assignValues(const PositionSample& other);
};

// Microsecond times run modulo 2^32 (about 71 minutes); they are compared by
// their signed difference so the wrap never reorders them.
inline int32_t timeDifference(uint32_t later, uint32_t earlier) {
    return int32_t(later - earlier);
}
// A double back to a 32-bit time: truncated toward zero, wrapped modulo 2^32
// (0 for a value that is not finite).
uint32_t wrapTime(double value);

// Into (0, 360]: one test each way.
float normalizeHeading360(float heading);

// Great-circle distance (nautical miles) and course angle from point 1 to
// point 2. The course angle is the negative of the true course: due east is
// -90, due west 90, due north 0, due south 180.
void courseAndDistanceNm(double lat1, double lon1, double lat2, double lon2, double& distanceNm,
                         double& courseAngle);
// The point reached from (lat1, lon1) over distanceNm along a course angle
// of the same convention.
void destinationPoint(double lat1, double lon1, double distanceNm, double courseAngle, double& lat2,
                      double& lon2);

class PositionHistory {
  public:
    static constexpr size_t kMaxSamples = 5;
    // A server position carries no sender stamp and is played this much later.
    static constexpr uint32_t kServerPlayoutDelay = 5000000;

    void add(std::unique_ptr<PositionSample> sample);
    // False, out untouched, until two samples are known. Advances current.
    bool predict(uint32_t time, PositionSample& out);
    bool isReady() const { return samples_.size() > 1; }
    bool hasMovedSignificantly(uint32_t time, const PositionSample& sample);

    size_t size() const { return samples_.size(); }
    const PositionSample& newest() const { return *samples_.front(); }
    const PositionSample& last() const { return last_; }
    const PositionSample& delta() const { return delta_; }
    const PositionSample& current() const { return current_; }
    double course() const { return course_; }
    double distance() const { return distance_; }

  private:
    std::deque<std::unique_ptr<PositionSample>> samples_;
    PositionSample last_;
    PositionSample delta_;
    PositionSample current_;
    double course_ = 0;
    double distance_ = 0;
};

} // namespace xwemp
