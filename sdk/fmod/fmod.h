#pragma once
// The part of the FMOD Ex C interface the plug-in calls, declared from the
// library's public documentation. Every build links our stand-in
// (fmod_standin.cpp): FMOD Ex itself is not available here.

#ifdef _WIN32
#define XWEMP_FMOD_API __stdcall
#else
#define XWEMP_FMOD_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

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

FMOD_RESULT XWEMP_FMOD_API FMOD_System_Create(FMOD_SYSTEM** system);
FMOD_RESULT XWEMP_FMOD_API FMOD_System_Release(FMOD_SYSTEM* system);
FMOD_RESULT XWEMP_FMOD_API FMOD_System_GetVersion(FMOD_SYSTEM* system, unsigned int* version);
FMOD_RESULT XWEMP_FMOD_API FMOD_System_Init(FMOD_SYSTEM* system, int maxChannels,
                                            FMOD_INITFLAGS flags, void* extraDriverData);
FMOD_RESULT XWEMP_FMOD_API FMOD_System_CreateSound(FMOD_SYSTEM* system, const char* nameOrData,
                                                   FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exInfo,
                                                   FMOD_SOUND** sound);
FMOD_RESULT XWEMP_FMOD_API FMOD_System_PlaySound(FMOD_SYSTEM* system, FMOD_CHANNELINDEX channelId,
                                                 FMOD_SOUND* sound, FMOD_BOOL paused,
                                                 FMOD_CHANNEL** channel);
FMOD_RESULT XWEMP_FMOD_API FMOD_Channel_SetVolume(FMOD_CHANNEL* channel, float volume);

#ifdef __cplusplus
}
#endif

// The text of a result code. The library's own headers give this as an
// inline function, so it lives with the plug-in, not in the library.
const char* FMOD_ErrorString(FMOD_RESULT result);
