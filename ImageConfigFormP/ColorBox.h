#pragma once
// A drop-down of colour swatches without names: the standard sixteen colours, plus one
// swatch for a colour the record holds that is not among them, so OK never loses it.
#include <QColor>
#include <QComboBox>

#include <array>
#include <cstdint>

namespace plume {

// The standard colours in the record's 0x00BBGGRR layout: black, maroon, green, olive,
// navy, purple, teal, grey, silver, red, lime, yellow, blue, fuchsia, aqua, white.
inline constexpr std::array<int32_t, 16> kStandardColors = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
    0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

// The colour a 0x00BBGGRR value stands for; the high byte is not part of the colour.
QColor ColorFromBgr(int32_t value);

class TColorBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TColorBox(QWidget* parent = nullptr);

  // Selects the swatch of `value`, adding one at the end when it is not a standard colour.
  void SetSelected(int32_t value);
  int32_t Selected() const;

 private:
  void AddSwatch(int32_t value);
};

}  // namespace plume
