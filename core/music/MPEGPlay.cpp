/*
 * Implements the player over the library loaded at run time. LoadDecoder binds and starts the
 * library once, Open hands it a file name or the stream callbacks, and Play and Restart start
 * playback and the position timer. PosTimerTick then polls the position and notices the end flag
 * that the library's thread sets. After each library call the last error code is fetched, and a
 * positive one becomes a TMPEGError through RaiseCode.
 */
#include "core/music/MPEGPlay.h"

#include <array>
#include <cstring>

#include "core/log/Log.h"
#include "core/music/DecoderPath.h"
#include "platform/ProgramPath.h"

namespace plume {

const char* const MPEGErrorText[kMPEGErrorCount] = {
    "MPEG library not loaded", "Internal decoder error",       "Incorrect mode",
    "Input stream error",      "Input stream is non-seekable", "Output device failure",
};

namespace {

// Thread-priority levels from idle (-15) to time-critical (15); the library maps them onto
// the nice value of its playback thread.
constexpr std::array<int32_t, 7> kPriorityValues = {-15, -2, -1, 0, 1, 2, 15};

// The zero-terminated name buffers handed to the library.
constexpr size_t kStreamNameBuffer = 512;
constexpr size_t kOutFilenameBuffer = 260;

// Play hands the library this atomic's address as a plain byte pointer, which holds only for a
// single lock-free byte.
static_assert(sizeof(std::atomic<uint8_t>) == 1 && std::atomic<uint8_t>::is_always_lock_free,
              "the library writes the end flag as a plain byte");

// Codes outside the table get the unknown message, and ErrorCode is clamped to a byte: 300 gives
// 255, and -3 gives 0.
[[noreturn]] void RaiseCode(int32_t code) {
  const char* message = code >= 0 && code < kMPEGErrorCount ? MPEGErrorText[code] : kUnknownErrorMessage;
  throw TMPEGError(message, static_cast<uint8_t>(code < 0 ? 0 : code > 255 ? 255 : code));
}

template <size_t N>
void CopyName(const std::string& name, std::array<char, N>& buffer, const char* tooLongMessage) {
  // The terminator needs a byte too, so a 260-byte buffer takes at most 259 characters.
  if (name.size() >= N) throw TMPEGError(tooLongMessage, kNameTooLongCode);
  std::memcpy(buffer.data(), name.c_str(), name.size() + 1);
}

// The six stream callbacks. The owner context is the player; each hands the call to its
// event, or leaves the fixed answer when the event is not assigned.
TMPEGPlayer& Owner(void* owner) { return *static_cast<TMPEGPlayer*>(owner); }

extern "C" void StreamOpen(void* owner, uint8_t* nonseekable, void** context) {
  auto& player = Owner(owner);
  // Without the event, the context becomes nullptr and the nonseekable flag stays as the library
  // set it.
  if (!player.OnOpenStream) {
    *context = nullptr;
    return;
  }
  bool value = *nonseekable != 0;
  player.OnOpenStream(value, *context);
  *nonseekable = value ? 1 : 0;
}

extern "C" void StreamClose(void* owner, void* context) {
  auto& player = Owner(owner);
  if (player.OnCloseStream) player.OnCloseStream(context);
}

extern "C" void StreamRestart(void* owner, void* context, uint8_t* res) {
  auto& player = Owner(owner);
  bool value = false;
  if (player.OnRestartStream) player.OnRestartStream(context, value);
  *res = value ? 1 : 0;
}

extern "C" void StreamRead(void* owner, void* context, void* buffer, int32_t toRead, int32_t* bytesRead,
                           uint8_t* res) {
  auto& player = Owner(owner);
  bool value = false;
  if (player.OnReadStream) player.OnReadStream(context, buffer, toRead, *bytesRead, value);
  *res = value ? 1 : 0;
}

extern "C" void StreamSeek(void* owner, void* context, int32_t numbytes, int32_t moveMethod, int32_t* res) {
  auto& player = Owner(owner);
  *res = -1;
  // The event overwrites the preset -1; without one, the library gets -1. StreamGetSize answers
  // the same way.
  if (player.OnSeekStream) player.OnSeekStream(context, numbytes, moveMethod, *res);
}

extern "C" void StreamGetSize(void* owner, void* context, int32_t* res) {
  auto& player = Owner(owner);
  *res = -1;
  if (player.OnGetStreamSize) player.OnGetStreamSize(context, *res);
}

template <typename Fn>
void* AsVoid(Fn fn) {
  return reinterpret_cast<void*>(fn);
}

}  // namespace

// Indexed by the enum's order: Idle gives -15, Normal gives 0 and TimeCritical gives 15; a value
// such as 5, found nowhere in the table, maps back to Normal.
int32_t PriorityValueOf(TPlayPriority priority) { return kPriorityValues[static_cast<size_t>(priority)]; }

TPlayPriority PriorityOfValue(int32_t value) {
  for (size_t i = 0; i < kPriorityValues.size(); ++i)
    if (kPriorityValues[i] == value) return static_cast<TPlayPriority>(i);
  return TPlayPriority::Normal;
}

TMPEGPlayer::~TMPEGPlayer() {
  // The timer goes first, so no tick can reach the player while it is torn down. Playback is
  // stopped only when the library is loaded and playing has not yet ended.
  FPosTimer.reset();
  if (FLibrary.Loaded() && FPlaying && FPlayEnded.load() == 0) {
    FLib.Stop();
    FetchLastError();
  }
}

void TMPEGPlayer::SetPlayerPriority(TPlayPriority value) {
  FPriorityValue = PriorityValueOf(value);
  if (!FLibrary.Loaded()) return;
  FLib.SetPriority(FPriorityValue);
  Check();
}

void TMPEGPlayer::SetTimerFreq(int32_t value) {
  FTimerFreq = value;
  // With no frequency there is nothing to poll at, so the timer is switched off too.
  if (value == 0) UseTimer = false;
}

void TMPEGPlayer::SetStreamName(const std::string& value) {
  FStreamName = value;
  if (FOpened) Close();
}

void TMPEGPlayer::SetOutputDevice(TOutputDevice value) {
  // Without a file name there is nowhere to write PCM, so the device stays the sound output.
  if (OutFilename.empty())
    FDeviceCode = mpeg::kDeviceSoundOutput;
  else
    FDeviceCode = value == TOutputDevice::pcmfile ? mpeg::kDevicePcmFile : mpeg::kDeviceSoundOutput;
}

// Returns 0 when the LastError export is not bound, as after UnloadLibrary.
int32_t TMPEGPlayer::FetchLastError() { return FLib.LastError != nullptr ? FLib.LastError() : 0; }

void TMPEGPlayer::RequireLibrary() const {
  if (!FLibrary.Loaded()) RaiseCode(0);
}

void TMPEGPlayer::Check() {
  FLastErrorCode = FetchLastError();
  // Only positive codes raise; 0 and negative codes pass, though the code is still kept in
  // FLastErrorCode.
  if (FLastErrorCode > 0) RaiseCode(FLastErrorCode);
}

void TMPEGPlayer::UnloadLibrary() {
  FLibrary.Close();
  FLib = Exports{};
}

void TMPEGPlayer::LoadDecoder() {
  if (FLibrary.Loaded()) return;  // loaded once per player
  std::string tried;  // why each candidate failed, for the log
  std::string loaded;
  for (const std::string& candidate :
       music::DecoderLibraryCandidates(PathToDLL, ProgramFolder(), RuntimeFolder())) {
    if (FLibrary.Open(candidate)) {
      loaded = candidate;
      break;
    }
    // Each failure's reason is gathered, joined by "; ", so the log line tells why every candidate
    // failed.
    tried += (tried.empty() ? "" : "; ") + FLibrary.Error();
  }
  if (!FLibrary.Loaded()) {
    Log("decoding library not found: ", tried);
    throw TMPEGError(kCantLoadMessage, 0);
  }

  // Every one of the nineteen exports must be there, or the library is refused whole.
  std::string missing;
// Expanded once per export in PLUME_MPEG_EXPORTS: each symbol found is cast to its typed pointer,
// and each absent name is collected for the log.
#define PLUME_MPEG_BIND(ret, name, params)                                        \
  if (void* address = FLibrary.Symbol(#name); address != nullptr)               \
    FLib.name = reinterpret_cast<ret(*) params>(address);                         \
  else                                                                            \
    missing += (missing.empty() ? "" : ", ") + std::string(#name);
  PLUME_MPEG_EXPORTS(PLUME_MPEG_BIND)
#undef PLUME_MPEG_BIND
  if (!missing.empty()) {
    Log("decoding library refused: ", loaded, ": it lacks ", missing);
    // Unloaded before raising, since LoadDecoder returns at once while a library is loaded, and a
    // later call could otherwise not retry.
    UnloadLibrary();
    RaiseCode(0);
  }

  // A zero from init counts as failure; its error code is logged and then raised.
  if (FLib.init() == 0) {
    FLastErrorCode = FetchLastError();
    Log("decoding library refused: ", loaded, ": it did not start (error code ",
               std::to_string(FLastErrorCode), ")");
    UnloadLibrary();
    RaiseCode(FLastErrorCode);
  }

  FPosTimer = MakeMainThreadTimer([this] { PosTimerTick(this); }, false);
  // The interval is fixed here, at load: it is 0 when UseTimer is off or TimerFreq is not
  // positive, and StartTimer then never starts the timer.
  FPosTimerInterval = UseTimer && FTimerFreq > 0 ? FTimerFreq : 0;
  FStreamLength = 0;
}

void TMPEGPlayer::Open() {
  RequireLibrary();
  if (FOpened) Close();
  // Cleared before the library call, so a raised error leaves the player closed.
  FOpened = false;
  if (FromStream) {
    // this goes as the owner context, which Owner turns back into the player inside each callback.
    FLib.Open(nullptr, mpeg::kStreamMode, AsVoid(&StreamOpen), AsVoid(&StreamClose), AsVoid(&StreamRestart),
              AsVoid(&StreamRead), AsVoid(&StreamSeek), AsVoid(&StreamGetSize), this);
  } else {
    if (FStreamName.empty()) throw TMPEGError(kNonSpecifiedStreamMessage, kNonSpecifiedStreamCode);
    std::array<char, kStreamNameBuffer> name;
    CopyName(FStreamName, name, kStreamNameTooLongMessage);
    FLib.Open(name.data(), mpeg::kFileMode, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  FLastErrorCode = FetchLastError();
  if (FLastErrorCode > 0) RaiseCode(FLastErrorCode);
  FOpened = true;
  // Counts from 1 on opening: the first Play makes it 2, and any later Play while stopped sees
  // more than 1 and restarts from the top instead.
  FPlayedXTimes = 1;
  FStreamLength = GetLength();
  if (AutoPlay) Play();
}

void TMPEGPlayer::Play() {
  RequireLibrary();
  if (FPaused) {
    SetPaused(false);
    return;
  }
  if (FPlaying) return;
  if (!FOpened) {
    Open();
    if (!FOpened) return;
  }
  if (FPlayedXTimes > 1) {  // played since it was opened: start again from the top
    Restart();
    return;
  }

  FLib.SetPriority(FPriorityValue);
  Check();
  std::array<char, kOutFilenameBuffer> outName;
  CopyName(OutFilename, outName, kOutFilenameTooLongMessage);
  FLib.SetOutputDevice(FDeviceCode, outName.data());
  Check();
  // The library sets FPlayEnded from its own thread when the stream ends; PosTimerTick reads it.
  const int32_t result = FLib.Play(StartPos, EndPos, reinterpret_cast<volatile uint8_t*>(&FPlayEnded));
  FLastErrorCode = FetchLastError();
  if (FLastErrorCode > 0) RaiseCode(FLastErrorCode);
  // An error code wins over the return value; a nonzero result with no error code raises the
  // refused message.
  if (result != 0) throw TMPEGError(kPlayRefusedMessage, 0);

  FPlaying = true;
  ++FPlayedXTimes;
  StartTimer();
}

void TMPEGPlayer::StartTimer() {
  if (!UseTimer || FPosTimer == nullptr || FPosTimerInterval == 0) return;
  FPosTimer->Start(FPosTimerInterval);
  // One tick at once, so the position is reported without waiting a full interval.
  PosTimerTick(this);
}

void TMPEGPlayer::Restart() {
  RequireLibrary();
  if (!FOpened) RaiseCode(mpeg::kIncorrectMode);
  // The end flag is cleared first, or the next tick would take the new play for ended.
  FPlayEnded.store(0);
  FLib.Restart();
  Check();
  FPlaying = true;
  ++FPlayedXTimes;
  StartTimer();
}

void TMPEGPlayer::SetPaused(bool Value) {
  RequireLibrary();
  // When not playing, or already ended, a request to pause raises, while a request to resume only
  // clears the flag.
  if (!FPlaying || FPlayEnded.load() != 0) {
    FPaused = false;
    if (Value) RaiseCode(mpeg::kIncorrectMode);
    return;
  }
  FLib.Pause(Value ? 0 : 1);
  Check();
  FPaused = Value;
}

void TMPEGPlayer::Stop() {
  if (!FPlaying || FPlayEnded.load() != 0) RaiseCode(mpeg::kIncorrectMode);
  RequireLibrary();
  FLib.Stop();
  Check();
  FPlaying = false;
  FPaused = false;
}

void TMPEGPlayer::Close() {
  RequireLibrary();
  // State is reset before the library call, so the player counts as closed even if Close then
  // raises.
  FOpened = false;
  FPaused = false;
  FPlaying = false;
  FPlayedXTimes = 0;
  FLib.Close();
  Check();
}

int32_t TMPEGPlayer::GetPlayerMode() {
  RequireLibrary();
  const int32_t result = FLib.GetPlayerMode();
  Check();
  return result;
}

int32_t TMPEGPlayer::GetCurrentPos() {
  RequireLibrary();
  const int32_t result = FLib.GetCurrentPos();
  Check();
  return result;
}

int32_t TMPEGPlayer::GetLength() {
  RequireLibrary();
  const int32_t result = FLib.GetLength();
  Check();
  return result;
}

void TMPEGPlayer::PosTimerTick(void* /*Sender*/) {
  if (!FOpened || !FPlaying) {
    if (FPosTimer != nullptr) FPosTimer->Stop();
    return;
  }
  int32_t pos = GetCurrentPos();
  // A position beyond the length taken at Open is reported as 0; for example, 5000 against a
  // length of 4000.
  if (pos > FStreamLength) pos = 0;
  if (OnPosUpdate) OnPosUpdate(pos, FStreamLength);
  if (FPlayEnded.load() != 0) {
    if (FPosTimer != nullptr) FPosTimer->Stop();
    FPlaying = false;
    // The end flag is cleared only when OnPlayEnd is assigned; otherwise PlayEnded keeps reporting
    // true.
    if (OnPlayEnd) {
      FPlayEnded.store(0);
      OnPlayEnd(this);
    }
  }
}

}  // namespace plume
