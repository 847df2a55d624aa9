#pragma once
// The navigation database through X-Plane's own navaid queries.
#include "plugin/core/nav_database.h"

namespace xwemp {

class XplaneNavDatabase : public NavDatabase {
  public:
    int find(const char* nameFragment, const char* idFragment, const float* latitude,
             const float* longitude, int typeMask) const override;
    bool info(int ref, NavaidInfo& info) const override;
    int firstOfType(int type) const override;
    int next(int ref) const override;
};

// It keeps no state, so one serves every caller.
const NavDatabase& xplaneNavDatabase();

} // namespace xwemp
