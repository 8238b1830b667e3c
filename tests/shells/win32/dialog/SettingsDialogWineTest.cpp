// The Win32 settings dialog as a saver shows it, driven from another process under Wine on
// a private X server: it opens centred with the saver's title area and read-me on the
// layout's pixels, the exit boxes interlock, Enter and Escape press nothing, a right-button
// drag moves it, a real mouse click on OK writes what the controls hold and ends the
// program, and Cancel ends it without touching the file.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/settings/ProfileFile.h"
#include "shells/win32/dialog/DialogResources.h"

namespace plume {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr wchar_t kSaverName[] = L"Holiday Show";
constexpr wchar_t kInstallKey[] = L"Software\\Plumeworks\\Holiday Show";

fs::path ProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return fs::path(path).parent_path();
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::wstring Text(HWND window) {
  wchar_t text[512] = {};
  // WM_GETTEXT crosses into the dialog's process; GetWindowText would not ask a control there.
  SendMessageTimeoutW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, nullptr);
  return text;
}

struct FindDialog {
  DWORD process;
  HWND found = nullptr;
};

BOOL CALLBACK MatchDialog(HWND window, LPARAM data) {
  auto* find = reinterpret_cast<FindDialog*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t title[64] = {};
  GetWindowTextW(window, title, 64);
  if (owner == find->process && IsWindowVisible(window) && std::wstring(title) == L"Image Saver Setting") {
    find->found = window;
    return FALSE;
  }
  return TRUE;
}

struct FindControl {
  int id;
  HWND found = nullptr;
};

BOOL CALLBACK MatchControl(HWND child, LPARAM data) {
  auto* find = reinterpret_cast<FindControl*>(data);
  if (GetDlgCtrlID(child) != find->id) return TRUE;
  find->found = child;
  return FALSE;
}

// A control of the dialog or of one of its pages, by its identifier (they are all distinct).
HWND Control(HWND dialog, int id) {
  FindControl find{id};
  EnumChildWindows(dialog, MatchControl, reinterpret_cast<LPARAM>(&find));
  return find.found;
}

// Mouse input through the system's input queue, as a user's hand gives it.
void MoveMouseTo(int x, int y) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  input.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &input, sizeof(INPUT));
  std::this_thread::sleep_for(150ms);
}

void MouseButton(DWORD flags) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  SendInput(1, &input, sizeof(INPUT));
  std::this_thread::sleep_for(150ms);
}

// A press and release of the left button at the middle of `control`.
void ClickAt(HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  MoveMouseTo((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  MouseButton(MOUSEEVENTF_LEFTDOWN);
  MouseButton(MOUSEEVENTF_LEFTUP);
}

// The screen's density, as the dialog sees it (the test carries the same manifest), and a
// length of the layout's 96-dpi pixels at it.
int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}
LONG Px(LONG layoutPixels) { return MulDiv(layoutPixels, ScreenDpi(), 96); }

// The width `text` takes in the dialog's font at the screen's density.
int TextWidth(const std::wstring& text) {
  HDC screen = GetDC(nullptr);
  LOGFONTW face{};
  face.lfHeight = -MulDiv(8, ScreenDpi(), 72);
  wcscpy(face.lfFaceName, L"MS Sans Serif");
  HFONT font = CreateFontIndirectW(&face);
  HGDIOBJ old = SelectObject(screen, font);
  RECT r{};
  DrawTextW(screen, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(screen, old);
  DeleteObject(font);
  ReleaseDC(nullptr, screen);
  return r.right - r.left;
}

BOOL CALLBACK CollectChild(HWND child, LPARAM data) {
  reinterpret_cast<std::vector<HWND>*>(data)->push_back(child);
  return TRUE;
}

// Where a control lies within the dialog, as (left, top, width, height).
std::array<LONG, 4> PlaceIn(HWND dialog, HWND control) {
  RECT outer, inner;
  GetWindowRect(dialog, &outer);
  GetWindowRect(control, &inner);
  return {inner.left - outer.left, inner.top - outer.top, inner.right - inner.left, inner.bottom - inner.top};
}

class WinSettingsDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("plume-win-dialog-" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "saver");
    fs::create_directories(dir_ / "install");
    const fs::path host = ProgramFolder() / "plumesaver-dialog.exe";
    ASSERT_TRUE(fs::exists(host)) << host;
    program_ = dir_ / "saver" / (std::wstring(kSaverName) + L".exe");
    fs::copy_file(host, program_);
    settings_ = dir_ / "saver" / (std::wstring(kSaverName) + L".002");
    std::ofstream(settings_, std::ios::binary)
        << "[Set]\r\nScrName=Holiday Show\r\nAuthor=Ann Example\r\nWebsite=http://www.example.org/beach\r\n"
           "ImageInterval=0\r\nImageSize=5\r\nShowCursor=1\r\nMouseMove=1\r\nEffectSpeed2=2\r\n"
           "MinRating=2\r\nTakenFrom=2019-06-01\r\n";
    std::ofstream(dir_ / "install" / "readme.txt", std::ios::binary)
        << "{\\rtf1\\ansi{\\b Holiday pictures}\\par Changing every few seconds.\\par}";
    // The builder's install folder for this saver, as the registry names it.
    const std::wstring install = (dir_ / "install").wstring();
    ASSERT_EQ(RegSetKeyValueW(HKEY_LOCAL_MACHINE, kInstallKey, nullptr, REG_SZ, install.c_str(),
                              static_cast<DWORD>((install.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }

  void TearDown() override {
    if (process_.hProcess != nullptr) {
      if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 99);
      CloseHandle(process_.hProcess);
      CloseHandle(process_.hThread);
    }
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kInstallKey);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // Starts the saver's dialog and waits for its window.
  HWND Open() {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    std::wstring command = L"\"" + program_.wstring() + L"\" /c";
    if (!CreateProcessW(program_.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process_))
      return nullptr;
    FindDialog find{process_.dwProcessId};
    for (auto end = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < end;) {
      EnumWindows(MatchDialog, reinterpret_cast<LPARAM>(&find));
      if (find.found != nullptr) break;
      std::this_thread::sleep_for(100ms);
    }
    std::this_thread::sleep_for(300ms);  // its first paint
    return find.found;
  }

  // The program's exit status once it has ended, or -1 when it is still running.
  long Ended() {
    if (WaitForSingleObject(process_.hProcess, 10000) != WAIT_OBJECT_0) return -1;
    DWORD status = 0;
    GetExitCodeProcess(process_.hProcess, &status);
    return static_cast<long>(status);
  }

  fs::path dir_, program_, settings_;
  PROCESS_INFORMATION process_{};
};

TEST_F(WinSettingsDialog, OpensCentredShowsTheSaverAndOkWritesTheControls) {
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr) << "no dialog window appeared";

  // The run at another density names the one it set.
  if (const char* expected = std::getenv("PLUME_EXPECT_DPI")) {
    ASSERT_EQ(ScreenDpi(), std::atoi(expected));
  }
  RECT place;
  GetWindowRect(dialog, &place);
  const int left = (GetSystemMetrics(SM_CXSCREEN) - Px(442)) / 2, top = (GetSystemMetrics(SM_CYSCREEN) - Px(342)) / 2;
  EXPECT_EQ(place.left, left);
  EXPECT_EQ(place.top, top);
  EXPECT_EQ(place.right - place.left, Px(442));
  EXPECT_EQ(place.bottom - place.top, Px(342));

  // Controls stand on the pixels the layout gives them, whatever the dialog font's units.
  EXPECT_EQ(PlaceIn(dialog, Control(dialog, IDC_BTN_OK)), (std::array<LONG, 4>{Px(265), Px(305), Px(73), Px(25)}));
  EXPECT_EQ(PlaceIn(dialog, Control(dialog, IDC_PAGES)), (std::array<LONG, 4>{Px(29), Px(95), Px(397), Px(201)}));

  // No text of the dialog's font is cut: each label and box is as wide as its text (and a
  // box's mark) needs at this density.
  std::vector<HWND> children;
  EnumChildWindows(dialog, CollectChild, reinterpret_cast<LPARAM>(&children));
  int checked = 0;
  for (HWND child : children) {
    wchar_t className[16] = {};
    GetClassNameW(child, className, 16);
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    const int id = GetDlgCtrlID(child);
    const bool box = lstrcmpiW(className, L"Button") == 0 &&
                     ((style & BS_TYPEMASK) == BS_AUTOCHECKBOX || (style & BS_TYPEMASK) == BS_AUTORADIOBUTTON);
    const bool label = lstrcmpiW(className, L"Static") == 0 && (style & SS_TYPEMASK) == SS_LEFT && id != IDC_TITLE &&
                       id != IDC_WEBSITE && id != IDC_AUTHOR;
    if (!box && !label) continue;
    std::wstring text = Text(child);
    if (text.empty()) continue;
    if (box) std::erase(text, L'&');
    RECT r;
    GetWindowRect(child, &r);
    EXPECT_GE(r.right - r.left, TextWidth(text) + (box ? Px(13) : 0)) << "cut: \"" << std::string(text.begin(), text.end()) << '"';
    ++checked;
  }
  EXPECT_GE(checked, 20);

  EXPECT_EQ(Text(Control(dialog, IDC_TITLE)), L"Holiday Show");
  EXPECT_EQ(Text(Control(dialog, IDC_AUTHOR)), L"Ann Example");
  EXPECT_EQ(Text(Control(dialog, IDC_WEBSITE)), L"www.example.org/beach");
  const std::wstring readme = Text(Control(dialog, IDC_README));
  EXPECT_NE(readme.find(L"Holiday pictures"), std::wstring::npos) << "read-me as rich text";
  EXPECT_EQ(readme.find(L"rtf"), std::wstring::npos);

  // The file's ShowCursor greys the upper exit boxes; unticking it makes them usable again.
  HWND mouseMove = Control(dialog, IDC_MOUSE_MOVE);
  ASSERT_NE(mouseMove, nullptr);
  EXPECT_FALSE(IsWindowEnabled(mouseMove));
  SendMessageW(Control(dialog, IDC_SHOW_CURSOR), BM_CLICK, 0, 0);
  EXPECT_TRUE(IsWindowEnabled(mouseMove));
  // The boxes below the transition group, and the photo page's controls, stand one under
  // the other inside their page; the photo boxes are set from the file (orientation on by
  // default, folders as before, each monitor its own picture).
  for (const auto& column : {std::vector<int>{IDC_PLAY_MUSIC, IDC_CAPTION_CHECK},
                             std::vector<int>{IDC_UPRIGHT, IDC_ALL_FOLDERS, IDC_MONITORS, IDC_BLUR_FILL, IDC_PAN_ZOOM,
                                              IDC_NEW_FIRST},
                             std::vector<int>{IDC_MIN_RATING, IDC_TAKEN_FROM_DATE, IDC_TAKEN_TO_DATE, IDC_ON_THIS_DAY,
                                              IDC_EXCLUDE_FOLDERS}}) {
    LONG previousBottom = 0;
    for (int id : column) {
      HWND box = Control(dialog, id);
      ASSERT_NE(box, nullptr) << id;
      RECT r, page;
      GetWindowRect(box, &r);
      GetWindowRect(GetParent(box), &page);
      EXPECT_GE(r.top, previousBottom) << id;
      EXPECT_LE(r.bottom, page.bottom) << id;
      EXPECT_LE(r.right, page.right) << id;
      previousBottom = r.bottom;
    }
  }
  // The photo library's filters stand right of the first column, each control right of its caption.
  {
    LONG firstColumnRight = 0;
    for (int id : {IDC_UPRIGHT, IDC_ALL_FOLDERS, IDC_MONITORS, IDC_BLUR_FILL, IDC_PAN_ZOOM, IDC_NEW_FIRST}) {
      RECT r;
      GetWindowRect(Control(dialog, id), &r);
      firstColumnRight = std::max(firstColumnRight, r.right);
    }
    for (auto [caption, control] : {std::pair{IDC_MIN_RATING_LABEL, IDC_MIN_RATING},
                                    std::pair{IDC_TAKEN_FROM, IDC_TAKEN_FROM_DATE},
                                    std::pair{IDC_TAKEN_TO, IDC_TAKEN_TO_DATE},
                                    std::pair{IDC_ON_THIS_DAY_LABEL, IDC_ON_THIS_DAY},
                                    std::pair{IDC_EXCLUDE_FOLDERS_LABEL, IDC_EXCLUDE_FOLDERS}}) {
      RECT c, w;
      GetWindowRect(Control(dialog, caption), &c);
      GetWindowRect(Control(dialog, control), &w);
      EXPECT_GT(c.left, firstColumnRight) << caption;
      EXPECT_GE(w.left, c.right) << control;
    }
  }
  // The filters as the file gives them: rating 2, a lower date bound, no upper one.
  EXPECT_EQ(SendMessageW(Control(dialog, IDC_MIN_RATING), CB_GETCOUNT, 0, 0), 6);
  EXPECT_EQ(SendMessageW(Control(dialog, IDC_MIN_RATING), CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(SendMessageW(Control(dialog, IDC_TAKEN_FROM), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_TRUE(IsWindowEnabled(Control(dialog, IDC_TAKEN_FROM_DATE)));
  EXPECT_EQ(SendMessageW(Control(dialog, IDC_TAKEN_TO), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_FALSE(IsWindowEnabled(Control(dialog, IDC_TAKEN_TO_DATE)));
  SendMessageW(Control(dialog, IDC_MIN_RATING), CB_SETCURSEL, 5, 0);
  SendMessageW(Control(dialog, IDC_TAKEN_TO), BM_CLICK, 0, 0);
  EXPECT_TRUE(IsWindowEnabled(Control(dialog, IDC_TAKEN_TO_DATE)));
  SendMessageW(Control(dialog, IDC_ON_THIS_DAY), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"400"));
  SendMessageW(Control(dialog, IDC_EXCLUDE_FOLDERS), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"*\\Private*;D:\\Old"));
  SendMessageW(Control(dialog, IDC_NEW_FIRST), BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageW(Control(dialog, IDC_MONITORS), CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(SendMessageW(Control(dialog, IDC_MONITORS), CB_GETCOUNT, 0, 0), 3);
  SendMessageW(Control(dialog, IDC_MONITORS), CB_SETCURSEL, 2, 0);
  // The caption template's edit follows the caption box's whole text on its row and ends left
  // of the size group.
  {
    HWND box = Control(dialog, IDC_CAPTION_CHECK);
    HWND edit = Control(dialog, IDC_CAPTION_TEMPLATE);
    ASSERT_NE(edit, nullptr);
    const std::wstring text = Text(box);
    EXPECT_EQ(text, L"Show Image Caption");
    RECT b, e, page;
    GetWindowRect(box, &b);
    GetWindowRect(edit, &e);
    GetWindowRect(GetParent(edit), &page);
    EXPECT_GE(b.right - b.left, TextWidth(text) + GetSystemMetrics(SM_CXMENUCHECK)) << "the caption box's text is cut";
    EXPECT_GT(e.left, b.right);
    EXPECT_EQ(e.top, b.top);
    EXPECT_LE(e.right - page.left, Px(248));
    EXPECT_GE(e.right - e.left, Px(60));
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"%folder%: %name%"));
  }
  // The step keys' box sits under the last exit box, inside its page.
  {
    HWND step = Control(dialog, IDC_STEP_KEYS);
    ASSERT_NE(step, nullptr);
    RECT r, esc, page;
    GetWindowRect(step, &r);
    GetWindowRect(Control(dialog, IDC_ESC_KEY), &esc);
    GetWindowRect(GetParent(step), &page);
    EXPECT_GE(r.top, esc.bottom);
    EXPECT_LE(r.bottom, page.bottom);
    SendMessageW(step, BM_CLICK, 0, 0);
  }
  EXPECT_EQ(SendMessageW(Control(dialog, IDC_UPRIGHT), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageW(Control(dialog, IDC_ALL_FOLDERS), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  SendMessageW(Control(dialog, IDC_UPRIGHT), BM_CLICK, 0, 0);
  SendMessageW(Control(dialog, IDC_ALL_FOLDERS), BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageW(Control(dialog, IDC_BLUR_FILL), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  SendMessageW(Control(dialog, IDC_BLUR_FILL), BM_CLICK, 0, 0);
  SendMessageW(Control(dialog, IDC_PAN_ZOOM), BM_CLICK, 0, 0);
  // A typed interval is read from the box.
  SendMessageW(Control(dialog, IDC_INTERVAL), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"60"));
  // Enter and Escape press neither button.
  for (WPARAM key : {VK_RETURN, VK_ESCAPE}) PostMessageW(Control(dialog, IDC_PAGES), WM_KEYDOWN, key, 0);
  EXPECT_EQ(WaitForSingleObject(process_.hProcess, 500), static_cast<DWORD>(WAIT_TIMEOUT));

  // A right-button drag on the background moves the window with the mouse.
  MoveMouseTo(place.left + 10, place.top + Px(200));
  MouseButton(MOUSEEVENTF_RIGHTDOWN);
  MoveMouseTo(place.left + 50, place.top + Px(200) + 30);
  MouseButton(MOUSEEVENTF_RIGHTUP);
  RECT moved;
  GetWindowRect(dialog, &moved);
  EXPECT_EQ(moved.left, place.left + 40);
  EXPECT_EQ(moved.top, place.top + 30);

  ClickAt(Control(dialog, IDC_BTN_OK));
  ASSERT_EQ(Ended(), 0) << "OK did not end the program";

  ProfileFile file(settings_.generic_string());
  EXPECT_EQ(file.ReadString("Set", "ImageInterval", "?"), "60");
  EXPECT_EQ(file.ReadString("Set", "ImageSize", "?"), "5");       // no size button ticked
  EXPECT_EQ(file.ReadString("Set", "ShowCursor", "?"), "0");      // unticked above
  EXPECT_EQ(file.ReadString("Set", "MouseMove", "?"), "1");       // its tick kept
  EXPECT_EQ(file.ReadString("Set", "EffectSpeed2", "?"), "2");
  EXPECT_EQ(file.ReadString("Set", "PlayMusic", "?"), "0");       // no music: hidden box
  EXPECT_EQ(file.ReadString("Caption", "ForceHide", "?"), "1");   // no caption position
  EXPECT_EQ(file.ReadString("Set", "ApplyOrientation", "?"), "0");
  EXPECT_EQ(file.ReadString("Set", "AllPictureFolders", "?"), "1");
  EXPECT_EQ(file.ReadString("Set", "Monitors", "?"), "2");
  EXPECT_EQ(file.ReadString("Set", "StepKeys", "?"), "1");
  EXPECT_EQ(file.ReadString("Set", "CaptionTemplate", "?"), "%folder%: %name%");
  EXPECT_EQ(file.ReadString("Set", "BlurFill", "?"), "1");
  EXPECT_EQ(file.ReadString("Set", "PanZoom", "?"), "1");
  EXPECT_EQ(file.ReadString("Set", "MinRating", "?"), "5");
  EXPECT_EQ(file.ReadString("Set", "TakenFrom", "?"), "2019-06-01");  // read from its picker as shown
  EXPECT_EQ(file.ReadString("Set", "TakenTo", "?"), "2000-01-01");    // ticked on the date an unset bound shows
  EXPECT_EQ(file.ReadString("Set", "OnThisDay", "?"), "366");
  EXPECT_EQ(file.ReadString("Set", "ExcludeFolders", "?"), "*\\Private*;D:\\Old");
  EXPECT_EQ(file.ReadString("Set", "NewFirst", "?"), "1");
  EXPECT_EQ(file.ReadString("Set", "Website", "?"), "http://www.example.org/beach");
}

TEST_F(WinSettingsDialog, CancelWritesNothing) {
  const std::string before = ReadAll(settings_);
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr) << "no dialog window appeared";
  SendMessageW(Control(dialog, IDC_STRETCH), BM_CLICK, 0, 0);
  ClickAt(Control(dialog, IDC_BTN_CANCEL));
  ASSERT_EQ(Ended(), 0) << "Cancel did not end the program";
  EXPECT_EQ(ReadAll(settings_), before);
}

}  // namespace
}  // namespace plume
