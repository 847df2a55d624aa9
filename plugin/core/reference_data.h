#pragma once
// Aircraft types, airlines and liveries, and the navaid search. Not built yet:
// nothing is read and every search finds nothing.
#include <string>
#include <vector>

namespace xwemp {

struct AircraftType {
    std::string designator;
    std::string manufacturer;
    std::string model;
    char wakeCategory = 'X';
};

class AircraftTypeDB {
  public:
    AircraftType find(const std::string&) const { return {}; }
    std::vector<AircraftType> search(const std::string&) const { return {}; }
};

struct Airline {
    std::string code;
    std::string name;
};

struct Livery {
    std::string airline;
    std::string code;
    std::string description;
};

class AirlineDB {
  public:
    std::vector<Airline> search(const std::string&) const { return {}; }
    std::vector<Livery> liveriesOf(const std::string&) const { return {}; }
};

class NavaidFinder {
  public:
    std::vector<std::string> find(const std::string&) const { return {}; }
    std::string describe(int, float, float, float) const { return {}; }
};

} // namespace xwemp
