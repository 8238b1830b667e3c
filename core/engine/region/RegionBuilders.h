#pragma once
// The five region builders the region transition styles share. Each one replaces `out`
// with its region, in picture coordinates (W x H picture); parts outside the picture are
// harmless, the paint step clips them. The random ones draw only from `rng`.
//
// Codes pick the direction of each pass; 0 leaves the pass out.
//  StripRegion, rows (columns in brackets), 5-pixel bands with a period of 10:
//    1 both sweeps from the right (bottom); 2 both from the left (top); 3 one sweep, the two
//    sets from opposite sides; 4 first from the left (top), second from the right (bottom);
//    5 first from the right (bottom), second from the left (top).
//  RaggedRegion: 1 from the right (bottom), 2 from the left (top), 3 from the centre line
//    outward, any other from both edges inward.
//  FringeRegion: 1 from the right (bottom), any other from the left (top).
#include <cstdint>

#include "core/engine/region/Region.h"
#include "core/engine/region/RegionBuild.h"
#include "platform/Random.h"

namespace plume {

// Interlaced strips. A is the rows' horizontal extent (0..2W), B the columns' vertical
// extent (0..2H); past W (H) the first set is whole and the second set sweeps. A first
// sweep within Lead of its end is shown complete.
void StripRegion(Region& out, int32_t A, int32_t B, int32_t W, int CodeV, int CodeH, int32_t Lead, int32_t H);

// 5-pixel bands whose fronts are jittered by up to a seventh of the side until the sweep ends.
void RaggedRegion(Region& out, Random& rng, int32_t A, int32_t B, int32_t W, int CodeV, int CodeH, int32_t H);

// A solid front with a fringe of cells ahead of it, a tenth of the side deep, whose cells are
// present with probability min(1, 2 / I) in the near three quarters and 1 / I beyond, I cells
// ahead of the front.
void FringeRegion(Region& out, Random& rng, int32_t A, int32_t B, int32_t W, int CodeV, int CodeH, int32_t H);

// Squares 2Z wide on a Z grid, each present with probability p percent.
void DissolveRegion(Region& out, Random& rng, int32_t W, int32_t H, int32_t p);

// The triangle P1 P2 P3, filled by the non-zero winding rule.
void TriangleRegion(Region& out, PolyPoint P1, PolyPoint P2, PolyPoint P3);

}  // namespace plume
