#pragma once
// The part of the FMOD Ex C interface the plug-in calls, declared from the
// library's public API reference. The library is the pilot's own and is
// loaded by file name at run time; these are the names and signatures it is
// bound by.
#include <cstddef>

#ifdef _WIN32
#define XWEMP_FMOD_API __stdcall
#else
#define XWEMP_FMOD_API
#endif

extern "C" {

typedef struct FMOD_SYSTEM FMOD_SYSTEM;
typedef struct FMOD_SOUND FMOD_SOUND;
typedef struct FMOD_CHANNEL FMOD_CHANNEL;
typedef struct FMOD_CREATESOUNDEXINFO FMOD_CREATESOUNDEXINFO;

typedef int FMOD_BOOL;
typedef unsigned int FMOD_MODE;
typedef unsigned int FMOD_INITFLAGS;

// Result codes. Only FMOD_OK is compared; the others are passed on to
// FMOD_ErrorString.
typedef enum {
    FMOD_OK = 0,
    FMOD_ERR_FILE_BAD = 13,
    FMOD_ERR_FILE_NOTFOUND = 23,
    FMOD_ERR_FORMAT = 25,
    FMOD_ERR_INITIALIZATION = 32,
    FMOD_ERR_INITIALIZED = 33,
    FMOD_ERR_INVALID_HANDLE = 36,
    FMOD_ERR_INVALID_PARAM = 37,
    FMOD_ERR_MEMORY = 43,
    FMOD_ERR_OUTPUT_INIT = 60,
    FMOD_ERR_UNINITIALIZED = 80,
} FMOD_RESULT;

typedef enum {
    FMOD_CHANNEL_FREE = -1,
    FMOD_CHANNEL_REUSE = -2,
} FMOD_CHANNELINDEX;

#define FMOD_INIT_NORMAL 0x00000000u
#define FMOD_DEFAULT 0x00000000u
#define FMOD_HARDWARE 0x00000020u
#define FMOD_SOFTWARE 0x00000040u
// The name passed to FMOD_System_CreateSound is a wchar_t (UTF-16) text.
#define FMOD_UNICODE 0x01000000u

} // extern "C"

namespace xwemp::fmod {

// The library of this build: the 64- and 32-bit Windows DLLs and the Linux
// shared library have different names.
#if defined(_WIN64)
constexpr const char* kLibraryName = "fmodex64.dll";
#elif defined(_WIN32)
constexpr const char* kLibraryName = "fmodex.dll";
#else
constexpr const char* kLibraryName = "libfmodex64.so";
#endif

using SystemCreateFn = FMOD_RESULT(XWEMP_FMOD_API*)(FMOD_SYSTEM** system);
using SystemGetVersionFn = FMOD_RESULT(XWEMP_FMOD_API*)(FMOD_SYSTEM* system, unsigned int* version);
using SystemInitFn = FMOD_RESULT(XWEMP_FMOD_API*)(FMOD_SYSTEM* system, int maxChannels,
                                                  FMOD_INITFLAGS flags, void* extraDriverData);
using SystemCreateSoundFn = FMOD_RESULT(XWEMP_FMOD_API*)(FMOD_SYSTEM* system,
                                                         const char* nameOrData, FMOD_MODE mode,
                                                         FMOD_CREATESOUNDEXINFO* exInfo,
                                                         FMOD_SOUND** sound);
using SystemPlaySoundFn = FMOD_RESULT(XWEMP_FMOD_API*)(FMOD_SYSTEM* system,
                                                       FMOD_CHANNELINDEX channelId,
                                                       FMOD_SOUND* sound, FMOD_BOOL paused,
                                                       FMOD_CHANNEL** channel);
using ChannelSetVolumeFn = FMOD_RESULT(XWEMP_FMOD_API*)(FMOD_CHANNEL* channel, float volume);
using SystemReleaseFn = FMOD_RESULT(XWEMP_FMOD_API*)(FMOD_SYSTEM* system);

// The seven entry points, in the order kEntryNames gives them.
enum Entry {
    kSystemCreate,
    kSystemGetVersion,
    kSystemInit,
    kSystemCreateSound,
    kSystemPlaySound,
    kChannelSetVolume,
    kSystemRelease,
    kEntryCount
};

// The names the library exports. The 32-bit DLL exports its stdcall
// functions decorated: '_', the name, '@' and the bytes of the arguments.
#if defined(_WIN32) && !defined(_WIN64)
constexpr const char* kEntryNames[kEntryCount] = {
    "_FMOD_System_Create@4",       "_FMOD_System_GetVersion@8", "_FMOD_System_Init@16",
    "_FMOD_System_CreateSound@20", "_FMOD_System_PlaySound@20", "_FMOD_Channel_SetVolume@8",
    "_FMOD_System_Release@4",
};
#else
constexpr const char* kEntryNames[kEntryCount] = {
    "FMOD_System_Create",      "FMOD_System_GetVersion", "FMOD_System_Init",
    "FMOD_System_CreateSound", "FMOD_System_PlaySound",  "FMOD_Channel_SetVolume",
    "FMOD_System_Release",
};
#endif

} // namespace xwemp::fmod

// The text of a result code. The library's own headers give this as an
// inline function, so it lives with the plug-in, not in the library.
const char* FMOD_ErrorString(FMOD_RESULT result);
