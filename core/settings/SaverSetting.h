#pragma once
// The saver's settings record, its globals, and the start-up loading that fills them.
//
// The settings file lies beside the program: ProgramDir + SaverBaseName + ".002", a profile
// file (see ProfileFile.h) with the sections "Set" and "Caption" (the options below),
// "Transitions" (which styles may be picked), "captions" (per-picture caption text) and the
// list sections "Pictures", "Music", "Flash", "Video", "Web" (see ContentList.h).
//
// Everything here is plain data, filled once at start by LoadSettings and read by every
// window afterwards; only the settings dialog changes the record and writes it back.
//
// Colours are 32-bit values laid out 0x00BBGGRR. They are held signed, as the file stores
// them: a value written as "-1" must read back as the same bits.
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "core/settings/ProfileFile.h"

namespace plume {

// An ordered list of text entries (content lists, key-name lists).
using TStringList = std::vector<std::string>;

// The set of transition styles 0..127 the slide show may pick from.
using TStyleSet = std::bitset<128>;

// Every option of the settings file in a field named after its key, in declaration order.
// The initialisers are the values a missing key reads as; the field table in
// SettingFields.h repeats them for the reader and is checked against them in the tests.
struct TSaverSetting {
  TStringList PictureList;                 // 1  resolved picture files
  uint8_t ImageSize = 0;                   // 2  0 fit, 1 original size, 2 stretch
  bool RandomImage = true;                 // 3
  bool AllowReverseTransition = false;     // 4  carried
  bool ClearOldImage = false;              // 5
  int32_t ImageInterval = 3;               // 6  seconds between pictures
  int32_t BackgroundColor = 0;             // 7  colour
  std::string PicturePath;                 // 8  carried
  TStringList MusicList;                   // 9  resolved music files
  bool PlayMusic = true;                   // 10
  bool RandomMusic = false;                // 11
  bool LoopMusic = true;                   // 12
  std::string MusicPath;                   // 13 carried
  int32_t EffectSpeed2 = 3;                // 14 1 fastest .. 5 slowest
  TStyleSet EnabledStyles;                 // 15 from section "Transitions"
  bool ForceHide = false;                  // 16
  uint8_t Position = 0;                    // 17 caption placement 0..5
  int32_t X = 10;                          // 18
  int32_t Y = 10;                          // 19
  std::string FontName = "MS Sans Serif";  // 20
  int32_t FontSize = 9;                    // 21 points
  int32_t FontColor = 16777215;            // 22 colour
  bool FontBold = false;                   // 23
  bool FontItalic = false;                 // 24
  bool FontUnderline = false;              // 25
  bool FontStrikeout = false;              // 26
  bool MouseMove = false;                  // 27
  bool MousePress = true;                  // 28
  bool KeyboardPress = true;               // 29
  bool ShowCursor = false;                 // 30
  bool OnlyEscKeyExit = false;             // 31
  TStringList FlashList;                   // 32 loaded, not used
  bool FlashRandom = false;                // 33 carried
  int32_t FlashSize = 0;                   // 34 carried
  int32_t FlashQuality = 1;                // 35 carried
  int32_t FlashColor = 0;                  // 36 carried, colour
  bool FlashMute = false;                  // 37 carried
  int32_t FlashStopTime = 10;              // 38 carried
  int32_t FlashDownloadTime = 20;          // 39 carried
  bool FlashPreview = true;                // 40 carried
  TStringList VideoList;                   // 41 loaded, not used
  bool VideoRandom = false;                // 42 carried
  int32_t VideoSize = 0;                   // 43 carried
  bool VideoMute = false;                  // 44 carried
  int32_t VideoDownloadTime = 20;          // 45 carried
  bool VideoShowStatus = true;             // 46 carried
  bool VideoPreview = false;               // 47 carried
  TStringList WebList;                     // 48 loaded, not used
  bool WebRandom = true;                   // 49 carried
  bool WebImage = true;                    // 50 carried
  bool WebSound = true;                    // 51 carried
  bool WebVideo = true;                    // 52 carried
  bool WebScript = true;                   // 53 carried
  bool WebActiveX = true;                  // 54 carried
  bool WebOffline = false;                 // 55 carried
  bool WebHideScrollBar = true;            // 56 carried
  bool WebFlatBorder = true;               // 57 carried
  bool WebStopPopup = true;                // 58 carried
  int32_t WebInterval = 10;                // 59 carried
  int32_t WebMaxInterval = 15;             // 60 carried
  bool WebShowStatus = true;               // 61 carried
  std::string ScrName = "Screensaver Setting";  // 62 title in the settings dialog
  bool RandomPosition = false;             // 63
  std::string BuildName;                   // 64 carried
  std::string BuildAuthor;                 // 65 carried
  std::string BuildWebsite;                // 66 carried
  std::string BuildEmail;                  // 67 carried
  std::string IconFile;                    // 68 carried
  bool ImageEncrypt = false;               // 69 pictures stored byte-complemented
  bool HidePlumeText = false;              // 70
  bool Build_NotCreateIcons = false;       // 71 carried
  bool Build_DisableSetupPrompt = false;   // 72 carried
  bool Build_AddPassword = false;          // 73 carried
  bool NoUserSetting = false;              // 74 the settings dialog offers no options
  std::string TempImageFile;               // 75 ProgramDir + "tempimagefile"
  bool Back_Mode_UseColor = true;          // 76 plain colour (true) or picture
  bool Back_Image_UseTiled = true;         // 77 tiled (true) or stretched
  std::string Back_Image_Filename;         // 78 full path after reading
  std::string Back_Image_Path;             // 79 carried; InstallDir + "background/" when absent
  std::string Author;                      // 80 shown, never written
  std::string Website;                     // 81 shown, never written
  std::string ScrEmail;                    // 82 shown, never written
  bool MediaPlayerMp3 = false;             // 83
  bool TransparentMode = false;            // 84
  int32_t TransparentModeColor = 0;        // 85 colour
  bool ShowSplash = false;                 // 86
  std::string SplashImage;                 // 87 resolved with ResolveEntry when due
  bool ApplyOrientation = true;            // 88 photos turned upright by their EXIF orientation
  bool AllPictureFolders = false;          // 89 folder entries: every format read, subfolders
                                           //    too (1 while the settings file does not exist)
  int32_t Monitors = 0;                    // 90 several monitors: 0 each its own picture, 1 the
                                           //    same picture on all, 2 the primary one only
  bool StepKeys = false;                   // 91 arrows step, space pauses (own windows only)
  std::string CaptionTemplate;             // 92 caption of a picture without one of its own
                                           //    (%name%, %folder%, %date%); empty: the file title
  bool BlurFill = false;                   // 93 the bars beside a fitted picture show a blurred,
                                           //    darkened, enlarged copy of it
  bool PanZoom = false;                    // 94 a shown picture slowly zooms and drifts
  // What the photo library picks: a picture whose metadata is not read yet counts as unknown
  // and passes none of the rating and date filters.
  int32_t MinRating = 0;                   // 95 least rating shown 0..5 (0: every picture)
  std::string TakenFrom;                   // 96 "YYYY-MM-DD", taken on or after; empty: no bound
  std::string TakenTo;                     // 97 "YYYY-MM-DD", taken on or before; empty: no bound
  int32_t OnThisDay = 0;                   // 98 taken within this many days of today's date in
                                           //    any year, 0..366 (0: off)
  std::string ExcludeFolders;              // 99 folder patterns left out, ";"-separated, "*" any text
  bool NewFirst = false;                   // 100 pictures new to the library come first
  int32_t RefreshMinutes = 30;             // 101 minutes between re-reads of network folders 1..60
  int32_t ReadSeconds = 5;                 // 102 deadline of one picture's read 1..60
};

// The ranges of the photo library's numbers; a value read outside its range is brought in.
inline constexpr int32_t kMinRatingMin = 0, kMinRatingMax = 5;
inline constexpr int32_t kOnThisDayMin = 0, kOnThisDayMax = 366;
inline constexpr int32_t kRefreshMinutesMin = 1, kRefreshMinutesMax = 60;
inline constexpr int32_t kReadSecondsMin = 1, kReadSecondsMax = 60;

// ---- globals, created at start and kept until the process ends ----

extern TSaverSetting SaverSetting;
// The open settings file; the slide show reads section "captions" through it.
extern ProfileFile SettingsIni;
extern std::string SettingsFileName;  // full path of the settings file
extern std::string ProgramDir;        // the program's directory, ending in "/"
extern std::string SaverBaseName;     // the program's file name without folder and extension
extern std::string InstallDir;        // the builder's install directory, ending in "/"
extern TStringList TransitionKeys;    // key names of "Transitions", filled while reading

// The lists, the style set and the temporary-file prefix under their own names; they are
// the record's fields.
inline TStringList& PictureList = SaverSetting.PictureList;
inline TStringList& MusicList = SaverSetting.MusicList;
inline TStringList& FlashList = SaverSetting.FlashList;
inline TStringList& VideoList = SaverSetting.VideoList;
inline TStringList& WebList = SaverSetting.WebList;
inline TStyleSet& EnabledStyles = SaverSetting.EnabledStyles;
inline std::string& TempImageFile = SaverSetting.TempImageFile;

// Where the install directory and its fallbacks come from. Tests and the settings tool
// point these anywhere; DefaultSettingsSources() gives the installed program's view.
struct SettingsSources {
  // Registry stand-in files, asked in this order; the first that holds a key answers.
  std::vector<std::string> registryFiles;
  // Used when the registry gives no install directory: the first when that directory
  // exists, else the second (untested). Each ends in "/".
  std::string fallbackInstallDir = "/usr/share/plume/Screensaver Pro/";
  std::string lastResortInstallDir = "/usr/share/plume/Screensaver/";
};
// This system's: the registry stand-in files ($XDG_CONFIG_HOME/plumeworks/registry.ini,
// then each $XDG_CONFIG_DIRS entry's; none on Windows) and install folders.
SettingsSources DefaultSettingsSources();

// ---- operations ----

// Empties the lists, works out ProgramDir, SaverBaseName, SettingsFileName, InstallDir and
// TempImageFile for a program at `programPath` (need not exist; made absolute against the
// current directory, symbolic links kept), and opens SettingsIni on the settings file
// without touching it.
void LocateSettingsFile(const std::string& programPath,
                        const SettingsSources& sources = DefaultSettingsSources());

// Fills EnabledStyles from "Transitions" and every key field from the file, each key with
// its default and its rule. Never fails: anything unreadable takes the default.
void ReadSaverSetting();

// Writes every written key back in its fixed order and flushes the file in one piece.
// Author, Website, ScrEmail, "Transitions", "captions" and the list sections keep what the
// file holds. Returns false when the file could not be written (nothing is reported).
bool WriteSaverSetting();

// The whole start-up loading, in order: seed the program's generator, LocateSettingsFile,
// the five content lists ("Pictures", "Music", "Flash", "Video", "Web"), ReadSaverSetting.
// `argv0` is the program's own name as started; bare names are searched in PATH.
void LoadSettings(const std::string& argv0);
// The same loading without seeding, for a program path already made absolute.
void LoadSettingsAt(const std::string& programPath, const SettingsSources& sources);

// The file name without folder, cut at the first occurrence of its extension:
// "/pics/Beach.JPG" -> "Beach", "a.scr.b.scr" -> "a", "/pics/" -> "".
std::string FileTitle(const std::string& path);
// The name the desktop shows for a file: its file name (there are no short names here).
// An empty name leaves the path unchanged.
std::string ShellDisplayName(const std::string& path);

// Reads the builder's install directory from the registry stand-in: the key named after
// the saver, else the builder's own key. Empty when neither opens.
std::string InstallDirFromRegistry(const std::string& saverBaseName,
                                   const std::vector<std::string>& registryFiles);

}  // namespace plume
