/*
 * Renders transition frames to BMP files. It reads the style, progress, step and seed options,
 * loads the equal-sized old and new pictures, and drives a FrameComposer that draws onto a copy of
 * the old picture. With --out it draws one frame; with --frames it draws from the given progress
 * to 100, writing frame-000.bmp onward. Each frame's dirty rectangle and reported progress are
 * printed.
 */
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "core/engine/BmpFile.h"
#include "core/engine/DrawFrame.h"
#include "tools/plumescreen-render/Commands.h"
#include "tools/plumescreen-render/Inputs.h"

namespace plume::render {

namespace {

void PrintOutcome(const FrameOutcome& outcome) {
  if (outcome.Invalidated)
    std::printf("dirty %d %d %d %d\n", outcome.D.Left, outcome.D.Top, outcome.D.Right,
                outcome.D.Bottom);
  else
    std::printf("dirty none\n");
  std::printf("progress %d\n", outcome.Progress);
}

}  // namespace

int RunFrameCommand(const Options& options) {
  std::string error;
  const auto style = options.Integer("--style", 0, 255, std::nullopt, error);
  const auto progress = options.Integer("--progress", 0, 100, std::nullopt, error);
  const auto step = options.Integer("--step", 0, 65535, 4, error);
  const auto seed = options.Integer("--seed", 0, INT64_MAX, std::nullopt, error);
  if (!error.empty()) return Fail(error);
  // Both options default to nullopt, so a missing one comes back empty without setting error.
  if (!style || !progress) return Fail("--style and --progress are both needed");
  const auto out = options.Text("--out");
  const auto framesDir = options.Text("--frames");
  if (!out && !framesDir) return Fail("--out or --frames is needed");

  Bitmap oldPicture, newPicture;
  if (!LoadPicturePair(options, oldPicture, newPicture)) return 2;

  Random rng;
  if (seed)
    rng.Seed(static_cast<uint64_t>(*seed));
  else
    rng.Randomize();
  // The frame starts from the old display, as it would in a running transition.
  Bitmap screen = oldPicture;
  FrameComposer composer(screen, oldPicture, newPicture, rng);
  const int s = static_cast<int>(*style);
  // A step of 0 passes the option range but is clamped to 1, so each run pass adds at least 1 to
  // the reported progress.
  const int stepValue = std::clamp(static_cast<int>(*step), 1, 100);

  if (out) {
    const FrameOutcome outcome = composer.DrawFrame(s, static_cast<int>(*progress), stepValue, nullptr);
    if (!WriteBmpFile(*out, screen, error)) return Fail(error);
    PrintOutcome(outcome);
    return 0;
  }

  // A whole run from the given progress up to 100, one file per frame.
  std::error_code ec;
  // A directory that cannot be made is not reported here; the first failing WriteBmpFile is.
  std::filesystem::create_directories(*framesDir, ec);
  int p = static_cast<int>(*progress);
  for (int index = 0;; ++index) {
    const FrameOutcome outcome = composer.DrawFrame(s, p, stepValue, nullptr);
    char name[32];
    std::snprintf(name, sizeof name, "frame-%03d.bmp", index);
    const std::string path = (std::filesystem::path(*framesDir) / name).string();
    if (!WriteBmpFile(path, screen, error)) return Fail(error);
    std::printf("%s ", name);
    PrintOutcome(outcome);
    // The next frame continues from the progress the composer reports, not the one asked for; with
    // step 4, a frame reporting 96 is followed by 100, the last.
    p = outcome.Progress;
    if (p >= 100) break;
    p = std::min(100, p + stepValue);
  }
  return 0;
}

}  // namespace plume::render
