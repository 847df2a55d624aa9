#pragma once
// Sounds from the resource folder's "sound" folder. Not built yet: init
// reports failure, so the plug-in says it plays no sounds, and play only
// remembers what was asked for.
#include <string>
#include <vector>

namespace xwemp {

class SoundPlayer {
  public:
    static bool init() { return false; }
    static void release() {}
    static bool play(const std::string& fileName) {
        requested().push_back(fileName);
        return false;
    }
    // Every file name play was given, oldest first.
    static std::vector<std::string>& requested() {
        static std::vector<std::string> names;
        return names;
    }
};

} // namespace xwemp
