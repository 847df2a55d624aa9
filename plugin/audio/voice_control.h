#pragma once
// Puts the pilot into the voice room of the controller on the primary COM and
// out again, through the voice client's remote-control library when it loads,
// else by opening "teamspeak://" addresses with the system's URL handler.
#include "plugin/core/text_colors.h"
#include "sdk/tsremote/tsremote.h"
#include "sdk/win/platform.h"

#include <functional>
#include <string>

namespace xwemp {

struct VoiceControlHooks {
    // Lines for the debug console (always cyan).
    std::function<void(TextColor, const std::string&)> printDebug;
    // Whether a room's server and channel may be put into an address.
    std::function<bool(const std::string& server, const std::string& channel)> acceptRoom;
};

class VoiceControl {
  public:
    VoiceControl() = default;
    ~VoiceControl();
    VoiceControl(const VoiceControl&) = delete;
    VoiceControl& operator=(const VoiceControl&) = delete;

    VoiceControlHooks hooks;

    // Loads "TSRemote.dll" from the resource folder; loaded tells whether all
    // its entry points were found.
    void loadSdk(bool& loaded);
    // 0 when the library at path is loaded with every entry point, -2 when it
    // cannot be loaded, -3 when an entry point is missing (it is then freed).
    int bindSdk(const std::string& path);
    void unloadSdk(bool loaded);

    void joinRoom(bool loaded, const std::string& loginName, const std::string& password,
                  const std::string& server, const std::string& nickname,
                  const std::string& channel);
    bool switchViaSdk(bool loaded, const std::string& loginName, const std::string& password,
                      const std::string& server, const std::string& nickname,
                      const std::string& channel);
    bool connectViaSdk(const std::string& loginName, const std::string& password,
                       const std::string& server, const std::string& nickname,
                       const std::string& channel);
    static std::string buildUrl(const std::string& loginName, const std::string& password,
                                const std::string& server, const std::string& nickname,
                                const std::string& channel);
    bool openUrl(const std::string& loginName, const std::string& password,
                 const std::string& server, const std::string& nickname,
                 const std::string& channel);
    bool disconnect(bool loaded);
    // quitFlag is set when the library was asked to quit the client.
    bool quit(bool loaded, bool* quitFlag = nullptr);
    // Starts the installed voice client when no window of it is open. Only the
    // 32-bit plug-in does (plugin/build32); the 64-bit one builds it empty.
    // The flag is not used: the start does not need the library.
    void startClient(bool libraryLoaded);
    // One step of the window search: sets found and stops (false) at an
    // unowned window titled exactly as the client's main window.
    static bool findClientWindow(platform::WindowHandle window, bool& found);
    // Reads where the client is installed and asks the shell to start it;
    // true when the shell reported a start.
    bool launchInstalledClient();

    bool isLibraryLoaded() const { return library_ != nullptr; }

  private:
    void log(const std::string& text);
    std::string lastError();

    void* library_ = nullptr;
    void* entry_[tsremote::kEntryPointCount] = {};
};

} // namespace xwemp
