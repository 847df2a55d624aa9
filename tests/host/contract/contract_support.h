#pragma once
// Small pieces the contract tests share: callbacks that do nothing (X-Plane
// refuses null ones) and a plug-in under test that starts and enables.
#include "host/host.h"

#include "XPLMDisplay.h"

namespace contract {

inline void noDraw(XPLMWindowID, void*) {}
inline void noKey(XPLMWindowID, char, XPLMKeyFlags, char, void*, int) {}
inline int noMouse(XPLMWindowID, int, int, XPLMMouseStatus, void*) {
    return 0;
}
inline XPLMCursorStatus noCursor(XPLMWindowID, int, int, void*) {
    return xplm_CursorDefault;
}
inline int noWheel(XPLMWindowID, int, int, int, int, void*) {
    return 0;
}

inline XPLMWindowID plainWindow(int l, int t, int r, int b) {
    return XPLMCreateWindow(l, t, r, b, 1, noDraw, noKey, noMouse, nullptr);
}

// Starts and enables a plug-in whose entry points do nothing.
inline void enableStubPlugin() {
    xwemp::host::PluginEntryPoints entry;
    entry.start = [](char* name, char* sig, char* desc) {
        name[0] = sig[0] = desc[0] = '\0';
        return 1;
    };
    entry.stop = [] {};
    entry.enable = [] { return 1; };
    entry.disable = [] {};
    entry.receiveMessage = [](XPLMPluginID, int, void*) {};
    xwemp::host::attachPlugin(entry);
    xwemp::host::startPlugin();
    xwemp::host::enablePlugin();
}

} // namespace contract
