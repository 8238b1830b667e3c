#pragma once
// Text drawn into bitmaps (the captions). Fonts are matched by name through the system, so
// the drawing belongs to the shell: Qt's painter on Linux, GDI on Windows. Preparation only
// places the text; the shell measures and draws it.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/engine/Bitmap.h"
#include "core/loader/Layout.h"

namespace plume {

// A font as the settings name it.
struct FontDescription {
  std::string Name;       // the family; matched by the system, which may substitute another
  int32_t PointSize = 0;  // 0: the system's default size
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  // The pixels per inch the point size is taken at: the density of the monitor the text
  // shows on. 0: the painter's own (the system's density).
  int32_t Dpi = 0;
};

struct TextMetrics {
  int32_t Width = 0;   // the advance of the whole line
  int32_t Height = 0;  // the line box
  int32_t Ascent = 0;  // from the line box's top to the baseline
};

class TextPainter {
 public:
  virtual ~TextPainter() = default;
  // The size of `text` (UTF-8, one line) in `font`.
  virtual TextMetrics Measure(std::string_view text, const FontDescription& font) = 0;
  // Draws `text` in `color` with its line box's top-left corner at `at`, clipped to the
  // canvas, leaving the pixels between the letters as they were.
  virtual void Draw(Bitmap& canvas, TPoint at, std::string_view text, const FontDescription& font,
                    TColor color) = 0;
};

// The shell's painter; nullptr where no text can be drawn (no shell installed one, no fonts,
// or no application that offers them), and then captions are left out.
TextPainter* ShellTextPainter();
// Makes `painter` answer ShellTextPainter: it is asked each time, since fonts may come and go
// with the shell's application object. nullptr: no painter.
using TextPainterSource = TextPainter* (*)();
void InstallShellTextPainter(TextPainterSource painter);

}  // namespace plume
