#include "plugin/audio/sound_player.h"

#include "plugin/core/log.h"
#include "sdk/fmod/fmod.h"

#include "XPLMUtilities.h"

#include <map>

namespace xwemp {

namespace {

struct State {
    FMOD_SYSTEM* system = nullptr;
    unsigned version = 0;
    FMOD_SOUND* lastSound = nullptr;
    FMOD_CHANNEL* lastChannel = nullptr;
    int lastResult = FMOD_OK;
    std::string baseFolder;
    // One sound per file name; FMOD frees them with the system.
    std::map<std::string, FMOD_SOUND*> sounds;
};

State& state() {
    static State s;
    return s;
}

void buildBaseFolder() {
    // The simulator fills at most 512 bytes, its documented path limit.
    char path[512 + 1] = {};
    XPLMGetSystemPath(path);
    path[sizeof(path) - 1] = '\0';
    const std::string sep = XPLMGetDirectorySeparator();
    state().baseFolder =
        std::string(path) + "Resources" + sep + "plugins" + sep + "X-Wemp Resources" + sep;
}

void dropSystem() {
    State& s = state();
    if (s.system) FMOD_System_Release(s.system);
    s.system = nullptr;
    s.sounds.clear();
    s.lastSound = nullptr;
    s.lastChannel = nullptr;
}

} // namespace

bool SoundPlayer::checkResult(int result) {
    state().lastResult = result;
    if (result == FMOD_OK) return true;
    logText(std::string(FMOD_ErrorString(static_cast<FMOD_RESULT>(result))) + "\r\n");
    return false;
}

bool SoundPlayer::init() {
    State& s = state();
    buildBaseFolder();
    dropSystem();
    FMOD_SYSTEM* system = nullptr;
    if (!checkResult(FMOD_System_Create(&system)) || !system) return false;
    s.system = system;
    unsigned version = 0;
    if (!checkResult(FMOD_System_GetVersion(system, &version))) {
        dropSystem();
        return false;
    }
    s.version = version;
    if (version < kMinimumVersion) {
        logText("SoundInit Error!  You are using an old version of FMOD\r\n");
        dropSystem();
        return false;
    }
    if (!checkResult(FMOD_System_Init(system, kChannels, FMOD_INIT_NORMAL, nullptr))) {
        dropSystem();
        return false;
    }
    logText("SoundInit done\r\n");
    return true;
}

bool SoundPlayer::play(const std::string& fileName) {
    State& s = state();
    if (!s.system) return false;
    FMOD_SOUND*& sound = s.sounds[fileName];
    if (!sound) {
        const std::string path = s.baseFolder + "sound" + XPLMGetDirectorySeparator() + fileName;
        FMOD_SOUND* created = nullptr;
        if (!checkResult(FMOD_System_CreateSound(s.system, path.c_str(), FMOD_HARDWARE, nullptr,
                                                 &created))) {
            s.sounds.erase(fileName);
            return false;
        }
        sound = created;
    }
    s.lastSound = sound;
    FMOD_CHANNEL* channel = nullptr;
    if (!checkResult(FMOD_System_PlaySound(s.system, FMOD_CHANNEL_FREE, sound, 0, &channel)))
        return false;
    s.lastChannel = channel;
    return checkResult(FMOD_Channel_SetVolume(channel, kVolume));
}

void SoundPlayer::release() {
    State& s = state();
    if (s.system) checkResult(FMOD_System_Release(s.system));
    s.system = nullptr;
    s.sounds.clear();
    s.lastSound = nullptr;
    s.lastChannel = nullptr;
}

const std::string& SoundPlayer::baseFolder() {
    return state().baseFolder;
}

bool SoundPlayer::isStarted() {
    return state().system != nullptr;
}

unsigned SoundPlayer::version() {
    return state().version;
}

} // namespace xwemp
