// The style table (built from flips and turns of fewer rows) against every style's
// rectangles written out in full, at many picture sizes and progress values.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "core/engine/DrawFrame.h"
#include "core/engine/rect/RectangleStyles.h"

namespace plume {
namespace {

// Q holds what every written-out formula reads: the picture's width W and height H, and the swept
// amounts h and v that the test fills from ComputeFrameQuantities.
struct Q {
  int32_t W, H, h, v;
};
using Parts = std::vector<RectPartValue>;
using Written = std::function<Parts(const Q&)>;

// R passes its four values to Rect in the order l, t, r, b, so each formula below reads as edges
// rather than as origin and size.
TRect R(int32_t l, int32_t t, int32_t r, int32_t b) { return Rect(l, t, r, b); }

// Every style in full, one line per part, in drawing order.
const std::map<int, Written>& WrittenOut() {
  // An immediately invoked lambda builds the table once, on the first call, and keeps it in a
  // function-local static. Every loop iteration in the tests reuses that same map, keyed by style
  // number.
  static const std::map<int, Written> table = [] {
    std::map<int, Written> m;
    // one turns a D formula and an S formula into a style with a single part. The returned closure
    // holds copies of both lambdas.
    auto one = [](auto d, auto s) {
      return [=](const Q& q) { return Parts{{d(q), s(q)}}; };
    };
    // whole is the full picture, which serves as the S rectangle of most single-part styles.
    auto whole = [](const Q& q) { return R(0, 0, q.W, q.H); };
    // Horizontal.
    m[1] = one([](const Q& q) { return R(q.W - q.h, 0, q.W, q.H); }, whole);
    m[2] = one([](const Q& q) { return R(0, 0, q.h, q.H); }, whole);
    // Styles 3 and 4 slide a rectangle that is a whole picture wide. At h=0, style 3's D is
    // R(W,0,2W,H), wholly to the right of the picture; at h=W it is R(0,0,W,H).
    m[3] = one([](const Q& q) { return R(q.W - q.h, 0, 2 * q.W - q.h, q.H); }, whole);
    m[4] = one([](const Q& q) { return R(q.h - q.W, 0, q.h, q.H); }, whole);
    m[5] = one([](const Q& q) { return R(0, 0, q.h, q.H); }, [](const Q& q) { return R(0, 0, q.h, q.H); });
    m[6] = one([](const Q& q) { return R(q.W - q.h, 0, q.W, q.H); },
               [](const Q& q) { return R(q.W - q.h, 0, q.W, q.H); });
    m[7] = one([](const Q& q) { return R(0, 0, 2 * q.W - q.h, q.H); }, [](const Q& q) { return R(0, 0, q.h, q.H); });
    m[8] = one([](const Q& q) { return R(q.h - q.W, 0, q.W, q.H); },
               [](const Q& q) { return R(q.W - q.h, 0, q.W, q.H); });
    // Style 9's D shrinks from three widths (h=0 gives R(-W,0,2W,H)) to the picture itself at h=W,
    // while its S is the centred strip of width h.
    m[9] = one([](const Q& q) { return R(q.h - q.W, 0, 2 * q.W - q.h, q.H); },
               [](const Q& q) { return R((q.W - q.h) / 2, 0, (q.W + q.h) / 2, q.H); });
    // The centred strip uses integer halves. W=301, h=100 gives R(100,0,200,H): 201/2 rounds down
    // to 100 and 401/2 rounds down to 200.
    m[10] = one([](const Q& q) { return R((q.W - q.h) / 2, 0, (q.W + q.h) / 2, q.H); }, whole);
    m[11] = one([](const Q& q) { return R((q.W - q.h) / 2, 0, (q.W + q.h) / 2, q.H); },
                [](const Q& q) { return R((q.W - q.h) / 2, 0, (q.W + q.h) / 2, q.H); });
    // Two parts, one at each side edge, each hh+1 wide. Even at h=0 each part is one column wide.
    // Example: h=9 gives hh=4, so the parts are R(0,0,5,H) and R(W-5,0,W,H).
    m[12] = [](const Q& q) {
      const int32_t hh = q.h / 2;
      return Parts{{R(0, 0, hh + 1, q.H), R(0, 0, hh + 1, q.H)},
                   {R(q.W - hh - 1, 0, q.W, q.H), R(q.W - hh - 1, 0, q.W, q.H)}};
    };
    // The D parts match style 12, but the S parts are fixed halves that overlap in column W2.
    // W=301 gives W2=150, so the left S is 0..151 and the right S is 150..301.
    m[13] = [](const Q& q) {
      const int32_t hh = q.h / 2, W2 = q.W / 2;
      return Parts{{R(0, 0, hh + 1, q.H), R(0, 0, W2 + 1, q.H)}, {R(q.W - hh - 1, 0, q.W, q.H), R(W2, 0, q.W, q.H)}};
    };
    m[14] = [](const Q& q) {
      const int32_t hh = q.h / 2;
      // The strip width k follows three cases. At W=400: h=50 (below 80) gives hh=25; h=350 (400 <
      // 350+80) gives (400-350)/2=25; h=200 gives 400/10=40. This is the same split that the
      // FoldStripWidth test checks at W=1000.
      const int32_t k = q.h < q.W / 5 ? hh : q.W < q.h + q.W / 5 ? (q.W - q.h) / 2 : q.W / 10;
      // The first part's D is the k columns just past the swept edge, and its S is the next k
      // columns beyond that. The second part maps the swept area 0..h onto itself.
      return Parts{{R(q.h, 0, q.h + k, q.H), R(q.h + k, 0, q.h + 2 * k, q.H)}, {R(0, 0, q.h, q.H), R(0, 0, q.h, q.H)}};
    };
    m[15] = [](const Q& q) {
      const int32_t e = q.W - q.h, hh = q.h / 2;
      // This mirrors style 14 from the right edge, with e=W-h. Example: W=400, h=100 gives e=300;
      // neither test holds, so k=40, D is R(260,0,300,H) and S is R(220,0,260,H).
      const int32_t k = q.W < e + q.W / 5 ? hh : e < q.W / 5 ? e / 2 : q.W / 10;
      return Parts{{R(e - k, 0, e, q.H), R(e - 2 * k, 0, e - k, q.H)}, {R(e, 0, q.W, q.H), R(e, 0, q.W, q.H)}};
    };
    m[16] = [](const Q& q) {
      // The second part stretches a fixed strip W/20 wide, starting at column h, over everything
      // from h to W. At W=400 that strip is 20 columns.
      return Parts{{R(0, 0, q.h, q.H), R(0, 0, q.h, q.H)}, {R(q.h, 0, q.W, q.H), R(q.h, 0, q.h + q.W / 20, q.H)}};
    };
    m[17] = [](const Q& q) {
      return Parts{{R(q.W - q.h, 0, q.W, q.H), R(q.W - q.h, 0, q.W, q.H)},
                   {R(0, 0, q.W - q.h, q.H), R(q.W - q.h - q.W / 20, 0, q.W - q.h, q.H)}};
    };
    // Vertical.
    m[18] = one([](const Q& q) { return R(0, q.H - q.v, q.W, q.H); }, whole);
    m[19] = one([](const Q& q) { return R(0, 0, q.W, q.v); }, whole);
    m[20] = one([](const Q& q) { return R(0, q.H - q.v, q.W, 2 * q.H - q.v); }, whole);
    m[21] = one([](const Q& q) { return R(0, q.v - q.H, q.W, q.v); }, whole);
    m[22] = one([](const Q& q) { return R(0, 0, q.W, q.v); }, [](const Q& q) { return R(0, 0, q.W, q.v); });
    m[23] = one([](const Q& q) { return R(0, q.H - q.v, q.W, q.H); },
                [](const Q& q) { return R(0, q.H - q.v, q.W, q.H); });
    m[24] = one([](const Q& q) { return R(0, 0, q.W, 2 * q.H - q.v); }, [](const Q& q) { return R(0, 0, q.W, q.v); });
    m[25] = one([](const Q& q) { return R(0, q.v - q.H, q.W, q.H); },
                [](const Q& q) { return R(0, q.H - q.v, q.W, q.H); });
    m[26] = one([](const Q& q) { return R(0, q.v - q.H, q.W, 2 * q.H - q.v); },
                [](const Q& q) { return R(0, (q.H - q.v) / 2, q.W, (q.H + q.v) / 2); });
    m[27] = one([](const Q& q) { return R(0, (q.H - q.v) / 2, q.W, (q.H + q.v) / 2); }, whole);
    m[28] = one([](const Q& q) { return R(0, (q.H - q.v) / 2, q.W, (q.H + q.v) / 2); },
                [](const Q& q) { return R(0, (q.H - q.v) / 2, q.W, (q.H + q.v) / 2); });
    m[29] = [](const Q& q) {
      const int32_t vv = q.v / 2;
      return Parts{{R(0, 0, q.W, vv + 1), R(0, 0, q.W, vv + 1)},
                   {R(0, q.H - vv - 1, q.W, q.H), R(0, q.H - vv - 1, q.W, q.H)}};
    };
    m[30] = [](const Q& q) {
      const int32_t vv = q.v / 2, H2 = q.H / 2;
      return Parts{{R(0, 0, q.W, vv + 1), R(0, 0, q.W, H2 + 1)}, {R(0, q.H - vv - 1, q.W, q.H), R(0, H2, q.W, q.H)}};
    };
    m[31] = [](const Q& q) {
      const int32_t vv = q.v / 2;
      // This is the same three-way strip choice as style 14, taken on H and v.
      const int32_t k = q.v < q.H / 5 ? vv : q.H < q.v + q.H / 5 ? (q.H - q.v) / 2 : q.H / 10;
      return Parts{{R(0, q.v, q.W, q.v + k), R(0, q.v + k, q.W, q.v + 2 * k)}, {R(0, 0, q.W, q.v), R(0, 0, q.W, q.v)}};
    };
    m[32] = [](const Q& q) {
      const int32_t e = q.H - q.v, vv = q.v / 2;
      const int32_t k = q.H < e + q.H / 5 ? vv : e < q.H / 5 ? e / 2 : q.H / 10;
      return Parts{{R(0, e - k, q.W, e), R(0, e - 2 * k, q.W, e - k)}, {R(0, e, q.W, q.H), R(0, e, q.W, q.H)}};
    };
    m[33] = [](const Q& q) {
      return Parts{{R(0, 0, q.W, q.v), R(0, 0, q.W, q.v)}, {R(0, q.v, q.W, q.H), R(0, q.v, q.W, q.v + q.H / 20)}};
    };
    m[34] = [](const Q& q) {
      return Parts{{R(0, q.H - q.v, q.W, q.H), R(0, q.H - q.v, q.W, q.H)},
                   {R(0, 0, q.W, q.H - q.v), R(0, q.H - q.v - q.H / 20, q.W, q.H - q.v)}};
    };
    // Both axes.
    m[35] = one([](const Q& q) { return R(q.W - q.h, q.H - q.v, q.W, q.H); }, whole);
    m[36] = one([](const Q& q) { return R(q.W - q.h, 0, q.W, q.v); }, whole);
    m[37] = one([](const Q& q) { return R(0, 0, q.h, q.v); }, whole);
    m[38] = one([](const Q& q) { return R(0, q.H - q.v, q.h, q.H); }, whole);
    // Styles 39 to 42 slide a picture-sized rectangle in from one corner. Style 39 starts at
    // R(W,H,2W,2H) when h=v=0 and reaches the whole picture when h=W and v=H.
    m[39] = one([](const Q& q) { return R(q.W - q.h, q.H - q.v, 2 * q.W - q.h, 2 * q.H - q.v); }, whole);
    m[40] = one([](const Q& q) { return R(q.W - q.h, q.v - q.H, 2 * q.W - q.h, q.v); }, whole);
    m[41] = one([](const Q& q) { return R(q.h - q.W, q.v - q.H, q.h, q.v); }, whole);
    m[42] = one([](const Q& q) { return R(q.h - q.W, q.H - q.v, q.h, 2 * q.H - q.v); }, whole);
    // same builds a single part whose D and S are the same rectangle, evaluating d once for each.
    auto same = [](auto d) { return [=](const Q& q) { return Parts{{d(q), d(q)}}; }; };
    m[43] = same([](const Q& q) { return R(0, 0, q.h, q.v); });
    m[44] = same([](const Q& q) { return R(0, q.H - q.v, q.h, q.H); });
    m[45] = same([](const Q& q) { return R(q.W - q.h, q.H - q.v, q.W, q.H); });
    m[46] = same([](const Q& q) { return R(q.W - q.h, 0, q.W, q.v); });
    m[47] = one([](const Q& q) { return R(0, 0, 2 * q.W - q.h, 2 * q.H - q.v); }, [](const Q& q) { return R(0, 0, q.h, q.v); });
    m[48] = one([](const Q& q) { return R(0, q.v - q.H, 2 * q.W - q.h, q.H); },
                [](const Q& q) { return R(0, q.H - q.v, q.h, q.H); });
    m[49] = one([](const Q& q) { return R(q.h - q.W, q.v - q.H, q.W, q.H); },
                [](const Q& q) { return R(q.W - q.h, q.H - q.v, q.W, q.H); });
    m[50] = one([](const Q& q) { return R(q.h - q.W, 0, q.W, 2 * q.H - q.v); },
                [](const Q& q) { return R(q.W - q.h, 0, q.W, q.v); });
    // Worked example: W=400, H=300, h=100, v=75 gives R(150,112,250,187), because 225/2 and 375/2
    // both round down.
    auto centre = [](const Q& q) { return R((q.W - q.h) / 2, (q.H - q.v) / 2, (q.W + q.h) / 2, (q.H + q.v) / 2); };
    m[51] = one([](const Q& q) { return R(q.h - q.W, q.v - q.H, 2 * q.W - q.h, 2 * q.H - q.v); }, centre);
    m[52] = one(centre, whole);
    m[53] = same(centre);
    m[54] = [](const Q& q) {
      const int32_t hh = q.h / 2, vv = q.v / 2;
      // Four parts, each with D equal to S, in this order: top band, bottom band (each vv tall),
      // left column, right column (each hh wide).
      const TRect a = R(0, 0, q.W, vv), b = R(0, q.H - vv, q.W, q.H), c = R(0, 0, hh, q.H), d = R(q.W - hh, 0, q.W, q.H);
      return Parts{{a, a}, {b, b}, {c, c}, {d, d}};
    };
    m[55] = [](const Q& q) {
      const int32_t hh = q.h / 2, vv = q.v / 2;
      // Four corner boxes, each hh+1 by vv+1, in the order top-left, bottom-left, bottom-right,
      // top-right.
      const TRect a = R(0, 0, hh + 1, vv + 1), b = R(0, q.H - vv - 1, hh + 1, q.H),
                  c = R(q.W - hh - 1, q.H - vv - 1, q.W, q.H), d = R(q.W - hh - 1, 0, q.W, vv + 1);
      return Parts{{a, a}, {b, b}, {c, c}, {d, d}};
    };
    m[56] = [](const Q& q) {
      // Each D grows from its own corner. The S parts are quarters split at W2+1 and H2+1, so they
      // meet without overlapping.
      const int32_t hh = q.h / 2, vv = q.v / 2, W2 = q.W / 2, H2 = q.H / 2, W = q.W, H = q.H;
      return Parts{{R(0, 0, hh + 1, vv + 1), R(0, 0, W2 + 1, H2 + 1)},
                   {R(0, H - vv, hh + 1, H), R(0, H2 + 1, W2 + 1, H)},
                   {R(W - hh, H - vv, W, H), R(W2 + 1, H2 + 1, W, H)},
                   {R(W - hh, 0, W, vv + 1), R(W2 + 1, 0, W, H2 + 1)}};
    };
    m[57] = [](const Q& q) {
      // For h<W and v<H, D starts outside the picture: with W=400 and h=100, (h-W)/2 is -150. Some
      // neighbouring S quarters share two columns or rows, for example W2-1..W2+1 between the
      // first two parts.
      const int32_t hh = q.h / 2, vv = q.v / 2, W2 = q.W / 2, H2 = q.H / 2, W = q.W, H = q.H, h = q.h, v = q.v;
      return Parts{{R((h - W) / 2, 0, hh + 1, H2 + 1), R(0, 0, W2 + 1, H2 + 1)},
                   {R(W2 - 1, (v - H) / 2, W, vv + 1), R(W2 - 1, 0, W, H2 + 1)},
                   {R(W - hh, H2 - 1, W + (W - h) / 2, H), R(W2 + 1, H2 - 1, W, H)},
                   {R(0, H - vv, W2 + 1, H + (H - v) / 2), R(0, H2 + 1, W2 + 1, H)}};
    };
    return m;
  }();
  return table;
}

TEST(RectangleStyleTable, EveryStyleMatchesItsRectanglesWrittenOut) {
  // The map holds one entry per assigned key. If an m[...] line is missing, the count drops below
  // 57 and the test stops before the loops run.
  ASSERT_EQ(WrittenOut().size(), 57u);
  // Odd and even sizes, landscape, portrait and square, so every div 2 and div 20 rounds.
  const std::vector<std::pair<int32_t, int32_t>> sizes{{400, 300}, {301, 199}, {199, 301}, {64, 64}, {1000, 7}, {1, 1}, {3, 41}};
  for (const auto& [W, H] : sizes)
    for (int p = 0; p <= 100; ++p) {
      // h and v come from the engine's own ComputeFrameQuantities, so the formulas are checked at
      // exactly the sweep values that drawing uses.
      const FrameQuantities fq = ComputeFrameQuantities(W, H, p, 4);
      const Q q{W, H, fq.h, fq.v};
      for (const auto& [style, written] : WrittenOut()) {
        RectParts got;
        // EvaluateRectangleStyle fills got and returns the number of parts. That count is checked
        // first, so the loop below indexes only parts that were written.
        const int n = EvaluateRectangleStyle(style, W, H, q.h, q.v, got);
        const Parts want = written(q);
        ASSERT_EQ(n, static_cast<int>(want.size())) << "style " << style;
        for (int i = 0; i < n; ++i) {
          // D and S are compared separately and per index, so a failure shows which rectangle of
          // which part differs. Part order is part of the result.
          ASSERT_EQ(got[i].D, want[i].D) << "style " << style << " part " << i << " " << W << "x" << H << " p=" << p;
          ASSERT_EQ(got[i].S, want[i].S) << "style " << style << " part " << i << " " << W << "x" << H << " p=" << p;
        }
      }
    }
}

TEST(RectangleStyleTable, OnlyStylesOneToFiftySevenAreRectangleStyles) {
  RectParts parts;
  // Values below 1 and above 57 must produce zero parts.
  for (int style : {-1, 0, 58, 118, 127, 255}) EXPECT_EQ(EvaluateRectangleStyle(style, 10, 10, 5, 5, parts), 0) << style;
}

// The fold's strip on a 1000-pixel side: half the sweep up to 199, a tenth of the side
// from 200 to 800, half the remaining distance from 801.
TEST(FoldStripWidth, FollowsTheSweep) {
  // Every h from 0 to 1000 is tried. Example: h=199 gives 99, h=200 gives 100, h=800 gives 100 and
  // h=801 gives 99.
  for (int32_t h = 0; h <= 1000; ++h) {
    const int32_t want = h <= 199 ? h / 2 : h <= 800 ? 100 : (1000 - h) / 2;
    ASSERT_EQ(FoldStripWidth(1000, h), want) << "h = " << h;
  }
}

}  // namespace
}  // namespace plume
