#pragma once
// The stand-in of the FMOD Ex library, built as its own shared library under
// the library's file name for tests and the demo: it decodes the .wav files it
// is given and keeps channels busy for their length, but makes no sound.
//
// Programs that link it (POSIX) turn on its record of plays and script its
// failures through the functions below. A plug-in that loads it by itself is
// watched through the environment: XWEMP_FMOD_STANDIN_RECORD names a file
// that gets a line per play ("play CHANNEL MODE PATH") and per volume
// ("volume CHANNEL VOLUME"), and XWEMP_FMOD_STANDIN_VERSION sets the version
// it reports.
#include "sdk/fmod/fmod.h"

#include <cstdint>
#include <string>
#include <vector>

#if defined(_WIN32)
#define XWEMP_FMOD_STANDIN_CONTROL
#else
#define XWEMP_FMOD_STANDIN_CONTROL __attribute__((visibility("default")))
#endif

namespace xwemp::fmod_standin {

constexpr const char* kRecordVariable = "XWEMP_FMOD_STANDIN_RECORD";
constexpr const char* kVersionVariable = "XWEMP_FMOD_STANDIN_VERSION";

// What a PCM .wav file holds.
struct WavInfo {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    uint32_t frames = 0;
    XWEMP_FMOD_STANDIN_CONTROL uint32_t lengthMs() const;
};
// Reads a RIFF/WAVE file of 8- or 16-bit PCM from memory; false, with the
// reason, for anything else.
XWEMP_FMOD_STANDIN_CONTROL bool decodeWav(const std::string& bytes, WavInfo& info,
                                          std::string& error);

// One FMOD_System_PlaySound, as the stand-in saw it. The path is UTF-8.
struct Play {
    std::string path;
    FMOD_MODE mode = 0;
    int channel = -1;
    float volume = 1.0f;
    bool paused = false;
    WavInfo wav;
};

// Off by default, so a plug-in running in the demo keeps nothing.
XWEMP_FMOD_STANDIN_CONTROL void setRecording(bool on);
XWEMP_FMOD_STANDIN_CONTROL const std::vector<Play>& plays();

// The version FMOD_System_GetVersion reports, and the results of the next
// create and init calls (FMOD_OK: they work).
XWEMP_FMOD_STANDIN_CONTROL void setVersion(unsigned version);
XWEMP_FMOD_STANDIN_CONTROL void setCreateResult(FMOD_RESULT result);
XWEMP_FMOD_STANDIN_CONTROL void setInitResult(FMOD_RESULT result);
// Sounds created by FMOD_System_CreateSound since the last reset.
XWEMP_FMOD_STANDIN_CONTROL int soundsCreated();
// Systems created and not yet released.
XWEMP_FMOD_STANDIN_CONTROL int liveSystems();
// Back to the defaults: no record, a current version, every call working.
XWEMP_FMOD_STANDIN_CONTROL void reset();

constexpr unsigned kDefaultVersion = 0x00044464;

} // namespace xwemp::fmod_standin
