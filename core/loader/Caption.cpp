// The caption: placed here, measured and drawn by the shell's text painter.
#include "core/loader/Prepare.h"
#include "core/loader/TextPainter.h"

namespace plume {

// Draws the caption onto the canvas at the point CaptionOrigin works out. It returns without
// drawing when the caption is empty, placed nowhere, the canvas is empty or the shell has no text
// painter.
void PaintCaption(Bitmap& canvas, const TPrepareFields& f, const TRect& imageRect) {
  if (f.Caption.empty() || f.CaptionPosition == TCaptionPosition::None || canvas.IsEmpty()) return;
  TextPainter* painter = ShellTextPainter();
  if (painter == nullptr) return;
  const TextMetrics metrics = painter->Measure(f.Caption, f.CaptionFont);

  // The measured text size goes in beside the fields' placement and size, so the origin depends on
  // the font as well as on the position.
  TCaptionInput in;
  in.Position = f.CaptionPosition;
  in.CaptionX = f.CaptionX;
  in.CaptionY = f.CaptionY;
  in.Width = f.Width;
  in.Height = f.Height;
  in.TextWidth = metrics.Width;
  in.TextHeight = metrics.Height;
  in.ImageHeight = imageRect.Height();
  painter->Draw(canvas, CaptionOrigin(in), f.Caption, f.CaptionFont, f.CaptionColor);
}

}  // namespace plume
