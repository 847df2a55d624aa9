/*
 * Runs a line-based test script against the host and returns a ScenarioResult. Blank lines and
 * lines starting with '#' are skipped; every other line is split into words, and the first word
 * picks a command. Commands advance the simulated clock through runFrames, feed keys, mouse and
 * menu picks to the plug-in, send it messages, read or set datarefs, or print what the host has
 * recorded. A malformed line stops the script at once, with its line number in the error, while a
 * failed expect or wait check is counted and the script goes on. Durations in seconds become
 * frames at 30 a second.
 */
#include "host/scenario.h"
#include "host/gl/offscreen.h"

#include "host/host.h"

#include "XPLMDefs.h"
#include "XPLMPlugin.h"

#include <cctype>
#include <chrono>
#include <charconv>
#include <cstdlib>
#include <iomanip>
#include <istream>
#include <ostream>
#include <sstream>
#include <thread>
#include <vector>

namespace xwemp::host {

namespace {

// Works on a copy, byte by byte; the cast to unsigned char keeps toupper defined for bytes above
// 127.
std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Text that is all whitespace, or empty, gives an empty string.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// An optional '-' comes first, then "0x" or "0X" switches to base 16, but only when at least one
// digit follows, and the whole text must be consumed. Examples: "-0x1F" gives -31, "12a" fails,
// "-" fails, and "0x" alone is read in base 10, stops at 'x' and fails.
bool parseInt(const std::string& text, long long& value) {
    const char* b = text.data();
    const char* e = b + text.size();
    int base = 10;
    bool negative = false;
    if (b < e && *b == '-') {
        negative = true;
        ++b;
    }
    if (e - b > 2 && b[0] == '0' && (b[1] == 'x' || b[1] == 'X')) {
        base = 16;
        b += 2;
    }
    auto r = std::from_chars(b, e, value, base);
    if (r.ec != std::errc() || r.ptr != e || b == e) return false;
    if (negative) value = -value;
    return true;
}

// The classic locale makes '.' the decimal point whatever the global locale is. Requiring eof
// rejects trailing text, so "1.5" passes and "1.5s" or "1.5 " fail, which is why callers trim
// first.
bool parseDouble(const std::string& text, double& value) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    in >> value;
    return !in.fail() && in.eof();
}

// Names are split on '+' and compared without regard to case, so "shift+ctrl" sets both flags. Any
// part that is not a known name, including an empty one as in "shift++ctrl", fails the whole text.
bool parseModifiers(const std::string& text, XPLMKeyFlags& flags) {
    flags = 0;
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, '+')) {
        std::string p = upper(part);
        if (p == "SHIFT")
            flags |= xplm_ShiftFlag;
        else if (p == "ALT" || p == "OPTION")
            flags |= xplm_OptionAltFlag;
        else if (p == "CTRL" || p == "CONTROL")
            flags |= xplm_ControlFlag;
        else
            return false;
    }
    return true;
}

// The character a key gives, as the simulator passes it with the key.
char keyCharacter(char vkey, XPLMKeyFlags flags) {
    // Letters become lower case by adding 32 unless Shift is held, in which case the key code is
    // returned as is. Digits ignore Shift, so Shift with 1 still gives '1'. Keys with no
    // character, such as the function keys, give 0.
    unsigned char k = static_cast<unsigned char>(vkey);
    bool shift = flags & xplm_ShiftFlag;
    if (k >= XPLM_VK_A && k <= XPLM_VK_Z) return static_cast<char>(shift ? k : k + 32);
    if (k >= XPLM_VK_0 && k <= XPLM_VK_9) return static_cast<char>(k);
    switch (k) {
    case XPLM_VK_TAB:
        return XPLM_KEY_TAB;
    case XPLM_VK_RETURN:
    case XPLM_VK_ENTER:
        return XPLM_KEY_RETURN;
    case XPLM_VK_ESCAPE:
        return XPLM_KEY_ESCAPE;
    case XPLM_VK_BACK:
        return XPLM_KEY_DELETE;
    case XPLM_VK_SPACE:
        return ' ';
    case XPLM_VK_LEFT:
        return XPLM_KEY_LEFT;
    case XPLM_VK_RIGHT:
        return XPLM_KEY_RIGHT;
    case XPLM_VK_UP:
        return XPLM_KEY_UP;
    case XPLM_VK_DOWN:
        return XPLM_KEY_DOWN;
    case XPLM_VK_PERIOD:
    case XPLM_VK_DECIMAL:
        return '.';
    default:
        return 0;
    }
}

// The key that types a character, with Shift where needed.
bool keyForCharacter(char c, char& vkey, XPLMKeyFlags& flags) {
    // The inverse of keyCharacter: 'a' gives key 'A' with no flags, 'A' gives key 'A' with Shift,
    // and a digit is its own key.
    flags = 0;
    if (c >= 'a' && c <= 'z') {
        vkey = static_cast<char>(c - 32);
        return true;
    }
    if (c >= 'A' && c <= 'Z') {
        vkey = c;
        flags = xplm_ShiftFlag;
        return true;
    }
    if (c >= '0' && c <= '9') {
        vkey = c;
        return true;
    }
    // Punctuation on a US layout, where the shifted symbols share a key with the plain ones: ':'
    // is Shift with semicolon and '?' is Shift with slash. Any character not found here makes the
    // type command fail.
    static const struct {
        char c;
        unsigned char vk;
        bool shift;
    } table[] = {{' ', XPLM_VK_SPACE, false},     {'.', XPLM_VK_PERIOD, false},
                 {',', XPLM_VK_COMMA, false},     {'-', XPLM_VK_MINUS, false},
                 {'=', XPLM_VK_EQUAL, false},     {'/', XPLM_VK_SLASH, false},
                 {';', XPLM_VK_SEMICOLON, false}, {'\'', XPLM_VK_QUOTE, false},
                 {':', XPLM_VK_SEMICOLON, true},  {'"', XPLM_VK_QUOTE, true},
                 {'?', XPLM_VK_SLASH, true},      {'_', XPLM_VK_MINUS, true},
                 {'+', XPLM_VK_EQUAL, true}};
    for (const auto& t : table)
        if (t.c == c) {
            vkey = static_cast<char>(t.vk);
            flags = t.shift ? xplm_ShiftFlag : 0;
            return true;
        }
    return false;
}

// Splits on any run of whitespace, with no quoting, so a word can never contain a space.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

// Splits only on " > " with its spaces and trims each part. "Plugins > Tool > Show" gives three
// items, "A>B" stays a single item, and empty text gives one empty string.
std::vector<std::string> menuPath(const std::string& text) {
    std::vector<std::string> path;
    size_t start = 0;
    while (true) {
        size_t sep = text.find(" > ", start);
        path.push_back(trim(text.substr(start, sep - start)));
        if (sep == std::string::npos) break;
        start = sep + 3;
    }
    return path;
}

void printDataref(std::ostream& out, const std::string& name) {
    if (!datarefExists(name)) {
        out << name << " = (no such dataref)\n";
        return;
    }
    // Type bits are tested in this order: double, float, int, float array, int array, data. A
    // dataref offering several types prints only the first one that matches.
    XPLMDataTypeID t = datarefTypes(name);
    out << name << " = ";
    out << std::setprecision(10);
    // Ten significant digits. Array items are printed with a space after each one, and data is
    // printed up to its first NUL byte.
    if (t & xplmType_Double)
        out << getDouble(name);
    else if (t & xplmType_Float)
        out << getFloat(name);
    else if (t & xplmType_Int)
        out << getInt(name);
    else if (t & xplmType_FloatArray) {
        for (float v : getFloats(name))
            out << v << ' ';
    } else if (t & xplmType_IntArray) {
        for (int v : getInts(name))
            out << v << ' ';
    } else if (t & xplmType_Data) {
        std::string b = getBytes(name);
        out << '"' << b.substr(0, b.find('\0')) << '"';
    }
    out << "\n";
}

// Data datarefs take the text unchanged. Every other type takes comma-separated numbers, and a
// single bad part fails the whole set. Scalars use only the first value, and ints are truncated
// toward zero, so "2.9" sets 2.
bool setDataref(const std::string& name, const std::string& valueText) {
    if (!datarefExists(name)) return false;
    XPLMDataTypeID t = datarefTypes(name);
    if (t & xplmType_Data) {
        setBytes(name, valueText);
        return true;
    }
    std::vector<double> values;
    std::istringstream in(valueText);
    std::string part;
    while (std::getline(in, part, ',')) {
        double v;
        if (!parseDouble(trim(part), v)) return false;
        values.push_back(v);
    }
    // Empty text produces no parts from getline, so it is refused.
    if (values.empty()) return false;
    if (t & xplmType_Double)
        setDouble(name, values[0]);
    else if (t & xplmType_Float)
        setFloat(name, static_cast<float>(values[0]));
    else if (t & xplmType_Int)
        setInt(name, static_cast<int>(values[0]));
    else if (t & xplmType_FloatArray)
        setFloats(name, std::vector<float>(values.begin(), values.end()));
    else if (t & xplmType_IntArray) {
        std::vector<int> ints;
        for (double v : values)
            ints.push_back(static_cast<int>(v));
        setInts(name, ints);
    } else
        return false;
    return true;
}

} // namespace

// The checks run in a fixed order. Hex text such as "0x41" must fall in 0 to 255. A single letter
// or digit is upper-cased, so "f" is the F key. "F1" to "F24" count up from XPLM_VK_F1, so "f5"
// gives XPLM_VK_F1 + 4. Last comes the name table, matched without regard to case.
bool parseVirtualKey(const std::string& name, char& key) {
    std::string n = upper(name);
    long long v;
    if (n.size() > 2 && n[0] == '0' && n[1] == 'X' && parseInt(name, v) && v >= 0 && v < 256) {
        key = static_cast<char>(v);
        return true;
    }
    if (n.size() == 1 && (std::isalnum(static_cast<unsigned char>(n[0])))) {
        key = n[0];
        return true;
    }
    if (n.size() >= 2 && n[0] == 'F' && parseInt(n.substr(1), v) && v >= 1 && v <= 24) {
        key = static_cast<char>(XPLM_VK_F1 + v - 1);
        return true;
    }
    static const struct {
        const char* name;
        unsigned char vk;
    } names[] = {{"TAB", XPLM_VK_TAB},        {"RETURN", XPLM_VK_RETURN}, {"ENTER", XPLM_VK_ENTER},
                 {"ESCAPE", XPLM_VK_ESCAPE},  {"ESC", XPLM_VK_ESCAPE},    {"BACK", XPLM_VK_BACK},
                 {"BACKSPACE", XPLM_VK_BACK}, {"SPACE", XPLM_VK_SPACE},   {"LEFT", XPLM_VK_LEFT},
                 {"RIGHT", XPLM_VK_RIGHT},    {"UP", XPLM_VK_UP},         {"DOWN", XPLM_VK_DOWN},
                 {"DELETE", XPLM_VK_DELETE},  {"HOME", XPLM_VK_HOME},     {"END", XPLM_VK_END},
                 {"PERIOD", XPLM_VK_PERIOD}};
    for (const auto& k : names)
        if (n == k.name) {
            key = static_cast<char>(k.vk);
            return true;
        }
    return false;
}

ScenarioResult runScenario(std::istream& in, std::ostream& out) {
    ScenarioResult result;
    std::string line;
    int number = 0;
    size_t logShown = 0;
    // Sets ok to false and builds the error with the current line number, then returns the result
    // so that callers can write return fail(...). The closing frame-time summary is skipped on
    // that path.
    auto fail = [&](const std::string& why) {
        result.ok = false;
        result.error = "scenario line " + std::to_string(number) + ": " + why;
        return result;
    };
    while (std::getline(in, line)) {
        ++number;
        std::string text = trim(line);
        if (text.empty() || text[0] == '#') continue;
        std::vector<std::string> w = words(text);
        // Safe to index: text is trimmed and non-empty here, so it holds at least one word.
        const std::string& cmd = w[0];
        // Everything after the command keeps its inner spaces, which commands taking names, texts
        // and menu paths rely on.
        std::string rest = trim(text.substr(cmd.size()));
        long long n = 0;
        // Reset on every line, so the frame time given to frames applies only to that line.
        double dt = 1.0 / 30.0;
        if (cmd == "frames") {
            // "frames 10 0.01" runs 10 frames of 10 ms each. Without the third word, each frame is
            // 1/30 s.
            if (w.size() < 2 || !parseInt(w[1], n) || n < 0) return fail("frames needs a count");
            if (w.size() > 2 && (!parseDouble(w[2], dt) || dt <= 0))
                return fail("bad frame time " + w[2]);
            runFrames(static_cast<int>(n), dt);
        } else if (cmd == "seconds") {
            double s;
            if (w.size() < 2 || !parseDouble(w[1], s) || s < 0)
                return fail("seconds needs a duration");
            // Always 30 frames a second, rounded to the nearest frame: "seconds 1.5" runs 45
            // frames of 1/30 s.
            runFrames(static_cast<int>(s * 30.0 + 0.5), dt);
        } else if (cmd == "realtime") {
            // Frames paced to the wall clock, as the simulator runs them, so
            // that peers on the network keep up with the simulated time.
            double s;
            if (w.size() < 2 || !parseDouble(w[1], s) || s < 0)
                return fail("realtime needs a duration");
            const auto start = std::chrono::steady_clock::now();
            const int count = static_cast<int>(s * 30.0 + 0.5);
            for (int i = 1; i <= count; ++i) {
                runFrames(1, dt);
                // Each sleep aims at an absolute point, start plus i frames, so time spent inside
                // a frame does not add up over the run. A frame that overruns makes the next sleep
                // return at once.
                std::this_thread::sleep_until(start + std::chrono::duration<double>(i * dt));
            }
        } else if (cmd == "wait-log" || cmd == "wait-screen") {
            // Real-time frames until the plug-in has logged or drawn the text
            // (a peer on the network answered), for at most the given time.
            double s;
            if (w.size() < 3 || !parseDouble(w[1], s) || s < 0)
                return fail(cmd + " needs a duration and a text");
            // The text is whatever follows the duration word: "wait-log 5 peer ready" waits up to
            // 5 s, that is 150 frames, for "peer ready".
            const std::string wanted = trim(rest.substr(w[1].size()));
            auto seen = [&] {
                return cmd == "wait-screen" ? screenShows(wanted)
                                            : log().find(wanted) != std::string::npos;
            };
            const auto start = std::chrono::steady_clock::now();
            const int count = static_cast<int>(s * 30.0 + 0.5);
            // Checked once before any frame runs, so text that is already present passes without
            // advancing time. The log check searches the whole log, not just the new part.
            bool found = seen();
            for (int i = 1; i <= count && !found; ++i) {
                runFrames(1, dt);
                std::this_thread::sleep_until(start + std::chrono::duration<double>(i * dt));
                found = seen();
            }
            if (!found) {
                // Counted as a failed check, and the script goes on.
                ++result.failedChecks;
                out << "CHECK FAILED (line " << number << "): " << text << "\n";
            }
        } else if (cmd == "key") {
            char vk;
            XPLMKeyFlags mods = 0;
            if (w.size() < 2 || !parseVirtualKey(w[1], vk)) return fail("unknown key " + rest);
            if (w.size() > 2 && !parseModifiers(w[2], mods))
                return fail("unknown modifiers " + w[2]);
            // The character comes from the key and its modifiers: "key a" sends 'a', and "key a
            // shift" sends 'A', both with key 'A'.
            pressKey(keyCharacter(vk, mods), vk, mods);
        } else if (cmd == "type") {
            // Each character becomes one key press. The script stops at the first character that
            // cannot be typed, after the keys before it have already been sent.
            for (char c : rest) {
                char vk;
                XPLMKeyFlags mods;
                if (!keyForCharacter(c, vk, mods))
                    return fail(std::string("cannot type '") + c + "'");
                pressKey(c, vk, mods);
            }
        } else if (cmd == "click" || cmd == "down" || cmd == "drag" || cmd == "up") {
            long long x, y;
            // Needs exactly two integer coordinates; any extra word fails the line.
            if (w.size() != 3 || !parseInt(w[1], x) || !parseInt(w[2], y))
                return fail(cmd + " needs x and y");
            int xi = static_cast<int>(x), yi = static_cast<int>(y);
            if (cmd == "click") click(xi, yi);
            if (cmd == "down") mouseDown(xi, yi);
            if (cmd == "drag") mouseDrag(xi, yi);
            if (cmd == "up") mouseUp(xi, yi);
        } else if (cmd == "menu") {
            MenuPick pick = pickMenuItem(menuPath(rest));
            if (pick == MenuPick::NotFound) return fail("no menu item " + rest);
            // A disabled item is only reported, while a missing item or one that opens a submenu
            // fails the script.
            if (pick == MenuPick::Disabled) out << "menu item is disabled: " << rest << "\n";
            if (pick == MenuPick::HasSubmenu) return fail("menu item opens a submenu: " + rest);
        } else if (cmd == "message") {
            long long from, msg;
            if (w.size() != 3 || !parseInt(w[2], msg)) return fail("message needs FROM NUMBER");
            // "other" adds a new plug-in with the same signature each time it is used. The message
            // parameter is always null.
            if (w[1] == "xplane")
                from = XPLM_PLUGIN_XPLANE;
            else if (w[1] == "other")
                from = addOtherPlugin("xwemp.scenario.other");
            else if (!parseInt(w[1], from))
                return fail("bad sender " + w[1]);
            sendMessageToPlugin(static_cast<XPLMPluginID>(from), static_cast<int>(msg), nullptr);
        } else if (cmd == "dataref") {
            if (rest.empty()) return fail("dataref needs a name");
            printDataref(out, rest);
        } else if (cmd == "set") {
            if (w.size() < 3) return fail("set needs a name and a value");
            // The value is everything after the name, so "set name 1, 2, 3" passes "1, 2, 3".
            if (!setDataref(w[1], trim(rest.substr(w[1].size()))))
                return fail("cannot set " + w[1]);
        } else if (cmd == "enable") {
            // Results are ignored: a plug-in that refuses to enable does not fail the script.
            enablePlugin();
        } else if (cmd == "disable") {
            disablePlugin();
        } else if (cmd == "log") {
            // Prints only what was logged since the last log command, tracked by logShown.
            out << log().substr(logShown);
            logShown = log().size();
        } else if (cmd == "screen") {
            for (const DrawnString& d : drawnStrings())
                out << d.x << "," << d.y << " " << d.text << "\n";
        } else if (cmd == "windows") {
            for (const WindowInfo& i : windows())
                out << "window " << i.left << "," << i.top << "," << i.right << "," << i.bottom
                    << (i.visible ? " visible" : " hidden") << (i.hasFocus ? " focus" : "") << "\n";
        } else if (cmd == "menus") {
            for (const MenuItemInfo& i : menuItems(menuPath(rest)))
                out << (i.separator ? "-" : i.name) << (i.enabled ? "" : " (disabled)")
                    << (i.check == xplm_Menu_Checked ? " (checked)" : "") << "\n";
        } else if (cmd == "screenshot") {
            if (rest.empty()) return fail("screenshot needs a file name");
            std::string error;
            if (screenshot(rest, &error))
                out << "screenshot " << rest << "\n";
            else
                out << "no screenshot: " << error << "\n";
        } else if (cmd == "echo") {
            out << rest << "\n";
        } else if (cmd == "expect-log" || cmd == "expect-screen" || cmd == "expect-no-log") {
            bool found =
                cmd == "expect-screen" ? screenShows(rest) : log().find(rest) != std::string::npos;
            // expect-no-log passes when the text is absent. All three checks search the whole log
            // or screen, not just output since the last log command.
            bool wanted = cmd != "expect-no-log";
            if (found != wanted) {
                ++result.failedChecks;
                out << "CHECK FAILED (line " << number << "): " << text << "\n";
            }
        } else if (cmd == "frame-times") {
            // The figures so far, then a fresh start (a quiet part, then a flood).
            out << describeFrameTimes(frameTimes()) << "\n";
            resetFrameTimes();
        } else {
            return fail("unknown command " + cmd);
        }
    }
    // Printed only when frames were timed since the last frame-times command.
    if (frameTimes().frames > 0) out << describeFrameTimes(frameTimes()) << "\n";
    return result;
}

} // namespace xwemp::host
