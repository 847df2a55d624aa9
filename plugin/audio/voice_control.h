#pragma once
// The voice client's rooms. Not built yet: no library is loaded and nothing
// is joined; the rooms asked for and the disconnects are only counted.
#include <string>
#include <vector>

namespace xwemp {

struct VoiceRoomRequest {
    std::string loginName;
    std::string password;
    std::string server;
    std::string nickname;
    std::string channel;
};

class VoiceControl {
  public:
    void loadSdk(bool& loaded) { loaded = false; }
    void unloadSdk(bool) {}
    void startClient(bool) {}
    void joinRoom(bool, const std::string& loginName, const std::string& password,
                  const std::string& server, const std::string& nickname,
                  const std::string& channel) {
        joins_.push_back({loginName, password, server, nickname, channel});
    }
    bool disconnect(bool) {
        ++disconnects_;
        return false;
    }
    bool quit(bool) { return false; }

    const std::vector<VoiceRoomRequest>& joins() const { return joins_; }
    int disconnects() const { return disconnects_; }

  private:
    std::vector<VoiceRoomRequest> joins_;
    int disconnects_ = 0;
};

} // namespace xwemp
