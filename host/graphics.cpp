// Drawing calls, recorded per frame so tests can read the screen; texture
// numbers, graphics state and coordinate conversion.
#include "host/gl/offscreen.h"
#include "host/state.h"

#include "XPLMGraphics.h"

#include <cmath>
#include <cstring>

namespace xwemp::host {

void clearDrawRecords() {
    State& s = state();
    s.strings.clear();
    s.boxes.clear();
    s.aircraft.clear();
    resetLibraryWidgetDrawing();
}

const std::vector<DrawnString>& drawnStrings() {
    return state().strings;
}
const std::vector<DarkBox>& darkBoxes() {
    return state().boxes;
}
const std::vector<DrawnAircraft>& drawnAircraft() {
    return state().aircraft;
}

std::string screenText() {
    std::string out;
    for (const DrawnString& d : state().strings)
        out += d.text + "\n";
    return out;
}

bool screenShows(const std::string& text) {
    for (const DrawnString& d : state().strings)
        if (d.text.find(text) != std::string::npos) return true;
    return false;
}

void setCameraPosition(const XPLMCameraPosition_t& position) {
    state().camera = position;
}

void setLocalOrigin(double latitude, double longitude) {
    state().originLat = latitude;
    state().originLon = longitude;
}

} // namespace xwemp::host

using namespace xwemp::host;

namespace {
constexpr double kEarthRadius = 6378137.0;
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
} // namespace

XPLM_API void XPLMSetGraphicsState(int inEnableFog, int inNumberTexUnits, int inEnableLighting,
                                   int inEnableAlphaTesting, int inEnableAlphaBlending,
                                   int inEnableDepthTesting, int inEnableDepthWriting) {
    if (!mayDraw("XPLMSetGraphicsState")) return;
    gl::setGraphicsState(inEnableFog, inNumberTexUnits, inEnableLighting, inEnableAlphaTesting,
                         inEnableAlphaBlending, inEnableDepthTesting, inEnableDepthWriting);
}

XPLM_API void XPLMBindTexture2d(int inTextureNum, int inTextureUnit) {
    if (inTextureUnit >= 0 && inTextureUnit < 8) state().boundTexture[inTextureUnit] = inTextureNum;
    gl::bindTexture(inTextureNum, inTextureUnit);
}

XPLM_API void XPLMGenerateTextureNumbers(int* outTextureIDs, int inCount) {
    if (!outTextureIDs) return;
    for (int n = 0; n < inCount; ++n)
        if (int real = gl::generateTexture())
            outTextureIDs[n] = real;
        else
            outTextureIDs[n] = state().nextTexture++;
}

XPLM_API int XPLMGetTexture(XPLMTextureID inTexture) {
    // Fixed numbers far from the generated ones.
    return 100000 + inTexture;
}

// A flat projection around the local origin: x east, y up, z south, metres.
XPLM_API void XPLMWorldToLocal(double inLatitude, double inLongitude, double inAltitude,
                               double* outX, double* outY, double* outZ) {
    const State& s = state();
    double east =
        (inLongitude - s.originLon) * kDegToRad * kEarthRadius * std::cos(s.originLat * kDegToRad);
    double north = (inLatitude - s.originLat) * kDegToRad * kEarthRadius;
    if (outX) *outX = east;
    if (outY) *outY = inAltitude;
    if (outZ) *outZ = -north;
}

XPLM_API void XPLMLocalToWorld(double inX, double inY, double inZ, double* outLatitude,
                               double* outLongitude, double* outAltitude) {
    const State& s = state();
    double c = std::cos(s.originLat * kDegToRad);
    if (outLatitude) *outLatitude = s.originLat + (-inZ) / (kDegToRad * kEarthRadius);
    if (outLongitude)
        *outLongitude = s.originLon + (c != 0 ? inX / (kDegToRad * kEarthRadius * c) : 0);
    if (outAltitude) *outAltitude = inY;
}

XPLM_API void XPLMDrawTranslucentDarkBox(int inLeft, int inTop, int inRight, int inBottom) {
    if (!mayDraw("XPLMDrawTranslucentDarkBox")) return;
    state().boxes.push_back({inLeft, inTop, inRight, inBottom});
    gl::drawDarkBox(inLeft, inTop, inRight, inBottom);
}

XPLM_API void XPLMDrawString(float* inColorRGB, int inXOffset, int inYOffset, const char* inChar,
                             int* inWordWrapWidth, XPLMFontID inFontID) {
    if (!mayDraw("XPLMDrawString") || !inChar) return;
    DrawnString d;
    d.text = inChar;
    for (int n = 0; n < 3; ++n)
        d.color[n] = inColorRGB ? inColorRGB[n] : 1.0f;
    d.x = inXOffset;
    d.y = inYOffset;
    d.font = inFontID;
    d.wrapWidth = inWordWrapWidth ? *inWordWrapWidth : -1;
    state().strings.push_back(d);
    gl::drawString(d.color, inXOffset, inYOffset, inChar, inWordWrapWidth);
}

XPLM_API void XPLMDrawNumber(float* inColorRGB, int inXOffset, int inYOffset, double inValue,
                             int inDigits, int inDecimals, int inShowSign, XPLMFontID inFontID) {
    if (!mayDraw("XPLMDrawNumber")) return;
    char text[64];
    std::snprintf(text, sizeof text, inShowSign ? "%+0*.*f" : "%0*.*f",
                  inDigits + inDecimals + (inDecimals > 0 ? 1 : 0) + (inShowSign ? 1 : 0),
                  inDecimals, inValue);
    XPLMDrawString(inColorRGB, inXOffset, inYOffset, text, nullptr, inFontID);
}

XPLM_API void XPLMGetFontDimensions(XPLMFontID inFontID, int* outCharWidth, int* outCharHeight,
                                    int* outDigitsOnly) {
    // A fixed cell for every font, which makes layouts easy to check.
    bool digits = inFontID >= xplmFont_Led && inFontID <= xplmFont_SmallRound &&
                  inFontID != xplmFont_PanelHUD && inFontID != xplmFont_PanelEFIS &&
                  inFontID != xplmFont_PanelGPS;
    if (outCharWidth) *outCharWidth = kScreenDefaultCharWidth;
    if (outCharHeight) *outCharHeight = kScreenDefaultCharHeight;
    if (outDigitsOnly) *outDigitsOnly = digits ? 1 : 0;
}

XPLM_API float XPLMMeasureString(XPLMFontID, const char* inChar, int inNumChars) {
    if (!inChar || inNumChars <= 0) return 0;
    return static_cast<float>(strnlen(inChar, inNumChars) * kScreenDefaultCharWidth);
}
