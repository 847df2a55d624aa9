// Plug-in identity, the plug-in's life cycle and messages between plug-ins.
#include "host/state.h"

#include "XPLMPlugin.h"

#include <algorithm>
#include <cstring>

using namespace xwemp::host;

namespace xwemp::host {

// Linear search by id. The pointer it returns points into state().plugins and stays valid only
// until a push_back, such as the one in addOtherPlugin, grows the vector. Unknown ids give null,
// which the XPLM calls below turn into empty text, 0, or no effect.
PluginRecord* findPlugin(XPLMPluginID id) {
    for (auto& p : state().plugins)
        if (p.id == id) return &p;
    return nullptr;
}

// The loaded plug-in is the front record. Only its entry points and path change here, and its
// started and enabled flags are left as they are.
void attachPlugin(const PluginEntryPoints& entry, const std::string& path) {
    PluginRecord& self = state().plugins.front();
    self.entry = entry;
    self.path = path;
}

bool startPlugin() {
    PluginRecord& self = state().plugins.front();
    // Returns false without calling anything when there is no start entry or the plug-in has
    // already started, so XPluginStart never runs twice.
    if (!self.entry.start || self.started) return false;
    // The simulator hands out 256-byte buffers.
    char name[256] = {}, signature[256] = {}, description[256] = {};
    int ok = self.entry.start(name, signature, description);
    // Whatever the plug-in wrote, read no further than the buffers.
    self.name.assign(name, strnlen(name, sizeof name));
    self.signature.assign(signature, strnlen(signature, sizeof signature));
    self.description.assign(description, strnlen(description, sizeof description));
    // The texts are kept even when XPluginStart returns 0, but enablePlugin refuses to run until
    // this flag is set.
    self.started = ok != 0;
    return self.started;
}

bool enablePlugin() {
    PluginRecord& self = state().plugins.front();
    // Returns false when the plug-in is already enabled, which is why XPLMEnablePlugin also asks
    // XPLMIsPluginEnabled.
    if (!self.started || self.enabled || !self.entry.enable) return false;
    self.enabled = self.entry.enable() != 0;
    return self.enabled;
}

void disablePlugin() {
    PluginRecord& self = state().plugins.front();
    if (!self.enabled) return;
    if (self.entry.disable) self.entry.disable();
    // Cleared even when there is no disable entry, so the record never stays enabled after this
    // call.
    self.enabled = false;
}

void stopPlugin() {
    PluginRecord& self = state().plugins.front();
    // Disable runs before stop, in the order the simulator uses. Both steps are skipped when they
    // do not apply, so calling this twice is harmless.
    disablePlugin();
    if (!self.started) return;
    if (self.entry.stop) self.entry.stop();
    self.started = false;
    // X-Plane would call into the unloaded library: a dataref must be
    // withdrawn by the plug-in that published it before it stops.
    for (auto& d : state().datarefs) {
        if (!d->alive || !d->ownedByPlugin || d->owner != self.id) continue;
        hostError("dataref still published after stop: " + d->name);
        // Marking it dead means no later read or write reaches the unloaded library's accessors.
        d->alive = false;
    }
}

std::string pluginName() {
    return state().plugins.front().name;
}
std::string pluginSignature() {
    return state().plugins.front().signature;
}
std::string pluginDescription() {
    return state().plugins.front().description;
}

XPLMPluginID addOtherPlugin(const std::string& signature,
                            std::function<void(XPLMPluginID, int, void*)> receive) {
    State& s = state();
    PluginRecord p;
    // Ids follow the last record's id: if it is 5, the new one is 6. This plug-in is started and
    // enabled at once and hears messages only through receive, and its name is its signature.
    p.id = s.plugins.back().id + 1;
    p.name = signature;
    p.signature = signature;
    p.receive = std::move(receive);
    p.started = p.enabled = true;
    s.plugins.push_back(std::move(p));
    return s.plugins.back().id;
}

// Delivers from the host side and does not add to sentMessages, which records only what the
// plug-in itself sends.
void sendMessageToPlugin(XPLMPluginID from, int message, void* param) {
    PluginRecord& self = state().plugins.front();
    // Only enabled plug-ins hear messages.
    if (self.enabled && self.entry.receiveMessage) self.entry.receiveMessage(from, message, param);
}

const std::vector<SentMessage>& sentMessages() {
    return state().sentMessages;
}

} // namespace xwemp::host

namespace {

void deliver(PluginRecord& to, XPLMPluginID from, int message, void* param) {
    if (!to.enabled) return;
    // The loaded plug-in is reached through its XPluginReceiveMessage entry; the others are
    // reached through their receive function.
    if (to.id == kPluginId) {
        if (to.entry.receiveMessage) to.entry.receiveMessage(from, message, param);
    } else if (to.receive) {
        to.receive(from, message, param);
    }
}

} // namespace

XPLM_API XPLMPluginID XPLMGetMyID(void) {
    return kPluginId;
}

XPLM_API int XPLMCountPlugins(void) {
    return static_cast<int>(state().plugins.size());
}

XPLM_API XPLMPluginID XPLMGetNthPlugin(int inIndex) {
    auto& p = state().plugins;
    // Index 0 is always the loaded plug-in. An index out of range gives XPLM_NO_PLUGIN_ID.
    if (inIndex < 0 || inIndex >= static_cast<int>(p.size())) return XPLM_NO_PLUGIN_ID;
    return p[inIndex].id;
}

XPLM_API XPLMPluginID XPLMFindPluginByPath(const char* inPath) {
    if (!inPath) return XPLM_NO_PLUGIN_ID;
    for (auto& p : state().plugins)
        if (!p.path.empty() && p.path == inPath) return p.id;
    return XPLM_NO_PLUGIN_ID;
}

XPLM_API XPLMPluginID XPLMFindPluginBySignature(const char* inSignature) {
    if (!inSignature) return XPLM_NO_PLUGIN_ID;
    for (auto& p : state().plugins)
        if (p.signature == inSignature) return p.id;
    return XPLM_NO_PLUGIN_ID;
}

XPLM_API void XPLMGetPluginInfo(XPLMPluginID inPlugin, char* outName, char* outFilePath,
                                char* outSignature, char* outDescription) {
    PluginRecord* p = findPlugin(inPlugin);
    auto put = [](char* out, const std::string& text) {
        if (!out) return;
        // Each buffer receives at most 255 characters plus the terminator, so a 300-character
        // description arrives cut to 255. An unknown id empties every buffer that is not null.
        size_t n = std::min<size_t>(text.size(), 255);
        std::memcpy(out, text.data(), n);
        out[n] = '\0';
    };
    put(outName, p ? p->name : "");
    put(outFilePath, p ? p->path : "");
    put(outSignature, p ? p->signature : "");
    put(outDescription, p ? p->description : "");
}

XPLM_API int XPLMIsPluginEnabled(XPLMPluginID inPluginID) {
    PluginRecord* p = findPlugin(inPluginID);
    return p && p->enabled ? 1 : 0;
}

XPLM_API int XPLMEnablePlugin(XPLMPluginID inPluginID) {
    // Returns 1 if the plug-in is enabled afterwards, whether newly or already. Other plug-ins are
    // only flagged, and the result tells whether the id was known.
    if (inPluginID == kPluginId) return enablePlugin() || XPLMIsPluginEnabled(kPluginId);
    PluginRecord* p = findPlugin(inPluginID);
    if (p) p->enabled = true;
    return p ? 1 : 0;
}

XPLM_API void XPLMDisablePlugin(XPLMPluginID inPluginID) {
    if (inPluginID == kPluginId) return disablePlugin();
    if (PluginRecord* p = findPlugin(inPluginID)) p->enabled = false;
}

XPLM_API void XPLMReloadPlugins(void) {
    warn("XPLMReloadPlugins is not supported");
}

XPLM_API void XPLMSendMessageToPlugin(XPLMPluginID inPlugin, int inMessage, void* inParam) {
    State& s = state();
    // Recorded before delivery, including calls to unknown ids and broadcasts.
    s.sentMessages.push_back({kPluginId, inPlugin, inMessage, inParam});
    if (inPlugin == XPLM_NO_PLUGIN_ID) {
        // A broadcast reaches every enabled plug-in, the sender included.
        // Copy the ids: a receiver may add plug-ins.
        std::vector<XPLMPluginID> ids;
        for (auto& p : s.plugins)
            ids.push_back(p.id);
        for (XPLMPluginID id : ids)
            if (PluginRecord* p = findPlugin(id)) deliver(*p, kPluginId, inMessage, inParam);
        return;
    }
    if (PluginRecord* p = findPlugin(inPlugin)) deliver(*p, kPluginId, inMessage, inParam);
}

XPLM_API int XPLMHasFeature(const char* inFeature) {
    // Asks whether the name is known at all, while XPLMIsFeatureEnabled also needs its stored
    // value to be non-zero.
    return inFeature && state().features.count(inFeature) ? 1 : 0;
}

XPLM_API int XPLMIsFeatureEnabled(const char* inFeature) {
    if (!inFeature) return 0;
    auto it = state().features.find(inFeature);
    return it != state().features.end() && it->second ? 1 : 0;
}

XPLM_API void XPLMEnableFeature(const char* inFeature, int inEnable) {
    if (!inFeature) return;
    auto it = state().features.find(inFeature);
    if (it == state().features.end()) {
        warn(std::string("unknown feature ") + inFeature);
        return;
    }
    // Any non-zero inEnable is stored as 1. Unknown names are never added.
    it->second = inEnable ? 1 : 0;
}

XPLM_API void XPLMEnumerateFeatures(XPLMFeatureEnumerator_f inEnumerator, void* inRef) {
    if (!inEnumerator) return;
    for (auto& f : state().features)
        inEnumerator(f.first.c_str(), inRef);
}
