#pragma once
// The one description of the settings record: every field of TSaverSetting in declaration
// order, with the section and key it is stored under, its type, the value a missing key
// reads as, the rule applied on reading, and its place in the reading and writing
// sequences. Reading, writing, the settings tool and the tests all walk this table.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "core/settings/SaverSetting.h"

namespace plume {

enum class FieldKind : uint8_t {
  List,    // a content list, filled from its own section
  Styles,  // the style set, built from "Transitions"
  Byte,    // 8-bit unsigned, read as an integer
  Bool,    // 0/1, read as an integer
  Int,     // 32-bit signed
  Colour,  // 32-bit 0x00BBGGRR, read and written as a signed integer
  Text,
};

enum class FieldRule : uint8_t {
  None,
  LowByte,                  // keeps the low 8 bits of the integer read
  CaptionPosition,          // 1..5 stay, any other value becomes 0
  Path,                     // "\" becomes "/" (files made on other systems keep their names)
  InstallDirPrefix,         // Path, then InstallDir in front unless empty or absolute
  BackgroundFolderDefault,  // Path; the default is InstallDir + "background/"
  NewSaverDefault,          // while the settings file does not exist (a new saver) the default is 1
  Date,                     // "YYYY-MM-DD" or empty; anything else reads as empty, with a log line
};

using FieldMember = std::variant<TStringList TSaverSetting::*, TStyleSet TSaverSetting::*, uint8_t TSaverSetting::*,
                                 bool TSaverSetting::*, int32_t TSaverSetting::*, std::string TSaverSetting::*>;

struct FieldSpec {
  std::string_view name;         // the field's name, which is also its key
  FieldKind kind;
  std::string_view section;      // "Set" or "Caption"; empty when the field is no key
  int32_t intDefault;            // Byte, Bool, Int, Colour
  std::string_view textDefault;  // Text
  FieldRule rule;
  int8_t readRank;   // place in the reading sequence; -1 when not read as a key
  int8_t writeRank;  // place in the writing sequence; -1 when never written
  FieldMember member;
  int32_t lowest = INT32_MIN;  // Int: a number read outside lowest..highest is brought into it
  int32_t highest = INT32_MAX;

  constexpr bool IsKey() const { return !section.empty(); }
};

// clang-format off
inline constexpr std::array<FieldSpec, 102> kSaverFields = {{
    {"PictureList", FieldKind::List, "", 0, "", FieldRule::None, -1, -1, &TSaverSetting::PictureList},
    {"ImageSize", FieldKind::Byte, "Set", 0, "", FieldRule::LowByte, 0, 0, &TSaverSetting::ImageSize},
    {"RandomImage", FieldKind::Bool, "Set", 1, "", FieldRule::None, 1, 1, &TSaverSetting::RandomImage},
    {"AllowReverseTransition", FieldKind::Bool, "Set", 0, "", FieldRule::None, 2, 2, &TSaverSetting::AllowReverseTransition},
    {"ClearOldImage", FieldKind::Bool, "Set", 0, "", FieldRule::None, 3, 3, &TSaverSetting::ClearOldImage},
    {"ImageInterval", FieldKind::Int, "Set", 3, "", FieldRule::None, 7, 7, &TSaverSetting::ImageInterval},
    {"BackgroundColor", FieldKind::Colour, "Set", 0, "", FieldRule::None, 8, 8, &TSaverSetting::BackgroundColor},
    {"PicturePath", FieldKind::Text, "Set", 0, "", FieldRule::None, 10, 10, &TSaverSetting::PicturePath},
    {"MusicList", FieldKind::List, "", 0, "", FieldRule::None, -1, -1, &TSaverSetting::MusicList},
    {"PlayMusic", FieldKind::Bool, "Set", 1, "", FieldRule::None, 4, 4, &TSaverSetting::PlayMusic},
    {"RandomMusic", FieldKind::Bool, "Set", 0, "", FieldRule::None, 5, 5, &TSaverSetting::RandomMusic},
    {"LoopMusic", FieldKind::Bool, "Set", 1, "", FieldRule::None, 6, 6, &TSaverSetting::LoopMusic},
    {"MusicPath", FieldKind::Text, "Set", 0, "", FieldRule::None, 11, 11, &TSaverSetting::MusicPath},
    {"EffectSpeed2", FieldKind::Int, "Set", 3, "", FieldRule::None, 9, 9, &TSaverSetting::EffectSpeed2},
    {"EnabledStyles", FieldKind::Styles, "", 0, "", FieldRule::None, -1, -1, &TSaverSetting::EnabledStyles},
    {"ForceHide", FieldKind::Bool, "Caption", 0, "", FieldRule::None, 16, 12, &TSaverSetting::ForceHide},
    {"Position", FieldKind::Byte, "Caption", 0, "", FieldRule::CaptionPosition, 15, 13, &TSaverSetting::Position},
    {"X", FieldKind::Int, "Caption", 10, "", FieldRule::None, 17, 14, &TSaverSetting::X},
    {"Y", FieldKind::Int, "Caption", 10, "", FieldRule::None, 18, 15, &TSaverSetting::Y},
    {"FontName", FieldKind::Text, "Caption", 0, "MS Sans Serif", FieldRule::None, 19, 16, &TSaverSetting::FontName},
    {"FontSize", FieldKind::Int, "Caption", 9, "", FieldRule::None, 20, 17, &TSaverSetting::FontSize},
    {"FontColor", FieldKind::Colour, "Caption", 16777215, "", FieldRule::None, 21, 18, &TSaverSetting::FontColor},
    {"FontBold", FieldKind::Bool, "Caption", 0, "", FieldRule::None, 22, 19, &TSaverSetting::FontBold},
    {"FontItalic", FieldKind::Bool, "Caption", 0, "", FieldRule::None, 23, 20, &TSaverSetting::FontItalic},
    {"FontUnderline", FieldKind::Bool, "Caption", 0, "", FieldRule::None, 24, 21, &TSaverSetting::FontUnderline},
    {"FontStrikeout", FieldKind::Bool, "Caption", 0, "", FieldRule::None, 25, 22, &TSaverSetting::FontStrikeout},
    {"MouseMove", FieldKind::Bool, "Set", 0, "", FieldRule::None, 26, 23, &TSaverSetting::MouseMove},
    {"MousePress", FieldKind::Bool, "Set", 1, "", FieldRule::None, 27, 24, &TSaverSetting::MousePress},
    {"KeyboardPress", FieldKind::Bool, "Set", 1, "", FieldRule::None, 28, 25, &TSaverSetting::KeyboardPress},
    {"ShowCursor", FieldKind::Bool, "Set", 0, "", FieldRule::None, 29, 26, &TSaverSetting::ShowCursor},
    {"OnlyEscKeyExit", FieldKind::Bool, "Set", 0, "", FieldRule::None, 30, 27, &TSaverSetting::OnlyEscKeyExit},
    {"FlashList", FieldKind::List, "", 0, "", FieldRule::None, -1, -1, &TSaverSetting::FlashList},
    {"FlashRandom", FieldKind::Bool, "Set", 0, "", FieldRule::None, 31, 28, &TSaverSetting::FlashRandom},
    {"FlashSize", FieldKind::Int, "Set", 0, "", FieldRule::None, 33, 30, &TSaverSetting::FlashSize},
    {"FlashQuality", FieldKind::Int, "Set", 1, "", FieldRule::None, 34, 31, &TSaverSetting::FlashQuality},
    {"FlashColor", FieldKind::Colour, "Set", 0, "", FieldRule::None, 35, 32, &TSaverSetting::FlashColor},
    {"FlashMute", FieldKind::Bool, "Set", 0, "", FieldRule::None, 32, 29, &TSaverSetting::FlashMute},
    {"FlashStopTime", FieldKind::Int, "Set", 10, "", FieldRule::None, 36, 33, &TSaverSetting::FlashStopTime},
    {"FlashDownloadTime", FieldKind::Int, "Set", 20, "", FieldRule::None, 37, 34, &TSaverSetting::FlashDownloadTime},
    {"FlashPreview", FieldKind::Bool, "Set", 1, "", FieldRule::None, 38, 41, &TSaverSetting::FlashPreview},
    {"VideoList", FieldKind::List, "", 0, "", FieldRule::None, -1, -1, &TSaverSetting::VideoList},
    {"VideoRandom", FieldKind::Bool, "Set", 0, "", FieldRule::None, 39, 35, &TSaverSetting::VideoRandom},
    {"VideoSize", FieldKind::Int, "Set", 0, "", FieldRule::None, 41, 37, &TSaverSetting::VideoSize},
    {"VideoMute", FieldKind::Bool, "Set", 0, "", FieldRule::None, 40, 36, &TSaverSetting::VideoMute},
    {"VideoDownloadTime", FieldKind::Int, "Set", 20, "", FieldRule::None, 42, 38, &TSaverSetting::VideoDownloadTime},
    {"VideoShowStatus", FieldKind::Bool, "Set", 1, "", FieldRule::None, 43, 39, &TSaverSetting::VideoShowStatus},
    {"VideoPreview", FieldKind::Bool, "Set", 0, "", FieldRule::None, 44, 40, &TSaverSetting::VideoPreview},
    {"WebList", FieldKind::List, "", 0, "", FieldRule::None, -1, -1, &TSaverSetting::WebList},
    {"WebRandom", FieldKind::Bool, "Set", 1, "", FieldRule::None, 45, 42, &TSaverSetting::WebRandom},
    {"WebImage", FieldKind::Bool, "Set", 1, "", FieldRule::None, 46, 43, &TSaverSetting::WebImage},
    {"WebSound", FieldKind::Bool, "Set", 1, "", FieldRule::None, 47, 44, &TSaverSetting::WebSound},
    {"WebVideo", FieldKind::Bool, "Set", 1, "", FieldRule::None, 48, 45, &TSaverSetting::WebVideo},
    {"WebScript", FieldKind::Bool, "Set", 1, "", FieldRule::None, 49, 46, &TSaverSetting::WebScript},
    {"WebActiveX", FieldKind::Bool, "Set", 1, "", FieldRule::None, 50, 47, &TSaverSetting::WebActiveX},
    {"WebOffline", FieldKind::Bool, "Set", 0, "", FieldRule::None, 51, 48, &TSaverSetting::WebOffline},
    {"WebHideScrollBar", FieldKind::Bool, "Set", 1, "", FieldRule::None, 52, 49, &TSaverSetting::WebHideScrollBar},
    {"WebFlatBorder", FieldKind::Bool, "Set", 1, "", FieldRule::None, 53, 50, &TSaverSetting::WebFlatBorder},
    {"WebStopPopup", FieldKind::Bool, "Set", 1, "", FieldRule::None, 54, 51, &TSaverSetting::WebStopPopup},
    {"WebInterval", FieldKind::Int, "Set", 10, "", FieldRule::None, 55, 52, &TSaverSetting::WebInterval},
    {"WebMaxInterval", FieldKind::Int, "Set", 15, "", FieldRule::None, 56, 53, &TSaverSetting::WebMaxInterval},
    {"WebShowStatus", FieldKind::Bool, "Set", 1, "", FieldRule::None, 57, 54, &TSaverSetting::WebShowStatus},
    {"ScrName", FieldKind::Text, "Set", 0, "Screensaver Setting", FieldRule::None, 58, 56, &TSaverSetting::ScrName},
    {"RandomPosition", FieldKind::Bool, "Set", 0, "", FieldRule::None, 59, 55, &TSaverSetting::RandomPosition},
    {"BuildName", FieldKind::Text, "Set", 0, "", FieldRule::None, 60, 57, &TSaverSetting::BuildName},
    {"BuildAuthor", FieldKind::Text, "Set", 0, "", FieldRule::None, 61, 58, &TSaverSetting::BuildAuthor},
    {"BuildWebsite", FieldKind::Text, "Set", 0, "", FieldRule::None, 62, 59, &TSaverSetting::BuildWebsite},
    {"BuildEmail", FieldKind::Text, "Set", 0, "", FieldRule::None, 63, 60, &TSaverSetting::BuildEmail},
    {"IconFile", FieldKind::Text, "Set", 0, "", FieldRule::None, 64, 61, &TSaverSetting::IconFile},
    {"ImageEncrypt", FieldKind::Bool, "Set", 0, "", FieldRule::None, 65, 62, &TSaverSetting::ImageEncrypt},
    {"HidePlumeText", FieldKind::Bool, "Set", 0, "", FieldRule::None, 66, 63, &TSaverSetting::HidePlumeText},
    {"Build_NotCreateIcons", FieldKind::Bool, "Set", 0, "", FieldRule::None, 67, 64, &TSaverSetting::Build_NotCreateIcons},
    {"Build_DisableSetupPrompt", FieldKind::Bool, "Set", 0, "", FieldRule::None, 68, 65, &TSaverSetting::Build_DisableSetupPrompt},
    {"Build_AddPassword", FieldKind::Bool, "Set", 0, "", FieldRule::None, 69, 66, &TSaverSetting::Build_AddPassword},
    {"NoUserSetting", FieldKind::Bool, "Set", 0, "", FieldRule::None, 70, 67, &TSaverSetting::NoUserSetting},
    {"TempImageFile", FieldKind::Text, "", 0, "", FieldRule::None, -1, -1, &TSaverSetting::TempImageFile},
    {"Back_Mode_UseColor", FieldKind::Bool, "Set", 1, "", FieldRule::None, 71, 68, &TSaverSetting::Back_Mode_UseColor},
    {"Back_Image_UseTiled", FieldKind::Bool, "Set", 1, "", FieldRule::None, 72, 69, &TSaverSetting::Back_Image_UseTiled},
    {"Back_Image_Filename", FieldKind::Text, "Set", 0, "", FieldRule::InstallDirPrefix, 73, 70, &TSaverSetting::Back_Image_Filename},
    {"Back_Image_Path", FieldKind::Text, "Set", 0, "", FieldRule::BackgroundFolderDefault, 74, 71, &TSaverSetting::Back_Image_Path},
    {"Author", FieldKind::Text, "Set", 0, "", FieldRule::None, 12, -1, &TSaverSetting::Author},
    {"Website", FieldKind::Text, "Set", 0, "", FieldRule::None, 13, -1, &TSaverSetting::Website},
    {"ScrEmail", FieldKind::Text, "Set", 0, "", FieldRule::None, 14, -1, &TSaverSetting::ScrEmail},
    {"MediaPlayerMp3", FieldKind::Bool, "Set", 0, "", FieldRule::None, 75, 72, &TSaverSetting::MediaPlayerMp3},
    {"TransparentMode", FieldKind::Bool, "Set", 0, "", FieldRule::None, 76, 73, &TSaverSetting::TransparentMode},
    {"TransparentModeColor", FieldKind::Colour, "Set", 0, "", FieldRule::None, 77, 74, &TSaverSetting::TransparentModeColor},
    {"ShowSplash", FieldKind::Bool, "Set", 0, "", FieldRule::None, 78, 75, &TSaverSetting::ShowSplash},
    {"SplashImage", FieldKind::Text, "Set", 0, "", FieldRule::Path, 79, 76, &TSaverSetting::SplashImage},
    {"ApplyOrientation", FieldKind::Bool, "Set", 1, "", FieldRule::None, 80, 77, &TSaverSetting::ApplyOrientation},
    {"AllPictureFolders", FieldKind::Bool, "Set", 0, "", FieldRule::NewSaverDefault, 81, 78, &TSaverSetting::AllPictureFolders},
    {"Monitors", FieldKind::Int, "Set", 0, "", FieldRule::None, 82, 79, &TSaverSetting::Monitors},
    {"StepKeys", FieldKind::Bool, "Set", 0, "", FieldRule::None, 83, 80, &TSaverSetting::StepKeys},
    {"CaptionTemplate", FieldKind::Text, "Set", 0, "", FieldRule::None, 84, 81, &TSaverSetting::CaptionTemplate},
    {"BlurFill", FieldKind::Bool, "Set", 0, "", FieldRule::None, 85, 82, &TSaverSetting::BlurFill},
    {"PanZoom", FieldKind::Bool, "Set", 0, "", FieldRule::None, 86, 83, &TSaverSetting::PanZoom},
    {"MinRating", FieldKind::Int, "Set", 0, "", FieldRule::None, 87, 84, &TSaverSetting::MinRating, kMinRatingMin, kMinRatingMax},
    {"TakenFrom", FieldKind::Text, "Set", 0, "", FieldRule::Date, 88, 85, &TSaverSetting::TakenFrom},
    {"TakenTo", FieldKind::Text, "Set", 0, "", FieldRule::Date, 89, 86, &TSaverSetting::TakenTo},
    {"OnThisDay", FieldKind::Int, "Set", 0, "", FieldRule::None, 90, 87, &TSaverSetting::OnThisDay, kOnThisDayMin, kOnThisDayMax},
    {"ExcludeFolders", FieldKind::Text, "Set", 0, "", FieldRule::None, 91, 88, &TSaverSetting::ExcludeFolders},
    {"NewFirst", FieldKind::Bool, "Set", 0, "", FieldRule::None, 92, 89, &TSaverSetting::NewFirst},
    {"RefreshMinutes", FieldKind::Int, "Set", 30, "", FieldRule::None, 93, 90, &TSaverSetting::RefreshMinutes, kRefreshMinutesMin, kRefreshMinutesMax},
    {"ReadSeconds", FieldKind::Int, "Set", 5, "", FieldRule::None, 94, 91, &TSaverSetting::ReadSeconds, kReadSecondsMin, kReadSecondsMax},
}};
// clang-format on

inline constexpr int kReadKeyCount = 95;
inline constexpr int kWrittenKeyCount = 92;

// The value of a scalar field as the settings tool prints it and the file stores it:
// booleans 0/1, numbers in decimal, text as stored. Empty for lists and the style set.
std::string FormatField(const TSaverSetting& record, const FieldSpec& field);
// The enabled styles ascending, comma-separated ("1,2,3").
std::string FormatStyles(const TStyleSet& styles);
// The table's entries in reading or writing order.
std::array<const FieldSpec*, kReadKeyCount> FieldsInReadOrder();
std::array<const FieldSpec*, kWrittenKeyCount> FieldsInWriteOrder();

}  // namespace plume
