#pragma once
// The fair shuffle: a list's pictures in rounds. Each round shows every picture once, in an
// order drawn when the round begins; the pictures on screen when it begins come last in it, so
// that none is shown twice in a row across a round's boundary. The order is made from a seed,
// so a round can be kept between runs as a few numbers (TShuffleState) and made again the same.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Random.h"

namespace plume {

struct TShuffleState {
  uint64_t ListHash = 0;       // the list the round is over (ListIdentity)
  int32_t Count = 0;           // its length
  uint64_t Seed = 0;           // the round's order
  std::vector<int32_t> Avoid;  // on screen when the round began: last in its order
  int32_t Position = 0;        // pictures of the round already taken, 0..Count
  bool operator==(const TShuffleState&) const = default;
};

// The state as a few lines of text, and back. Parsing gives nullopt for anything but a whole,
// consistent state (a truncated or garbled file included).
std::string FormatShuffleState(const TShuffleState& state);
std::optional<TShuffleState> ParseShuffleState(std::string_view text);

// A list's identity: a 64-bit FNV-1a hash of its entries, in order.
uint64_t ListIdentity(const std::vector<std::string>& list);

// The round's order: a permutation of 0..count-1 drawn from `seed`, with the entries of `avoid`
// moved to its end (unless they are the whole list).
std::vector<int32_t> ShuffleOrder(int32_t count, uint64_t seed, const std::vector<int32_t>& avoid);

class TShuffleRound {
 public:
  // Takes up a kept round when it is over the list `listHash` of `count` pictures (one that
  // has ended too: the next round then begins away from its last picture); false otherwise
  // (the next draw then begins a new round).
  bool Resume(const TShuffleState& kept, uint64_t listHash, int32_t count);
  // The next picture of the list `listHash` of `count` pictures (-1 for an empty list). A
  // round over another list, or one that has ended, gives way to a new round whose order puts
  // `onScreen` and the ended round's last picture last.
  int32_t Next(uint64_t listHash, int32_t count, const std::vector<int32_t>& onScreen, Random& rng);
  const TShuffleState& State() const { return state_; }

 private:
  TShuffleState state_;
  std::vector<int32_t> order_;
};

}  // namespace plume
