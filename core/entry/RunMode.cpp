#include "core/entry/RunMode.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace plume {

TRunMode RunMode = TRunMode::rmDefault;
uint64_t ParentHandle = 0;
uint64_t PreviousForegroundWindow = 0;
uint64_t HandedWindow = 0;

uint64_t ReadParentHandle(const std::string& text) {
  // Decimal, or hexadecimal after "$" or "0x"; a sign is allowed as in the usual
  // string-to-integer conversion. Anything else, or a value outside 32 bits, gives 0.
  std::string s = text;
  bool negative = false;
  size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= s.size()) return 0;
  uint64_t value = 0;
  for (; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int digit;
    if (std::isdigit(c)) digit = c - '0';
    else if (base == 16 && std::isxdigit(c)) digit = std::tolower(c) - 'a' + 10;
    else return 0;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    if (value > 0xFFFFFFFFull) return 0;
  }
  // Hexadecimal may use all 32 bits; decimal must fit a signed 32-bit handle.
  if (base == 10 && value > static_cast<uint64_t>(INT32_MAX)) return 0;
  // A negative handle names no window.
  if (negative && value != 0) return 0;
  return value;
}

void ParseCommandLine(const std::vector<std::string>& args, const std::function<uint64_t()>& foregroundWindow) {
  RunMode = TRunMode::rmDefault;
  ParentHandle = 0;
  PreviousForegroundWindow = 0;
  if (args.empty()) return;
  std::string first = args[0];
  for (char& c : first) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The first character (normally "/" or "-") is dropped; the next one is the switch.
  // A one-character argument carries no switch and counts as no argument.
  if (first.size() < 2) return;
  const char letter = first[1];
  const bool hasSecond = args.size() >= 2;
  switch (letter) {
    case 'A':
      if (hasSecond) {
        RunMode = TRunMode::rmChangePassword;
        ParentHandle = ReadParentHandle(args[1]);
      }
      break;
    case 'C':
      RunMode = TRunMode::rmConfigure;
      break;
    case 'P':
      if (hasSecond) {
        RunMode = TRunMode::rmPreview;
        ParentHandle = ReadParentHandle(args[1]);
      }
      break;
    default:
      RunMode = TRunMode::rmRun;
      PreviousForegroundWindow = foregroundWindow ? foregroundWindow() : 0;
      break;
  }
}

void ReadHandedWindow(const std::vector<std::string>& args, const char* environmentWindow) {
  HandedWindow = 0;
  if (RunMode != TRunMode::rmRun) return;
  if (args.size() >= 2 && (args[0] == "-window-id" || args[0] == "--window-id")) {
    HandedWindow = ReadParentHandle(args[1]);
    return;
  }
  if (environmentWindow != nullptr) HandedWindow = ReadParentHandle(environmentWindow);
}

}  // namespace plume
