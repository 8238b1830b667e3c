#pragma once
// The settings' Monitors value: how a show uses the monitors beyond the primary one.
#include <cstdint>

namespace plume {

enum class TMonitorMode : uint8_t {
  EachOwnPicture = 0,  // every monitor its own slide show, each with other pictures
  SamePicture = 1,     // every monitor its own slide show, all with the same pictures
  PrimaryOnly = 2,     // one slide show on the primary monitor; the others in the background colour
};

// A settings value out of range reads as the default.
constexpr TMonitorMode MonitorModeOf(int32_t setting) {
  return setting >= 0 && setting <= 2 ? static_cast<TMonitorMode>(setting) : TMonitorMode::EachOwnPicture;
}

}  // namespace plume
