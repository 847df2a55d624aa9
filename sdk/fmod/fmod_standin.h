#pragma once
// The POSIX stand-in of the FMOD library: it decodes the .wav files it is
// given and keeps channels busy for their length, but makes no sound. Tests
// turn on its record of plays and script its failures here.
#include "sdk/fmod/fmod.h"

#include <cstdint>
#include <string>
#include <vector>

namespace xwemp::fmod_standin {

// What a PCM .wav file holds.
struct WavInfo {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    uint32_t frames = 0;
    uint32_t lengthMs() const;
};
// Reads a RIFF/WAVE file of 8- or 16-bit PCM from memory; false, with the
// reason, for anything else.
bool decodeWav(const std::string& bytes, WavInfo& info, std::string& error);

// One FMOD_System_PlaySound, as the stand-in saw it.
struct Play {
    std::string path;
    FMOD_MODE mode = 0;
    int channel = -1;
    float volume = 1.0f;
    bool paused = false;
    WavInfo wav;
};

// Off by default, so a plug-in running in the demo keeps nothing.
void setRecording(bool on);
const std::vector<Play>& plays();

// The version FMOD_System_GetVersion reports, and the results of the next
// create and init calls (FMOD_OK: they work).
void setVersion(unsigned version);
void setCreateResult(FMOD_RESULT result);
void setInitResult(FMOD_RESULT result);
// Sounds created by FMOD_System_CreateSound since the last reset.
int soundsCreated();
// Systems created and not yet released.
int liveSystems();
// Back to the defaults: no record, a current version, every call working.
void reset();

constexpr unsigned kDefaultVersion = 0x00044464;

} // namespace xwemp::fmod_standin
