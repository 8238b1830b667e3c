// A stand-in for the decoding library that plays nothing: it records each call and answers
// what the test set in its FakeMpegControl.
#include "tests/core/music/FakeMpegControl.h"

// On Windows a module-definition file names the exports (tests/core/music/CMakeLists.txt), so
// that a copy can leave one out.
#ifdef _WIN32
#define FAKE_API extern "C"
#else
// extern "C" keeps each export under its plain, unmangled name, and default visibility keeps the
// symbol exported even when the build hides symbols by default, so the player can find every
// export by the names in mpeg::kExportNames.
#define FAKE_API extern "C" __attribute__((visibility("default")))
#endif

namespace {

// The single state block shared by every export below and by the test through
// FakeMpegControlBlock; what a test sets stays in force for every later call until the test
// changes it.
FakeMpegControl control;

// Appends the export's name to calls and loads lastError from errorAfter for that export, so a
// test can make any one export fail while the others succeed; LastError does not come through
// here, so reading the error neither changes it nor shows up in calls.
void Called(mpeg::Export which) {
  const auto index = static_cast<size_t>(which);
  control.calls.emplace_back(mpeg::kExportNames[index]);
  control.lastError = control.errorAfter[index];
}

// Only a positive code counts as a failure, so zero or a negative errorAfter still lets the call
// change the mode.
bool Failed() { return control.lastError > 0; }

}  // namespace

FAKE_API FakeMpegControl* FakeMpegControlBlock() { return &control; }

// The result and the error code are set apart, so a test can make init return 0 with LastError 0
// or with a code.
FAKE_API int32_t init(void) {
  Called(mpeg::Export::init);
  return control.initResult;
}

FAKE_API void deinit(void) { Called(mpeg::Export::deinit); }

// A null name is recorded as "<null>", so tests can still compare a string; the return is always
// 0, and a failure shows only through LastError, which also keeps the mode unchanged.
FAKE_API int32_t Open(const char* name, int32_t streamMode, void* onOpen, void* onClose, void* onRestart, void* onRead,
                      void* onSeek, void* onGetSize, void* context) {
  Called(mpeg::Export::Open);
  control.openName = name != nullptr ? name : "<null>";
  control.streamMode = streamMode;
  control.callbacks = {onOpen, onClose, onRestart, onRead, onSeek, onGetSize};
  control.context = context;
  if (!Failed()) control.mode = mpeg::kModeStopped;
  return 0;
}

FAKE_API int32_t Pause(int32_t resume) {
  Called(mpeg::Export::Pause);
  if (!Failed()) control.mode = resume != 0 ? mpeg::kModePlaying : mpeg::kModePaused;
  return 0;
}

FAKE_API int32_t Restart(void) {
  Called(mpeg::Export::Restart);
  if (!Failed()) control.mode = mpeg::kModePlaying;
  return 0;
}

FAKE_API int32_t Stop(void) {
  Called(mpeg::Export::Stop);
  if (!Failed()) control.mode = mpeg::kModeStopped;
  return 0;
}

FAKE_API int32_t SetPriority(int32_t priority) {
  Called(mpeg::Export::SetPriority);
  control.priority = priority;
  return 0;
}

FAKE_API int32_t SetOutputDevice(int32_t device, const char* fileName) {
  Called(mpeg::Export::SetOutputDevice);
  control.device = device;
  control.outFileName = fileName != nullptr ? fileName : "<null>";
  return 0;
}

// The positions and the end-flag pointer are kept even when the call fails, so EndStream can raise
// the flag later; the mode turns to playing only if LastError is not positive and playResult is 0.
FAKE_API int32_t Play(int32_t startPos, int32_t endPos, volatile uint8_t* endFlag) {
  Called(mpeg::Export::Play);
  control.startPos = startPos;
  control.endPos = endPos;
  control.endFlag = endFlag;
  if (!Failed() && control.playResult == 0) control.mode = mpeg::kModePlaying;
  return control.playResult;
}

FAKE_API int32_t Close(void) {
  Called(mpeg::Export::Close);
  // Unlike the other calls, the mode is cleared here even when errorAfter makes the call fail.
  control.mode = mpeg::kModeClosed;
  return 0;
}

// Frequency, bitrate and layer are fixed answers that no test can set.
FAKE_API int32_t GetFrequency(void) {
  Called(mpeg::Export::GetFrequency);
  return 44100;
}

FAKE_API int32_t GetBitrate(void) {
  Called(mpeg::Export::GetBitrate);
  return 128;
}

FAKE_API int32_t GetLayer(void) {
  Called(mpeg::Export::GetLayer);
  return 3;
}

FAKE_API int32_t GetPlayerMode(void) {
  Called(mpeg::Export::GetPlayerMode);
  return control.mode;
}

FAKE_API int32_t GetCurrentPos(void) {
  Called(mpeg::Export::GetCurrentPos);
  return control.currentPos;
}

FAKE_API int32_t GetLength(void) {
  Called(mpeg::Export::GetLength);
  return control.length;
}

FAKE_API int32_t ResetPlayerMode(void) {
  Called(mpeg::Export::ResetPlayerMode);
  return 0;
}

FAKE_API int32_t Seek(int32_t) {
  Called(mpeg::Export::Seek);
  return 0;
}

// Returns the code left by the last recorded call without recording itself.
FAKE_API int32_t LastError(void) { return control.lastError; }
