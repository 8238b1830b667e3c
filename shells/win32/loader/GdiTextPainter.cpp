// Captions on the Windows shell: fonts are matched by name through GDI and the text is drawn
// by GDI into a small device-independent bitmap holding a copy of the caption's part of the
// picture, whose rows then go back into the picture. A 32-bit DIB row is laid out as the
// engine's rows are (blue, green, red, a fourth byte), so both copies are row copies; GDI
// does not keep the fourth byte, so the way back sets it opaque again.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "core/loader/TextPainter.h"
#include "shells/win32/loader/Win32LoaderShell.h"
// After the engine's headers: windows.h defines RGB and MulDiv as the engine does.
#include "platform/win32/Wide.h"

namespace plume {
namespace {

using win32::Wide;

// A memory device context with the caption's font selected, both freed on every path out.
class FontContext {
 public:
  explicit FontContext(const FontDescription& font) : dc_(CreateCompatibleDC(nullptr)) {
    if (dc_ == nullptr) return;
    // The system's message font supplies what the settings leave open (name, size).
    LOGFONTW face{};
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
      face = metrics.lfMessageFont;
    else
      GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof face, &face);
    if (!font.Name.empty()) {
      const std::wstring name = Wide(font.Name);
      const size_t n = std::min(name.size(), size_t{LF_FACESIZE - 1});
      std::wmemcpy(face.lfFaceName, name.data(), n);
      face.lfFaceName[n] = L'\0';
    }
    const int systemDpi = GetDeviceCaps(dc_, LOGPIXELSY);
    if (font.PointSize > 0)
      face.lfHeight = -::MulDiv(font.PointSize, font.Dpi > 0 ? font.Dpi : systemDpi, 72);
    else if (font.Dpi > 0 && systemDpi > 0)
      face.lfHeight = ::MulDiv(face.lfHeight, font.Dpi, systemDpi);  // the message font, at the monitor's density
    face.lfWidth = 0;
    face.lfEscapement = face.lfOrientation = 0;
    face.lfWeight = font.Bold ? FW_BOLD : FW_NORMAL;
    face.lfItalic = font.Italic ? TRUE : FALSE;
    face.lfUnderline = font.Underline ? TRUE : FALSE;
    face.lfStrikeOut = font.StrikeOut ? TRUE : FALSE;
    // Grey edges as the Qt shell draws them: no colour fringes from subpixel smoothing.
    face.lfQuality = ANTIALIASED_QUALITY;
    font_ = CreateFontIndirectW(&face);
    if (font_ != nullptr) old_ = SelectObject(dc_, font_);
  }
  ~FontContext() {
    if (old_ != nullptr) SelectObject(dc_, old_);
    if (font_ != nullptr) DeleteObject(font_);
    if (dc_ != nullptr) DeleteDC(dc_);
  }
  FontContext(const FontContext&) = delete;
  FontContext& operator=(const FontContext&) = delete;

  bool Ready() const { return font_ != nullptr; }
  HDC Dc() const { return dc_; }

  TextMetrics Measure(const std::wstring& text) const {
    TEXTMETRICW tm{};
    SIZE extent{};
    GetTextMetricsW(dc_, &tm);
    GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &extent);
    return {extent.cx, tm.tmHeight, tm.tmAscent};
  }

 private:
  HDC dc_;
  HFONT font_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

class GdiTextPainter final : public TextPainter {
 public:
  TextMetrics Measure(std::string_view text, const FontDescription& font) override {
    FontContext context(font);
    if (!context.Ready()) return {};
    return context.Measure(Wide(text));
  }

  void Draw(Bitmap& canvas, TPoint at, std::string_view text, const FontDescription& font, TColor color) override {
    if (canvas.IsEmpty() || text.empty()) return;
    FontContext context(font);
    if (!context.Ready()) return;
    const std::wstring wide = Wide(text);
    const TextMetrics metrics = context.Measure(wide);
    // The line box, widened by a line's height on either side: slanted and overhanging
    // letters reach past their advance.
    const TRect box = Intersect(Rect(at.X - metrics.Height, at.Y, at.X + metrics.Width + metrics.Height,
                                     at.Y + metrics.Height),
                                canvas.Bounds());
    if (box.IsEmpty()) return;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = box.Width();
    info.bmiHeader.biHeight = -box.Height();  // top row first, as the engine's
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(context.Dc(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib == nullptr) return;
    const size_t rowBytes = kPixelBytes * static_cast<size_t>(box.Width());  // 32-bit DIB rows are never padded
    auto* dibRows = static_cast<uint8_t*>(bits);
    for (int32_t y = 0; y < box.Height(); ++y)
      std::memcpy(dibRows + y * rowBytes, canvas.Pixel(box.Left, box.Top + y), rowBytes);

    const HGDIOBJ old = SelectObject(context.Dc(), dib);
    SetBkMode(context.Dc(), TRANSPARENT);  // the pixels between the letters stay
    SetTextAlign(context.Dc(), TA_LEFT | TA_TOP | TA_NOUPDATECP);
    SetTextColor(context.Dc(), static_cast<COLORREF>(color & 0x00FFFFFF));  // both are 0x00BBGGRR
    TextOutW(context.Dc(), at.X - box.Left, at.Y - box.Top, wide.c_str(), static_cast<int>(wide.size()));
    GdiFlush();
    SelectObject(context.Dc(), old);

    for (int32_t y = 0; y < box.Height(); ++y) {
      const uint8_t* from = dibRows + y * rowBytes;
      uint8_t* to = canvas.Pixel(box.Left, box.Top + y);
      for (int32_t x = 0; x < box.Width(); ++x, from += kPixelBytes, to += kPixelBytes) {
        std::memcpy(to, from, 3);
        to[3] = kOpaque;
      }
    }
    DeleteObject(dib);
  }
};

}  // namespace

TextPainter* GdiTextPainterInstance() {
  static GdiTextPainter painter;
  return &painter;
}

}  // namespace plume
