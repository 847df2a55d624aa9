#pragma once
// Aircraft types (Doc 8643), airlines and liveries, read once from the
// resource folder, and the navaid search.
#include <functional>
#include <string>
#include <vector>

#include "plugin/core/nav_database.h"

namespace xwemp {

struct AircraftType {
    std::string designator;
    std::string manufacturer; // upper-cased
    std::string model;
    std::string description; // e.g. "L2J"
    char wakeCategory = 'X';
};

class AircraftTypeDB {
  public:
    // Reads "Doc8643.txt" from the resource folder.
    AircraftTypeDB();
    explicit AircraftTypeDB(const std::string& path) { load(path); }
    // A file that cannot be opened leaves the list empty.
    void load(const std::string& path);

    // The first type with exactly this designator; an empty one (wake 'X') if none.
    AircraftType find(const std::string& designator) const;
    // Types whose designator, manufacturer or model contains the query.
    std::vector<AircraftType> search(const std::string& query) const;
    const std::vector<AircraftType>& types() const { return types_; }

  private:
    std::vector<AircraftType> types_;
};

struct Airline {
    std::string code;
    std::string name; // as in the file, not trimmed
    bool isVirtual = false;
};

struct Livery {
    std::string airline;
    std::string code;
    std::string description;
};

class AirlineDB {
  public:
    // Reads "airlines.dat" and "liveries.txt" from the resource folder.
    AirlineDB();
    AirlineDB(const std::string& airlinesPath, const std::string& liveriesPath) {
        load(airlinesPath, liveriesPath);
    }
    void load(const std::string& airlinesPath, const std::string& liveriesPath);

    // Airlines whose code or name contains the query, ordered by code.
    std::vector<Airline> search(const std::string& query) const;
    // The liveries of a three-letter airline code.
    std::vector<Livery> liveriesOf(const std::string& airline) const;
    const std::vector<Airline>& airlines() const { return airlines_; }
    const std::vector<Livery>& liveries() const { return liveries_; }

  private:
    std::vector<Airline> airlines_;
    std::vector<Livery> liveries_;
};

// The reference files' line reader: pieces of at most 510 characters, the line
// end dropped; the text of a read that meets the end of the file is not used,
// so an unterminated last line is not read.
std::vector<std::string> readReferenceLines(const std::string& path, bool& opened);

// The ".FIND" answer: the nearest navaid of each kind with an identifier,
// one line each, with bearing, distance and position from the own aircraft.
class NavaidFinder {
  public:
    // Largest distance find lists, in nautical miles.
    static constexpr float kFindRadiusNm = 100;
    using PositionSource = std::function<void(float& latitude, float& longitude)>;

    NavaidFinder() = default;
    // The simulator layer gives the database and the own position; without
    // them find lists nothing.
    void setSources(const NavDatabase* database, PositionSource ownPosition) {
        database_ = database;
        ownPosition_ = std::move(ownPosition);
    }
    // At most one line per kind: VOR, NDB, fix, DME, ILS, airport.
    std::vector<std::string> find(const std::string& identifier) const;
    // One line, or "" when the navaid is farther than maxNm or of another kind.
    std::string describe(int navaid, float latitude, float longitude, float maxNm) const;

  private:
    const NavDatabase* database_ = nullptr;
    PositionSource ownPosition_;
};

} // namespace xwemp
