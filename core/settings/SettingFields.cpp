/*
 * Checks the field table at compile time and derives from it the reading and writing sequences and
 * the text form of field values.
 */
#include "core/settings/SettingFields.h"

#include <algorithm>

namespace plume {
namespace {

// Holds when every read rank 0..94 belongs to exactly one key row and every write rank 0..91 to
// exactly one row that is also read; a repeated or missing rank fails the build, so adding a field
// means new ranks and new counts.
constexpr bool RanksArePermutations() {
  std::array<int, kReadKeyCount> reads{};
  std::array<int, kWrittenKeyCount> writes{};
  int readCount = 0, writeCount = 0;
  for (const FieldSpec& f : kSaverFields) {
    if (f.readRank >= 0) {
      if (f.readRank >= kReadKeyCount || !f.IsKey()) return false;
      ++reads[static_cast<size_t>(f.readRank)];
      ++readCount;
    }
    if (f.writeRank >= 0) {
      if (f.writeRank >= kWrittenKeyCount || f.readRank < 0) return false;
      ++writes[static_cast<size_t>(f.writeRank)];
      ++writeCount;
    }
  }
  for (int n : reads)
    if (n != 1) return false;
  for (int n : writes)
    if (n != 1) return false;
  return readCount == kReadKeyCount && writeCount == kWrittenKeyCount;
}
static_assert(RanksArePermutations(), "every key needs one reading place, every written key one writing place");

}  // namespace

std::string FormatField(const TSaverSetting& record, const FieldSpec& field) {
  // Dispatch is by the member's type; uint8_t goes through std::to_string, so 3 prints as "3", not
  // as a character.
  return std::visit(
      [&](auto member) -> std::string {
        using T = std::remove_cvref_t<decltype(record.*member)>;
        const T& value = record.*member;
        if constexpr (std::is_same_v<T, bool>) return value ? "1" : "0";
        else if constexpr (std::is_same_v<T, uint8_t> || std::is_same_v<T, int32_t>) return std::to_string(value);
        else if constexpr (std::is_same_v<T, std::string>) return value;
        else return {};
      },
      field.member);
}

std::string FormatStyles(const TStyleSet& styles) {
  std::string out;
  for (size_t s = 0; s < styles.size(); ++s) {
    if (!styles.test(s)) continue;
    if (!out.empty()) out += ',';
    out += std::to_string(s);
  }
  return out;
}

std::array<const FieldSpec*, kReadKeyCount> FieldsInReadOrder() {
  std::array<const FieldSpec*, kReadKeyCount> order{};
  // The permutation check guarantees every slot is filled, so no entry stays null.
  for (const FieldSpec& f : kSaverFields)
    if (f.readRank >= 0) order[static_cast<size_t>(f.readRank)] = &f;
  return order;
}

std::array<const FieldSpec*, kWrittenKeyCount> FieldsInWriteOrder() {
  std::array<const FieldSpec*, kWrittenKeyCount> order{};
  for (const FieldSpec& f : kSaverFields)
    if (f.writeRank >= 0) order[static_cast<size_t>(f.writeRank)] = &f;
  return order;
}

}  // namespace plume
