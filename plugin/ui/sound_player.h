#pragma once
// Sounds from the resource folder's "sound" folder. Not built yet: init
// reports failure, so the plug-in says it plays no sounds.
#include <string>

namespace xwemp {

class SoundPlayer {
  public:
    static bool init() { return false; }
    static void release() {}
    static bool play(const std::string&) { return false; }
};

} // namespace xwemp
