#pragma once
// The plug-in's sounds: ".wav" files of the resource folder's "sound" folder,
// played through FMOD without waiting for them to end. Process-wide, started
// and released by the plug-in's start and stop.
#include <string>

namespace xwemp {

class SoundPlayer {
  public:
    // Older FMOD versions lack what the plug-in relies on.
    static constexpr unsigned kMinimumVersion = 0x44426;
    static constexpr int kChannels = 32;
    static constexpr float kVolume = 0.6f;

    // Builds the base folder, loads the FMOD Ex library ("fmodex64.dll",
    // "fmodex.dll" or "libfmodex64.so": the resource folder first, then where
    // the system looks) and starts it; false (and every later play does
    // nothing) when the library or one of its calls is missing, or FMOD
    // cannot be created, initialised or is too old.
    static bool init();
    // Plays "<base folder>sound/<fileName>" once on a free channel. Each file
    // is loaded the first time it is played and reused after.
    static bool play(const std::string& fileName);
    // Frees FMOD and every sound.
    static void release();
    // True for FMOD_OK; otherwise logs FMOD's text for the result.
    static bool checkResult(int result);

    // "<X-Plane>/Resources/plugins/X-Wemp Resources/", built by init.
    static const std::string& baseFolder();
    static bool isStarted();
    static unsigned version();
};

} // namespace xwemp
