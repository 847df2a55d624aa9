/* The size and field offsets of every struct the SDK headers declare, as the
   simulator lays them out: for 64-bit builds (LP64 and the 64-bit Windows
   ABI agree here) and for 32-bit ones. Compiled as C, as a plug-in written in
   C sees the headers; the 32-bit half by the compiler with -m32. */
#include <stddef.h>

#include "XPLMCamera.h"
#include "XPLMDataAccess.h"
#include "XPLMDefs.h"
#include "XPLMDisplay.h"
#include "XPLMGraphics.h"
#include "XPLMMenus.h"
#include "XPLMNavigation.h"
#include "XPLMPlanes.h"
#include "XPLMPlugin.h"
#include "XPLMProcessing.h"
#include "XPLMUtilities.h"
#include "XPStandardWidgets.h"
#include "XPUIGraphics.h"
#include "XPWidgetDefs.h"
#include "XPWidgetUtils.h"
#include "XPWidgets.h"

#define CHECK(what, cond) _Static_assert(cond, what)

/* Pointers are 8 or 4 bytes; everything else is int or float. */
#if defined(__LP64__) || defined(_WIN64)
#define P 8
#else
#define P 4
#endif

/* Six ints, five callbacks and the refcon, then (XPLM300) two ints and the
   right-click callback. */
CHECK("XPLMCreateWindow_t size", sizeof(XPLMCreateWindow_t) == (P == 8 ? 88 : 60));
CHECK("XPLMCreateWindow_t callbacks", offsetof(XPLMCreateWindow_t, drawWindowFunc) == 24);
CHECK("XPLMCreateWindow_t refcon", offsetof(XPLMCreateWindow_t, refcon) == 24 + 5 * P);
CHECK("XPLMCreateWindow_t decoration",
      offsetof(XPLMCreateWindow_t, decorateAsFloatingWindow) == 24 + 6 * P);
CHECK("XPLMCreateWindow_t right click",
      offsetof(XPLMCreateWindow_t, handleRightClickFunc) == 32 + 6 * P);

CHECK("XPLMCreateFlightLoop_t size", sizeof(XPLMCreateFlightLoop_t) == 8 + 2 * P);
CHECK("XPLMCreateFlightLoop_t callback", offsetof(XPLMCreateFlightLoop_t, callbackFunc) == 8);
CHECK("XPLMCreateFlightLoop_t refcon", offsetof(XPLMCreateFlightLoop_t, refcon) == 8 + P);

CHECK("XPWidgetCreate_t size", sizeof(XPWidgetCreate_t) == (P == 8 ? 48 : 36));
CHECK("XPWidgetCreate_t descriptor", offsetof(XPWidgetCreate_t, descriptor) == (P == 8 ? 24 : 20));
CHECK("XPWidgetCreate_t class", offsetof(XPWidgetCreate_t, widgetClass) == (P == 8 ? 40 : 32));

CHECK("XPWidgetGeometryChange_t size", sizeof(XPWidgetGeometryChange_t) == 16);
CHECK("XPWidgetGeometryChange_t dheight", offsetof(XPWidgetGeometryChange_t, dheight) == 12);
CHECK("XPMouseState_t size", sizeof(XPMouseState_t) == 16);
CHECK("XPKeyState_t size", sizeof(XPKeyState_t) == 12);
CHECK("XPKeyState_t vkey", offsetof(XPKeyState_t, vkey) == 8);
CHECK("XPLMCameraPosition_t size", sizeof(XPLMCameraPosition_t) == 28);
CHECK("XPLMCameraPosition_t zoom", offsetof(XPLMCameraPosition_t, zoom) == 24);
CHECK("XPLMPlaneDrawState_t size", sizeof(XPLMPlaneDrawState_t) == 44);
CHECK("XPLMPlaneDrawState_t yokeRoll", offsetof(XPLMPlaneDrawState_t, yokeRoll) == 40);

int sdkLayoutPointerSize(void) {
    return P;
}
