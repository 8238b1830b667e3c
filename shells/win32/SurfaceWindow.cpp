#include "shells/win32/SurfaceWindow.h"

#include <algorithm>

#include "core/surface/XrgbRows.h"
#include "platform/win32/MainThreadCalls.h"
#include "shells/win32/Dpi.h"
#include "shells/win32/MessageLoop.h"

namespace plume {
namespace {

constexpr wchar_t kSurfaceClass[] = L"PlumeSurface";

TRect ClientOf(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return TRect{r.left, r.top, r.right, r.bottom};
}

ATOM RegisterSurfaceClass(WNDPROC proc) {
  static const ATOM atom = [proc] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = nullptr;  // every paint covers what it paints: nothing to erase
    wc.lpszClassName = kSurfaceClass;
    return RegisterClassExW(&wc);
  }();
  return atom;
}

}  // namespace

// ---- the child window ------------------------------------------------------------------

SurfaceChild::SurfaceChild(HWND parent, WNDPROC proc) {
  RegisterSurfaceClass(proc);
  const TRect r = ClientOf(parent);
  // Input is the saver window's business: clicks go through it to the window below.
  hwnd_ = CreateWindowExW(0, kSurfaceClass, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, r.Width(), r.Height(), parent,
                          nullptr, GetModuleHandleW(nullptr), nullptr);
}

SurfaceChild::~SurfaceChild() {
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
}

// ---- the surface window ------------------------------------------------------------------

SurfaceWindow::SurfaceWindow(HWND parent)
    : SurfaceChild(parent, &SurfaceWindow::Proc), PictureSurface(static_cast<SurfaceHost&>(*this)) {
  MainThreadCalls::Instance().AttachToMessageLoop();
  updateRegion_ = CreateRectRgn(0, 0, 0, 0);
  BITMAPINFOHEADER& h = rowsInfo_.bmiHeader;
  h.biSize = sizeof h;
  h.biPlanes = 1;
  h.biCompression = BI_RGB;
  if (hwnd_ != nullptr) SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  ClientResized();
}

SurfaceWindow::~SurfaceWindow() {
  // The core's last calls (a pending frame, the end notifications) reach this window while
  // it is whole; then its messages stop coming here.
  Close();
  if (hwnd_ != nullptr) SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  if (updateRegion_ != nullptr) DeleteObject(updateRegion_);
}

void SurfaceWindow::Show() {
  if (hwnd_ != nullptr) ShowWindow(hwnd_, SW_SHOWNA);
}

void SurfaceWindow::FollowParent() {
  HWND parent = GetParent(hwnd_);
  if (parent == nullptr || Align() != TAlign::alClient) return;
  const TRect r = ClientOf(parent);
  if (r.Width() != ClientWidth() || r.Height() != ClientHeight())
    SetWindowPos(hwnd_, nullptr, 0, 0, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- the host of the core surface --------------------------------------------------------

// Captions keep their size to the eye on every monitor.
int32_t SurfaceWindow::PixelsPerInch() const { return static_cast<int32_t>(WindowDpi(hwnd_)); }

int32_t SurfaceWindow::ClientWidth() const { return ClientOf(hwnd_).Width(); }
int32_t SurfaceWindow::ClientHeight() const { return ClientOf(hwnd_).Height(); }

void SurfaceWindow::InvalidateControl(const TRect& r) {
  const RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  InvalidateRect(hwnd_, &rc, FALSE);
}

void SurfaceWindow::RepaintNow() {
  UpdateWindow(hwnd_);
}

void SurfaceWindow::ResizeControl(int32_t width, int32_t height) {
  SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SurfaceWindow::ProcessMessages() { ProcessPendingMessages(); }

MainThreadQueue& SurfaceWindow::MainThread() { return MainThreadCalls::Instance(); }

// ---- painting ------------------------------------------------------------------------------

void SurfaceWindow::Paint() {
  // The update region is read before BeginPaint validates it: its rectangles, not their
  // bounding box, are what the frame changed.
  const int kind = GetUpdateRgn(hwnd_, updateRegion_, FALSE);
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(hwnd_, &ps);
  if (dc == nullptr) return;
  if (!Painting() && kind != NULLREGION && kind != ERROR) {
    BeginPaint();
    try {
      const DWORD size = GetRegionData(updateRegion_, 0, nullptr);
      if (size > regionData_.size()) regionData_.resize(size);
      auto* data = reinterpret_cast<RGNDATA*>(regionData_.data());
      if (size != 0 && GetRegionData(updateRegion_, size, data) != 0) {
        const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
        for (DWORD i = 0; i < data->rdh.nCount; ++i)
          PresentArea(dc, TRect{rects[i].left, rects[i].top, rects[i].right, rects[i].bottom});
      } else {
        PresentArea(dc, TRect{ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom});
      }
    } catch (...) {
      // A failed paint leaves the old image; the next invalidation paints again.
    }
    EndPaint();
  }
  ::EndPaint(hwnd_, &ps);
}

void SurfaceWindow::PresentArea(HDC dc, const TRect& area) {
  std::array<SurfacePiece, kMaxPieces> pieces;
  const int n = PiecesOf(area, pieces);
  for (int i = 0; i < n; ++i) {
    if (PictureOptions().TransparentMode)
      PresentPieceKeyed(dc, pieces[static_cast<size_t>(i)]);
    else
      PresentPiece(dc, pieces[static_cast<size_t>(i)]);
  }
}

void SurfaceWindow::PresentPiece(HDC dc, const SurfacePiece& p) {
  // The engine's rows are handed over where they are, as a top-down 32-bit DIB: the
  // display's own layout, which GDI copies to the window without converting. (Copying them
  // into a DIB section of our own first and blitting that costs one copy more.)
  const int32_t w = p.Area.Width(), h = p.Area.Height();
  const Bitmap& b = *p.Source;
  BITMAPINFOHEADER& hdr = rowsInfo_.bmiHeader;
  hdr.biBitCount = 32;
  hdr.biWidth = static_cast<LONG>(b.Stride() / kPixelBytes);
  hdr.biHeight = -h;
  SetDIBitsToDevice(dc, p.Area.Left, p.Area.Top, static_cast<DWORD>(w), static_cast<DWORD>(h), p.SourceX, 0, 0,
                    static_cast<UINT>(h), b.Row(p.SourceY), &rowsInfo_, DIB_RGB_COLORS);
}

void SurfaceWindow::PresentPieceKeyed(HDC dc, const SurfacePiece& p) {
  // Keyed pixels become 0: black, the colour of every saver window behind the surface.
  const int32_t w = p.Area.Width(), h = p.Area.Height();
  const size_t need = static_cast<size_t>(w) * static_cast<size_t>(h);
  if (keyed_.size() < need) keyed_.resize(need);
  CopyToArgbKeyed(reinterpret_cast<uint8_t*>(keyed_.data()), 4 * static_cast<size_t>(w), *p.Source, p.SourceX,
                  p.SourceY, w, h, PictureOptions().TransparentColor);
  BITMAPINFOHEADER& hdr = rowsInfo_.bmiHeader;
  hdr.biBitCount = 32;
  hdr.biWidth = w;
  hdr.biHeight = -h;
  SetDIBitsToDevice(dc, p.Area.Left, p.Area.Top, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0,
                    static_cast<UINT>(h), keyed_.data(), &rowsInfo_, DIB_RGB_COLORS);
}

LRESULT CALLBACK SurfaceWindow::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<SurfaceWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self != nullptr) {
    switch (message) {
      case WM_PAINT:
        self->Paint();
        return 0;
      case WM_ERASEBKGND:
        return 1;  // the paint covers it
      case WM_SIZE:
        self->ClientResized();
        return 0;
      case WM_NCHITTEST:
        return HTTRANSPARENT;  // input belongs to the window below (the saver window)
      default:
        break;
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace plume
