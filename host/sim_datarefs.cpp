// The simulator's own datarefs that the plug-in reads and writes, with
// plausible values for an aircraft parked on a runway.
#include "host/host.h"

#include <string>

namespace xwemp::host {
namespace {

// Builds an array value of count equal elements, for example the 16-entry engine arrays where
// every engine starts alike.
std::vector<double> repeat(int count, double value) {
    return std::vector<double>(count, value);
}

// Types and rights as X-Plane 12.1's published dataref list (DataRefs.txt)
// gives them: y = writable, n = read-only. Only datarefs of that list.
std::vector<DatarefSeed> coreSeeds() {
    // One-letter aliases keep each seed row on one line: i, f and d are single values, vi and vf
    // are int and float arrays, and b is raw byte data.
    const XPLMDataTypeID i = xplmType_Int, f = xplmType_Float, d = xplmType_Double;
    const XPLMDataTypeID vi = xplmType_IntArray, vf = xplmType_FloatArray, b = xplmType_Data;
    // y and n fill the third field of each row, which says whether plug-ins may write the dataref.
    const bool y = true, n = false;
    // The fixed rows come first. The colour and multiplayer loops below append to this same
    // vector, so the order of the final list is these rows, then the colours, then the slots.
    std::vector<DatarefSeed> seeds = {
        // aircraft
        {"sim/aircraft/engine/acf_num_engines", i, y, {1}},
        {"sim/aircraft/view/acf_ICAO", b, y, {}, "C172", 40},
        {"sim/aircraft/view/acf_descrip", b, y, {}, "Cessna 172SP Skyhawk", 260},
        {"sim/aircraft/view/acf_tailnum", b, y, {}, "N172SP", 40},
        // cockpit
        {"sim/cockpit/autopilot/autopilot_mode", i, y, {0}},
        {"sim/cockpit/autopilot/autopilot_state", i, y, {0}},
        {"sim/cockpit/electrical/beacon_lights_on", i, y, {0}},
        {"sim/cockpit/electrical/landing_lights_on", i, y, {0}},
        {"sim/cockpit/electrical/nav_lights_on", i, y, {0}},
        {"sim/cockpit/electrical/strobe_lights_on", i, y, {0}},
        {"sim/cockpit/electrical/taxi_light_on", i, y, {0}},
        {"sim/cockpit/misc/barometer_setting", f, y, {29.92}},
        {"sim/cockpit/radios/com1_freq_hz", i, y, {12280}},
        {"sim/cockpit/radios/com2_freq_hz", i, y, {12150}},
        {"sim/cockpit/radios/transponder_code", i, y, {1200}},
        // Set by the simulator's ident command (sim/transponder/transponder_ident).
        {"sim/cockpit/radios/transponder_id", i, n, {0}},
        {"sim/cockpit/radios/transponder_mode", i, y, {1}},
        {"sim/cockpit/switches/audio_panel_out", i, y, {10}},
        {"sim/cockpit/switches/gear_handle_status", i, y, {1}},
        // flight model
        {"sim/flightmodel/controls/flaprat", f, y, {0}},
        {"sim/flightmodel/controls/sbrkrqst", f, y, {0}},
        {"sim/flightmodel/engine/ENGN_propmode", vi, y, repeat(16, 1)},
        {"sim/flightmodel/engine/ENGN_running", vi, y, repeat(16, 0)},
        {"sim/flightmodel/engine/ENGN_thro", vf, y, repeat(16, 0)},
        {"sim/flightmodel/misc/h_ind", f, y, {1620}},
        {"sim/flightmodel/position/elevation", d, n, {494.0}},
        {"sim/flightmodel/position/groundspeed", f, n, {0}},
        {"sim/flightmodel/position/latitude", d, n, {47.449}},
        {"sim/flightmodel/position/longitude", d, n, {-122.309}},
        // Kept in step with the three above by the host, in the local frame.
        {"sim/flightmodel/position/local_x", d, y, {0}},
        {"sim/flightmodel/position/local_y", d, y, {0}},
        {"sim/flightmodel/position/local_z", d, y, {0}},
        {"sim/flightmodel/position/phi", f, y, {0}},
        {"sim/flightmodel/position/psi", f, y, {164}},
        {"sim/flightmodel/position/theta", f, y, {0}},
        {"sim/flightmodel/position/y_agl", f, n, {0.3}},
        // graphics
        {"sim/graphics/misc/cockpit_light_level_r", f, n, {1}},
        {"sim/graphics/misc/cockpit_light_level_g", f, n, {1}},
        {"sim/graphics/misc/cockpit_light_level_b", f, n, {1}},
        {"sim/graphics/scenery/percent_lights_on", f, n, {0}},
        {"sim/graphics/view/field_of_view_deg", f, y, {60}},
        {"sim/graphics/view/visibility_effective_m", f, n, {40000}},
        {"sim/graphics/view/window_width", i, n, {1280}},
        {"sim/graphics/view/window_height", i, n, {800}},
        {"sim/operation/windows/system_window", i, n, {0}},
    };
    // Interface colours (red, green, blue), read-only.
    const struct {
        // The part of the dataref name after "sim/graphics/colors/".
        const char* name;
        // Channels are fractions of 1. The darker menu shades are written as byte values over 256,
        // so 33 / 256 gives about 0.129.
        double r, g, b;
    } colors[] = {
        {"menu_dark_rgb", 33 / 256.0, 41 / 256.0, 44 / 256.0},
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
    // Each colour becomes a three-element read-only float array. For example, menu_dark_rgb
    // becomes {0.129, 0.160, 0.172}, from 33, 41 and 44 over 256.
    for (const auto& c : colors)
        seeds.push_back({std::string("sim/graphics/colors/") + c.name, vf, n, {c.r, c.g, c.b}});
    // Multiplayer slots 1 to 19, in local OpenGL coordinates.
    for (int slot = 1; slot <= 19; ++slot)
        for (const char* axis : {"_x", "_y", "_z"})
            seeds.push_back(
                {"sim/multiplayer/position/plane" + std::to_string(slot) + axis, d, y, {0}});
    // The list holds 45 fixed rows, 11 colours and 57 slot coordinates (plane1_x to plane19_z),
    // for 113 seeds in all.
    return seeds;
}

// The flag exists only so that the registration runs when this file's statics are initialised. It
// hands over the function that builds the list, not a finished list.
const bool kRegistered = registerDatarefSeeds(&coreSeeds);

} // namespace
} // namespace xwemp::host
