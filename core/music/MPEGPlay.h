#pragma once
// TMPEGPlayer: plays one MP3 stream through the decoding library (libmpegdll.so; mpegdll.dll
// on Windows), loaded at run time and bound by export names. It turns its operations into
// library calls, checks the library's error code after each and raises TMPEGError, polls the
// position with the shell's main-thread timer and reports the end of the stream. Main thread
// only; the library plays on a thread of its own.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "libs/mpegdll/MpegExports.h"
#include "platform/Library.h"
#include "platform/MainThreadTimer.h"

namespace plume {

// The one exception the player raises: a message from the fixed texts and a code.
class TMPEGError : public std::runtime_error {
 public:
  TMPEGError(const std::string& message, uint8_t code) : std::runtime_error(message), ErrorCode(code) {}
  uint8_t ErrorCode;
};

// Messages of the library's codes 0..5 (0: the player's own "no library").
inline constexpr int kMPEGErrorCount = 6;
extern const char* const MPEGErrorText[kMPEGErrorCount];
// Messages outside the table.
inline constexpr const char* kCantLoadMessage = "Can't load MPEG library";
inline constexpr const char* kNonSpecifiedStreamMessage = "Can't play non-specified stream";
inline constexpr const char* kUnknownErrorMessage = "Unknown MPEG library error";
inline constexpr const char* kPlayRefusedMessage = "MPEG library refused to play";
inline constexpr const char* kStreamNameTooLongMessage = "Stream name too long";
inline constexpr const char* kOutFilenameTooLongMessage = "Output file name too long";
inline constexpr uint8_t kNonSpecifiedStreamCode = 254;
inline constexpr uint8_t kNameTooLongCode = 254;

enum class TPlayPriority { Idle, Lowest, BelowNormal, Normal, AboveNormal, Highest, TimeCritical };
enum class TOutputDevice { wavemapper, pcmfile };

// The thread-priority value handed to "SetPriority" for each priority.
int32_t PriorityValueOf(TPlayPriority priority);
// The priority a value maps back to; values outside the table read as Normal.
TPlayPriority PriorityOfValue(int32_t value);

using TOpenStreamEvent = std::function<void(bool& Nonseekable, void*& Context)>;
using TCloseStreamEvent = std::function<void(void* Context)>;
using TRestartStreamEvent = std::function<void(void* Context, bool& res)>;
using TReadStreamEvent = std::function<void(void* Context, void* read_buffer, int32_t nNumberOfBytesToRead,
                                            int32_t& nNumberOfBytesRead, bool& res)>;
using TSeekStreamEvent = std::function<void(void* Context, int32_t numbytes, int32_t MoveMethod, int32_t& res)>;
using TGetStreamSizeEvent = std::function<void(void* Context, int32_t& res)>;
using TPosUpdateEvent = std::function<void(int32_t Pos, int32_t Len)>;
// The sender is the object that reports: the player itself, or the media player.
using TPlayerNotifyEvent = std::function<void(void* Sender)>;

class TMPEGPlayer {
 public:
  TMPEGPlayer() = default;
  // Frees the timer. The library stays loaded; playback that is still running is stopped,
  // since the library would otherwise go on writing into this object's end flag.
  virtual ~TMPEGPlayer();
  TMPEGPlayer(const TMPEGPlayer&) = delete;
  TMPEGPlayer& operator=(const TMPEGPlayer&) = delete;

  // Plain properties.
  bool Seekable = false;    // kept for the owner
  bool FromStream = false;  // feed the library through the stream events instead of a file
  bool UseTimer = false;
  bool AutoPlay = false;
  std::string OutFilename;  // target of the pcmfile device; set before OutputDevice
  std::string PathToDLL;    // folder of the library; empty searches the usual places
  int32_t StartPos = 0;
  int32_t EndPos = 0;
  TOpenStreamEvent OnOpenStream;
  TCloseStreamEvent OnCloseStream;
  TRestartStreamEvent OnRestartStream;
  TGetStreamSizeEvent OnGetStreamSize;
  TSeekStreamEvent OnSeekStream;
  TReadStreamEvent OnReadStream;
  TPosUpdateEvent OnPosUpdate;
  TPlayerNotifyEvent OnPlayEnd;

  // Properties whose writers do more than store.
  TPlayPriority PlayerPriority() const { return PriorityOfValue(FPriorityValue); }
  void SetPlayerPriority(TPlayPriority value);
  int32_t TimerFreq() const { return FTimerFreq; }
  void SetTimerFreq(int32_t value);
  const std::string& StreamName() const { return FStreamName; }
  void SetStreamName(const std::string& value);
  TOutputDevice OutputDevice() const { return FDeviceCode != 0 ? TOutputDevice::pcmfile : TOutputDevice::wavemapper; }
  void SetOutputDevice(TOutputDevice value);
  int32_t PlayedXTimes() const { return FPlayedXTimes; }

  void LoadDecoder();
  void Open();
  void Close();
  void Play();
  void Stop();
  void Restart();
  void SetPaused(bool Value);
  int32_t GetPlayerMode();
  int32_t GetCurrentPos();
  int32_t GetLength();
  int32_t FetchLastError();
  virtual void PosTimerTick(void* Sender);

  // State, for the owner and tests.
  bool Loaded() const { return FLibrary.Loaded(); }
  bool Opened() const { return FOpened; }
  bool Playing() const { return FPlaying; }
  bool Paused() const { return FPaused; }
  bool PlayEnded() const { return FPlayEnded.load() != 0; }
  int32_t DeviceCode() const { return FDeviceCode; }
  int32_t LastErrorCode() const { return FLastErrorCode; }
  // The position timer: made by LoadDecoder; an interval of 0 never fires.
  bool HasPosTimer() const { return FPosTimer != nullptr; }
  int32_t PosTimerInterval() const { return FPosTimerInterval; }
  bool PosTimerActive() const { return FPosTimer != nullptr && FPosTimer->Active(); }

 private:
  struct Exports {
#define PLUME_MPEG_POINTER(ret, name, params) ret(*name) params = nullptr;
    PLUME_MPEG_EXPORTS(PLUME_MPEG_POINTER)
#undef PLUME_MPEG_POINTER
  };

  void RequireLibrary() const;
  void Check();
  void StartTimer();
  void UnloadLibrary();

  SharedLibrary FLibrary;
  std::string FStreamName;
  int32_t FDeviceCode = mpeg::kDeviceSoundOutput;
  bool FOpened = false;
  bool FPlaying = false;
  bool FPaused = false;
  // Written by the library's playback thread, read by the timer: one atomic byte.
  std::atomic<uint8_t> FPlayEnded{0};
  int32_t FPriorityValue = 0;
  int32_t FTimerFreq = 0;
  int32_t FPlayedXTimes = 0;
  std::unique_ptr<MainThreadTimer> FPosTimer;
  int32_t FPosTimerInterval = 0;
  int32_t FStreamLength = 0;
  Exports FLib;
  int32_t FLastErrorCode = 0;
};

}  // namespace plume
