// An "awy.dat" of any bytes, read against a few navaids, then routes decoded
// and airways walked through it: every segment listed for a fix starts at
// that fix on a known airway, and every route or walk gives navaids that
// exist, a walk never passing one twice nor growing past its cap.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "plugin/core/airway_db.h"
#include "tests/unit/core/fake_nav_database.h"
#include "tests/unit/core/fuzz/input_file.h"

using namespace xwemp;

namespace {

const test::FakeNavDatabase& navaids() {
    static const test::FakeNavDatabase db = [] {
        test::FakeNavDatabase d;
        d.add(kNavAirport, "EDDF", 50.03f, 8.57f);
        d.add(kNavVor, "ABC", 50.0f, 8.0f, 11000);
        d.add(kNavFix, "DEF", 50.0f, 8.5f);
        d.add(kNavFix, "GHI", 50.0f, 9.0f);
        d.add(kNavVor, "XYZ", 50.0f, 9.5f, 11100);
        d.add(kNavNdb, "AB", 50.2f, 8.2f, 400);
        d.add(kNavDme, "DEF", 50.1f, 8.6f);
        return d;
    }();
    return db;
}

std::vector<std::string> words(const std::string& text, size_t most) {
    std::vector<std::string> out;
    std::string word;
    for (char c : text + " ") {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '-') {
            if (!word.empty() && out.size() < most) out.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return out;
}

void checkRoute(const std::vector<int>& refs) {
    NavaidInfo info;
    for (int ref : refs)
        if (!navaids().info(ref, info)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::InputFile file("awy.dat", data, size);
    const test::FakeNavDatabase& nav = navaids();
    const AirwayDB awy(file.path, nav);
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> tokens = words(text, 64);

    std::set<std::string> airways;
    size_t listed = 0;
    std::set<std::string> seen;
    for (const std::string& fix : tokens) {
        const std::vector<AirwaySegment>* segments = awy.segmentsOf(fix);
        if (!segments || !seen.insert(fix).second) continue;
        listed += segments->size();
        for (const AirwaySegment& s : *segments) {
            if (s.fromFix != fix || !awy.isAirway(s.airway)) std::abort();
            if (airways.size() < 4) airways.insert(s.airway);
        }
    }
    if (listed > awy.segmentCount()) std::abort();

    const int count = int(nav.navaids.size());
    for (const std::string& airway : airways)
        for (int from = 1; from < count; ++from)
            for (int to = 1; to < count; ++to) {
                const std::vector<int> walk = awy.walkAirway(from, to, airway);
                if (walk.size() > AirwayDB::kMaxWalk) std::abort();
                checkRoute(walk);
                if (std::set<int>(walk.begin(), walk.end()).size() != walk.size()) std::abort();
                for (int ref : walk)
                    if (ref == from) std::abort();
            }

    std::string route;
    for (size_t i = 0; i < tokens.size() && i < 16; ++i)
        route += tokens[i] + " ";
    checkRoute(awy.decodeRoute(route, 0));
    checkRoute(awy.decodeRoute(route, kNavNotFound));
    checkRoute(awy.decodeRoute("ABC " + route + " XYZ", 0));
    return 0;
}
