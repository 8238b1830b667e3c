#pragma once
// What moves a surface's picture over time: a transition to a new picture, the held picture's
// pan and zoom (and, behind the same interface, a clip). A surface has at most one current
// run and forwards to it; Surface::SwitchRun alone decides when the run changes.
//
// Every run draws into the surface's frame (ControlImage::Frame) and puts what it drew on
// screen through the surface; nothing else draws into the frame while a run holds it.
#include <cstdint>

namespace plume {

// How a run is ended from outside.
enum class RunEnd : uint8_t {
  Step,     // something else is to be shown (a new transition, Stop, Clear, a new Picture)
  Closing,  // the surface goes away: the run ends without events and keeps nothing
};

class SurfaceRun {
 public:
  virtual ~SurfaceRun() = default;
  // Starts the run from the frame on display; false when it cannot start from it (the run is
  // then not current, and nothing changed). Its settings are given to it beforehand.
  virtual bool Begin() = 0;
  // Draws the frame at `at`, in the run's own measure of its course (a transition's progress,
  // the pan and zoom's share of its interval, a clip's time), and puts it on screen.
  virtual void Frame(uint32_t at) = 0;
  // Ends the run at once; the frame stays as last drawn.
  virtual void End(RunEnd how) = 0;
  // True while the run keeps the frame to itself: no other run starts, and the frame is
  // neither marked nor cleared, until it ends. A run that draws whole frames and lets others
  // draw between them holds it not.
  virtual bool HoldsFrame() const = 0;
  // True once the run has ended by itself or been ended.
  virtual bool Ended() const = 0;
};

}  // namespace plume
