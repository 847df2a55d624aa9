#pragma once
// The status panel under the main window: its image tinted by the cockpit
// lighting, the lamps of transponder, network, flight plan and ident, the
// squawk in a digit font, and the graphical part of the TCAS display.
// Process-wide: the plug-in's start initialises it and its stop shuts it
// down; all geometry is compiled into display lists once.
#include <cstdint>
#include <functional>
#include <string>

namespace xwemp {

class Tcas;

// 0x01 main window shown, 0x04 online and registered, 0x08 flight plan filed,
// 0x10 transponder ident active.
extern uint8_t panelStatusFlags;

// What the panel draws beside its own state; the application sets it once
// its windows exist and clears it before they go.
struct PanelSources {
    // Where the panel's bottom left corner is: the main window's left and bottom.
    std::function<void(int& left, int& bottom)> panelOrigin;
    const Tcas* tcas = nullptr;
};

class PanelGraphics {
  public:
    static constexpr int kWidth = 670;
    static constexpr int kHeight = 130;
    static constexpr int kTextureSlots = 17;
    static constexpr int kListCount = 24;
    // The list of the digit "0"; "1" to "7" follow.
    static constexpr int kFirstDigitList = 16;

    // Loads the textures, builds the lists and registers the draw callback;
    // false, with the log line of the first texture that failed, when a
    // texture cannot be loaded.
    static bool init();
    // Unregisters the draw callback and frees the lists and textures.
    static void shutdown();
    static bool loadTexture(const std::string& file, int slot);
    static void buildDisplayLists();
    static int draw();
    // Draws up to four characters of text at (x, y) from the current origin:
    // the digits 0 to 7, anything else as a blank cell.
    static void drawDigits(int x, int y, const std::string& text);

    static void setSources(PanelSources sources);

    static bool isInitialised();
    // The texture number of a slot, 0 when none is loaded.
    static int texture(int slot);
    // The first of the 24 lists, 0 when none are built.
    static unsigned firstList();
};

} // namespace xwemp
