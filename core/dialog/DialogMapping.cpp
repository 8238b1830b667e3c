/*
 * Maps between the settings record and the dialog's plain control values. ControlsFromSetting
 * clamps and translates record fields for display, StoreControls copies them back on OK,
 * FrameFromSetting picks the tabs and the first page, and SpinValueFromText reads a spin box's
 * text. The two mappings are not exact inverses: values are clamped on the way in, and a None size
 * choice leaves ImageSize untouched on the way out.
 */
#include "core/dialog/DialogMapping.h"

#include <algorithm>
#include <charconv>

#include "core/settings/DateText.h"

namespace plume {

namespace {

// A set bound shows its date, brought into the reach of the date controls.
TDateBound DateBoundOf(const std::string& text) {
  // Empty or unparseable text gives an unset bound, with its box clear and kUnsetDateShown in its
  // edit. A parsed date outside 1753..9999 moves to the nearer end, so a year of 1600 shows as 1
  // January 1753.
  const auto date = ParseDateText(text);
  if (!date) return {};
  return {true, std::clamp(*date, kEarliestDateShown, kLatestDateShown)};
}

// An unticked bound stores empty text, whatever date its edit holds.
std::string DateTextOf(const TDateBound& bound) { return bound.On ? DateText(bound.Date) : std::string(); }

}  // namespace

TDialogControls ControlsFromSetting(const TSaverSetting& setting) {
  TDialogControls c;
  // Values 0..2 select their button; a larger stored value ticks none of the three.
  c.ImageSize = setting.ImageSize <= 2 ? static_cast<TImageSizeChoice>(setting.ImageSize)
                                       : TImageSizeChoice::None;
  c.Shuffle = setting.RandomImage;
  c.BackgroundColor = setting.BackgroundColor;
  c.Interval = std::clamp(setting.ImageInterval, kIntervalMin, kIntervalMax);
  c.Speed = std::clamp(setting.EffectSpeed2, kSpeedMin, kSpeedMax);
  c.PlayMusicVisible = !setting.MusicList.empty();
  // A hidden music box is never ticked, even when the record asks for music.
  c.PlayMusicChecked = c.PlayMusicVisible && setting.PlayMusic;
  c.CaptionVisible = setting.Position != 0;
  // The caption box shows only for a non-zero Position, and is ticked unless ForceHide is set.
  c.CaptionChecked = c.CaptionVisible && !setting.ForceHide;
  c.MouseMove = setting.MouseMove;
  c.MousePress = setting.MousePress;
  c.KeyboardPress = setting.KeyboardPress;
  c.ShowCursor = setting.ShowCursor;
  c.OnlyEscKeyExit = setting.OnlyEscKeyExit;
  c.Upright = setting.ApplyOrientation;
  c.AllPictureFolders = setting.AllPictureFolders;
  c.BlurFill = setting.BlurFill;
  c.PanZoom = setting.PanZoom;
  c.Monitors = MonitorModeOf(setting.Monitors);
  c.CaptionTemplate = setting.CaptionTemplate;
  c.StepKeys = setting.StepKeys;
  c.MinRating = std::clamp(setting.MinRating, kMinRatingMin, kMinRatingMax);
  c.TakenFrom = DateBoundOf(setting.TakenFrom);
  c.TakenTo = DateBoundOf(setting.TakenTo);
  c.OnThisDay = std::clamp(setting.OnThisDay, kOnThisDayMin, kOnThisDayMax);
  c.ExcludeFolders = setting.ExcludeFolders;
  c.NewFirst = setting.NewFirst;
  return c;
}

void StoreControls(const TDialogControls& c, TSaverSetting& setting) {
  setting.MouseMove = c.MouseMove;
  setting.MousePress = c.MousePress;
  setting.KeyboardPress = c.KeyboardPress;
  setting.ShowCursor = c.ShowCursor;
  setting.OnlyEscKeyExit = c.OnlyEscKeyExit;
  setting.BackgroundColor = c.BackgroundColor;
  setting.ImageInterval = c.Interval;
  // None, with no button ticked, keeps the record's earlier size instead of storing -1.
  if (c.ImageSize != TImageSizeChoice::None) setting.ImageSize = static_cast<uint8_t>(c.ImageSize);
  setting.RandomImage = c.Shuffle;
  setting.EffectSpeed2 = c.Speed;
  setting.PlayMusic = c.PlayMusicChecked;
  // ForceHide is the box inverted, so an unticked caption box, hidden or not, stores ForceHide
  // true.
  setting.ForceHide = !c.CaptionChecked;
  setting.ApplyOrientation = c.Upright;
  setting.AllPictureFolders = c.AllPictureFolders;
  setting.BlurFill = c.BlurFill;
  setting.PanZoom = c.PanZoom;
  setting.Monitors = static_cast<int32_t>(c.Monitors);
  setting.CaptionTemplate = c.CaptionTemplate;
  setting.StepKeys = c.StepKeys;
  setting.MinRating = std::clamp(c.MinRating, kMinRatingMin, kMinRatingMax);  // no item chosen: any rating
  setting.TakenFrom = DateTextOf(c.TakenFrom);
  setting.TakenTo = DateTextOf(c.TakenTo);
  setting.OnThisDay = std::clamp(c.OnThisDay, kOnThisDayMin, kOnThisDayMax);
  setting.ExcludeFolders = c.ExcludeFolders;
  setting.NewFirst = c.NewFirst;
}

TDialogFrame FrameFromSetting(const TSaverSetting& setting, bool readmeHasText) {
  TDialogFrame frame;
  frame.Branding = !setting.HidePlumeText;
  // Only NoUserSetting changes the tabs: every tab but the read-me goes, and the read-me page is
  // shown first even when its own tab is hidden.
  if (setting.NoUserSetting) {
    frame.TabVisible = {false, false, false, readmeHasText};
    frame.FirstPage = TDialogPage::Readme;
  }
  return frame;
}

int32_t SpinValueFromText(std::string_view text, int32_t min, int32_t max) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Empty text, a lone sign or trailing non-digits such as "12a" give min, because from_chars must
  // consume every character.
  if (text.empty() || end != text.data() + text.size()) return min;
  // Too many digits is still a number: it lands on the nearer end of the range.
  if (error == std::errc::result_out_of_range) return text.front() == '-' ? min : max;
  if (error != std::errc{}) return min;
  // Any other value that fits in int64 is clamped: in 1..1000, 5000 gives 1000 and -3 gives 1.
  return static_cast<int32_t>(std::clamp<int64_t>(value, min, max));
}

}  // namespace plume
