#include "shells/win32/dialog/SettingsDialog.h"

#include <commctrl.h>
#include <commdlg.h>
#include <objbase.h>
#include <richedit.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "core/dialog/DialogFlow.h"
#include "core/dialog/ReadmeFile.h"
#include "platform/win32/Wide.h"
#include "core/settings/SaverSetting.h"
#include "shells/win32/dialog/DialogBackground.h"
#include "shells/win32/dialog/DialogResources.h"
#include "shells/win32/Dpi.h"

namespace plume {

namespace {

using win32::Narrow;
using win32::Wide;

// The layout's pixels are those of a monitor at 96 dots per inch; a denser one scales them.
constexpr int kClientWidth = 442, kClientHeight = 342;
constexpr RECT kTitleFrame = {30, 33, 30 + 396, 33 + 51};  // the frame around the title area
// Colours in the 0x00BBGGRR layout GDI takes, as the form gives them.
constexpr COLORREF kTitleFrameColor = 8421440;
constexpr COLORREF kLinkColor = 16725815;
constexpr COLORREF kGrey = RGB(0x80, 0x80, 0x80);
constexpr COLORREF kBoxBorder = 9408399;
constexpr int kAuthorTop = 48;  // the author's line; it moves to the website's when that is empty

// By TDialogPage.
constexpr std::array<int, kDialogPageCount> kPageTemplates = {IDD_OPTIONS_PAGE, IDD_PHOTOS_PAGE, IDD_EXIT_PAGE,
                                                              IDD_README_PAGE};
constexpr std::array<int, kDialogPageCount> kPageNames = {IDS_PAGE_OPTIONS, IDS_PAGE_PHOTOS, IDS_PAGE_EXIT,
                                                          IDS_PAGE_README};
// The monitors box's items, in the order of the modes' values.
constexpr std::array<const wchar_t*, 3> kMonitorModeNames = {L"Each its own picture", L"The same picture on all",
                                                             L"Only the primary monitor"};
// The rating box's items, in the order of the ratings from 0 up.
constexpr std::array<const wchar_t*, 6> kRatingNames = {L"Any rating",      L"1 star or more",  L"2 stars or more",
                                                        L"3 stars or more", L"4 stars or more", L"5 stars"};
constexpr wchar_t kOnThisDayCaption[] = L"On this day, \u00B1 days:";
// The date pickers' text, as the settings file writes dates.
constexpr wchar_t kDateFormat[] = L"yyyy'-'MM'-'dd";
constexpr std::array<std::pair<int, int>, 2> kDateBounds = {{{IDC_TAKEN_FROM, IDC_TAKEN_FROM_DATE},
                                                             {IDC_TAKEN_TO, IDC_TAKEN_TO_DATE}}};
constexpr std::array<int, 3> kSizeButtons = {IDC_OPTIMIZATION, IDC_ORIGINAL, IDC_STRETCH};

// A number box with its spin button, and the range a typed value is brought into.
struct TSpinBox {
  TDialogPage Page;
  int Edit, Spin;
  int32_t Min, Max;
};
constexpr std::array<TSpinBox, 3> kSpinBoxes = {{
    {TDialogPage::Options, IDC_INTERVAL, IDC_INTERVAL_SPIN, kIntervalMin, kIntervalMax},
    {TDialogPage::Options, IDC_SPEED, IDC_SPEED_SPIN, kSpeedMin, kSpeedMax},
    {TDialogPage::Photos, IDC_ON_THIS_DAY, IDC_ON_THIS_DAY_SPIN, kOnThisDayMin, kOnThisDayMax},
}};
constexpr const TSpinBox& kIntervalBox = kSpinBoxes[0];
constexpr const TSpinBox& kSpeedBox = kSpinBoxes[1];
constexpr const TSpinBox& kOnThisDayBox = kSpinBoxes[2];
constexpr std::array<int, 3> kUpperExitBoxes = {IDC_MOUSE_MOVE, IDC_MOUSE_PRESS, IDC_KEYBOARD};

// Everything the dialog and its pages share while it is open; the view of its flow.
struct TDialog final : DialogView {
  explicit TDialog(HINSTANCE instance) : Instance(instance), Flow(*this, SaverSetting, InstallDir, WriteSaverSetting) {
    for (std::size_t i = 0; i < kStandardColors.size(); ++i) CustomColors[i] = ColorBgrOf(kStandardColors[i]);
  }
  ~TDialog() {
    for (HGDIOBJ object : {static_cast<HGDIOBJ>(Background), static_cast<HGDIOBJ>(TitleFont),
                           static_cast<HGDIOBJ>(LinkFont), static_cast<HGDIOBJ>(UnderlinedFont)})
      if (object != nullptr) DeleteObject(object);
  }
  TDialog(const TDialog&) = delete;
  TDialog& operator=(const TDialog&) = delete;

  HWND Page(TDialogPage page) const { return Pages[static_cast<std::size_t>(page)]; }
  HWND Item(TDialogPage page, int id) const { return GetDlgItem(Page(page), id); }
  bool Checked(TDialogPage page, int id) const { return IsDlgButtonChecked(Page(page), id) == BST_CHECKED; }
  void Check(TDialogPage page, int id, bool on) const { CheckDlgButton(Page(page), id, on ? BST_CHECKED : BST_UNCHECKED); }

  // The flow's view: the controls in and out, the end, and the rest of what a show puts up.
  void ShowControls(const TDialogControls& controls) override;
  void ReadControls(TDialogControls& controls) const override;
  void CloseDialog() override { EndDialog(Window, 0); }
  void SelectPage(TDialogPage page) override;
  void ShowFrame(const TDialogFrame& frame) override;
  bool LoadReadme(const std::string& path) override;
  void ShowTitleArea(const TTitleArea& area) override;

  HINSTANCE Instance;
  HWND Window = nullptr;
  HWND Tabs = nullptr;
  std::array<HWND, kDialogPageCount> Pages{};
  std::vector<TDialogPage> TabPages;  // the page behind each tab the control shows
  SettingsDialogFlow Flow;
  int32_t Color = 0;                  // BackcolorCb's value, kept whole (high byte too)
  TWindowDrag Drag;
  HBITMAP Background = nullptr;
  HFONT TitleFont = nullptr, LinkFont = nullptr, UnderlinedFont = nullptr;
  UINT Dpi = 96;  // of the monitor the dialog opened on
  int Px(int layoutPixels) const { return MulDiv(layoutPixels, static_cast<int>(Dpi), 96); }
  std::array<COLORREF, 16> CustomColors{};  // the colour chooser's row of the standard colours
};

TDialog* DialogOf(HWND window) { return reinterpret_cast<TDialog*>(GetWindowLongPtrW(window, DWLP_USER)); }

INT_PTR Answer(HWND window, LRESULT result) {
  SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
  return TRUE;
}

std::wstring LoadText(HINSTANCE instance, int id) {
  const wchar_t* text = nullptr;
  const int length = LoadStringW(instance, static_cast<UINT>(id), reinterpret_cast<LPWSTR>(&text), 0);
  return length > 0 ? std::wstring(text, static_cast<std::size_t>(length)) : std::wstring();
}

std::string WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return Narrow(text);
}

// The number a template gave, from the pixels the dialog manager made of it with
// MulDiv(number, base, per); that grows by at least one per step since base >= per.
int TemplateNumber(int scaled, int base, int per) {
  int number = MulDiv(scaled, per, base);
  while (number > 0 && MulDiv(number, base, per) > scaled) --number;
  while (MulDiv(number, base, per) < scaled) ++number;
  return number;
}

// How wide a text control must be to show its whole text, measured in its own font (the
// layout's widths were made for a narrower font than some systems give a dialog), with the
// parts beside a box's text: the box (13), its edges (2 x 2) and the gap (4) at 96 dpi; a
// group's frame corners. 0 for a control that shows no text of its own.
int TextWidthNeeded(HWND control, UINT dpi) {
  wchar_t className[16] = {};
  GetClassNameW(control, className, 16);
  const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
  int parts = 0;
  UINT format = DT_CALCRECT | DT_SINGLELINE;
  if (lstrcmpiW(className, L"Static") == 0) {
    const LONG_PTR type = style & SS_TYPEMASK;
    if (type != SS_LEFT && type != SS_RIGHT && type != SS_CENTER && type != SS_LEFTNOWORDWRAP) return 0;
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  } else if (lstrcmpiW(className, L"Button") == 0) {
    switch (style & BS_TYPEMASK) {
      case BS_CHECKBOX:
      case BS_AUTOCHECKBOX:
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON: parts = MulDiv(13 + 2 * 2 + 4, static_cast<int>(dpi), 96); break;
      case BS_GROUPBOX: parts = MulDiv(16, static_cast<int>(dpi), 96); break;
      default: return 0;
    }
  } else {
    return 0;
  }
  const int length = GetWindowTextLengthW(control);
  if (length == 0) return 0;
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), length + 1)));
  HDC dc = GetDC(control);
  if (dc == nullptr) return 0;
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  RECT r{};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return r.right - r.left + parts;
}

// Widens each text control whose text needs more room than its place, within its parent;
// a right-aligned text grows to the left.
void FitTexts(HWND parent, UINT dpi) {
  RECT area;
  GetClientRect(parent, &area);
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    const int needed = TextWidthNeeded(child, dpi);
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    if (needed <= r.right - r.left) continue;
    const bool rightAligned = (GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_RIGHT;
    const int width = std::min(needed, static_cast<int>(rightAligned ? r.right : area.right - r.left));
    SetWindowPos(child, nullptr, rightAligned ? r.right - width : r.left, r.top, width, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// The resource script gives places in pixels, as the dialog is laid out at 96 dots per
// inch; the dialog manager reads them as dialog units of the dialog's font. Each child goes
// back to its numbers, scaled to the monitor's density.
void PlaceInPixels(HWND dialog, UINT dpi) {
  RECT units = {0, 0, 4, 8};
  MapDialogRect(dialog, &units);
  if (units.right < 4 || units.bottom < 8) return;  // a font that small cannot be undone exactly
  const auto px = [dpi](int n) { return MulDiv(n, static_cast<int>(dpi), 96); };
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&r), 2);
    SetWindowPos(child, nullptr, px(TemplateNumber(r.left, units.right, 4)), px(TemplateNumber(r.top, units.bottom, 8)),
                 px(TemplateNumber(r.right - r.left, units.right, 4)),
                 px(TemplateNumber(r.bottom - r.top, units.bottom, 8)), SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

HFONT MakeFont(const wchar_t* face, int pixelHeight, bool underline) {
  LOGFONTW font{};
  font.lfHeight = -pixelHeight;  // character height, as the form gives its fonts
  font.lfWeight = FW_NORMAL;
  font.lfUnderline = underline ? TRUE : FALSE;
  font.lfCharSet = DEFAULT_CHARSET;
  wcsncpy(font.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectW(&font);
}

void SetFont(HWND control, HFONT font) { SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE); }

// ---- pages

void ShowPage(TDialog& d, TDialogPage shown) {
  for (std::size_t i = 0; i < d.Pages.size(); ++i)
    ShowWindow(d.Pages[i], static_cast<TDialogPage>(i) == shown ? SW_SHOW : SW_HIDE);
  for (std::size_t tab = 0; tab < d.TabPages.size(); ++tab)
    if (d.TabPages[tab] == shown) TabCtrl_SetCurSel(d.Tabs, static_cast<int>(tab));
}

// Only the tabs of the visible pages are in the control; a page without a tab can still be
// the one shown (the read-me of a saver without user settings).
void SetTabs(TDialog& d, const TDialogFrame& frame) {
  TabCtrl_DeleteAllItems(d.Tabs);
  d.TabPages.clear();
  for (std::size_t i = 0; i < frame.TabVisible.size(); ++i) {
    if (!frame.TabVisible[i]) continue;
    std::wstring name = LoadText(d.Instance, kPageNames[i]);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = name.data();
    SendMessageW(d.Tabs, TCM_INSERTITEMW, d.TabPages.size(), reinterpret_cast<LPARAM>(&item));
    d.TabPages.push_back(static_cast<TDialogPage>(i));
  }
  ShowPage(d, frame.FirstPage);
}

int32_t SpinValue(const TDialog& d, const TSpinBox& box) {
  return SpinValueFromText(WindowText(d.Item(box.Page, box.Edit)), box.Min, box.Max);
}

void SetSpin(const TDialog& d, const TSpinBox& box, int32_t value) {
  HWND spin = d.Item(box.Page, box.Spin);
  SendMessageW(spin, UDM_SETRANGE32, static_cast<WPARAM>(box.Min), box.Max);
  SendMessageW(spin, UDM_SETPOS32, 0, value);
}

// A typed value is brought into the box's range when the box loses the focus.
void SettleSpin(const TDialog& d, const TSpinBox& box) { SetSpin(d, box, SpinValue(d, box)); }

SYSTEMTIME SystemTimeOf(const std::chrono::year_month_day& date) {
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(static_cast<int>(date.year()));
  time.wMonth = static_cast<WORD>(static_cast<unsigned>(date.month()));
  time.wDay = static_cast<WORD>(static_cast<unsigned>(date.day()));
  return time;
}

std::chrono::year_month_day DateOf(const SYSTEMTIME& time) {
  return {std::chrono::year{time.wYear}, std::chrono::month{time.wMonth}, std::chrono::day{time.wDay}};
}

// A date bound's picker is usable only while its box is ticked.
void DateBoxClick(const TDialog& d, int boxId) {
  for (auto [box, picker] : kDateBounds)
    if (box == boxId) EnableWindow(d.Item(TDialogPage::Photos, picker), d.Checked(TDialogPage::Photos, box));
}

void ShowDateBound(const TDialog& d, int boxId, int pickerId, const TDateBound& bound) {
  d.Check(TDialogPage::Photos, boxId, bound.On);
  SYSTEMTIME time = SystemTimeOf(bound.Date);
  DateTime_SetSystemtime(d.Item(TDialogPage::Photos, pickerId), GDT_VALID, &time);
  DateBoxClick(d, boxId);
}

TDateBound ReadDateBound(const TDialog& d, int boxId, int pickerId) {
  SYSTEMTIME time{};
  const bool valid = DateTime_GetSystemtime(d.Item(TDialogPage::Photos, pickerId), &time) == GDT_VALID;
  return {d.Checked(TDialogPage::Photos, boxId), valid ? DateOf(time) : kUnsetDateShown};
}

void ShowCursorCheckClick(const TDialog& d) {
  const bool enabled = UpperExitBoxesEnabled(d.Checked(TDialogPage::ExitConditions, IDC_SHOW_CURSOR),
                                             d.Checked(TDialogPage::ExitConditions, IDC_ESC_KEY));
  for (int id : kUpperExitBoxes) EnableWindow(d.Item(TDialogPage::ExitConditions, id), enabled);
}

void ApplyControls(TDialog& d, const TDialogControls& c) {
  using P = TDialogPage;
  // All three size buttons are cleared first, so a size outside 0..2 leaves none ticked.
  for (int id : kSizeButtons) d.Check(P::Options, id, false);
  if (c.ImageSize != TImageSizeChoice::None) d.Check(P::Options, kSizeButtons[static_cast<std::size_t>(c.ImageSize)], true);
  d.Check(P::Options, IDC_NORMALIZE, !c.Shuffle);
  d.Check(P::Options, IDC_RANDOMIZE, c.Shuffle);
  d.Color = c.BackgroundColor;
  InvalidateRect(d.Item(P::Options, IDC_BACKCOLOR), nullptr, TRUE);
  SetSpin(d, kIntervalBox, c.Interval);
  SetSpin(d, kSpeedBox, c.Speed);
  ShowWindow(d.Item(P::Options, IDC_PLAY_MUSIC), c.PlayMusicVisible ? SW_SHOW : SW_HIDE);
  if (c.PlayMusicVisible) d.Check(P::Options, IDC_PLAY_MUSIC, c.PlayMusicChecked);
  ShowWindow(d.Item(P::Options, IDC_CAPTION_CHECK), c.CaptionVisible ? SW_SHOW : SW_HIDE);
  if (c.CaptionVisible) d.Check(P::Options, IDC_CAPTION_CHECK, c.CaptionChecked);
  d.Check(P::Photos, IDC_UPRIGHT, c.Upright);
  d.Check(P::Photos, IDC_ALL_FOLDERS, c.AllPictureFolders);
  SendMessageW(d.Item(P::Photos, IDC_MONITORS), CB_SETCURSEL, static_cast<WPARAM>(c.Monitors), 0);
  ShowWindow(d.Item(P::Options, IDC_CAPTION_TEMPLATE), c.CaptionVisible ? SW_SHOW : SW_HIDE);
  SetWindowTextW(d.Item(P::Options, IDC_CAPTION_TEMPLATE), Wide(c.CaptionTemplate).c_str());
  d.Check(P::ExitConditions, IDC_STEP_KEYS, c.StepKeys);
  d.Check(P::Photos, IDC_BLUR_FILL, c.BlurFill);
  d.Check(P::Photos, IDC_PAN_ZOOM, c.PanZoom);
  SendMessageW(d.Item(P::Photos, IDC_MIN_RATING), CB_SETCURSEL, static_cast<WPARAM>(c.MinRating), 0);
  ShowDateBound(d, IDC_TAKEN_FROM, IDC_TAKEN_FROM_DATE, c.TakenFrom);
  ShowDateBound(d, IDC_TAKEN_TO, IDC_TAKEN_TO_DATE, c.TakenTo);
  SetSpin(d, kOnThisDayBox, c.OnThisDay);
  SetWindowTextW(d.Item(P::Photos, IDC_EXCLUDE_FOLDERS), Wide(c.ExcludeFolders).c_str());
  d.Check(P::Photos, IDC_NEW_FIRST, c.NewFirst);

  d.Check(P::ExitConditions, IDC_MOUSE_MOVE, c.MouseMove);
  d.Check(P::ExitConditions, IDC_MOUSE_PRESS, c.MousePress);
  d.Check(P::ExitConditions, IDC_KEYBOARD, c.KeyboardPress);
  d.Check(P::ExitConditions, IDC_SHOW_CURSOR, c.ShowCursor);
  d.Check(P::ExitConditions, IDC_ESC_KEY, c.OnlyEscKeyExit);
  ShowCursorCheckClick(d);
}

void ReadPageControls(const TDialog& d, TDialogControls& c) {
  using P = TDialogPage;
  c.BackgroundColor = d.Color;
  c.Interval = SpinValue(d, kIntervalBox);
  c.Speed = SpinValue(d, kSpeedBox);
  c.ImageSize = ImageSizeFromButtons(d.Checked(P::Options, IDC_OPTIMIZATION), d.Checked(P::Options, IDC_ORIGINAL),
                                     d.Checked(P::Options, IDC_STRETCH));
  c.Shuffle = d.Checked(P::Options, IDC_RANDOMIZE);
  c.PlayMusicChecked = d.Checked(P::Options, IDC_PLAY_MUSIC);
  c.CaptionChecked = d.Checked(P::Options, IDC_CAPTION_CHECK);
  c.Upright = d.Checked(P::Photos, IDC_UPRIGHT);
  c.AllPictureFolders = d.Checked(P::Photos, IDC_ALL_FOLDERS);
  c.Monitors = MonitorModeOf(static_cast<int32_t>(SendMessageW(d.Item(P::Photos, IDC_MONITORS), CB_GETCURSEL, 0, 0)));
  c.BlurFill = d.Checked(P::Photos, IDC_BLUR_FILL);
  c.PanZoom = d.Checked(P::Photos, IDC_PAN_ZOOM);
  c.MinRating = static_cast<int32_t>(SendMessageW(d.Item(P::Photos, IDC_MIN_RATING), CB_GETCURSEL, 0, 0));
  c.TakenFrom = ReadDateBound(d, IDC_TAKEN_FROM, IDC_TAKEN_FROM_DATE);
  c.TakenTo = ReadDateBound(d, IDC_TAKEN_TO, IDC_TAKEN_TO_DATE);
  c.OnThisDay = SpinValue(d, kOnThisDayBox);
  c.ExcludeFolders = WindowText(d.Item(P::Photos, IDC_EXCLUDE_FOLDERS));
  c.NewFirst = d.Checked(P::Photos, IDC_NEW_FIRST);
  c.MouseMove = d.Checked(P::ExitConditions, IDC_MOUSE_MOVE);
  c.MousePress = d.Checked(P::ExitConditions, IDC_MOUSE_PRESS);
  c.KeyboardPress = d.Checked(P::ExitConditions, IDC_KEYBOARD);
  c.ShowCursor = d.Checked(P::ExitConditions, IDC_SHOW_CURSOR);
  c.OnlyEscKeyExit = d.Checked(P::ExitConditions, IDC_ESC_KEY);
  c.CaptionTemplate = WindowText(d.Item(P::Options, IDC_CAPTION_TEMPLATE));
  c.StepKeys = d.Checked(P::ExitConditions, IDC_STEP_KEYS);
}

// The colour box: a swatch of the value in a flat frame; a click opens the system's colour
// chooser with the standard colours as its own row.
void DrawColorBox(const TDialog& d, const DRAWITEMSTRUCT& item) {
  RECT r = item.rcItem;
  HBRUSH face = CreateSolidBrush(IsWindowEnabled(item.hwndItem) ? RGB(0xFF, 0xFF, 0xFF) : GetSysColor(COLOR_BTNFACE));
  FillRect(item.hDC, &r, face);
  DeleteObject(face);
  HBRUSH border = CreateSolidBrush(kBoxBorder);
  FrameRect(item.hDC, &r, border);
  RECT swatch = {r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
  HBRUSH colour = CreateSolidBrush(ColorBgrOf(d.Color));
  FillRect(item.hDC, &swatch, colour);
  FrameRect(item.hDC, &swatch, border);
  DeleteObject(colour);
  DeleteObject(border);
  if ((item.itemState & ODS_FOCUS) != 0) {
    RECT focus = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    DrawFocusRect(item.hDC, &focus);
  }
}

void ChooseBackgroundColor(TDialog& d) {
  CHOOSECOLORW choose{};
  choose.lStructSize = sizeof(choose);
  choose.hwndOwner = d.Window;
  choose.rgbResult = ColorBgrOf(d.Color);
  choose.lpCustColors = d.CustomColors.data();
  choose.Flags = CC_RGBINIT;
  // Choosing the colour it already shows keeps the value whole.
  if (ChooseColorW(&choose) && choose.rgbResult != ColorBgrOf(d.Color)) {
    d.Color = static_cast<int32_t>(choose.rgbResult);
    InvalidateRect(d.Item(TDialogPage::Options, IDC_BACKCOLOR), nullptr, TRUE);
  }
}

// ---- the read-me

struct TStreamSource {
  const std::string* Bytes;
  std::size_t Offset;
};

DWORD CALLBACK ReadStream(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* given) {
  auto* source = reinterpret_cast<TStreamSource*>(cookie);
  const std::size_t left = source->Bytes->size() - source->Offset;
  const std::size_t count = left < static_cast<std::size_t>(wanted) ? left : static_cast<std::size_t>(wanted);
  std::copy_n(source->Bytes->data() + source->Offset, count, buffer);
  source->Offset += count;
  *given = static_cast<LONG>(count);
  return 0;
}

// Rich text goes to the control as it is (the control reads it); other text is UTF-8.
void LoadReadmeInto(HWND memo, const std::string& path) {
  SendMessageW(memo, EM_EXLIMITTEXT, 0, static_cast<LPARAM>(kReadmeMaxBytes));
  const TReadmeBytes readme = ReadReadme(path);
  switch (readme.Kind) {
    case TReadmeBytes::TKind::Rich: {
      TStreamSource source{&readme.Bytes, 0};
      EDITSTREAM stream{};
      stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
      stream.pfnCallback = ReadStream;
      SendMessageW(memo, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
      break;
    }
    case TReadmeBytes::TKind::Plain: SetWindowTextW(memo, Wide(readme.Bytes).c_str()); break;
    case TReadmeBytes::TKind::Missing: SetWindowTextW(memo, L""); break;
  }
  SendMessageW(memo, EM_SETSEL, 0, 0);
}

// ---- the dialog

void TDialog::SelectPage(TDialogPage page) { ShowPage(*this, page); }

bool TDialog::LoadReadme(const std::string& path) {
  HWND memo = Item(TDialogPage::Readme, IDC_README);
  LoadReadmeInto(memo, path);
  return GetWindowTextLengthW(memo) > 0;
}

void TDialog::ShowControls(const TDialogControls& controls) { ApplyControls(*this, controls); }

void TDialog::ReadControls(TDialogControls& controls) const { ReadPageControls(*this, controls); }

void TDialog::ShowFrame(const TDialogFrame& frame) {
  for (int id : {IDC_CAPTION, IDC_POWERED_BY, IDC_MAKER_SITE})
    ShowWindow(GetDlgItem(Window, id), frame.Branding ? SW_SHOW : SW_HIDE);
  SetTabs(*this, frame);
}

void TDialog::ShowTitleArea(const TTitleArea& area) {
  SetDlgItemTextW(Window, IDC_TITLE, Wide(area.Title).c_str());
  SetDlgItemTextW(Window, IDC_AUTHOR, Wide(area.AuthorText).c_str());
  SetDlgItemTextW(Window, IDC_WEBSITE, Wide(area.WebsiteText).c_str());

  HWND author = GetDlgItem(Window, IDC_AUTHOR);
  HWND website = GetDlgItem(Window, IDC_WEBSITE);
  SetFont(author, area.AuthorIsLink() ? LinkFont : reinterpret_cast<HFONT>(SendMessageW(Window, WM_GETFONT, 0, 0)));
  RECT authorPlace, websitePlace;
  GetWindowRect(author, &authorPlace);
  GetWindowRect(website, &websitePlace);
  MapWindowPoints(HWND_DESKTOP, Window, reinterpret_cast<POINT*>(&authorPlace), 2);
  MapWindowPoints(HWND_DESKTOP, Window, reinterpret_cast<POINT*>(&websitePlace), 2);
  SetWindowPos(author, nullptr, authorPlace.left, area.AuthorOnWebsiteLine ? websitePlace.top : Px(kAuthorTop), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The caption template's edit follows the caption box's measured text on its row and ends
// left of the size group; empty, the file title is the caption, which its cue names.
constexpr int kCaptionTemplateRight = 246;
void PlaceCaptionTemplate(const TDialog& d) {
  const HWND page = d.Page(TDialogPage::Options);
  const HWND caption = d.Item(TDialogPage::Options, IDC_CAPTION_CHECK);
  const HWND edit = d.Item(TDialogPage::Options, IDC_CAPTION_TEMPLATE);
  RECT r;
  GetWindowRect(caption, &r);
  MapWindowPoints(HWND_DESKTOP, page, reinterpret_cast<POINT*>(&r), 2);
  const int width = TextWidthNeeded(caption, d.Dpi);
  SetWindowPos(caption, nullptr, 0, 0, width, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const int left = r.left + width + d.Px(7);
  SetWindowPos(edit, nullptr, left, r.top, std::max(d.Px(kCaptionTemplateRight) - left, d.Px(40)), r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(edit, EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(L"%name%"));
}

// Both pickers show dates as the settings file writes them, within the reach the mapping gives.
void SetupDatePickers(const TDialog& d) {
  std::array<SYSTEMTIME, 2> range = {SystemTimeOf(kEarliestDateShown), SystemTimeOf(kLatestDateShown)};
  for (auto [box, picker] : kDateBounds) {
    HWND control = d.Item(TDialogPage::Photos, picker);
    SendMessageW(control, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(kDateFormat));
    DateTime_SetRange(control, GDTR_MIN | GDTR_MAX, range.data());
  }
}

// The pages sit over the page control's display area, above it; that area is measured with
// every tab in place.
void CreatePages(TDialog& d, DLGPROC pageProc) {
  SetTabs(d, TDialogFrame{});
  RECT area;
  GetWindowRect(d.Tabs, &area);
  MapWindowPoints(HWND_DESKTOP, d.Window, reinterpret_cast<POINT*>(&area), 2);
  TabCtrl_AdjustRect(d.Tabs, FALSE, &area);
  for (std::size_t i = 0; i < d.Pages.size(); ++i) {
    d.Pages[i] = CreateDialogParamW(d.Instance, MAKEINTRESOURCEW(kPageTemplates[i]), d.Window, pageProc,
                                    reinterpret_cast<LPARAM>(&d));
    SetWindowPos(d.Pages[i], HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOACTIVATE);
  }
  for (const wchar_t* name : kMonitorModeNames)
    SendMessageW(d.Item(TDialogPage::Photos, IDC_MONITORS), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  for (const wchar_t* name : kRatingNames)
    SendMessageW(d.Item(TDialogPage::Photos, IDC_MIN_RATING), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  SetupDatePickers(d);
  // The read-me fills its page.
  RECT page;
  GetClientRect(d.Page(TDialogPage::Readme), &page);
  SetWindowPos(d.Item(TDialogPage::Readme, IDC_README), nullptr, 0, 0, page.right, page.bottom,
               SWP_NOZORDER | SWP_NOACTIVATE);
  PlaceCaptionTemplate(d);
}

void InitDialog(TDialog& d, HWND window, DLGPROC pageProc) {
  d.Window = window;
  // Borderless whatever the resource compiler made of the caption: the client area is the window.
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  SetWindowLongPtrW(window, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_CAPTION | WS_THICKFRAME | WS_BORDER | WS_DLGFRAME));
  d.Dpi = WindowDpi(window);
  PlaceInPixels(window, d.Dpi);
  const int width = d.Px(kClientWidth), height = d.Px(kClientHeight);
  const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  SetWindowPos(window, nullptr, left, top, width, height, SWP_NOZORDER | SWP_FRAMECHANGED);

  d.Background = LoadPictureResource(d.Instance, IDR_BACKGROUND);
  d.TitleFont = MakeFont(L"Comic Sans MS", d.Px(19), false);
  d.LinkFont = MakeFont(L"MS Sans Serif", d.Px(12), true);
  LOGFONTW dialogFont{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)), sizeof(dialogFont), &dialogFont);
  dialogFont.lfUnderline = TRUE;
  d.UnderlinedFont = CreateFontIndirectW(&dialogFont);
  SetFont(GetDlgItem(window, IDC_TITLE), d.TitleFont);
  SetFont(GetDlgItem(window, IDC_WEBSITE), d.LinkFont);
  SetFont(GetDlgItem(window, IDC_MAKER_SITE), d.UnderlinedFont);
  SetDlgItemTextW(window, IDC_MAKER_SITE, Wide(kMakerWebsite).c_str());
  SetDlgItemTextW(window, IDC_CAPTION, Wide(DialogCaption()).c_str());
  FitTexts(window, d.Dpi);

  d.Tabs = GetDlgItem(window, IDC_PAGES);
  CreatePages(d, pageProc);
  d.Flow.Show();
}

// What a click on a link label opens; empty for a label that is no link.
std::string LinkTarget(const TDialog& d, int id) {
  switch (id) {
    case IDC_WEBSITE: return d.Flow.LinkTarget(TDialogLink::Website);
    case IDC_AUTHOR: return d.Flow.LinkTarget(TDialogLink::Author);
    case IDC_MAKER_SITE: return d.Flow.LinkTarget(TDialogLink::MakerSite);
    default: return {};
  }
}

void TextWebsiteClick(const TDialog& d, int id) {
  const std::string target = LinkTarget(d, id);
  if (target.empty()) return;
  // The shell's default action for the address; its result is of no concern here.
  ShellExecuteW(nullptr, nullptr, Wide(target).c_str(), nullptr, nullptr, SW_SHOW);
}

INT_PTR PaintBackground(const TDialog& d, HDC dc) {
  RECT client;
  GetClientRect(d.Window, &client);
  bool drawn = false;
  if (d.Background != nullptr) {
    BITMAP size{};
    GetObjectW(d.Background, sizeof(size), &size);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, d.Background);
    SetStretchBltMode(dc, COLORONCOLOR);
    drawn = StretchBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, size.bmWidth, size.bmHeight, SRCCOPY) != 0;
    SelectObject(memory, old);
    DeleteDC(memory);
  }
  if (!drawn) FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  HPEN pen = CreatePen(PS_SOLID, 1, kTitleFrameColor);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, d.Px(kTitleFrame.left), d.Px(kTitleFrame.top), d.Px(kTitleFrame.right), d.Px(kTitleFrame.bottom));
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  return Answer(d.Window, TRUE);
}

// Labels over the background picture are drawn without a background of their own.
INT_PTR LabelColors(const TDialog& d, HDC dc, HWND label) {
  COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
  switch (GetDlgCtrlID(label)) {
    case IDC_WEBSITE: text = kLinkColor; break;
    case IDC_AUTHOR: text = d.Flow.Title().AuthorIsLink() ? kLinkColor : text; break;
    case IDC_POWERED_BY:
    case IDC_MAKER_SITE: text = kGrey; break;
    default: break;
  }
  SetTextColor(dc, text);
  SetBkMode(dc, TRANSPARENT);
  return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
}

// The number box whose edit is `editId`; none for another control.
const TSpinBox* SpinBoxOf(int editId) {
  for (const TSpinBox& box : kSpinBoxes)
    if (box.Edit == editId) return &box;
  return nullptr;
}

INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(page, DWLP_USER, lParam);
    // The dialog's density, taken when it was made, before its pages.
    const UINT dpi = reinterpret_cast<const TDialog*>(lParam)->Dpi;
    PlaceInPixels(page, dpi);
    SetDlgItemTextW(page, IDC_ON_THIS_DAY_LABEL, kOnThisDayCaption);  // no such label: nothing happens
    FitTexts(page, dpi);
    // The spin buttons join their boxes once these have their places.
    for (const TSpinBox& box : kSpinBoxes)
      if (HWND control = GetDlgItem(page, box.Spin))
        SendMessageW(control, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(page, box.Edit)), 0);
    return FALSE;
  }
  TDialog* d = DialogOf(page);
  if (d == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      if (id == IDC_BACKCOLOR && code == BN_CLICKED) {
        ChooseBackgroundColor(*d);
      } else if (code == EN_KILLFOCUS && SpinBoxOf(id) != nullptr) {
        SettleSpin(*d, *SpinBoxOf(id));
      } else if (code == BN_CLICKED && (id == IDC_TAKEN_FROM || id == IDC_TAKEN_TO)) {
        DateBoxClick(*d, id);
      } else if (code == BN_CLICKED && (id == IDC_MOUSE_MOVE || id == IDC_MOUSE_PRESS || id == IDC_KEYBOARD ||
                                        id == IDC_SHOW_CURSOR || id == IDC_ESC_KEY)) {
        ShowCursorCheckClick(*d);
      } else {
        return FALSE;
      }
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item->CtlID != IDC_BACKCOLOR) return FALSE;
      DrawColorBox(*d, *item);
      return TRUE;
    }
    default: return FALSE;
  }
}

INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    InitDialog(*reinterpret_cast<TDialog*>(lParam), window, PageProc);
    // The focus starts on the page tabs, not in the read-me (where the dialog manager would
    // select all of its text).
    SetFocus(GetDlgItem(window, IDC_PAGES));
    return FALSE;
  }
  TDialog* d = DialogOf(window);
  if (d == nullptr) return FALSE;
  switch (message) {
    case WM_ERASEBKGND: return PaintBackground(*d, reinterpret_cast<HDC>(wParam));
    case WM_CTLCOLORSTATIC: return LabelColors(*d, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_SETCURSOR: {
      const int id = GetDlgCtrlID(reinterpret_cast<HWND>(wParam));
      if (LOWORD(lParam) != HTCLIENT || LinkTarget(*d, id).empty()) return FALSE;
      SetCursor(LoadCursorA(nullptr, IDC_HAND));
      return Answer(window, TRUE);
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->hwndFrom != d->Tabs || header->code != TCN_SELCHANGE) return FALSE;
      const int tab = TabCtrl_GetCurSel(d->Tabs);
      if (tab >= 0 && static_cast<std::size_t>(tab) < d->TabPages.size()) ShowPage(*d, d->TabPages[static_cast<std::size_t>(tab)]);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_BTN_OK: d->Flow.Ok(); return TRUE;
        case IDC_BTN_CANCEL: d->Flow.Cancel(); return TRUE;  // Cancel: nothing is written
        case IDC_WEBSITE:
        case IDC_AUTHOR:
        case IDC_MAKER_SITE:
          if (HIWORD(wParam) == STN_CLICKED) TextWebsiteClick(*d, LOWORD(wParam));
          return TRUE;
        case IDOK:
        case IDCANCEL: return TRUE;  // Enter and Escape press no button
        default: return FALSE;
      }
    case WM_CLOSE: d->Flow.Cancel(); return TRUE;  // the system's close writes nothing either
    // DragStart / Move / Up: any button on the background drags the window.
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      d->Drag.Down(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      SetCapture(window);
      return TRUE;
    case WM_MOUSEMOVE: {
      if (!d->Drag.Dragging()) return FALSE;
      const TWindowDrag::TOffset by = d->Drag.Move(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      if (by.Dx == 0 && by.Dy == 0) return TRUE;
      RECT place;
      GetWindowRect(window, &place);
      SetWindowPos(window, nullptr, place.left + by.Dx, place.top + by.Dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return TRUE;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      d->Drag.Up();
      if (GetCapture() == window) ReleaseCapture();
      return TRUE;
    case WM_CAPTURECHANGED: d->Drag.Up(); return TRUE;
    default: return FALSE;
  }
}

}  // namespace

int RunSettingsDialog(HINSTANCE instance, HWND owner) {
  // COM for the picture decoder and the shell's link opening.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_TAB_CLASSES | ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES | ICC_DATE_CLASSES};
  InitCommonControlsEx(&classes);
  // The read-me page's rich-text control class.
  HMODULE richEdit = LoadLibraryW(L"riched20.dll");

  INT_PTR result = -1;
  {
    TDialog dialog(instance);
    result = DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_SETTINGS), owner, DialogProc,
                             reinterpret_cast<LPARAM>(&dialog));
  }
  if (richEdit != nullptr) FreeLibrary(richEdit);
  if (SUCCEEDED(com)) CoUninitialize();
  return result == -1 ? 1 : 0;
}

}  // namespace plume
