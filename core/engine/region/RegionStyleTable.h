/*
 * Turns each region style number from 58 to 127 into a row of plain data: a shape kind, up to six
 * formula arguments, direction codes, an optional combining step, up to four triangles and a
 * description text. Formulas are built at compile time from the unit terms in region_terms with
 * the overloaded +, -, * and / operators. A formula that breaks the one-division rule throws
 * `std::logic_error` while the constexpr table is being evaluated, so the program fails to
 * compile. At run time `RegionStyleOf` picks a row by its position, and the caller evaluates each
 * Term against the frame's FrameTerms.
 */
#pragma once
// The region transition styles as data: one row per style number from 58 to 127, giving
// the shape each frame builds as formulas over the frame quantities. Styles 118..122 belong
// to the pixel family and have no row here (Shape::None).
//
// A formula is a Term: a whole-number linear combination of W, H, h, v, W2, H2, N and a
// constant, optionally divided (truncating toward zero) before further terms are added,
// so "(3W) div 2 - h" is written (3 * W) / 2 - h.
#include <array>
#include <cstdint>
#include <stdexcept>

namespace plume {

// The frame quantities a formula may use. W2 = W div 2 and H2 = H div 2.
struct FrameTerms {
  int32_t W = 0, H = 0, h = 0, v = 0, W2 = 0, H2 = 0, N = 0;
};

// Whole-number coefficients of each frame quantity plus a constant. The coefficients are
// `int16_t`, while the constant `k` is `int32_t`.
struct LinearTerm {
  int16_t W = 0, H = 0, h = 0, v = 0, W2 = 0, H2 = 0, N = 0;
  int32_t k = 0;

  // Adds coefficient by coefficient. Adding two `int16_t` values gives an `int`, so each sum is
  // cast back to `int16_t` to fit the aggregate's fields.
  constexpr LinearTerm operator+(const LinearTerm& o) const {
    return {static_cast<int16_t>(W + o.W),   static_cast<int16_t>(H + o.H),   static_cast<int16_t>(h + o.h),
            static_cast<int16_t>(v + o.v),   static_cast<int16_t>(W2 + o.W2), static_cast<int16_t>(H2 + o.H2),
            static_cast<int16_t>(N + o.N),   k + o.k};
  }
  // Scales every coefficient and the constant. `operator*` uses it, and `operator-` uses it with m
  // = -1.
  constexpr LinearTerm Times(int m) const {
    return {static_cast<int16_t>(W * m),  static_cast<int16_t>(H * m),  static_cast<int16_t>(h * m),
            static_cast<int16_t>(v * m),  static_cast<int16_t>(W2 * m), static_cast<int16_t>(H2 * m),
            static_cast<int16_t>(N * m),  k * m};
  }
  // `operator/` uses this to refuse a division once something has already been added after an
  // earlier division.
  constexpr bool IsZero() const { return W == 0 && H == 0 && h == 0 && v == 0 && W2 == 0 && H2 == 0 && N == 0 && k == 0; }
  // Each product is widened to `int64_t` before it is summed, so a coefficient times a picture
  // side cannot overflow 32 bits during the evaluation.
  constexpr int64_t Eval(const FrameTerms& f) const {
    return int64_t{W} * f.W + int64_t{H} * f.H + int64_t{h} * f.h + int64_t{v} * f.v + int64_t{W2} * f.W2 +
           int64_t{H2} * f.H2 + int64_t{N} * f.N + k;
  }
};

// Divided / Den + Rest. Only one division per term, which is all the styles need; asking
// for more is a compile-time error in the table below.
struct Term {
  // The part that is divided by Den. While Den is 1, everything added to the term goes here, so
  // the whole sum can still be divided later.
  LinearTerm Divided;
  // 1 means the term has not been divided yet.
  int32_t Den = 1;
  // The part added after the division. For (3 * W) / 2 - h this is h = -1, while Divided holds W =
  // 3 and Den is 2.
  LinearTerm Rest;

  constexpr Term() = default;
  // Whole numbers convert to Terms implicitly, which lets the table write -5 or 0 directly and
  // write points as {W, 0}.
  constexpr Term(int k) : Divided{0, 0, 0, 0, 0, 0, 0, k} {}  // NOLINT: numbers read as terms
  constexpr explicit Term(LinearTerm l) : Divided(l) {}

  // Integer division truncates toward zero. If Divided evaluates to -7 and Den is 2, the result is
  // -3, not -4. For (3 * W) / 2 - h with W = 640 and h = 100, the result is 1920 / 2 - 100 = 860.
  constexpr int32_t Eval(const FrameTerms& f) const {
    return static_cast<int32_t>(Divided.Eval(f) / Den + Rest.Eval(f));
  }
};

// Two divided terms cannot be merged. If only the right-hand term is divided, the operands are
// swapped so the divided term is on the left.
constexpr Term operator+(Term a, const Term& b) {
  if (a.Den != 1 && b.Den != 1) throw std::logic_error("one division per term");
  // After the swap, a.Den is not 1 and b.Den is 1, so the recursive call takes the second branch
  // and does not recurse again.
  if (a.Den == 1 && b.Den != 1) return b + a;
  if (a.Den == 1) {
    a.Divided = a.Divided + b.Divided;
  } else {
    // a has already been divided, so b's undivided part must bypass Den and is added to Rest. For
    // (3 * W) / 2 - h, the -h goes here.
    a.Rest = a.Rest + b.Divided;
  }
  a.Rest = a.Rest + b.Rest;
  return a;
}
// Multiplication is only allowed before a division, so 2 * (W / 3) fails and must be written (2 *
// W) / 3. Because `operator-` multiplies its right operand by -1, a divided term can stand to the
// left of a minus but not to its right.
constexpr Term operator*(int m, Term t) {
  if (t.Den != 1) throw std::logic_error("multiply before dividing");
  t.Divided = t.Divided.Times(m);
  t.Rest = t.Rest.Times(m);
  return t;
}
constexpr Term operator-(const Term& a, const Term& b) { return a + (-1) * b; }
// Only one division is allowed, on a term with nothing added after an earlier division, and never
// by zero. Evaluated inside the constexpr table, any of these throws stops compilation.
constexpr Term operator/(Term t, int d) {
  if (t.Den != 1 || !t.Rest.IsZero() || d == 0) throw std::logic_error("one division per term");
  t.Den = d;
  return t;
}

namespace region_terms {
// Each quantity is a unit coefficient, so 2 * h becomes a LinearTerm with h = 2.
inline constexpr Term W{LinearTerm{.W = 1}};
inline constexpr Term H{LinearTerm{.H = 1}};
inline constexpr Term h{LinearTerm{.h = 1}};
inline constexpr Term v{LinearTerm{.v = 1}};
inline constexpr Term W2{LinearTerm{.W2 = 1}};
inline constexpr Term H2{LinearTerm{.H2 = 1}};
inline constexpr Term N{LinearTerm{.N = 1}};
}  // namespace region_terms

// The enumerators must stay in the same order as `kShapeBuilders` in RegionStyles.cpp, which is
// indexed by `static_cast<size_t>(Kind)`. Count sets the size of that array.
enum class Shape : uint8_t {
  None,          // not a region style
  RoundRect,     // Args: x1 y1 x2 y2 ew eh
  Strip,         // Args: A B Lead; CodeV CodeH
  Ragged,        // Args: A B; CodeV CodeH
  Fringe,        // Args: A B; CodeV CodeH
  Dissolve,      // DissolveRegion(W, H, p)
  Triangles,     // the union of Tri[0 .. TriCount)
  TriangleGrid,  // 10 x 10 triangles growing in their cells
  Count
};

enum class Combo : uint8_t {
  Alone,
  XorWithPicture,      // (0, 0, W, H) symmetric difference the shape
  IntersectWithStrip,  // the shape intersected with a second strip region (CodeV2, CodeH2)
};

struct TermPoint {
  Term X, Y;
};
using TermTriangle = std::array<TermPoint, 3>;

// How Args is read depends on Kind, as listed on the Shape enumerators. Arguments a shape does not
// use stay as zero Terms.
struct RegionStyleRow {
  Shape Kind = Shape::None;
  std::array<Term, 6> Args{};
  int CodeV = 0, CodeH = 0;
  Combo With = Combo::Alone;
  int CodeV2 = 0, CodeH2 = 0;
  // Only the first TriCount entries are filled; the rest stay default, with zero coordinates.
  std::array<TermTriangle, 4> Tri{};
  int TriCount = 0;
  // Description text only. The builders in RegionStyles.cpp never read it.
  const char* Effect = "";
};

namespace region_rows {

// A default row has `Kind == Shape::None`, which `RegionStyleOf` reports as null.
constexpr RegionStyleRow NotRegion() { return {}; }

constexpr RegionStyleRow RoundRect(Term x1, Term y1, Term x2, Term y2, Term ew, Term eh, const char* effect) {
  RegionStyleRow r;
  r.Kind = Shape::RoundRect;
  r.Args = {x1, y1, x2, y2, ew, eh};
  r.Effect = effect;
  return r;
}

// Args[2] carries the lead. Ragged and Fringe pass 0 for it, and of the shape builders only
// `BuildStrip` reads Args[2].
constexpr RegionStyleRow Codes(Shape kind, Term a, Term b, int codeV, int codeH, Term lead, const char* effect) {
  RegionStyleRow r;
  r.Kind = kind;
  r.Args = {a, b, lead, 0, 0, 0};
  r.CodeV = codeV;
  r.CodeH = codeH;
  r.Effect = effect;
  return r;
}
constexpr RegionStyleRow Strip(Term a, Term b, int codeV, int codeH, Term lead, const char* effect) {
  return Codes(Shape::Strip, a, b, codeV, codeH, lead, effect);
}
constexpr RegionStyleRow Ragged(Term a, Term b, int codeV, int codeH, const char* effect) {
  return Codes(Shape::Ragged, a, b, codeV, codeH, 0, effect);
}
constexpr RegionStyleRow Fringe(Term a, Term b, int codeV, int codeH, const char* effect) {
  return Codes(Shape::Fringe, a, b, codeV, codeH, 0, effect);
}

constexpr RegionStyleRow Dissolve(const char* effect) {
  RegionStyleRow r;
  r.Kind = Shape::Dissolve;
  r.Effect = effect;
  return r;
}

constexpr RegionStyleRow TriangleGrid(const char* effect) {
  RegionStyleRow r;
  r.Kind = Shape::TriangleGrid;
  r.Effect = effect;
  return r;
}

constexpr TermTriangle T(TermPoint a, TermPoint b, TermPoint c) { return {a, b, c}; }

// The `static_assert` keeps the count between 1 and 4 to match Tri's size, and TriCount records
// how many triangles were given.
template <typename... Tris>
constexpr RegionStyleRow Triangles(const char* effect, Tris... tris) {
  static_assert(sizeof...(tris) >= 1 && sizeof...(tris) <= 4);
  RegionStyleRow r;
  r.Kind = Shape::Triangles;
  r.Effect = effect;
  r.Tri = {tris...};
  r.TriCount = static_cast<int>(sizeof...(tris));
  return r;
}

// These take the row by value and return a modified copy, so they wrap any row helper.
constexpr RegionStyleRow XorWithPicture(RegionStyleRow r) {
  r.With = Combo::XorWithPicture;
  return r;
}

constexpr RegionStyleRow IntersectWithStrip(RegionStyleRow r, int codeV2, int codeH2) {
  r.With = Combo::IntersectWithStrip;
  r.CodeV2 = codeV2;
  r.CodeH2 = codeH2;
  return r;
}

}  // namespace region_rows

// The table holds 127 - 58 + 1 = 70 rows, one for each style in this range.
constexpr int kFirstRegionStyle = 58;
constexpr int kLastRegionStyle = 127;

// clang-format off
inline constexpr std::array<RegionStyleRow, kLastRegionStyle - kFirstRegionStyle + 1> kRegionStyles = [] {
  using namespace region_terms;
  using namespace region_rows;
  // Rows are positional: style s is entry s - 58, as the comments in front of each row show.
  // Inserting or dropping a row shifts every style after it. For style 84 with W = 640, H = 480, h
  // = 100 and v = 75, the box is (220, 165, 420, 315), ew = 900 / 5 = 180 and eh = 675 / 5 = 135.
  return std::array<RegionStyleRow, kLastRegionStyle - kFirstRegionStyle + 1>{{
    /*  58 */ RoundRect(-2 * W, -5, 2 * h, H + 5, 2 * W, 2 * W, "curved front sweeping from the left"),
    /*  59 */ RoundRect(W - 2 * h, -5, 3 * W, H + 5, 2 * W, 2 * W, "curved front from the right"),
    /*  60 */ Strip(2 * h, 0, 0, 1, N, "interlaced rows, both sweeps from the right"),
    /*  61 */ Strip(2 * h, 0, 0, 2, N, "interlaced rows from the left"),
    /*  62 */ Strip(2 * h, 0, 0, 4, N, "first sweep from the left, second from the right"),
    /*  63 */ Strip(2 * h, 0, 0, 5, N, "first from the right, second from the left"),
    /*  64 */ Strip(h, 0, 0, 3, 0, "row comb: alternate rows from opposite sides"),
    /*  65 */ Ragged(h, 0, 0, 1, "ragged front from the right"),
    /*  66 */ Ragged(h, 0, 0, 2, "ragged front from the left"),
    /*  67 */ Ragged(h, 0, 0, 3, "ragged split from the centre line outward"),
    /*  68 */ Ragged(h, 0, 0, 4, "ragged fronts from both sides inward"),
    /*  69 */ RoundRect(-5, -2 * H, W + 5, 2 * v, 2 * H, 2 * H, "curved front from the top"),
    /*  70 */ RoundRect(-5, H - 2 * v, W + 5, 3 * H, 2 * H, 2 * H, "curved front from the bottom"),
    /*  71 */ Strip(0, 2 * v, 1, 0, N, "interlaced columns from the bottom"),
    /*  72 */ Strip(0, 2 * v, 2, 0, N, "interlaced columns from the top"),
    /*  73 */ Strip(0, 2 * v, 4, 0, N, "first sweep from the top, second from the bottom"),
    /*  74 */ Strip(0, 2 * v, 5, 0, N, "first from the bottom, second from the top"),
    /*  75 */ Strip(0, v, 3, 0, 0, "column comb"),
    /*  76 */ Ragged(0, v, 1, 0, "ragged front from the bottom"),
    /*  77 */ Ragged(0, v, 2, 0, "ragged front from the top"),
    /*  78 */ Ragged(0, v, 3, 0, "ragged split from the middle outward"),
    /*  79 */ Ragged(0, v, 4, 0, "ragged fronts from top and bottom inward"),
    /*  80 */ RoundRect(-2 * W, -2 * H, 2 * h, 2 * v, 2 * W, 2 * H, "quarter ellipse from the top-left corner"),
    /*  81 */ RoundRect(W - 2 * h, -2 * H, 3 * W, 2 * v, 2 * W, 2 * H, "from the top-right corner"),
    /*  82 */ RoundRect(-2 * W, H - 2 * v, 2 * h, 3 * H, 2 * W, 2 * H, "from the bottom-left corner"),
    /*  83 */ RoundRect(W - 2 * h, H - 2 * v, 3 * W, 3 * H, 2 * H, 2 * H, "from the bottom-right corner, 2H by 2H ellipse"),
    /*  84 */ RoundRect(W2 - h, H2 - v, W2 + h, H2 + v, (9 * h) / 5, (9 * v) / 5, "rounded box growing from the centre"),
    /*  85 */ XorWithPicture(RoundRect(h - W2, v - H2, (3 * W) / 2 - h, (3 * H) / 2 - v, (9 * (W - h)) / 5,
                                       (9 * (H - v)) / 5, "the new picture closes in around a shrinking box")),
    /*  86 */ Strip(2 * h, 2 * v, 1, 1, N, "rows from the right, columns from the bottom"),
    /*  87 */ Strip(2 * h, 2 * v, 2, 1, N, "rows from the right, columns from the top"),
    /*  88 */ Strip(2 * h, 2 * v, 1, 2, N, "rows from the left, columns from the bottom"),
    /*  89 */ Strip(2 * h, 2 * v, 2, 2, N, "rows from the left, columns from the top"),
    /*  90 */ Strip(2 * h, 2 * v, 4, 4, N, "both passes with code 4"),
    /*  91 */ Strip(2 * h, 2 * v, 5, 4, N, "columns code 5, rows code 4"),
    /*  92 */ Strip(2 * h, 2 * v, 4, 5, N, "columns code 4, rows code 5"),
    /*  93 */ Strip(2 * h, 2 * v, 5, 5, N, "both passes with code 5"),
    /*  94 */ Strip(h, v, 3, 1, N, "column comb with rows from the right"),
    /*  95 */ Strip(h, v, 3, 2, N, "column comb with rows from the left"),
    /*  96 */ Strip(h, v, 1, 3, N, "row comb with columns from the bottom"),
    /*  97 */ Strip(h, v, 2, 3, N, "row comb with columns from the top"),
    /*  98 */ Strip(h, v, 3, 3, 0, "row and column combs"),
    /*  99 */ IntersectWithStrip(Strip(2 * h, 2 * v, 1, 1, N, "only where both weaves cover"), 2, 2),
    /* 100 */ Ragged(h, v, 1, 1, "ragged rows from the right, columns from the bottom"),
    /* 101 */ Ragged(h, v, 2, 1, "ragged rows from the right, columns from the top"),
    /* 102 */ Ragged(h, v, 1, 2, "ragged rows from the left, columns from the bottom"),
    /* 103 */ Ragged(h, v, 2, 2, "ragged rows from the left, columns from the top"),
    /* 104 */ Ragged(h, v, 3, 1, "columns split from the middle, rows from the right"),
    /* 105 */ Ragged(h, v, 3, 2, "columns split from the middle, rows from the left"),
    /* 106 */ Ragged(h, v, 1, 3, "rows split from the centre, columns from the bottom"),
    /* 107 */ Ragged(h, v, 2, 3, "rows split from the centre, columns from the top"),
    /* 108 */ Ragged(h, v, 3, 3, "both split from the centre"),
    /* 109 */ Ragged(h, v, 4, 4, "both closing in from the edges"),
    /* 110 */ Triangles("diagonal wipe from the top-left corner", T({0, 0}, {2 * h, 0}, {0, 2 * v})),
    /* 111 */ Triangles("from the top-right corner", T({W, 0}, {W - 2 * h, 0}, {W, 2 * v})),
    /* 112 */ Triangles("from the bottom-left corner", T({0, H}, {2 * h, H}, {0, H - 2 * v})),
    /* 113 */ Triangles("from the bottom-right corner", T({W, H}, {W - 2 * h, H}, {W, H - 2 * v})),
    /* 114 */ Triangles("left and right edges closing on the diagonal",
                        T({0, H}, {0, 0}, {h, H}), T({W, H}, {W, 0}, {W - h, 0})),
    /* 115 */ Triangles("top and bottom edges closing on the diagonal",
                        T({W, 0}, {0, 0}, {W, v}), T({W, H}, {0, H}, {0, H - v})),
    /* 116 */ Triangles("four triangles fanning around the centre",
                        T({W2, H2}, {0, H}, {0, H - v}), T({0, 0}, {h, 0}, {W2, H2}),
                        T({W - h, H}, {W2, H2}, {W, H}), T({W2, H2}, {W, 0}, {W, v})),
    /* 117 */ TriangleGrid("grid of growing triangles"),
    /* 118 */ NotRegion(),
    /* 119 */ NotRegion(),
    /* 120 */ NotRegion(),
    /* 121 */ NotRegion(),
    /* 122 */ NotRegion(),
    /* 123 */ Fringe(h, v, 0, 1, "solid front with a scattered fringe, from the right"),
    /* 124 */ Fringe(h, v, 0, 2, "fringe from the left"),
    /* 125 */ Fringe(h, v, 1, 0, "fringe from the bottom"),
    /* 126 */ Fringe(h, v, 2, 0, "fringe from the top"),
    /* 127 */ Dissolve("random squares"),
  }};
}();
// clang-format on

// The row of a style, or null when the style is not a region style.
constexpr const RegionStyleRow* RegionStyleOf(int style) {
  // Checks the range before indexing, so a style number below 58 or above 127 never reads outside
  // the array.
  if (style < kFirstRegionStyle || style > kLastRegionStyle) return nullptr;
  const RegionStyleRow& row = kRegionStyles[static_cast<size_t>(style - kFirstRegionStyle)];
  // Rows 118 to 122 hold Shape::None, so those style numbers also give null, and `IsRegionStyle`
  // is false for them.
  return row.Kind == Shape::None ? nullptr : &row;
}

constexpr bool IsRegionStyle(int style) { return RegionStyleOf(style) != nullptr; }

}  // namespace plume
