#pragma once
// Fills the connect dialog as a pilot does: a click into the middle of each
// field, then the text. The field positions are the dialog's layout.
#include "host/host.h"

#include <string>

namespace xwemp::test {

struct ConnectForm {
    std::string callsign = "test1";
    std::string realName = "Jane Pilot";
    std::string baseAirport = "eddf";
    std::string vid = "123456";
    std::string password = "pw42";
};

inline void fillConnectDialog(const ConnectForm& form = {}) {
    host::click(156, 714);
    host::typeText(form.callsign);
    host::click(200, 671);
    host::typeText(form.realName);
    host::click(166, 649);
    host::typeText(form.baseAirport);
    host::click(348, 671);
    host::typeText(form.vid);
    host::click(348, 649);
    host::typeText(form.password);
}

} // namespace xwemp::test
