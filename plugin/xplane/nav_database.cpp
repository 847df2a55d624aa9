#include "plugin/xplane/nav_database.h"

#include "XPLMNavigation.h"

namespace xwemp {

int XplaneNavDatabase::find(const char* nameFragment, const char* idFragment, const float* latitude,
                            const float* longitude, int typeMask) const {
    // The SDK takes the position by non-const pointer but only reads it.
    float lat = latitude ? *latitude : 0;
    float lon = longitude ? *longitude : 0;
    const bool near = latitude && longitude;
    return XPLMFindNavAid(nameFragment, idFragment, near ? &lat : nullptr, near ? &lon : nullptr,
                          nullptr, XPLMNavType(typeMask));
}

bool XplaneNavDatabase::info(int ref, NavaidInfo& out) const {
    if (ref == XPLM_NAV_NOT_FOUND) return false;
    XPLMNavType type = xplm_Nav_Unknown;
    // The SDK documents 32 bytes for the identifier and 256 for the name.
    char id[32] = {};
    char name[256] = {};
    NavaidInfo got;
    XPLMGetNavAidInfo(ref, &type, &got.latitude, &got.longitude, &got.height, &got.frequency,
                      &got.heading, id, name, nullptr);
    if (type == xplm_Nav_Unknown) return false;
    id[sizeof id - 1] = '\0';
    name[sizeof name - 1] = '\0';
    got.type = int(type);
    got.id = id;
    got.name = name;
    out = got;
    return true;
}

int XplaneNavDatabase::firstOfType(int type) const {
    return XPLMFindFirstNavAidOfType(XPLMNavType(type));
}

int XplaneNavDatabase::next(int ref) const {
    return XPLMGetNextNavAid(ref);
}

const NavDatabase& xplaneNavDatabase() {
    static const XplaneNavDatabase database;
    return database;
}

} // namespace xwemp
