#pragma once
// Loads a built plug-in (.xpl) the way the simulator does.

#include "host/host.h"

#include <string>

namespace xwemp::host {

class LoadedPlugin {
  public:
    LoadedPlugin() = default;
    ~LoadedPlugin();
    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;

    // dlopen (LoadLibraryW on Windows) with every symbol resolved at once; the five entry points
    // must all be there. On failure returns false and sets error().
    bool load(const std::string& path);
    // Stops the plug-in if it runs and unloads the library.
    void unload();
    bool loaded() const { return handle_ != nullptr; }
    const PluginEntryPoints& entryPoints() const { return entry_; }
    const std::string& error() const { return error_; }

  private:
    void* handle_ = nullptr;
    PluginEntryPoints entry_;
    std::string error_;
};

} // namespace xwemp::host
