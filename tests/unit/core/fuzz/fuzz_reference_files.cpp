// The reference files read at start ("Doc8643.txt", "airlines.dat",
// "liveries.txt"), which a user or the updater may replace, of any bytes:
// every line the reader gives is one piece of at most 510 characters without
// a line end, and every record keeps the shape its reader promises.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "plugin/core/reference_data.h"
#include "tests/unit/core/fuzz/input_file.h"

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

bool trimmed(const std::string& s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    return s.empty() || (!blank(s.front()) && !blank(s.back()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const xwemp::fuzz::InputFile file("reference.txt", data, size);

    bool opened = false;
    const std::vector<std::string> lines = xwemp::readReferenceLines(file.path, opened);
    require(opened);
    size_t total = 0;
    for (const std::string& line : lines) {
        require(line.size() <= 510 && line.find('\n') == std::string::npos);
        total += line.size();
    }
    require(total <= size);

    const xwemp::AircraftTypeDB types(file.path);
    require(types.types().size() <= lines.size());
    for (const xwemp::AircraftType& t : types.types()) {
        for (const std::string* field : {&t.designator, &t.manufacturer, &t.model, &t.description})
            require(field->size() <= 510 && field->find('\t') == std::string::npos &&
                    trimmed(*field));
        require(types.find(t.designator).designator == t.designator);
    }

    // The same bytes as both airline files.
    const xwemp::AirlineDB airlines(file.path, file.path);
    require(airlines.airlines().size() <= lines.size());
    for (const xwemp::Airline& a : airlines.airlines())
        require(a.code.size() == 3 && a.code.find(':') == std::string::npos &&
                a.name.size() <= 506 && a.name.find(':') == std::string::npos);
    require(airlines.liveries().size() <= lines.size());
    for (const xwemp::Livery& l : airlines.liveries()) {
        require(l.airline.size() == 3 && l.airline.find(' ') == std::string::npos);
        require(l.code.size() == 5 && l.code.find(' ') == std::string::npos);
        require(l.description.size() <= 500 && trimmed(l.description) &&
                l.description.find('"') == std::string::npos);
        bool listed = false;
        for (const xwemp::Livery& same : airlines.liveriesOf(l.airline))
            listed = listed || (same.code == l.code && same.description == l.description);
        require(listed);
    }
    return 0;
}
