/*
 * Saves a fair-shuffle round as a few numbers and rebuilds it the same way later.
 * FormatShuffleState and ParseShuffleState turn a TShuffleState into keyed text lines and back.
 * ListIdentity hashes a list so a kept round can be matched against the list now loaded.
 * ShuffleOrder rebuilds a round's order from its seed and avoid list. TShuffleRound keeps state_
 * and order_ in step: order_ is always rebuilt from state_.Seed and state_.Avoid, and
 * state_.Position indexes into it.
 */
#include "core/saver/ShuffleRound.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>

namespace plume {

namespace {

// The saved text must begin with this exact line, with nothing after it on that line.
constexpr std::string_view kFirstLine = "plumesaver shuffle 1";

// Reads "<key> <value>\n" from the front of `text`.
bool TakeLine(std::string_view& text, std::string_view key, std::string_view& value) {
  const size_t end = text.find('\n');
  if (end == std::string_view::npos) return false;  // a line without its end was cut short
  std::string_view line = text.substr(0, end);
  // The line is used up before its key is checked, so a mismatch still moves `text` on. Every
  // caller gives up at the first false, so this does no harm.
  text.remove_prefix(end + 1);
  // The key must be followed by a space or by the end of the line. "count 12" gives "12" and a
  // bare "avoid" gives an empty value, while "counts 12" fails for key "count".
  if (line.size() < key.size() || line.substr(0, key.size()) != key) return false;
  line.remove_prefix(key.size());
  if (!line.empty() && line.front() != ' ') return false;
  value = line.empty() ? line : line.substr(1);
  return true;
}

template <typename Number>
bool ParseNumber(std::string_view text, Number& out, int base = 10) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, base);
  // The whole text must be one number. "12x" fails because from_chars stops at 'x', and an empty
  // value fails too.
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

std::string FormatShuffleState(const TShuffleState& s) {
  char number[32];
  std::string text(kFirstLine);
  // 16 zero-padded hex digits, which the base-16 parse of "list" and "seed" reads back.
  std::snprintf(number, sizeof number, "%016" PRIx64, s.ListHash);
  text.append("\nlist ").append(number);
  text.append("\ncount ").append(std::to_string(s.Count));
  std::snprintf(number, sizeof number, "%016" PRIx64, s.Seed);
  text.append("\nseed ").append(number);
  text.append("\navoid");
  for (int32_t a : s.Avoid) text.append(" ").append(std::to_string(a));
  text.append("\nposition ").append(std::to_string(s.Position));
  // The final newline is required, because TakeLine rejects a last line that has no '\n'.
  text.append("\nend\n");
  return text;
}

std::optional<TShuffleState> ParseShuffleState(std::string_view text) {
  TShuffleState s;
  std::string_view value;
  if (!TakeLine(text, kFirstLine, value) || !value.empty()) return std::nullopt;
  if (!TakeLine(text, "list", value) || !ParseNumber(value, s.ListHash, 16)) return std::nullopt;
  // Count must be at least 1, so a parsed state always describes a non-empty order.
  if (!TakeLine(text, "count", value) || !ParseNumber(value, s.Count) || s.Count < 1) return std::nullopt;
  if (!TakeLine(text, "seed", value) || !ParseNumber(value, s.Seed, 16)) return std::nullopt;
  if (!TakeLine(text, "avoid", value)) return std::nullopt;
  while (!value.empty()) {
    const size_t space = value.find(' ');
    int32_t a = 0;
    // Each avoided index must lie in 0..Count-1, and at most 64 are accepted, the same limit Next
    // keeps. A doubled space yields an empty item, which ParseNumber rejects.
    if (!ParseNumber(value.substr(0, space), a) || a < 0 || a >= s.Count || s.Avoid.size() >= 64) return std::nullopt;
    s.Avoid.push_back(a);
    value = space == std::string_view::npos ? std::string_view() : value.substr(space + 1);
  }
  // Position may equal Count, which stands for an ended round.
  if (!TakeLine(text, "position", value) || !ParseNumber(value, s.Position) || s.Position < 0 ||
      s.Position > s.Count)
    return std::nullopt;
  // Nothing may follow the "end" line.
  if (!TakeLine(text, "end", value) || !value.empty() || !text.empty()) return std::nullopt;
  return s;
}

uint64_t ListIdentity(const std::vector<std::string>& list) {
  uint64_t hash = 0xcbf29ce484222325ull;
  const auto mix = [&hash](unsigned char c) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  };
  for (const std::string& entry : list) {
    for (char c : entry) mix(static_cast<unsigned char>(c));
    // (no comment)
    mix('\n');  // "ab","c" and "a","bc" are different lists
  }
  return hash;
}

std::vector<int32_t> ShuffleOrder(int32_t count, uint64_t seed, const std::vector<int32_t>& avoid) {
  // A count of zero or less gives an empty order, and the loops below do not run.
  std::vector<int32_t> order(static_cast<size_t>(std::max(count, 0)));
  for (int32_t i = 0; i < count; ++i) order[static_cast<size_t>(i)] = i;
  // A generator of the round's own: the same seed gives the same order in every run.
  Random rng(seed);
  // Walks from the last position down, swapping each one with the index rng.Next(i + 1) returns.
  // Because everything here depends only on the seed, the order can be rebuilt exactly.
  for (int32_t i = count - 1; i > 0; --i) std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(rng.Next(i + 1))]);
  // The stable partition keeps the shuffled relative order inside both groups. For example, order
  // 3,0,2,1 with avoid {0,2} becomes 3,1,0,2.
  const auto avoided = [&avoid](int32_t i) { return std::find(avoid.begin(), avoid.end(), i) != avoid.end(); };
  // When every picture is on screen, none can come first without repeating one: the order stays.
  if (std::any_of(order.begin(), order.end(), [&](int32_t i) { return !avoided(i); }))
    std::stable_partition(order.begin(), order.end(), [&](int32_t i) { return !avoided(i); });
  return order;
}

bool TShuffleRound::Resume(const TShuffleState& kept, uint64_t listHash, int32_t count) {
  // An ended round is taken up too: the next one then begins away from its last picture.
  if (kept.ListHash != listHash || kept.Count != count) return false;
  state_ = kept;
  // Rebuilding the order from the kept seed and avoid list lets Position point into the same
  // sequence as before the restart.
  order_ = ShuffleOrder(count, kept.Seed, kept.Avoid);
  return true;
}

int32_t TShuffleRound::Next(uint64_t listHash, int32_t count, const std::vector<int32_t>& onScreen, Random& rng) {
  // An empty list returns -1 and leaves the state as it was.
  if (count <= 0) return -1;
  // A new round starts when the list hash or count differs, when the round has ended (Position ==
  // Count), or when no order exists yet (a fresh object has an empty order_).
  if (state_.ListHash != listHash || state_.Count != count || state_.Position >= count ||
      order_.size() != static_cast<size_t>(count)) {
    std::vector<int32_t> avoid;
    // The last picture of the round that ends, which a restart no longer has on screen.
    if (state_.ListHash == listHash && state_.Count == count && state_.Position > 0 &&
        order_.size() == static_cast<size_t>(count))
      avoid.push_back(order_[static_cast<size_t>(state_.Position - 1)]);
    // Out-of-range and duplicate indices are ignored, and the cap of 64 matches the parser's, so
    // the state survives Format and Parse. Example: count 5, the ended round last gave 4, onScreen
    // {1,4,9} gives avoid {4,1}.
    for (int32_t i : onScreen)
      if (i >= 0 && i < count && avoid.size() < 64 && std::find(avoid.begin(), avoid.end(), i) == avoid.end())
        avoid.push_back(i);
    state_.ListHash = listHash;
    state_.Count = count;
    // Only this seed is stored; the order itself is always regenerated from it.
    state_.Seed = rng.NextU64();
    state_.Avoid = std::move(avoid);
    state_.Position = 0;
    order_ = ShuffleOrder(count, state_.Seed, state_.Avoid);
  }
  // Returns the current entry and then advances. Once Position reaches Count, the next call starts
  // a new round.
  return order_[static_cast<size_t>(state_.Position++)];
}

}  // namespace plume
