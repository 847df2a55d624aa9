// "X-Wemp.conf" (or any INI file) of any bytes: read, every setting taken by
// its rules, keys changed and the file written and read back. Lines the
// reader does not understand survive unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "plugin/core/config_file.h"
#include "plugin/core/ini_file.h"
#include "tests/unit/core/fuzz/input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const xwemp::fuzz::InputFile file("X-Wemp.conf", data, size);
    xwemp::IniFile ini;
    ini.read(file.path);
    xwemp::StartSettings settings;
    xwemp::readStartSettings(ini, settings);
    if (settings.connectTimeout < 1 || settings.connectTimeout > 300) std::abort();

    const std::vector<std::string> sections = ini.listSectionNames();
    for (const std::string& section : sections)
        ini.get(section, "PORT");
    ini.set("ACCOUNT", "CALLSIGN", "ABC123");
    if (ini.get("ACCOUNT", "CALLSIGN") != "ABC123") std::abort();
    ini.removeSection("WEATHER");
    const std::string copy = file.path + ".written";
    if (ini.write(copy)) {
        xwemp::IniFile again;
        again.read(copy);
        if (again.lines() != ini.lines()) std::abort();
        std::remove(copy.c_str());
    }
    xwemp::writeConfigFlag(file.path, "GENERAL", "VOICE", true);

    const std::string text(reinterpret_cast<const char*>(data), size);
    xwemp::conf::number(text, 7);
    xwemp::conf::messageShowDuration(text);
    xwemp::conf::accountPort(text);
    return 0;
}
