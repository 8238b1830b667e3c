// The C entry points of libmpegdll.so. Each hands its call to the one Decoder of the process.
#include <type_traits>

#include "libs/mpegdll/Decoder.h"
#include "libs/mpegdll/MpegExports.h"

#ifdef _WIN32
// extern "C" keeps the names unmangled, so a loader finds them by the names in the shared list;
// the visibility attribute keeps them exported even when the rest of the library is hidden.
#define MPEGDLL_API extern "C" __declspec(dllexport)
#else
#define MPEGDLL_API extern "C" __attribute__((visibility("default")))
#endif

namespace {

// A function-local static is built on the first call of any entry point, exactly once even if
// threads race, and destroyed at process exit, which runs the Decoder destructor.
mpeg::Decoder& TheDecoder() {
  static mpeg::Decoder decoder;
  return decoder;
}

}  // namespace

// The bool result is turned into 1 or 0 for C callers.
MPEGDLL_API int32_t init(void) { return TheDecoder().Init() ? 1 : 0; }

MPEGDLL_API void deinit(void) { TheDecoder().Deinit(); }

// The callbacks arrive untyped and each is cast to its own function type. A null stays null, and
// StreamReader treats it as an absent callback; only the read callback is required.
MPEGDLL_API int32_t Open(const char* name, int32_t streamMode, void* onOpen, void* onClose, void* onRestart,
                         void* onRead, void* onSeek, void* onGetSize, void* context) {
  mpeg::StreamCallbacks callbacks;
  callbacks.open = reinterpret_cast<MpegOpenStreamFn>(onOpen);
  callbacks.close = reinterpret_cast<MpegCloseStreamFn>(onClose);
  callbacks.restart = reinterpret_cast<MpegRestartStreamFn>(onRestart);
  callbacks.read = reinterpret_cast<MpegReadStreamFn>(onRead);
  callbacks.seek = reinterpret_cast<MpegSeekStreamFn>(onSeek);
  callbacks.getSize = reinterpret_cast<MpegGetStreamSizeFn>(onGetSize);
  // The context comes back as the first argument of every callback.
  callbacks.owner = context;
  return TheDecoder().Open(name, streamMode, callbacks);
}

MPEGDLL_API int32_t Pause(int32_t resume) { return TheDecoder().Pause(resume); }
MPEGDLL_API int32_t Restart(void) { return TheDecoder().Restart(); }
MPEGDLL_API int32_t Stop(void) { return TheDecoder().Stop(); }
MPEGDLL_API int32_t SetPriority(int32_t priority) { return TheDecoder().SetPriority(priority); }
MPEGDLL_API int32_t SetOutputDevice(int32_t device, const char* fileName) {
  return TheDecoder().SetOutputDevice(device, fileName);
}
MPEGDLL_API int32_t Play(int32_t startPos, int32_t endPos, volatile uint8_t* endFlag) {
  return TheDecoder().Play(startPos, endPos, endFlag);
}
MPEGDLL_API int32_t Close(void) { return TheDecoder().Close(); }
MPEGDLL_API int32_t GetFrequency(void) { return TheDecoder().Frequency(); }
MPEGDLL_API int32_t GetBitrate(void) { return TheDecoder().Bitrate(); }
MPEGDLL_API int32_t GetLayer(void) { return TheDecoder().Layer(); }
MPEGDLL_API int32_t GetPlayerMode(void) { return TheDecoder().PlayerMode(); }
MPEGDLL_API int32_t GetCurrentPos(void) { return TheDecoder().CurrentPos(); }
MPEGDLL_API int32_t GetLength(void) { return TheDecoder().Length(); }
MPEGDLL_API int32_t ResetPlayerMode(void) { return TheDecoder().ResetPlayerMode(); }
MPEGDLL_API int32_t Seek(int32_t pos) { return TheDecoder().Seek(pos); }
MPEGDLL_API int32_t LastError(void) { return TheDecoder().LastError(); }

// Every entry point above has exactly the type that the shared list gives it.
#define PLUME_MPEG_CHECK_TYPE(ret, name, params) \
  static_assert(std::is_same_v<decltype(&::name), ret(*) params>, #name " differs from MpegExports.h");
// Expands the shared list into one static_assert per entry point, so a signature that drifts from
// MpegExports.h stops the build instead of breaking the loader at run time.
PLUME_MPEG_EXPORTS(PLUME_MPEG_CHECK_TYPE)
#undef PLUME_MPEG_CHECK_TYPE
