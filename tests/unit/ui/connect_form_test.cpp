// The connect form's key filter and its checks before a login.
#include "plugin/ui/connect_form.h"

#include <gtest/gtest.h>

using namespace xwemp;

TEST(ConnectKeyFilter, Table) {
    struct Case {
        ConnectField field;
        char key;
        bool passes;
        char becomes;
    };
    using F = ConnectField;
    const Case cases[] = {
        {F::Callsign, 'a', true, 'A'},
        {F::Callsign, 'Z', true, 'Z'},
        {F::Callsign, '7', true, '7'},
        {F::Callsign, '-', false, '-'},
        {F::Callsign, ' ', false, ' '},
        {F::Callsign, '.', true, '.'}, // full stop always passes
        {F::Callsign, 8, true, 8},
        {F::Callsign, 28, true, 28},
        {F::Callsign, 29, true, 29},
        {F::Callsign, char(0xE4), false, char(0xE4)},
        {F::BaseAirport, 'k', true, 'K'},
        {F::BaseAirport, ':', false, ':'},
        {F::Port, '6', true, '6'},
        {F::Port, 'a', false, 'a'},
        {F::Port, 8, true, 8},
        {F::Port, '-', false, '-'},
        {F::Other, 'a', true, 'a'},
        {F::Other, '-', true, '-'},
    };
    for (const Case& c : cases) {
        char key = c.key;
        EXPECT_EQ(filterConnectKey(c.field, key), c.passes) << int(c.field) << " " << int(c.key);
        EXPECT_EQ(key, c.becomes) << int(c.field) << " " << int(c.key);
    }
}

TEST(ConnectFormChecks, Table) {
    struct Case {
        const char* callsign;
        const char* name;
        const char* base;
        const char* port;
        const char* message;
    };
    const Case cases[] = {
        {"ABC123", "Jane Pilot", "EDDF", "6809", ""},
        {"ABC123", "Jane", "EDDF", "6809", "Please enter your full name."},
        {"ABC123", "JanePilot", "EDDF", "6809", "Please enter your full name."},
        {"ABC123", "  J P  ", "EDDF", "6809", "Please enter your full name."}, // 3 after trimming
        {"ABC123", "  Jane Pilot  ", "EDDF", "6809", ""},
        {"a", "Jane Pilot", "EDDF", "6809", "Your callsign is too short."},
        {" a1 ", "Jane Pilot", "EDDF", "6809", ""},
        {"ABCDEFGH", "Jane Pilot", "EDDF", "6809", "Your callsign is too long."},
        {"ABCDEFG", "Jane Pilot", "EDDF", "6809", ""},
        {"ABC", "Jane Pilot", "EDF", "6809", "Please enter a valid base airport."},
        {"7788", "Jane Pilot", "EDDF", "6809", "Callsign must contain at least one letter."},
        {"7788", "Jane Pilot", "EDD", "6809", "Please enter a valid base airport."}, // order
        {"ABC", "Jane Pilot", "EDDF", "", "Please enter a valid port (1 to 65535)."},
        {"ABC", "Jane Pilot", "EDDF", "0", "Please enter a valid port (1 to 65535)."},
        {"ABC", "Jane Pilot", "EDDF", "65536", "Please enter a valid port (1 to 65535)."},
        {"ABC", "Jane Pilot", "EDDF", "65535", ""},
    };
    for (const Case& c : cases) {
        ConnectForm form{c.callsign, c.name, c.base, c.port};
        EXPECT_EQ(validateConnectForm(form), c.message) << c.callsign << "/" << c.name;
    }
    ConnectForm form{" a1 ", "  Jane Pilot  ", "EDDF", "6809"};
    ASSERT_EQ(validateConnectForm(form), "");
    EXPECT_EQ(form.callsign, "A1");
    EXPECT_EQ(form.realName, "Jane Pilot");
}
