#pragma once
// The main window, laid out like a control display unit: 12 text rows of 75
// columns between two columns of line-select keys, a scratchpad for typing and
// a console with the last lines the plug-in told the pilot.
#include "plugin/core/text_colors.h"
#include "plugin/network/station_list.h"
#include "plugin/ui/cdu_hooks.h"
#include "plugin/xplane/press_or_drag.h"
#include "plugin/xplane/window.h"

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace xwemp {

// One text item of the current page.
struct CduLine {
    std::string text;
    TextColor color = kWhite;
    int column = 0; // may be negative for a text wider than the page
    int row = 0;    // 0 top, 11 bottom
    int alignment = 1;
};

enum CduPage : int {
    kPageInit = 1,
    kPageMain = 2,
    kPageAcars = 3,
    kPageSystem = 6,
    kPageCom1 = 7,
    kPageCom2 = 8,
    kPagePreferences = 9,
};

class CduWindow : public WindowHandler {
  public:
    static constexpr int kColumns = 75;
    static constexpr int kRows = 12;
    static constexpr size_t kConsoleLimit = 200;
    static constexpr int kConsoleRowsShown = 5;
    static constexpr size_t kScratchpadLimit = 300;
    static constexpr size_t kScratchpadShown = 74;

    enum Alignment : int { kLeft = 1, kCentre = 2, kRight = 3 };

    // Where print copies a line for the debug console.
    using DebugSink = std::function<void(TextColor, const std::string&, bool)>;
    // Where Return on the main page sends the scratchpad.
    using ComTextSink = std::function<void(const std::string&)>;

    CduWindow() = default;
    ~CduWindow() override;
    CduWindow(const CduWindow&) = delete;
    CduWindow& operator=(const CduWindow&) = delete;

    void setDebugSink(DebugSink sink) { debugSink_ = std::move(sink); }
    void setComTextSink(ComTextSink sink) { comTextSink_ = std::move(sink); }
    void setHooks(CduHooks hooks) { hooks_ = std::move(hooks); }

    // X-Plane window.
    void create();
    void destroyWindow();
    void show();
    void hide();
    bool isVisible() const;
    void takeKeyboardFocus();
    void releaseKeyboardFocus();

    // Console.
    void print(TextColor color, const std::string& text, bool alsoToDebugConsole);
    void pushConsoleLine(TextColor color, const std::string& text);
    void scrollConsoleOlder();
    void scrollConsoleNewer();

    // Page.
    void addLine(int alignment, int row, TextColor color, const std::string& text);
    void buildPage();
    void setPage(int page);
    void pressLineSelectKey(int key);
    // The key under a screen point: 1-12 line-select keys, 20-23 panel keys, 0 none.
    int hitTest(int x, int y) const;

    // COM station pages: a snapshot of the stations, six to a page.
    void loadStations();
    // Tunes the station beside right key k + 6 (k from 1 to 6).
    bool selectStation(int k);
    unsigned stationPageFirst() const { return stationPageFirst_; }
    const std::vector<Station>& stations() const { return stations_; }
    int sortOrder() const { return sortOrder_; }
    const std::string& lskFrequency(int i) const { return lskFrequency_[size_t(i)]; }
    const std::string& lskCallsign(int i) const { return lskCallsign_[size_t(i)]; }

    // Callback bodies.
    void draw() override;
    void handleKey(char key, int flags, char virtualKey, bool losingFocus) override;
    int handleMouse(int x, int y, int status) override;

    // Layout helpers.
    static int centredColumn(const std::string& text);
    static int rightAlignedColumn(const std::string& text);
    int columnX(int column) const;
    int rowY(int row) const;

    XPLMWindowID windowId() const { return window_.id(); }
    int page() const { return page_; }
    bool hasKeyboardFocus() const { return hasKeyboardFocus_; }
    bool isDark() const { return dark_; }
    int charWidth() const { return charWidth_; }
    int charHeight() const { return charHeight_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Geometry as last drawn or dragged; left and bottom anchor the status panel.
    int left() const { return left_; }
    int top() const { return top_; }
    int right() const { return right_; }
    int bottom() const { return bottom_; }
    const std::vector<CduLine>& lines() const { return lines_; }
    const std::deque<TextLine>& console() const { return console_; }
    unsigned consoleScroll() const { return consoleScroll_; }
    const std::string& scratchpad() const { return scratchpad_; }
    void setScratchpad(const std::string& text) { scratchpad_ = text; }
    bool cursorVisible() const { return cursorVisible_; }

  private:
    bool isMainOrAcars() const { return page_ == kPageMain || page_ == kPageAcars; }
    void refresh() { buildPage(); }
    void addConsoleView();
    void addScratchpad();

    // One builder and one key table per page, each in its own file.
    void buildInitPage();
    void buildMainPage();
    void buildAcarsPage();
    void buildSystemPage();
    void buildComPage();
    void buildPreferencesPage();
    void pressInitKey(int key);
    void pressMainKey(int key);
    void pressAcarsKey(int key);
    void pressSystemKey(int key);
    void pressComKey(int key);
    void pressPreferencesKey(int key);
    void pressPanelKey(int key);

    // Asks a hook, which may be empty: 0, false or "" then.
    template <class R, class... P, class... A>
    static R call(const std::function<R(P...)>& f, A&&... args) {
        if (f) return f(std::forward<A>(args)...);
        return R();
    }
    bool isOn(CduSwitch s) const { return call(hooks_.isOn, s); }
    void flip(CduSwitch s) { call(hooks_.set, s, !isOn(s)); }
    std::string onOff(CduSwitch s) const { return isOn(s) ? "ON" : "OFF"; }

    DebugSink debugSink_;
    ComTextSink comTextSink_;
    CduHooks hooks_;

    PressOrDrag gesture_;
    bool hasKeyboardFocus_ = false;
    int charWidth_ = 0;
    int charHeight_ = 0;
    int page_ = kPageInit;
    Window window_;
    int width_ = 0;
    int height_ = 0;
    int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    std::vector<CduLine> lines_;
    std::deque<TextLine> console_;
    unsigned consoleScroll_ = 0;
    std::string scratchpad_;
    bool cursorVisible_ = false;
    float lastBlinkTime_ = 0;
    unsigned stationPageFirst_ = 0;
    std::vector<Station> stations_;
    std::array<std::string, 6> lskFrequency_;
    std::array<std::string, 6> lskCallsign_;
    int sortOrder_ = 0;
    bool dark_ = true;
};

} // namespace xwemp
