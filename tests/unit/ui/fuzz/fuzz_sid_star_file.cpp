// A SID/STAR file of any bytes, read as the FMC utility reads it: its
// procedure names become the popup's items, and every procedure loads into
// points that exist (one list text each, at most the cap), which save under
// a name the dialog could take and load back to the same navaids.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "plugin/core/ini_file.h"
#include "plugin/ui/fmc_dialog_points.h"
#include "plugin/ui/list_box.h"
#include "tests/unit/core/fake_nav_database.h"
#include "tests/unit/core/fuzz/input_file.h"

using namespace xwemp;

namespace {

const test::FakeNavDatabase& navaids() {
    static const test::FakeNavDatabase db = [] {
        test::FakeNavDatabase d;
        d.add(kNavAirport, "LOWI", 47.26f, 11.34f);
        d.add(kNavVor, "INN", 47.23f, 11.4f, 11110, 0, "Innsbruck");
        d.add(kNavNdb, "RTT", 47.43f, 11.94f, 303);
        d.add(kNavFix, "KTI", 47.3f, 11.0f);
        d.add(kNavDme, "INN", 47.23f, 11.41f, 11110);
        return d;
    }();
    return db;
}

void check(const std::vector<FmcPoint>& points, const std::vector<std::string>& items) {
    if (points.size() != items.size() || points.size() > size_t(kMaxProcedurePoints)) std::abort();
    NavaidInfo info;
    for (const FmcPoint& p : points)
        if (p.navRef != FmcPoint::kLatLon && !navaids().info(p.navRef, info)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::InputFile file("LOWI_SIDS.txt", data, size);
    IniFile ini;
    ini.read(file.path);
    const std::vector<std::string> names = ini.listSectionNames();
    joinItems(names);
    std::vector<FmcPoint> points, again;
    std::vector<std::string> items;
    size_t loaded = 0;
    for (const std::string& name : names) {
        if (++loaded > 8) break;
        loadProcedure(ini, name, navaids(), points, items);
        check(points, items);
        // Names saved come from the dialog's text field: printable ones only.
        bool typeable = true;
        for (char c : name)
            typeable = typeable && c >= ' ' && c != 127;
        if (!typeable) continue;
        IniFile saved;
        saveProcedure(saved, name, points, navaids());
        loadProcedure(saved, name, navaids(), again, items);
        check(again, items);
        if (again.size() != points.size()) std::abort();
        for (size_t i = 0; i < points.size(); ++i)
            if (points[i].navRef != again[i].navRef) std::abort();
    }
    float latitude = 0, longitude = 0;
    parseLatLon(std::string(reinterpret_cast<const char*>(data), size), latitude, longitude);
    return 0;
}
