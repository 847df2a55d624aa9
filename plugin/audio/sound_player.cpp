#include "plugin/audio/sound_player.h"

#include "plugin/core/log.h"
#include "sdk/fmod/fmod.h"
#include "sdk/win/platform.h"
#ifdef _WIN32
#include "sdk/win/utf8_win.h"
#endif

#include "XPLMUtilities.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace xwemp {

namespace {

struct State {
    // The pilot's FMOD Ex library and its seven calls, bound at start.
    void* library = nullptr;
    void* entry[fmod::kEntryCount] = {};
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

template <typename Fn> Fn call(fmod::Entry entry) {
    return reinterpret_cast<Fn>(state().entry[entry]);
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

void unloadLibrary() {
    State& s = state();
    if (s.library) platform::freeLibrary(s.library);
    s.library = nullptr;
    std::fill(std::begin(s.entry), std::end(s.entry), nullptr);
}

void dropSystem() {
    State& s = state();
    if (s.system) call<fmod::SystemReleaseFn>(fmod::kSystemRelease)(s.system);
    s.system = nullptr;
    s.sounds.clear();
    s.lastSound = nullptr;
    s.lastChannel = nullptr;
}

// The library from the resource folder, else wherever the system looks for
// libraries (on Windows the simulator's own folder first). One log line when
// it cannot be used, so a pilot without FMOD still flies, silently.
bool loadLibrary() {
    State& s = state();
    std::string path = s.baseFolder + fmod::kLibraryName;
    void* library = platform::loadLibrary(path);
    if (!library) {
        path = fmod::kLibraryName;
        library = platform::loadLibrary(path);
    }
    if (!library) {
        logText(std::string("X-Wemp: no sound: the FMOD Ex library \"") + fmod::kLibraryName +
                "\" is neither in " + s.baseFolder + " nor where the system looks for libraries (" +
                platform::libraryError() + ")\r\n");
        return false;
    }
    for (int i = 0; i < fmod::kEntryCount; ++i) {
        s.entry[i] = platform::librarySymbol(library, fmod::kEntryNames[i]);
        if (!s.entry[i]) {
            logText("X-Wemp: no sound: " + path + " lacks the FMOD Ex call " +
                    fmod::kEntryNames[i] + "\r\n");
            s.library = library;
            unloadLibrary();
            return false;
        }
    }
    s.library = library;
    return true;
}

void stop() {
    dropSystem();
    unloadLibrary();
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
    stop();
    if (!loadLibrary()) return false;
    FMOD_SYSTEM* system = nullptr;
    if (!checkResult(call<fmod::SystemCreateFn>(fmod::kSystemCreate)(&system)) || !system) {
        stop();
        return false;
    }
    s.system = system;
    unsigned version = 0;
    if (!checkResult(call<fmod::SystemGetVersionFn>(fmod::kSystemGetVersion)(system, &version))) {
        stop();
        return false;
    }
    s.version = version;
    if (version < kMinimumVersion) {
        logText("SoundInit Error!  You are using an old version of FMOD\r\n");
        stop();
        return false;
    }
    if (!checkResult(call<fmod::SystemInitFn>(fmod::kSystemInit)(system, kChannels,
                                                                 FMOD_INIT_NORMAL, nullptr))) {
        stop();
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
#ifdef _WIN32
        // FMOD's narrow names go through the ANSI code page, which cannot
        // spell every folder a pilot may have; a wide name can.
        const std::wstring wide = platform::widen(path);
        const char* name = reinterpret_cast<const char*>(wide.c_str());
        const FMOD_MODE mode = FMOD_HARDWARE | FMOD_UNICODE;
#else
        const char* name = path.c_str();
        const FMOD_MODE mode = FMOD_HARDWARE;
#endif
        if (!checkResult(call<fmod::SystemCreateSoundFn>(fmod::kSystemCreateSound)(
                s.system, name, mode, nullptr, &created))) {
            s.sounds.erase(fileName);
            return false;
        }
        sound = created;
    }
    s.lastSound = sound;
    FMOD_CHANNEL* channel = nullptr;
    if (!checkResult(call<fmod::SystemPlaySoundFn>(fmod::kSystemPlaySound)(
            s.system, FMOD_CHANNEL_FREE, sound, 0, &channel)))
        return false;
    s.lastChannel = channel;
    return checkResult(call<fmod::ChannelSetVolumeFn>(fmod::kChannelSetVolume)(channel, kVolume));
}

void SoundPlayer::release() {
    State& s = state();
    // The one release whose failure is reported; stop then finds no system.
    if (s.system) checkResult(call<fmod::SystemReleaseFn>(fmod::kSystemRelease)(s.system));
    s.system = nullptr;
    stop();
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
