#pragma once
// The password check before the full-screen saver closes. The machine-wide registry value
// "ScreenSaveUsePassword" of "Control Panel\desktop" says whether one is wanted; the check
// itself belongs to a verifier of the platform. Linux offers none, so the saver closes
// without asking; the verifier stays a seam that a desktop integration can fill.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace plume {

struct PasswordServices {
  // The raw text of "ScreenSaveUsePassword" in "Control Panel\desktop"; nullopt when the
  // key or the value is missing.
  std::function<std::optional<std::string>()> readUsePassword;
  // Asks the user for the password over `window`; nullopt when no verifier is available.
  std::function<std::optional<bool>(uint64_t window)> verify;
  // Shows (true) or hides (false) the cursor, counted like nested show/hide requests.
  std::function<void(bool show)> showCursor;
};

// True when the saver may close.
bool VerifySaverPassword(uint64_t window, bool toggleCursor, const PasswordServices& services);

// The services of this machine: the registry (or its stand-in files) says whether a
// password is wanted, the platform's password service (none by default) asks, and
// `showCursor` is the shell's cursor.
PasswordServices SystemPasswordServices(std::function<void(bool show)> showCursor);

}  // namespace plume
