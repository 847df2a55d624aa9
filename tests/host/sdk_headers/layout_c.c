// The structs the simulator reads from or writes into must keep its layout;
// checked from C as a plug-in written in C sees them.
#include <stddef.h>

#include "tests/host/sdk_headers/all_headers.h"

#if defined(__x86_64__) || defined(__aarch64__)
_Static_assert(sizeof(XPLMCreateWindow_t) == 88, "window parameters");
_Static_assert(offsetof(XPLMCreateWindow_t, refcon) == 64, "window refcon");
_Static_assert(sizeof(XPWidgetCreate_t) == 48, "widget create record");
#endif
_Static_assert(sizeof(XPLMCameraPosition_t) == 28, "camera position");
_Static_assert(sizeof(XPLMPlaneDrawState_t) == 44, "plane draw state");
_Static_assert(sizeof(XPKeyState_t) == 12, "key state");
_Static_assert(sizeof(XPMouseState_t) == 16, "mouse state");

int sdkHeadersCompileAsC(void) {
    return xplm_DownFlag | xplm_ShiftFlag;
}
