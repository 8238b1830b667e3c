// plumesaver-settings PROGRAM_PATH [--write]
//
// Prints the settings and content lists a saver would run with, as if its program were at
// PROGRAM_PATH (which need not exist): the paths it works out, every field of the settings
// record in declaration order, the lists entry by entry and the enabled styles. With
// --write it then writes the record back unchanged, as the settings dialog's OK does.
#include <clocale>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/Version.h"
#include "core/settings/SaverSetting.h"
#include "core/settings/SettingFields.h"

namespace {

using namespace plume;

void PrintLine(std::string_view name, const std::string& value) {
  std::fwrite(name.data(), 1, name.size(), stdout);
  std::fputc('=', stdout);
  std::fwrite(value.data(), 1, value.size(), stdout);
  std::fputc('\n', stdout);
}

void PrintList(std::string_view name, const TStringList& list) {
  PrintLine(std::string(name) + ".count", std::to_string(list.size()));
  for (size_t i = 0; i < list.size(); ++i) PrintLine(std::string(name) + "[" + std::to_string(i) + "]", list[i]);
}

void PrintRecord() {
  PrintLine("ProgramDir", ProgramDir);
  PrintLine("SaverBaseName", SaverBaseName);
  PrintLine("SettingsFileName", SettingsFileName);
  PrintLine("InstallDir", InstallDir);
  PrintLine("TempImageFile", SaverSetting.TempImageFile);
  for (const FieldSpec& field : kSaverFields) {
    switch (field.kind) {
      case FieldKind::List:
        PrintList(field.name, SaverSetting.*std::get<TStringList TSaverSetting::*>(field.member));
        break;
      case FieldKind::Styles:
        PrintLine(field.name, FormatStyles(SaverSetting.EnabledStyles));
        break;
      default:
        PrintLine(field.name, FormatField(SaverSetting, field));
        break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string programPath;
  bool write = false;
  int paths = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (plume::IsVersionOption(arg)) {
      std::printf("%s\n", plume::VersionLine("plumesaver-settings").c_str());
      return 0;
    }
    if (arg == "--write") {
      write = true;
    } else {
      programPath = arg;
      ++paths;
    }
  }
  if (paths != 1 || programPath.empty()) {
    std::fprintf(stderr, "usage: plumesaver-settings PROGRAM_PATH [--write]\n       plumesaver-settings --version\n");
    return 2;
  }
  // Folder pictures sort by the user's locale, as in the saver itself.
  std::setlocale(LC_COLLATE, "");
  std::setlocale(LC_CTYPE, "");

  LoadSettingsAt(programPath, DefaultSettingsSources());
  PrintRecord();
  std::fflush(stdout);
  if (write && !WriteSaverSetting()) {
    std::fprintf(stderr, "plumesaver-settings: could not write %s\n", SettingsFileName.c_str());
    return 1;
  }
  return 0;
}
