#include <gtest/gtest.h>

#include "tests/host/sdk_headers/all_headers.h"

extern "C" int sdkHeadersCompileAsC(void);

// Values a built plug-in exchanges with the simulator; a wrong one compiles
// cleanly and then misbehaves only inside the simulator.
TEST(SdkHeaders, DocumentedConstants) {
    struct Case {
        const char* name;
        long value;
        long expected;
    } cases[] = {
        {"xplm_DownFlag", xplm_DownFlag, 8},
        {"xplm_ControlFlag", xplm_ControlFlag, 4},
        {"xplm_MouseUp", xplm_MouseUp, 3},
        {"XPLM_VK_TAB", XPLM_VK_TAB, 0x09},
        {"XPLM_VK_ENTER", XPLM_VK_ENTER, 0xBB},
        {"xplm_Phase_Window", xplm_Phase_Window, 50},
        {"xplm_Phase_Airplanes", xplm_Phase_Airplanes, 25},
        {"xplmType_Data", xplmType_Data, 32},
        {"xplm_Nav_Fix", xplm_Nav_Fix, 512},
        {"XPLM_NAV_NOT_FOUND", XPLM_NAV_NOT_FOUND, -1},
        {"XPLM_MSG_AIRPORT_LOADED", XPLM_MSG_AIRPORT_LOADED, 103},
        {"xpMsg_PropertyChanged", xpMsg_PropertyChanged, 19},
        {"xpProperty_Enabled", xpProperty_Enabled, 7},
        {"xpProperty_PasswordMode", xpProperty_PasswordMode, 1404},
        {"xpMessage_CloseButtonPushed", xpMessage_CloseButtonPushed, 1200},
        {"xpElement_PushButton", xpElement_PushButton, 16},
        {"xplmFont_Proportional", xplmFont_Proportional, 18},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, c.expected) << c.name;
    EXPECT_EQ(sdkHeadersCompileAsC(), 9);
}
