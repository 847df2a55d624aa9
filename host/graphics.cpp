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
    state().cameraPinned = true;
}

void cameraFollowsOwnAircraft() {
    state().cameraPinned = false;
    placeOwnAircraft();
}

void setLocalOrigin(double latitude, double longitude) {
    state().originLat = latitude;
    state().originLon = longitude;
    placeOwnAircraft();
}

void localOrigin(double& latitude, double& longitude) {
    latitude = state().originLat;
    longitude = state().originLon;
}

namespace {
constexpr double kEarthRadius = 6378137.0;
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

struct Vec3 {
    double x, y, z;
};
double dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 unitFromLatLon(double latitude, double longitude) {
    const double p = latitude * kDegToRad, l = longitude * kDegToRad;
    return {std::cos(p) * std::cos(l), std::cos(p) * std::sin(l), std::sin(p)};
}

// The reference point's east, north and up in earth-centred coordinates.
struct Frame {
    Vec3 up, east, north;
};
Frame frame() {
    const State& s = state();
    const double p = s.originLat * kDegToRad, l = s.originLon * kDegToRad;
    return {unitFromLatLon(s.originLat, s.originLon),
            {-std::sin(l), std::cos(l), 0},
            {-std::sin(p) * std::cos(l), -std::sin(p) * std::sin(l), std::cos(p)}};
}
} // namespace

void worldToLocal(double latitude, double longitude, double altitude, double& x, double& y,
                  double& z) {
    const Frame f = frame();
    const Vec3 u = unitFromLatLon(latitude, longitude);
    // (R + h) u - R up, written so that nearby points lose no precision.
    const Vec3 d = {kEarthRadius * (u.x - f.up.x) + altitude * u.x,
                    kEarthRadius * (u.y - f.up.y) + altitude * u.y,
                    kEarthRadius * (u.z - f.up.z) + altitude * u.z};
    x = dot(d, f.east);
    y = dot(d, f.up);
    z = -dot(d, f.north);
}

void localToWorld(double x, double y, double z, double& latitude, double& longitude,
                  double& altitude) {
    const Frame f = frame();
    const Vec3 p = {kEarthRadius * f.up.x + x * f.east.x + y * f.up.x - z * f.north.x,
                    kEarthRadius * f.up.y + x * f.east.y + y * f.up.y - z * f.north.y,
                    kEarthRadius * f.up.z + x * f.east.z + y * f.up.z - z * f.north.z};
    const double horizontal = std::hypot(p.x, p.y);
    latitude = std::atan2(p.z, horizontal) / kDegToRad;
    longitude = std::atan2(p.y, p.x) / kDegToRad;
    altitude = std::sqrt(horizontal * horizontal + p.z * p.z) - kEarthRadius;
}

void placeOwnAircraft() {
    State& s = state();
    // Looked up once per reset: this runs every frame and must not allocate.
    State::OwnAircraftRefs& r = s.ownRefs;
    if (!r.looked) {
        r.looked = true;
        const auto find = [&s](const char* name) -> Dataref* {
            auto it = s.datarefByName.find(name);
            return it == s.datarefByName.end() ? nullptr : it->second;
        };
        r.latitude = find("sim/flightmodel/position/latitude");
        r.longitude = find("sim/flightmodel/position/longitude");
        r.elevation = find("sim/flightmodel/position/elevation");
        r.localX = find("sim/flightmodel/position/local_x");
        r.localY = find("sim/flightmodel/position/local_y");
        r.localZ = find("sim/flightmodel/position/local_z");
        r.pitch = find("sim/flightmodel/position/theta");
        r.heading = find("sim/flightmodel/position/psi");
        r.roll = find("sim/flightmodel/position/phi");
    }
    if (!r.latitude || !r.longitude || !r.elevation) return;
    double x = 0, y = 0, z = 0;
    worldToLocal(r.latitude->d, r.longitude->d, r.elevation->d, x, y, z);
    if (r.localX) r.localX->d = x;
    if (r.localY) r.localY->d = y;
    if (r.localZ) r.localZ->d = z;
    if (s.cameraPinned) return;
    // The simulator's default view: from the pilot's seat along the nose.
    XPLMCameraPosition_t& c = s.camera;
    c.x = float(x);
    c.y = float(y);
    c.z = float(z);
    c.pitch = r.pitch ? r.pitch->f : 0.0f;
    c.heading = r.heading ? r.heading->f : 0.0f;
    c.roll = r.roll ? r.roll->f : 0.0f;
    c.zoom = 1.0f;
}

} // namespace xwemp::host

using namespace xwemp::host;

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

XPLM_API void XPLMWorldToLocal(double inLatitude, double inLongitude, double inAltitude,
                               double* outX, double* outY, double* outZ) {
    double x = 0, y = 0, z = 0;
    worldToLocal(inLatitude, inLongitude, inAltitude, x, y, z);
    if (outX) *outX = x;
    if (outY) *outY = y;
    if (outZ) *outZ = z;
}

XPLM_API void XPLMLocalToWorld(double inX, double inY, double inZ, double* outLatitude,
                               double* outLongitude, double* outAltitude) {
    double latitude = 0, longitude = 0, altitude = 0;
    localToWorld(inX, inY, inZ, latitude, longitude, altitude);
    if (outLatitude) *outLatitude = latitude;
    if (outLongitude) *outLongitude = longitude;
    if (outAltitude) *outAltitude = altitude;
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
