// Weak stand-ins for the navigation and widget calls, so that a plug-in that
// links them loads before the full implementations are in the host. A strong
// definition elsewhere in the host replaces each of them at link time.
#include "host/state.h"

#include "XPLMNavigation.h"
#include "XPStandardWidgets.h"
#include "XPUIGraphics.h"
#include "XPWidgetUtils.h"
#include "XPWidgets.h"

#include <set>

using namespace xwemp::host;

#define WEAK __attribute__((weak))

namespace {
void missing(const char* call) {
    static std::set<std::string> told;
    if (told.insert(call).second) warn(std::string(call) + " is not available in this host");
}
} // namespace

// ---- navigation database and FMS -------------------------------------------------

WEAK XPLMNavRef XPLMGetFirstNavAid(void) {
    return missing(__func__), XPLM_NAV_NOT_FOUND;
}
WEAK XPLMNavRef XPLMGetNextNavAid(XPLMNavRef) {
    return missing(__func__), XPLM_NAV_NOT_FOUND;
}
WEAK XPLMNavRef XPLMFindFirstNavAidOfType(XPLMNavType) {
    return missing(__func__), XPLM_NAV_NOT_FOUND;
}
WEAK XPLMNavRef XPLMFindLastNavAidOfType(XPLMNavType) {
    return missing(__func__), XPLM_NAV_NOT_FOUND;
}
WEAK XPLMNavRef XPLMFindNavAid(const char*, const char*, float*, float*, int*, XPLMNavType) {
    return missing(__func__), XPLM_NAV_NOT_FOUND;
}
WEAK void XPLMGetNavAidInfo(XPLMNavRef, XPLMNavType* outType, float*, float*, float*, int*, float*,
                            char* outID, char* outName, char*) {
    missing(__func__);
    if (outType) *outType = xplm_Nav_Unknown;
    if (outID) *outID = '\0';
    if (outName) *outName = '\0';
}
WEAK int XPLMCountFMSEntries(void) {
    return missing(__func__), 0;
}
WEAK int XPLMGetDisplayedFMSEntry(void) {
    return missing(__func__), 0;
}
WEAK int XPLMGetDestinationFMSEntry(void) {
    return missing(__func__), 0;
}
WEAK void XPLMSetDisplayedFMSEntry(int) {
    missing(__func__);
}
WEAK void XPLMSetDestinationFMSEntry(int) {
    missing(__func__);
}
WEAK void XPLMGetFMSEntryInfo(int, XPLMNavType* outType, char* outID, XPLMNavRef* outRef, int*,
                              float*, float*) {
    missing(__func__);
    if (outType) *outType = xplm_Nav_Unknown;
    if (outID) *outID = '\0';
    if (outRef) *outRef = XPLM_NAV_NOT_FOUND;
}
WEAK void XPLMSetFMSEntryInfo(int, XPLMNavRef, int) {
    missing(__func__);
}
WEAK void XPLMSetFMSEntryLatLon(int, float, float, int) {
    missing(__func__);
}
WEAK void XPLMClearFMSEntry(int) {
    missing(__func__);
}
WEAK XPLMNavType XPLMGetGPSDestinationType(void) {
    return missing(__func__), xplm_Nav_Unknown;
}
WEAK XPLMNavRef XPLMGetGPSDestination(void) {
    return missing(__func__), XPLM_NAV_NOT_FOUND;
}

// ---- widgets -----------------------------------------------------------------------

WEAK XPWidgetID XPCreateWidget(int, int, int, int, int, const char*, int, XPWidgetID,
                               XPWidgetClass) {
    return missing(__func__), nullptr;
}
WEAK XPWidgetID XPCreateCustomWidget(int, int, int, int, int, const char*, int, XPWidgetID,
                                     XPWidgetFunc_t) {
    return missing(__func__), nullptr;
}
WEAK void XPDestroyWidget(XPWidgetID, int) {
    missing(__func__);
}
WEAK int XPSendMessageToWidget(XPWidgetID, XPWidgetMessage, XPDispatchMode, intptr_t, intptr_t) {
    return missing(__func__), 0;
}
WEAK void XPPlaceWidgetWithin(XPWidgetID, XPWidgetID) {
    missing(__func__);
}
WEAK int XPCountChildWidgets(XPWidgetID) {
    return missing(__func__), 0;
}
WEAK XPWidgetID XPGetNthChildWidget(XPWidgetID, int) {
    return missing(__func__), nullptr;
}
WEAK XPWidgetID XPGetParentWidget(XPWidgetID) {
    return missing(__func__), nullptr;
}
WEAK void XPShowWidget(XPWidgetID) {
    missing(__func__);
}
WEAK void XPHideWidget(XPWidgetID) {
    missing(__func__);
}
WEAK int XPIsWidgetVisible(XPWidgetID) {
    return missing(__func__), 0;
}
WEAK XPWidgetID XPFindRootWidget(XPWidgetID) {
    return missing(__func__), nullptr;
}
WEAK void XPBringRootWidgetToFront(XPWidgetID) {
    missing(__func__);
}
WEAK int XPIsWidgetInFront(XPWidgetID) {
    return missing(__func__), 0;
}
WEAK void XPGetWidgetGeometry(XPWidgetID, int* outLeft, int* outTop, int* outRight,
                              int* outBottom) {
    missing(__func__);
    for (int* p : {outLeft, outTop, outRight, outBottom})
        if (p) *p = 0;
}
WEAK void XPSetWidgetGeometry(XPWidgetID, int, int, int, int) {
    missing(__func__);
}
WEAK XPWidgetID XPGetWidgetForLocation(XPWidgetID, int, int, int, int) {
    return missing(__func__), nullptr;
}
WEAK void XPGetWidgetExposedGeometry(XPWidgetID, int* outLeft, int* outTop, int* outRight,
                                     int* outBottom) {
    missing(__func__);
    for (int* p : {outLeft, outTop, outRight, outBottom})
        if (p) *p = 0;
}
WEAK void XPSetWidgetDescriptor(XPWidgetID, const char*) {
    missing(__func__);
}
WEAK int XPGetWidgetDescriptor(XPWidgetID, char* outDescriptor, int inMaxDescLength) {
    missing(__func__);
    if (outDescriptor && inMaxDescLength > 0) *outDescriptor = '\0';
    return 0;
}
WEAK XPLMWindowID XPGetWidgetUnderlyingWindow(XPWidgetID) {
    return missing(__func__), nullptr;
}
WEAK void XPSetWidgetProperty(XPWidgetID, XPWidgetPropertyID, intptr_t) {
    missing(__func__);
}
WEAK intptr_t XPGetWidgetProperty(XPWidgetID, XPWidgetPropertyID, int* inExists) {
    missing(__func__);
    if (inExists) *inExists = 0;
    return 0;
}
WEAK XPWidgetID XPSetKeyboardFocus(XPWidgetID) {
    return missing(__func__), nullptr;
}
WEAK void XPLoseKeyboardFocus(XPWidgetID) {
    missing(__func__);
}
WEAK XPWidgetID XPGetWidgetWithFocus(void) {
    return missing(__func__), nullptr;
}
WEAK void XPAddWidgetCallback(XPWidgetID, XPWidgetFunc_t) {
    missing(__func__);
}
WEAK XPWidgetFunc_t XPGetWidgetClassFunc(XPWidgetClass) {
    return missing(__func__), nullptr;
}

WEAK void XPDrawWindow(int, int, int, int, XPWindowStyle) {
    missing(__func__);
}
WEAK void XPGetWindowDefaultDimensions(XPWindowStyle, int* outWidth, int* outHeight) {
    missing(__func__);
    if (outWidth) *outWidth = 0;
    if (outHeight) *outHeight = 0;
}
WEAK void XPDrawElement(int, int, int, int, XPElementStyle, int) {
    missing(__func__);
}
WEAK void XPGetElementDefaultDimensions(XPElementStyle, int* outWidth, int* outHeight,
                                        int* outCanBeLit) {
    missing(__func__);
    for (int* p : {outWidth, outHeight, outCanBeLit})
        if (p) *p = 0;
}
WEAK void XPDrawTrack(int, int, int, int, int, int, int, XPTrackStyle, int) {
    missing(__func__);
}
WEAK void XPGetTrackDefaultDimensions(XPTrackStyle, int* outWidth, int* outCanBeLit) {
    missing(__func__);
    if (outWidth) *outWidth = 0;
    if (outCanBeLit) *outCanBeLit = 0;
}
WEAK void XPGetTrackMetrics(int, int, int, int, int, int, int, XPTrackStyle, int* outIsVertical,
                            int* outDownBtnSize, int* outDownPageSize, int* outThumbSize,
                            int* outUpPageSize, int* outUpBtnSize) {
    missing(__func__);
    for (int* p : {outIsVertical, outDownBtnSize, outDownPageSize, outThumbSize, outUpPageSize,
                   outUpBtnSize})
        if (p) *p = 0;
}

WEAK void XPUCreateWidgets(const XPWidgetCreate_t*, int inCount, XPWidgetID,
                           XPWidgetID* ioWidgets) {
    missing(__func__);
    for (int n = 0; ioWidgets && n < inCount; ++n)
        ioWidgets[n] = nullptr;
}
WEAK void XPUMoveWidgetBy(XPWidgetID, int, int) {
    missing(__func__);
}
WEAK int XPUFixedLayout(XPWidgetMessage, XPWidgetID, intptr_t, intptr_t) {
    return missing(__func__), 0;
}
WEAK int XPUSelectIfNeeded(XPWidgetMessage, XPWidgetID, intptr_t, intptr_t, int) {
    return missing(__func__), 0;
}
WEAK int XPUDefocusKeyboard(XPWidgetMessage, XPWidgetID, intptr_t, intptr_t, int) {
    return missing(__func__), 0;
}
WEAK int XPUDragWidget(XPWidgetMessage, XPWidgetID, intptr_t, intptr_t, int, int, int, int) {
    return missing(__func__), 0;
}
