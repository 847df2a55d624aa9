#pragma once
// A small line-based script that drives the stand-in: frames, keys, clicks,
// menu items, messages, datarefs, and checks on the log and the screen.
// The format is described in host/README.md.

#include <iosfwd>
#include <string>

namespace xwemp::host {

struct ScenarioResult {
    bool ok = true;
    int failedChecks = 0;
    std::string error; // the first line that could not be run
};

// Runs the lines of `in`; what the script prints goes to `out`. A bad line
// stops the run with a message naming it; a failed check is counted and the
// run goes on.
ScenarioResult runScenario(std::istream& in, std::ostream& out);

// Parses a virtual key name ("TAB", "A", "F1", "0x09"...).
bool parseVirtualKey(const std::string& name, char& key);

} // namespace xwemp::host
