// The FMOD stand-in: see fmod_standin.h. Built under the library's own file
// name, with the same exports, and loaded by the plug-in like the real one.
#include "sdk/fmod/fmod_standin.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#if defined(_WIN32)
#include <cwchar>
#endif

// The 64-bit DLL and the Linux library export the plain names; the 32-bit
// DLL's decorated names come from its .def file.
#if defined(_WIN64)
#define XWEMP_FMOD_EXPORT __declspec(dllexport)
#elif defined(_WIN32)
#define XWEMP_FMOD_EXPORT
#else
#define XWEMP_FMOD_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
XWEMP_FMOD_EXPORT FMOD_RESULT XWEMP_FMOD_API FMOD_System_Create(FMOD_SYSTEM** system);
XWEMP_FMOD_EXPORT FMOD_RESULT XWEMP_FMOD_API FMOD_System_GetVersion(FMOD_SYSTEM* system,
                                                                    unsigned int* version);
XWEMP_FMOD_EXPORT FMOD_RESULT XWEMP_FMOD_API FMOD_System_Init(FMOD_SYSTEM* system, int maxChannels,
                                                              FMOD_INITFLAGS flags,
                                                              void* extraDriverData);
XWEMP_FMOD_EXPORT FMOD_RESULT XWEMP_FMOD_API FMOD_System_CreateSound(FMOD_SYSTEM* system,
                                                                     const char* nameOrData,
                                                                     FMOD_MODE mode,
                                                                     FMOD_CREATESOUNDEXINFO* exInfo,
                                                                     FMOD_SOUND** sound);
XWEMP_FMOD_EXPORT FMOD_RESULT XWEMP_FMOD_API FMOD_System_PlaySound(FMOD_SYSTEM* system,
                                                                   FMOD_CHANNELINDEX channelId,
                                                                   FMOD_SOUND* sound,
                                                                   FMOD_BOOL paused,
                                                                   FMOD_CHANNEL** channel);
#ifndef XWEMP_FMOD_STANDIN_WITHOUT_SET_VOLUME
XWEMP_FMOD_EXPORT FMOD_RESULT XWEMP_FMOD_API FMOD_Channel_SetVolume(FMOD_CHANNEL* channel,
                                                                    float volume);
#endif
XWEMP_FMOD_EXPORT FMOD_RESULT XWEMP_FMOD_API FMOD_System_Release(FMOD_SYSTEM* system);
}

// The stand-in is built from the very signatures the plug-in calls through.
namespace fmod = xwemp::fmod;
static_assert(std::is_same_v<decltype(&FMOD_System_Create), fmod::SystemCreateFn>);
static_assert(std::is_same_v<decltype(&FMOD_System_GetVersion), fmod::SystemGetVersionFn>);
static_assert(std::is_same_v<decltype(&FMOD_System_Init), fmod::SystemInitFn>);
static_assert(std::is_same_v<decltype(&FMOD_System_CreateSound), fmod::SystemCreateSoundFn>);
static_assert(std::is_same_v<decltype(&FMOD_System_PlaySound), fmod::SystemPlaySoundFn>);
#ifndef XWEMP_FMOD_STANDIN_WITHOUT_SET_VOLUME
static_assert(std::is_same_v<decltype(&FMOD_Channel_SetVolume), fmod::ChannelSetVolumeFn>);
#endif
static_assert(std::is_same_v<decltype(&FMOD_System_Release), fmod::SystemReleaseFn>);

struct FMOD_SOUND {
    std::string path;
    FMOD_MODE mode = 0;
    xwemp::fmod_standin::WavInfo wav;
};

struct FMOD_CHANNEL {
    int index = 0;
    std::chrono::steady_clock::time_point endsAt;
    std::chrono::steady_clock::time_point startedAt;
    size_t playRecord = SIZE_MAX; // index into the record, when recording
    unsigned recordGeneration = 0;
};

struct FMOD_SYSTEM {
    bool initialised = false;
    std::vector<std::unique_ptr<FMOD_SOUND>> sounds;
    std::vector<FMOD_CHANNEL> channels;
};

namespace xwemp::fmod_standin {

namespace {

// Files the plug-in plays are short; anything bigger is not one of them.
constexpr std::streamoff kMaxFileSize = 16 * 1024 * 1024;

struct Control {
    bool recording = false;
    std::vector<Play> plays;
    // Grows whenever the record is emptied, so no channel points into a new one.
    unsigned generation = 1;
    unsigned version = kDefaultVersion;
    FMOD_RESULT createResult = FMOD_OK;
    FMOD_RESULT initResult = FMOD_OK;
    int soundsCreated = 0;
    int liveSystems = 0;
};

Control& control() {
    static Control c;
    return c;
}

uint32_t readLe(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + size_t(i)]);
    return v;
}

// A wide text as UTF-8 (UTF-16 where wchar_t has 16 bits).
std::string toUtf8(const wchar_t* text) {
    std::string out;
    for (; *text; ++text) {
        uint32_t c = uint32_t(*text);
        if (sizeof(wchar_t) == 2 && c >= 0xD800 && c < 0xDC00 && text[1] >= 0xDC00 &&
            text[1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(text[1]) - 0xDC00);
            ++text;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Opens the name as FMOD does: a wide text with FMOD_UNICODE, else the
// system's narrow file call (the ANSI code page on Windows).
std::FILE* openSoundFile(const char* name, FMOD_MODE mode) {
#if defined(_WIN32)
    if (mode & FMOD_UNICODE) return _wfopen(reinterpret_cast<const wchar_t*>(name), L"rb");
#else
    if (mode & FMOD_UNICODE)
        return std::fopen(toUtf8(reinterpret_cast<const wchar_t*>(name)).c_str(), "rb");
#endif
    return std::fopen(name, "rb");
}

bool readFile(const char* name, FMOD_MODE mode, std::string& out) {
    std::FILE* file = openSoundFile(name, mode);
    if (!file) return false;
    out.clear();
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        if (out.size() + got > size_t(kMaxFileSize)) {
            std::fclose(file);
            return false;
        }
        out.append(buffer, got);
    }
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

// One line of the record file, when the environment names one.
void recordLine(const std::string& line) {
    const char* path = std::getenv(kRecordVariable);
    if (!path || !*path) return;
    if (std::FILE* file = std::fopen(path, "ab")) {
        std::fwrite(line.data(), 1, line.size(), file);
        std::fclose(file);
    }
}

} // namespace

uint32_t WavInfo::lengthMs() const {
    return sampleRate > 0 ? uint32_t(uint64_t(frames) * 1000 / uint64_t(sampleRate)) : 0;
}

bool decodeWav(const std::string& b, WavInfo& info, std::string& error) {
    info = WavInfo{};
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::string id = b.substr(at, 4);
        const uint32_t size = readLe(b, at + 4, 4);
        const size_t body = at + 8;
        if (size > b.size() - body) {
            error = "chunk \"" + id + "\" runs past the end of the file";
            return false;
        }
        if (id == "fmt ") {
            if (size < 16) {
                error = "format chunk too short";
                return false;
            }
            const uint32_t format = readLe(b, body, 2);
            info.channels = int(readLe(b, body + 2, 2));
            info.sampleRate = int(readLe(b, body + 4, 4));
            info.bitsPerSample = int(readLe(b, body + 14, 2));
            if (format != 1 || (info.bitsPerSample != 8 && info.bitsPerSample != 16) ||
                info.channels < 1 || info.channels > 8 || info.sampleRate <= 0) {
                error = "not 8- or 16-bit PCM";
                return false;
            }
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) {
                error = "sound data before its format";
                return false;
            }
            const uint32_t frameBytes = uint32_t(info.channels * info.bitsPerSample / 8);
            info.frames = size / frameBytes;
            return true;
        }
        // Chunks are padded to an even size.
        at = body + size + (size & 1u);
    }
    error = haveFormat ? "no sound data" : "no format chunk";
    return false;
}

void setRecording(bool on) {
    control().recording = on;
    if (!on) {
        control().plays.clear();
        ++control().generation;
    }
}

const std::vector<Play>& plays() {
    return control().plays;
}

void setVersion(unsigned version) {
    control().version = version;
}

void setCreateResult(FMOD_RESULT result) {
    control().createResult = result;
}

void setInitResult(FMOD_RESULT result) {
    control().initResult = result;
}

int soundsCreated() {
    return control().soundsCreated;
}

int liveSystems() {
    return control().liveSystems;
}

void reset() {
    const int live = control().liveSystems;
    const unsigned generation = control().generation;
    control() = Control{};
    control().liveSystems = live;
    control().generation = generation + 1;
}

} // namespace xwemp::fmod_standin

using namespace xwemp::fmod_standin;

extern "C" {

FMOD_RESULT XWEMP_FMOD_API FMOD_System_Create(FMOD_SYSTEM** system) {
    if (!system) return FMOD_ERR_INVALID_PARAM;
    *system = nullptr;
    if (control().createResult != FMOD_OK) return control().createResult;
    *system = new FMOD_SYSTEM;
    ++control().liveSystems;
    return FMOD_OK;
}

FMOD_RESULT XWEMP_FMOD_API FMOD_System_Release(FMOD_SYSTEM* system) {
    if (!system) return FMOD_ERR_INVALID_HANDLE;
    delete system;
    --control().liveSystems;
    return FMOD_OK;
}

FMOD_RESULT XWEMP_FMOD_API FMOD_System_GetVersion(FMOD_SYSTEM* system, unsigned int* version) {
    if (!system) return FMOD_ERR_INVALID_HANDLE;
    if (!version) return FMOD_ERR_INVALID_PARAM;
    *version = control().version;
    if (const char* text = std::getenv(kVersionVariable); text && *text)
        *version = unsigned(std::strtoul(text, nullptr, 0));
    return FMOD_OK;
}

FMOD_RESULT XWEMP_FMOD_API FMOD_System_Init(FMOD_SYSTEM* system, int maxChannels, FMOD_INITFLAGS,
                                            void*) {
    if (!system) return FMOD_ERR_INVALID_HANDLE;
    if (system->initialised) return FMOD_ERR_INITIALIZED;
    if (maxChannels < 1 || maxChannels > 4093) return FMOD_ERR_INVALID_PARAM;
    if (control().initResult != FMOD_OK) return control().initResult;
    system->channels.resize(size_t(maxChannels));
    for (size_t i = 0; i < system->channels.size(); ++i)
        system->channels[i].index = int(i);
    system->initialised = true;
    return FMOD_OK;
}

FMOD_RESULT XWEMP_FMOD_API FMOD_System_CreateSound(FMOD_SYSTEM* system, const char* name,
                                                   FMOD_MODE mode, FMOD_CREATESOUNDEXINFO*,
                                                   FMOD_SOUND** sound) {
    if (!system) return FMOD_ERR_INVALID_HANDLE;
    if (!name || !sound) return FMOD_ERR_INVALID_PARAM;
    *sound = nullptr;
    if (!system->initialised) return FMOD_ERR_UNINITIALIZED;
    std::string bytes;
    if (!readFile(name, mode, bytes)) return FMOD_ERR_FILE_NOTFOUND;
    auto created = std::make_unique<FMOD_SOUND>();
    std::string error;
    if (!decodeWav(bytes, created->wav, error)) return FMOD_ERR_FORMAT;
    created->path =
        (mode & FMOD_UNICODE) ? toUtf8(reinterpret_cast<const wchar_t*>(name)) : std::string(name);
    created->mode = mode;
    *sound = created.get();
    system->sounds.push_back(std::move(created));
    ++control().soundsCreated;
    return FMOD_OK;
}

FMOD_RESULT XWEMP_FMOD_API FMOD_System_PlaySound(FMOD_SYSTEM* system, FMOD_CHANNELINDEX channelId,
                                                 FMOD_SOUND* sound, FMOD_BOOL paused,
                                                 FMOD_CHANNEL** channel) {
    if (!system) return FMOD_ERR_INVALID_HANDLE;
    if (channel) *channel = nullptr;
    if (!system->initialised) return FMOD_ERR_UNINITIALIZED;
    if (!sound || channelId != FMOD_CHANNEL_FREE) return FMOD_ERR_INVALID_PARAM;
    const auto now = std::chrono::steady_clock::now();
    // A free channel, else the one that has played longest.
    FMOD_CHANNEL* chosen = nullptr;
    for (FMOD_CHANNEL& c : system->channels) {
        if (c.endsAt <= now) {
            chosen = &c;
            break;
        }
        if (!chosen || c.startedAt < chosen->startedAt) chosen = &c;
    }
    chosen->startedAt = now;
    chosen->endsAt = now + std::chrono::milliseconds(sound->wav.lengthMs());
    chosen->playRecord = SIZE_MAX;
    char mode[16];
    std::snprintf(mode, sizeof mode, "0x%08x", sound->mode);
    recordLine("play " + std::to_string(chosen->index) + " " + mode + " " + sound->path + "\n");
    if (control().recording) {
        Play p;
        p.path = sound->path;
        p.mode = sound->mode;
        p.channel = chosen->index;
        p.paused = paused != 0;
        p.wav = sound->wav;
        control().plays.push_back(std::move(p));
        chosen->playRecord = control().plays.size() - 1;
        chosen->recordGeneration = control().generation;
    }
    if (channel) *channel = chosen;
    return FMOD_OK;
}

#ifndef XWEMP_FMOD_STANDIN_WITHOUT_SET_VOLUME
FMOD_RESULT XWEMP_FMOD_API FMOD_Channel_SetVolume(FMOD_CHANNEL* channel, float volume) {
    if (!channel) return FMOD_ERR_INVALID_HANDLE;
    if (!(volume >= 0.0f && volume <= 1.0f)) return FMOD_ERR_INVALID_PARAM;
    char text[64];
    std::snprintf(text, sizeof text, "volume %d %.3f\n", channel->index, double(volume));
    recordLine(text);
    if (channel->recordGeneration == control().generation &&
        channel->playRecord < control().plays.size())
        control().plays[channel->playRecord].volume = volume;
    return FMOD_OK;
}
#endif

} // extern "C"
