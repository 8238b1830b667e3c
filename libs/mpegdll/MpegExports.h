#pragma once
// The C interface of the MP3 decoding library libmpegdll.so: its nineteen entry points in
// one list, in the order the player binds them, with the codes and stream callbacks they use.
//
// PLUME_MPEG_EXPORTS(X) calls X(result type, name, parameter list) once per entry point, so
// the library, the player's loader and the test double all expand the same list.
#include <cstdint>

// Stream callbacks. The first argument is always the owner context given to "Open"; the
// stream context is what the open callback stored. Booleans are single bytes.
extern "C" {
typedef void (*MpegOpenStreamFn)(void* owner, uint8_t* nonseekable, void** streamContext);
typedef void (*MpegCloseStreamFn)(void* owner, void* streamContext);
typedef void (*MpegRestartStreamFn)(void* owner, void* streamContext, uint8_t* res);
typedef void (*MpegReadStreamFn)(void* owner, void* streamContext, void* buffer, int32_t bytesToRead,
                                 int32_t* bytesRead, uint8_t* res);
// moveMethod: 0 from the start, 1 from the current position, 2 from the end; res: the new
// position, or -1 on failure.
typedef void (*MpegSeekStreamFn)(void* owner, void* streamContext, int32_t numbytes, int32_t moveMethod,
                                 int32_t* res);
typedef void (*MpegGetStreamSizeFn)(void* owner, void* streamContext, int32_t* res);
}

#define PLUME_MPEG_EXPORTS(X)                                                                   \
  X(int32_t, init, (void))                                                                      \
  X(void, deinit, (void))                                                                       \
  X(int32_t, Open,                                                                              \
    (const char* name, int32_t streamMode, void* onOpen, void* onClose, void* onRestart,        \
     void* onRead, void* onSeek, void* onGetSize, void* context))                               \
  X(int32_t, Pause, (int32_t resume))                                                           \
  X(int32_t, Restart, (void))                                                                   \
  X(int32_t, Stop, (void))                                                                      \
  X(int32_t, SetPriority, (int32_t priority))                                                   \
  X(int32_t, SetOutputDevice, (int32_t device, const char* fileName))                          \
  X(int32_t, Play, (int32_t startPos, int32_t endPos, volatile uint8_t* endFlag))               \
  X(int32_t, Close, (void))                                                                     \
  X(int32_t, GetFrequency, (void))                                                              \
  X(int32_t, GetBitrate, (void))                                                                \
  X(int32_t, GetLayer, (void))                                                                  \
  X(int32_t, GetPlayerMode, (void))                                                             \
  X(int32_t, GetCurrentPos, (void))                                                             \
  X(int32_t, GetLength, (void))                                                                 \
  X(int32_t, ResetPlayerMode, (void))                                                           \
  X(int32_t, Seek, (int32_t pos))                                                               \
  X(int32_t, LastError, (void))

namespace mpeg {

// The index of each entry point in the list, and its name.
enum class Export : int {
#define PLUME_MPEG_ENUM(ret, name, params) name,
  PLUME_MPEG_EXPORTS(PLUME_MPEG_ENUM)
#undef PLUME_MPEG_ENUM
  Count
};
inline constexpr int kExportCount = static_cast<int>(Export::Count);
inline constexpr const char* kExportNames[kExportCount] = {
#define PLUME_MPEG_NAME(ret, name, params) #name,
    PLUME_MPEG_EXPORTS(PLUME_MPEG_NAME)
#undef PLUME_MPEG_NAME
};
static_assert(kExportCount == 19);

// "LastError": 0 or below is success, 1..5 are failures.
enum ErrorCode : int32_t {
  kNoError = 0,
  kInternalError = 1,
  kIncorrectMode = 2,
  kInputStreamError = 3,
  kNonSeekable = 4,
  kOutputDeviceFailure = 5,
};

// "GetPlayerMode". The player only relies on kPlaying.
enum PlayerMode : int32_t {
  kModeClosed = 0,   // no stream open
  kModeStopped = 1,  // open, not playing
  kModePaused = 2,
  kModePlaying = 3,
  kModeEnded = 4,    // played to its end; "Restart" plays it again
};

// "SetOutputDevice".
enum OutputDeviceCode : int32_t {
  kDeviceSoundOutput = 0,
  kDevicePcmFile = 2,
};

// "Open".
enum StreamMode : int32_t {
  kFileMode = 0,
  kStreamMode = 1,
};

}  // namespace mpeg
