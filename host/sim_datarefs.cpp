// The simulator's own datarefs that the plug-in reads and writes, with
// plausible values for an aircraft parked on a runway.
#include "host/host.h"

#include <string>

namespace xwemp::host {
namespace {

std::vector<double> repeat(int count, double value) {
    return std::vector<double>(count, value);
}

std::vector<DatarefSeed> coreSeeds() {
    const XPLMDataTypeID i = xplmType_Int, f = xplmType_Float, d = xplmType_Double;
    const XPLMDataTypeID fd = xplmType_Float | xplmType_Double;
    const XPLMDataTypeID vi = xplmType_IntArray, vf = xplmType_FloatArray, b = xplmType_Data;
    std::vector<DatarefSeed> seeds = {
        // aircraft
        {"sim/aircraft/engine/acf_num_engines", i, false, {1}},
        {"sim/aircraft/overflow/acf_has_FMSx", i, false, {1}},
        {"sim/aircraft/view/acf_ICAO", b, false, {}, "C172", 40},
        {"sim/aircraft/view/acf_descrip", b, false, {}, "Cessna 172SP Skyhawk", 260},
        {"sim/aircraft/view/acf_tailnum", b, false, {}, "N172SP", 40},
        // cockpit
        {"sim/cockpit/autopilot/autopilot_mode", i, true, {0}},
        {"sim/cockpit/autopilot/autopilot_state", i, true, {0}},
        {"sim/cockpit/electrical/beacon_lights_on", i, true, {0}},
        {"sim/cockpit/electrical/landing_lights_on", i, true, {0}},
        {"sim/cockpit/electrical/nav_lights_on", i, true, {0}},
        {"sim/cockpit/electrical/strobe_lights_on", i, true, {0}},
        {"sim/cockpit/electrical/taxi_light_on", i, true, {0}},
        {"sim/cockpit/misc/barometer_setting", f, true, {29.92}},
        {"sim/cockpit/radios/com1_freq_hz", i, true, {12280}},
        {"sim/cockpit/radios/com2_freq_hz", i, true, {12150}},
        {"sim/cockpit/radios/transponder_code", i, true, {1200}},
        {"sim/cockpit/radios/transponder_id", i, true, {0}},
        {"sim/cockpit/radios/transponder_mode", i, true, {1}},
        {"sim/cockpit/switches/audio_panel_out", i, true, {10}},
        {"sim/cockpit/switches/gear_handle_status", i, true, {1}},
        // flight model
        {"sim/flightmodel/controls/flaprat", f, true, {0}},
        {"sim/flightmodel/controls/sbrkrqst", f, true, {0}},
        {"sim/flightmodel/engine/ENGN_propmode", vi, true, repeat(8, 1)},
        {"sim/flightmodel/engine/ENGN_running", vi, true, repeat(8, 0)},
        {"sim/flightmodel/engine/ENGN_thro", vf, true, repeat(8, 0)},
        {"sim/flightmodel/misc/h_ind", f, false, {1620}},
        {"sim/flightmodel/position/elevation", d, false, {494.0}},
        {"sim/flightmodel/position/groundspeed", f, false, {0}},
        {"sim/flightmodel/position/latitude", d, false, {47.449}},
        {"sim/flightmodel/position/longitude", d, false, {-122.309}},
        {"sim/flightmodel/position/phi", f, true, {0}},
        {"sim/flightmodel/position/psi", f, true, {164}},
        {"sim/flightmodel/position/theta", f, true, {0}},
        {"sim/flightmodel/position/y_agl", f, false, {0.3}},
        // graphics
        {"sim/graphics/misc/cockpit_light_level_r", f, true, {1}},
        {"sim/graphics/misc/cockpit_light_level_g", f, true, {1}},
        {"sim/graphics/misc/cockpit_light_level_b", f, true, {1}},
        {"sim/graphics/scenery/percent_lights_on", f, false, {0}},
        {"sim/graphics/view/field_of_view_deg", f, true, {60}},
        {"sim/graphics/view/visibility_effective_m", f, false, {40000}},
        {"sim/graphics/view/window_width", i, false, {1280}},
        {"sim/graphics/view/window_height", i, false, {800}},
        {"sim/operation/windows/system_window", i, false, {0}},
    };
    // Interface colours (red, green, blue).
    const struct {
        const char* name;
        double r, g, b;
    } colors[] = {
        {"menu_dark_rgb", 33 / 256.0, 41 / 256.0, 44 / 256.0},
        {"menu_bkgnd_rgb", 53 / 256.0, 64 / 256.0, 68 / 256.0},
        {"menu_hilite_rgb", 65 / 256.0, 83 / 256.0, 89 / 256.0},
        {"menu_lite_rgb", 65 / 256.0, 83 / 256.0, 89 / 256.0},
        {"menu_text_rgb", 0.8, 0.8, 0.8},
        {"menu_text_disabled_rgb", 0.4, 0.4, 0.4},
        {"subtitle_text_rgb", 0.9, 0.9, 0.9},
        {"tab_front_rgb", 0.4, 0.5, 0.55},
        {"tab_back_rgb", 0.25, 0.3, 0.33},
        {"caption_text_rgb", 0.9, 0.9, 0.9},
        {"list_text_rgb", 0.85, 0.85, 0.85},
        {"glass_text_rgb", 0.1, 1.0, 0.1},
    };
    for (const auto& c : colors)
        seeds.push_back({std::string("sim/graphics/colors/") + c.name, vf, true, {c.r, c.g, c.b}});
    // Multiplayer slots 1 to 19, in local OpenGL coordinates.
    for (int n = 1; n <= 19; ++n)
        for (const char* axis : {"_x", "_y", "_z"})
            seeds.push_back(
                {"sim/multiplayer/position/plane" + std::to_string(n) + axis, fd, true, {0}});
    return seeds;
}

const bool kRegistered = registerDatarefSeeds(&coreSeeds);

} // namespace
} // namespace xwemp::host
