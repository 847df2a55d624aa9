#include "plugin/ui/panel_graphics.h"

#include "plugin/audio/sound_player.h"
#include "plugin/core/log.h"
#include "plugin/ui/panel_graphics_image.h"
#include "plugin/ui/tcas.h"
#include "plugin/xplane/dataref.h"

#include "XPLMDisplay.h"
#include "XPLMGraphics.h"
#include "XPLMUtilities.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <cmath>
#include <cstdio>

namespace xwemp {

uint8_t panelStatusFlags = 0;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kDigitCell = 25;
constexpr size_t kSquawkDigits = 4;
constexpr int kDigitTextureSlot = 16;

// The images in the order they load, with the line logged when one fails.
struct TextureFile {
    const char* file;
    int slot;
    const char* failure;
};
constexpr TextureFile kTextures[] = {
    {"zodor.png", 0, "No Basetexture found\r\n"},
    {"squawk_sby.png", 1, "No TXOFF PngFile found\r\n"},
    {"squawk_tx.png", 2, "No TXON PngFile found\r\n"},
    {"net_conn.png", 4, "No ConnectOn PngFile found\r\n"},
    {"net_disc.png", 3, "No ConnectOFF PngFile found\r\n"},
    {"fpl_sent.png", 6, "No fpl off PngFile found\r\n"},
    {"fpl_err.png", 5, "No fpl send PngFile found\r\n"},
    {"squawk_id.png", 8, "No ident on PngFile found\r\n"},
    {"tcas.png", 9, "No TCas PngFile found\r\n"},
    {"transponder.png", 16, "No Digittable PngFile found\r\n"},
};

// Lists by offset from the first.
enum List : int {
    kPanel = 0,
    kTransponderStandby = 1,
    kTransponderOn = 2,
    kNetworkOff = 3,
    kNetworkOn = 4,
    kFlightPlanOff = 5,
    kFlightPlanOn = 6,
    kIdent = 8,
    kTcasBackground = 9,
    kProximate = 10,
    kClose = 11,
    kOwnAircraft = 12,
    kAdvisory = 13,
    kOther = 14,
    kRangeRing = 15,
};

struct State {
    std::array<int, PanelGraphics::kTextureSlots> textures{};
    GLuint firstList = 0;
    bool callbackRegistered = false;
    DataRef<int> transponderCode, transponderMode;
    DataRef<float> lightR, lightG, lightB;
    PanelSources sources;
};

State& state() {
    static State s;
    return s;
}

std::string baseFolder() {
    if (!SoundPlayer::baseFolder().empty()) return SoundPlayer::baseFolder();
    // The simulator fills at most 512 bytes, its documented path limit.
    char path[512 + 1] = {};
    XPLMGetSystemPath(path);
    path[sizeof(path) - 1] = '\0';
    const std::string sep = XPLMGetDirectorySeparator();
    return std::string(path) + "Resources" + sep + "plugins" + sep + "X-Wemp Resources" + sep;
}

int drawCallback(XPLMDrawingPhase, int, void*) {
    if (panelStatusFlags & 0x01) PanelGraphics::draw();
    return 1;
}

// The slot's image upright on a w x h quad from the current origin.
void texturedQuad(float w, float h, float s0 = 0, float s1 = 1) {
    glBegin(GL_QUADS);
    glTexCoord2f(s0, 1);
    glVertex2f(0, 0);
    glTexCoord2f(s1, 1);
    glVertex2f(w, 0);
    glTexCoord2f(s1, 0);
    glVertex2f(w, h);
    glTexCoord2f(s0, 0);
    glVertex2f(0, h);
    glEnd();
}

void diamond(GLenum mode) {
    glBegin(mode);
    glVertex2f(0, -5);
    glVertex2f(-5, 0);
    glVertex2f(0, 5);
    glVertex2f(5, 0);
    glEnd();
}

void callTextured(int slot, int list) {
    const State& s = state();
    XPLMBindTexture2d(s.textures[size_t(slot)], 0);
    glCallList(s.firstList + GLuint(list));
}

void callAt(int x, int y, int slot, int list) {
    glPushMatrix();
    glTranslatef(float(x), float(y), 0);
    callTextured(slot, list);
    glPopMatrix();
}

// GLU reads the context's version and fails without one.
bool hasContext() {
    return glGetString(GL_VERSION) != nullptr;
}

float lightLevel(const DataRef<float>& ref) {
    const float v = ref.get();
    return std::isfinite(v) ? std::fmin(std::fmax(v, 0.0f), 1.0f) : 0.0f;
}

} // namespace

bool PanelGraphics::init() {
    State& s = state();
    if (!hasContext()) {
        logText("X-Wemp: no OpenGL context: the status panel stays off\r\n");
        return false;
    }
    s.transponderCode.find("sim/cockpit/radios/transponder_code");
    s.transponderMode.find("sim/cockpit/radios/transponder_mode");
    for (const TextureFile& t : kTextures)
        if (!loadTexture(t.file, t.slot)) {
            logText(t.failure);
            return false;
        }
    buildDisplayLists();
    s.lightR.find("sim/graphics/misc/cockpit_light_level_r");
    s.lightG.find("sim/graphics/misc/cockpit_light_level_g");
    s.lightB.find("sim/graphics/misc/cockpit_light_level_b");
    if (!s.callbackRegistered)
        s.callbackRegistered =
            XPLMRegisterDrawCallback(&drawCallback, xplm_Phase_Window, 1, nullptr) == 1;
    logText("Graphics Init done\r\n");
    return true;
}

void PanelGraphics::shutdown() {
    State& s = state();
    if (s.callbackRegistered)
        XPLMUnregisterDrawCallback(&drawCallback, xplm_Phase_Window, 1, nullptr);
    s.callbackRegistered = false;
    if (s.firstList != 0) glDeleteLists(s.firstList, kListCount);
    s.firstList = 0;
    for (int& texture : s.textures) {
        if (texture != 0) {
            const GLuint name = GLuint(texture);
            glDeleteTextures(1, &name);
        }
        texture = 0;
    }
    s.sources = PanelSources{};
}

bool PanelGraphics::loadTexture(const std::string& file, int slot) {
    if (slot < 0 || slot >= kTextureSlots) return false;
    State& s = state();
    const std::string path = baseFolder() + "textures" + XPLMGetDirectorySeparator() + file;
    RgbImage image;
    std::string error;
    if (!decodePngRgb(path, image, error)) {
        logText("X-Wemp: " + error + "\r\n");
        return false;
    }
    if (!hasContext()) return false;
    int& texture = s.textures[size_t(slot)];
    if (texture == 0) XPLMGenerateTextureNumbers(&texture, 1);
    XPLMBindTexture2d(texture, 0);
    // RGB rows are packed: a width that is not a multiple of four must not
    // be read with the default row alignment.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLint failed = gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGB8, image.width, image.height,
                                           GL_RGB, GL_UNSIGNED_BYTE, image.pixels.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    if (failed != 0) {
        logText("\r\ngluBuild2DMipmaps\r\n");
        return false;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return true;
}

void PanelGraphics::buildDisplayLists() {
    State& s = state();
    if (s.firstList != 0) glDeleteLists(s.firstList, kListCount);
    s.firstList = glGenLists(kListCount);
    const GLuint base = s.firstList;
    if (base == 0) {
        logText("X-Wemp: no display lists for the status panel\r\n");
        return;
    }

    glNewList(base + kPanel, GL_COMPILE);
    texturedQuad(kWidth, kHeight);
    glEndList();

    struct Lamp {
        int list;
        float size;
    };
    for (const Lamp& lamp :
         {Lamp{kTransponderStandby, 32}, Lamp{kTransponderOn, 32}, Lamp{kNetworkOff, 34},
          Lamp{kNetworkOn, 34}, Lamp{kFlightPlanOff, 34}}) {
        glNewList(base + GLuint(lamp.list), GL_COMPILE);
        glPushMatrix();
        texturedQuad(lamp.size, lamp.size);
        glPopMatrix();
        glEndList();
    }
    glNewList(base + kFlightPlanOn, GL_COMPILE);
    texturedQuad(34, 34);
    glEndList();
    glNewList(base + kIdent, GL_COMPILE);
    texturedQuad(11, 11);
    glEndList();
    glNewList(base + kTcasBackground, GL_COMPILE);
    texturedQuad(200, 200);
    glEndList();

    glNewList(base + kProximate, GL_COMPILE);
    glColor3f(1, 1, 1);
    diamond(GL_QUADS);
    glEndList();

    glNewList(base + kClose, GL_COMPILE);
    glColor3f(0, 1, 0);
    glBegin(GL_TRIANGLE_FAN);
    glVertex2f(0, 0);
    for (int i = 0; i <= 20; ++i) {
        const double a = 2 * kPi * i / 20;
        glVertex2f(float(5 * std::cos(a)), float(5 * std::sin(a)));
    }
    glEnd();
    glEndList();

    glNewList(base + kOwnAircraft, GL_COMPILE);
    glBegin(GL_LINES);
    glVertex2f(0, -7);
    glVertex2f(0, 7);
    glVertex2f(-5, 3);
    glVertex2f(6, 3);
    glVertex2f(-3, -4);
    glVertex2f(4, -4);
    glEnd();
    glEndList();

    glNewList(base + kAdvisory, GL_COMPILE);
    glColor3f(1, 0, 0);
    glRectf(-5, -5, 5, 5);
    glEndList();

    glNewList(base + kOther, GL_COMPILE);
    glColor3f(0, 1, 1);
    diamond(GL_LINE_LOOP);
    glEndList();

    glNewList(base + kRangeRing, GL_COMPILE);
    glColor3f(1, 0, 0);
    glPointSize(1);
    glBegin(GL_POINTS);
    for (int i = 0; i < 20; ++i) {
        const double a = 2 * kPi * i / 20;
        glVertex2f(float(50 * std::cos(a)), float(50 * std::sin(a)));
    }
    glEnd();
    glEndList();

    for (int digit = 0; digit < 8; ++digit) {
        glNewList(base + GLuint(kFirstDigitList + digit), GL_COMPILE);
        texturedQuad(kDigitCell, kDigitCell, float(digit) * 0.125f, float(digit + 1) * 0.125f);
        glTranslatef(kDigitCell, 0, 0);
        glEndList();
    }
}

int PanelGraphics::draw() {
    State& s = state();
    if (s.firstList == 0 || !s.sources.panelOrigin) return 1;
    int originX = 0, originY = 0;
    s.sources.panelOrigin(originX, originY);
    const float r = lightLevel(s.lightR), g = lightLevel(s.lightG), b = lightLevel(s.lightB);
    const int mode = s.transponderMode.get();

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glColor3f(r, g, b);
    glTranslatef(float(originX), float(originY), 0);

    // The panel, tinted by the cockpit light.
    XPLMSetGraphicsState(0, 1, 0, 0, 0, 0, 0);
    callTextured(0, kPanel);

    // Lamps add their light to the panel.
    XPLMSetGraphicsState(0, 1, 0, 0, 1, 0, 1);
    glBlendFunc(GL_ONE, GL_ONE);
    if (mode & 6)
        callAt(621, 10, 2, kTransponderOn);
    else
        callAt(621, 10, 1, kTransponderStandby);
    if (panelStatusFlags & 0x04)
        callAt(526, 38, 4, kNetworkOn);
    else
        callAt(526, 38, 3, kNetworkOff);
    if (panelStatusFlags & 0x08)
        callAt(566, 38, 6, kFlightPlanOn);
    else
        callAt(566, 38, 5, kFlightPlanOff);
    if (panelStatusFlags & 0x10) callAt(536, 98, 8, kIdent);

    char squawk[16];
    std::snprintf(squawk, sizeof squawk, "%4.4d", s.transponderCode.get());
    drawDigits(558, 90, squawk);

    // The TCAS graphics, from the screen's origin: the display has its own window.
    glPopMatrix();
    glPushMatrix();
    if (const Tcas* tcas = s.sources.tcas) {
        const bool on = tcas->isDisplayOn();
        glTranslatef(float(tcas->left()), float(tcas->bottom()), 0);
        if (on) callTextured(9, kTcasBackground);
        glTranslatef(Tcas::kSize / 2, Tcas::kSize / 2, 0);
        XPLMSetGraphicsState(0, 0, 0, 0, 0, 0, 0);
        if (on && tcas->rangeIndex() == 0) glCallList(s.firstList + kRangeRing);
        if (on && tcas->operatingMode() != Tcas::kStandby)
            for (const TcasTarget& t : tcas->targets()) {
                if (!t.shown) continue;
                glPushMatrix();
                glTranslatef(float(t.drawX), float(t.drawY), 0);
                switch (t.symbolClass) {
                case 1:
                    glCallList(s.firstList + kProximate);
                    break;
                case 2:
                    glCallList(s.firstList + kAdvisory);
                    break;
                case 3:
                    glCallList(s.firstList + kClose);
                    break;
                default:
                    glCallList(s.firstList + kOther);
                    break;
                }
                glPopMatrix();
            }
        glColor4f(0, 1, 0, 1);
        if (on) glCallList(s.firstList + kOwnAircraft);
    }
    glPopMatrix();

    XPLMSetGraphicsState(0, 1, 0, 0, 0, 1, 0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glFlush();
    return 1;
}

void PanelGraphics::drawDigits(int x, int y, const std::string& text) {
    const State& s = state();
    if (s.firstList == 0) return;
    glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_TRANSFORM_BIT | GL_LIST_BIT);
    glMatrixMode(GL_MODELVIEW);
    XPLMSetGraphicsState(0, 1, 0, 0, 1, 0, 0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    XPLMBindTexture2d(s.textures[kDigitTextureSlot], 0);
    glPushMatrix();
    glTranslatef(float(x), float(y), 0);
    // The squawk window holds four digits; only 0 to 7 have a list.
    for (size_t i = 0; i < text.size() && i < kSquawkDigits; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '7')
            glCallList(s.firstList + GLuint(kFirstDigitList + (c - '0')));
        else
            glTranslatef(kDigitCell, 0, 0);
    }
    glPopMatrix();
    glPopAttrib();
}

void PanelGraphics::setSources(PanelSources sources) {
    state().sources = std::move(sources);
}

bool PanelGraphics::isInitialised() {
    return state().callbackRegistered;
}

int PanelGraphics::texture(int slot) {
    return slot >= 0 && slot < kTextureSlots ? state().textures[size_t(slot)] : 0;
}

unsigned PanelGraphics::firstList() {
    return state().firstList;
}

} // namespace xwemp
