/*
 * Locates the settings file beside the program, works out the install directory and fills the
 * global settings record, with the field table driving every key read and written. LoadSettingsAt
 * keeps a fixed order: LocateSettingsFile clears the lists, derives the names and opens
 * SettingsIni; AllPictureFolders is read; the five content lists load; ReadSaverSetting rebuilds
 * the style set and reads each key by reading rank. WriteSaverSetting writes keys by writing rank
 * and flushes once, logging any failure and returning false.
 */
#include "core/settings/SaverSetting.h"

#include <algorithm>
#include <clocale>

#include "core/log/Log.h"
#include "platform/FileSystem.h"
#include "platform/ProgramPath.h"
#include "platform/Random.h"
#include "platform/SettingsLocations.h"
#include "core/settings/ContentList.h"
#include "core/settings/DateText.h"
#include "core/settings/PictureFolders.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingFields.h"

namespace plume {

TSaverSetting SaverSetting;
ProfileFile SettingsIni;
std::string SettingsFileName;
std::string ProgramDir;
std::string SaverBaseName;
std::string InstallDir;
TStringList TransitionKeys;

namespace {

constexpr std::string_view kTransitions = "Transitions";
// Matches the 128 bits of TStyleSet; a style number outside 0..127 is ignored.
constexpr int kStyleCount = 128;

// After the last "/" (the whole path when there is none).
size_t NameStart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

// Begins with styles 1..127 on except 119..122, and style 0 off. Each "Transitions" key whose
// value reads false turns off style key/3, so key "7" = 0 turns off style 2. Keys reading true and
// keys that are no number change nothing, and a missing section leaves the starting set.
void ReadTransitions() {
  TStyleSet& styles = SaverSetting.EnabledStyles;
  styles.reset();
  for (int s = 1; s < kStyleCount; ++s) styles.set(static_cast<size_t>(s));
  for (int s = 119; s <= 122; ++s) styles.reset(static_cast<size_t>(s));

  TransitionKeys = SettingsIni.ReadSection(kTransitions);
  for (const std::string& key : TransitionKeys) {
    if (SettingsIni.ReadBool(kTransitions, key, false)) continue;
    const auto number = ParseProfileInteger(key);
    if (!number) continue;
    const int32_t style = *number / 3;  // truncates toward zero, so -1 and -2 name style 0
    if (style >= 0 && style < kStyleCount) styles.reset(static_cast<size_t>(style));
  }
}

// With InstallDir "/opt/p/", InstallDirPrefix turns "pics\sky.jpg" into "/opt/p/pics/sky.jpg" but
// keeps "/a/b.jpg" and empty text as they are; a Date that does not parse is logged and read as
// empty.
std::string ReadText(const FieldSpec& f) {
  std::string text;
  if (f.rule == FieldRule::BackgroundFolderDefault)
    text = SettingsIni.ReadString(f.section, f.name, InstallDir + "background/");
  else
    text = SettingsIni.ReadString(f.section, f.name, f.textDefault);
  switch (f.rule) {
    case FieldRule::Path:
    case FieldRule::BackgroundFolderDefault:
      return WithSlashes(std::move(text));
    case FieldRule::InstallDirPrefix:
      text = WithSlashes(std::move(text));
      if (!text.empty() && text.front() != '/') text = InstallDir + text;
      return text;
    case FieldRule::Date:
      if (text.empty() || ParseDateText(text)) return text;
      Log("settings key ", f.name, " is no date (YYYY-MM-DD), read as empty: ", text);
      return {};
    default:
      return text;
  }
}

void ReadField(const FieldSpec& f) {
  TSaverSetting& r = SaverSetting;
  // Each case takes the member pointer by type, so a row whose kind does not match its field's
  // type throws std::bad_variant_access.
  switch (f.kind) {
    case FieldKind::Byte: {
      const int32_t value = SettingsIni.ReadInteger(f.section, f.name, f.intDefault);
      // Every Byte keeps the low 8 bits (300 reads as 44, -1 as 255); CaptionPosition instead
      // keeps only 1..5, so 7 reads as 0.
      uint8_t stored = static_cast<uint8_t>(value & 0xFF);
      if (f.rule == FieldRule::CaptionPosition) stored = (value >= 1 && value <= 5) ? static_cast<uint8_t>(value) : 0;
      r.*std::get<uint8_t TSaverSetting::*>(f.member) = stored;
      break;
    }
    case FieldKind::Bool: {
      // A settings file that does not exist yet makes the default true.
      const bool fallback =
          f.rule == FieldRule::NewSaverDefault ? !FileExists(SettingsIni.FileName()) : f.intDefault != 0;
      r.*std::get<bool TSaverSetting::*>(f.member) = SettingsIni.ReadBool(f.section, f.name, fallback);
      break;
    }
    case FieldKind::Int:
    case FieldKind::Colour:
      // Out-of-range numbers are brought into the row's bounds (MinRating 9 reads as 5); rows
      // without bounds keep any 32-bit value.
      r.*std::get<int32_t TSaverSetting::*>(f.member) =
          std::clamp(SettingsIni.ReadInteger(f.section, f.name, f.intDefault), f.lowest, f.highest);
      break;
    case FieldKind::Text:
      r.*std::get<std::string TSaverSetting::*>(f.member) = ReadText(f);
      break;
    case FieldKind::List:
    case FieldKind::Styles:
      break;  // not keys of "Set" or "Caption"
  }
}

void WriteField(const FieldSpec& f) {
  const TSaverSetting& r = SaverSetting;
  switch (f.kind) {
    case FieldKind::Byte:
      SettingsIni.WriteInteger(f.section, f.name, r.*std::get<uint8_t TSaverSetting::*>(f.member));
      break;
    case FieldKind::Bool:
      SettingsIni.WriteBool(f.section, f.name, r.*std::get<bool TSaverSetting::*>(f.member));
      break;
    case FieldKind::Int:
    case FieldKind::Colour:
      SettingsIni.WriteInteger(f.section, f.name, r.*std::get<int32_t TSaverSetting::*>(f.member));
      break;
    case FieldKind::Text:
      SettingsIni.WriteString(f.section, f.name, r.*std::get<std::string TSaverSetting::*>(f.member));
      break;
    case FieldKind::List:
    case FieldKind::Styles:
      break;
  }
}

}  // namespace

SettingsSources DefaultSettingsSources() {
  SettingsSources sources;
  sources.registryFiles = DefaultRegistryFiles();
  const InstallFolders install = FallbackInstallFolders();
  sources.fallbackInstallDir = install.preferred;
  sources.lastResortInstallDir = install.lastResort;
  return sources;
}

// The extension is the text from the last dot, but the name is cut where that text first appears:
// "a.scr.b.scr" gives ".scr", found at 1, so "a". A name without a dot is returned whole.
std::string FileTitle(const std::string& path) {
  const size_t start = NameStart(path);
  const std::string name = path.substr(start);
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return name;
  const std::string ext = name.substr(dot);
  return name.substr(0, name.find(ext));
}

std::string ShellDisplayName(const std::string& path) {
  std::string name = path.substr(NameStart(path));
  return name.empty() ? path : name;
}

std::string InstallDirFromRegistry(const std::string& saverBaseName, const std::vector<std::string>& registryFiles) {
  // The saver's own key is tried before the builder's; the first that opens answers, even with
  // empty text.
  for (const std::string& key : {"Software\\Plumeworks\\" + saverBaseName, std::string("Software\\Plumeworks\\PlumePro")}) {
    if (auto value = ReadRegistryValue(registryFiles, key, "@")) return *value;
  }
  return {};
}

void LocateSettingsFile(const std::string& programPath, const SettingsSources& sources) {
  PictureListing::Cancel();
  TransitionKeys.clear();
  SaverSetting.PictureList.clear();
  SaverSetting.MusicList.clear();
  SaverSetting.FlashList.clear();
  SaverSetting.VideoList.clear();
  SaverSetting.WebList.clear();

  const std::string program = AbsolutePath(programPath);
  ProgramDir = program.substr(0, NameStart(program));

  std::string named = program;
  // A "~" in the file name puts the display name, the bare file name, in place of the path before
  // the title is taken.
  if (program.find('~', NameStart(program)) != std::string::npos) named = ShellDisplayName(program);
  SaverBaseName = FileTitle(named);
  SettingsFileName = ProgramDir + SaverBaseName + ".002";

  // The "/" is always added, so no registry answer gives "/" and any answer under two characters
  // stays below 3, choosing the fallback: the preferred folder when it exists, else the last
  // resort.
  InstallDir = InstallDirFromRegistry(SaverBaseName, sources.registryFiles) + "/";
  if (InstallDir.size() < 3)
    InstallDir = DirectoryExists(sources.fallbackInstallDir) ? sources.fallbackInstallDir : sources.lastResortInstallDir;

  SaverSetting.TempImageFile = ProgramDir + "tempimagefile";
  SettingsIni.Open(SettingsFileName);
}

void ReadSaverSetting() {
  ReadTransitions();
  // Styles come first, then each key in reading rank; AllPictureFolders, read early by
  // LoadSettingsAt, is read again here with the same result.
  for (const FieldSpec* f : FieldsInReadOrder()) ReadField(*f);
}

bool WriteSaverSetting() {
  try {
    // An exception from a write or the flush is logged and returns false, as a failed flush does.
    for (const FieldSpec* f : FieldsInWriteOrder()) WriteField(*f);
    if (SettingsIni.UpdateFile()) return true;
    Log("settings file not written: ", SettingsFileName, ": ", SettingsIni.WriteProblem());
  } catch (...) {
    Log("settings file not written: ", SettingsFileName, ": ", CaughtError());
  }
  return false;
}

void LoadSettingsAt(const std::string& programPath, const SettingsSources& sources) {
  LocateSettingsFile(programPath, sources);
  if (const std::string& problem = SettingsIni.ReadProblem(); !problem.empty())
    Log("settings file not read, the defaults apply: ", SettingsFileName, ": ", problem);
  // How folder entries list their pictures decides the picture list: read before it.
  for (const FieldSpec& f : kSaverFields)
    if (f.name == "AllPictureFolders") ReadField(f);
  LoadContentList("Pictures", SaverSetting.PictureList);
  LoadContentList("Music", SaverSetting.MusicList);
  LoadContentList("Flash", SaverSetting.FlashList);
  LoadContentList("Video", SaverSetting.VideoList);
  LoadContentList("Web", SaverSetting.WebList);
  ReadSaverSetting();
}

void LoadSettings(const std::string& argv0) {
  ProgramRandom().Randomize();
  // Folder pictures are sorted and names compared by the user's locale.
  std::setlocale(LC_COLLATE, "");
  std::setlocale(LC_CTYPE, "");
  // The program's own start: a large picture tree is listed while the show begins.
  SetPictureListingInBackground(true);
  LoadSettingsAt(ResolveProgramPath(argv0), DefaultSettingsSources());
}

}  // namespace plume
