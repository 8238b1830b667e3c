// `plumescreen-render --load FILE --control WxH [--image-size M] [--color C]
//  [--caption TEXT --caption-position N] [--out OUT.bmp]`: loads and prepares FILE for a
// fresh surface of the given size through the surface's own loading steps and reports the
// result and its time.
#include "tools/plumescreen-render/LoadCommand.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

#include "core/engine/BmpFile.h"
#include "core/loader/Prepare.h"
#include "platform/Random.h"
#include "tools/plumescreen-render/Options.h"

namespace {

constexpr const char* kLoadUsage =
    "usage: plumescreen-render --load FILE --control WxH [--image-size M] [--color C]\n"
    "                          [--caption TEXT --caption-position N] [--orientation 0|1] [--out OUT.bmp]\n"
    "  C is 0x00BBGGRR, decimal or 0x-hexadecimal; --orientation 0 shows photos as stored\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "plumescreen-render: %s\n", message.c_str());
  std::fputs(kLoadUsage, stderr);
  return 2;
}

// "WxH" with both sides from 1 to 16384.
std::optional<std::pair<int, int>> ParseSize(const std::string& text) {
  int w = 0, h = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &tail) != 2) return std::nullopt;
  if (w < 1 || h < 1 || w > 16384 || h > 16384) return std::nullopt;
  return std::make_pair(w, h);
}

std::optional<plume::TColor> ParseColour(const std::string& text) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* digits = text.c_str() + (hex ? 2 : 0);
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(digits, &end, hex ? 16 : 10);
  if (errno != 0 || end == digits || *end != '\0' || text[0] == '-' || value > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<plume::TColor>(value);
}

}  // namespace

int RunLoadCommand(int argc, char** argv) {
  if (argc < 2 || std::string(argv[1]).rfind("--", 0) == 0) return Fail("--load wants a FILE first");
  const std::string file = argv[1];
  plume::render::Options options;
  std::string error;
  if (!options.Parse(argc, argv, 2, error)) return Fail(error);

  const auto control = ParseSize(options.Text("--control").value_or(""));
  if (!control) return Fail("--control wants WxH");
  const auto imageSize = options.Integer("--image-size", 0, 255, 0, error);
  const auto position = options.Integer("--caption-position", 0, 255, 0, error);
  const auto upright = options.Integer("--orientation", 0, 1, 1, error);
  if (!imageSize || !position || !upright) return Fail(error);
  std::optional<plume::TColor> colour = plume::TColor{0};
  if (const auto text = options.Text("--color")) colour = ParseColour(*text);
  if (!colour) return Fail("--color wants 0x00BBGGRR, decimal or 0x-hexadecimal");

  // Captions are drawn by the shell's text painter, which may need the shell started.
  StartTextShell(argv[0]);

  // A fresh surface: no picture before this one, nothing placed yet.
  plume::TPrepareFields fields;
  fields.Width = control->first;
  fields.Height = control->second;
  fields.Color = *colour;
  fields.ImageSize = static_cast<plume::TImageSize>(*imageSize);
  fields.Caption = options.Text("--caption").value_or("");
  fields.CaptionPosition = static_cast<plume::TCaptionPosition>(*position);
  fields.ApplyOrientation = *upright != 0;
  plume::TPrepareState state;

  const auto start = std::chrono::steady_clock::now();
  std::optional<plume::Bitmap> picture;
  try {
    picture = plume::LoadAndPrepare(file, fields, state, plume::ProgramRandom());
  } catch (const std::exception& e) {
    // Not a picture the surface can show (or too large for the memory left): it would keep
    // its previous one (here none), and the saver's log would say why.
    std::fprintf(stderr, "plumescreen-render: picture skipped: %s\n", e.what());
  }
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;

  if (picture) {
    const plume::TRect r = state.ImageRect;
    std::printf("picture %d %d\nimage_rect %d %d %d %d\n", picture->Width(), picture->Height(), r.Left, r.Top,
                r.Right, r.Bottom);
  } else {
    std::printf("picture none\n");
  }
  std::printf("ms %.1f\n", took.count());

  if (const auto out = options.Text("--out"); out && picture) {
    if (!plume::WriteBmpFile(*out, *picture, error)) {
      std::fprintf(stderr, "plumescreen-render: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
