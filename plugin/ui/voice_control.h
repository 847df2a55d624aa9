#pragma once
// The voice client's rooms. Not built yet: no library is loaded and nothing
// is joined.
#include <string>

namespace xwemp {

class VoiceControl {
  public:
    void loadSdk(bool& loaded) { loaded = false; }
    void unloadSdk(bool) {}
    void startClient(bool) {}
    void joinRoom(bool, const std::string&, const std::string&, const std::string&,
                  const std::string&, const std::string&) {}
    bool disconnect(bool) { return false; }
    bool quit(bool) { return false; }
};

} // namespace xwemp
