/*
 * Implements the password service with two system libraries, each loaded by full path for a single
 * call and freed afterwards. Verify answers true unless the verifier exists and refuses; Change
 * shows the system dialog or does nothing.
 */
#include "platform/win32/SystemPasswordService.h"

#include <windows.h>

#include <string>

namespace plume {
namespace {

// `name` in the system folder, loaded by full path so that no other folder is searched.
HMODULE LoadSystemLibrary(const char* name) {
  char folder[MAX_PATH];
  const UINT n = GetSystemDirectoryA(folder, MAX_PATH);
  // Zero means failure, and a result of MAX_PATH or more is the size the folder would need, so in
  // both cases no library is loaded.
  if (n == 0 || n >= MAX_PATH) return nullptr;
  std::string path(folder, n);
  // A root folder already ends in a backslash, and this check keeps it from being doubled.
  if (path.back() != '\\') path += '\\';
  path += name;
  return LoadLibraryA(path.c_str());
}

template <typename Fn>
Fn Export(HMODULE library, const char* name) {
  // GetProcAddress returns a generic function pointer, so the cast goes through void*. A missing
  // export gives a null Fn, which each caller tests.
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

class SystemPasswordService final : public PasswordService {
 public:
  bool Verify(uint64_t parentWindow) override {
    using VerifyFn = BOOL(WINAPI*)(HWND);
    HMODULE library = LoadSystemLibrary("PASSWORD.CPL");
    // With no library there is nothing to ask, so the close is allowed.
    if (library == nullptr) return true;
    bool allowed = true;
    if (auto verify = Export<VerifyFn>(library, "VerifyScreenSavePwd"))
      allowed = verify(reinterpret_cast<HWND>(static_cast<uintptr_t>(parentWindow))) != FALSE;
    FreeLibrary(library);
    return allowed;
  }

  void Change(uint64_t parentWindow) override {
    using ChangeFn = DWORD(WINAPI*)(LPCSTR, HWND, DWORD, LPVOID);
    HMODULE library = LoadSystemLibrary("MPR.DLL");
    if (library == nullptr) return;
    if (auto change = Export<ChangeFn>(library, "PwdChangePasswordA"))
      change("SCRSAVE", reinterpret_cast<HWND>(static_cast<uintptr_t>(parentWindow)), 0, nullptr);
    FreeLibrary(library);
  }
};

}  // namespace

std::unique_ptr<PasswordService> MakeSystemPasswordService() { return std::make_unique<SystemPasswordService>(); }

}  // namespace plume
