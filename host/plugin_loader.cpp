#include "host/plugin_loader.h"
#include "host/state.h"
#include "host/widgets/widgets.h"

#include <dlfcn.h>

#include <string>

namespace xwemp::host {

LoadedPlugin::~LoadedPlugin() {
    unload();
}

bool LoadedPlugin::load(const std::string& path) {
    unload();
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* e = dlerror();
        error_ = e ? e : "cannot load " + path;
        return false;
    }
    PluginEntryPoints e;
    e.start = reinterpret_cast<int (*)(char*, char*, char*)>(dlsym(handle_, "XPluginStart"));
    e.stop = reinterpret_cast<void (*)()>(dlsym(handle_, "XPluginStop"));
    e.enable = reinterpret_cast<int (*)()>(dlsym(handle_, "XPluginEnable"));
    e.disable = reinterpret_cast<void (*)()>(dlsym(handle_, "XPluginDisable"));
    e.receiveMessage = reinterpret_cast<void (*)(XPLMPluginID, int, void*)>(
        dlsym(handle_, "XPluginReceiveMessage"));
    if (!e.start || !e.stop || !e.enable || !e.disable || !e.receiveMessage) {
        error_ = path + " lacks one of XPluginStart, XPluginStop, XPluginEnable, XPluginDisable, "
                        "XPluginReceiveMessage";
        dlclose(handle_);
        handle_ = nullptr;
        return false;
    }
    entry_ = e;
    attachPlugin(entry_, path);
    return true;
}

void LoadedPlugin::unload() {
    if (!handle_) return;
    stopPlugin();
    attachPlugin({}, {});
    // XPluginStop is a plug-in's last word: widgets it left behind would call
    // into code that is about to go. Said, then cleaned up for the next test.
    if (const size_t left = liveWidgetCount())
        warn("the plug-in left " + std::to_string(left) + " widgets after XPluginStop");
    resetWidgets();
    dlclose(handle_);
    forgetWidgets(); // whatever the plug-in left, its callbacks are gone with it
    handle_ = nullptr;
    entry_ = {};
}

} // namespace xwemp::host
