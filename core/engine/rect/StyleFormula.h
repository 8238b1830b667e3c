#pragma once
// Rectangle formulas over the frame quantities, written as text and parsed at compile time,
// so the style table reads like the geometry it describes: "W-h, 0, 2W-h, H".
//
// Variables: W, H (picture size), h, v (extents for the progress), k (fold strip width),
// hh = h/2, vv = v/2, W2 = W/2, H2 = H/2. A parenthesised group may be divided by 2 or 20
// ("(W-h)/2", "W/20" is written "(W)/20"). Every division truncates toward zero and is
// applied to its own group before the sum, as the integer arithmetic of the styles asks.
// An expression holds at most one group per divisor; anything else fails to compile.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace plume::rect {

// The values a formula may refer to.
struct FormulaVars {
  int32_t W = 0, H = 0, h = 0, v = 0, k = 0;
};

// A linear combination of the variables plus a constant.
struct Linear {
  int32_t W = 0, H = 0, h = 0, v = 0, k = 0, one = 0;

  constexpr int32_t Eval(const FormulaVars& q) const {
    return W * q.W + H * q.H + h * q.h + v * q.v + k * q.k + one;
  }
  constexpr Linear Scaled(int32_t f) const { return {W * f, H * f, h * f, v * f, k * f, one * f}; }
  constexpr Linear Plus(const Linear& o) const {
    return {W + o.W, H + o.H, h + o.h, v + o.v, k + o.k, one + o.one};
  }
  // The same combination with the axes exchanged (W with H, h with v).
  constexpr Linear Turned() const { return {H, W, v, h, k, one}; }
  constexpr bool IsZero() const { return W == 0 && H == 0 && h == 0 && v == 0 && k == 0 && one == 0; }
};

// plain + halfSign * (half div 2) + twentiethSign * (twentieth div 20)
struct Formula {
  Linear plain;
  int32_t halfSign = 0;
  Linear half;
  int32_t twentiethSign = 0;
  Linear twentieth;

  constexpr int32_t Eval(const FormulaVars& q) const {
    return plain.Eval(q) + halfSign * (half.Eval(q) / 2) + twentiethSign * (twentieth.Eval(q) / 20);
  }
  // -f
  constexpr Formula Negated() const {
    return {plain.Scaled(-1), -halfSign, half, -twentiethSign, twentieth};
  }
  // f + c * var (c applied to the plain part only)
  constexpr Formula Plus(const Linear& l) const {
    return {plain.Plus(l), halfSign, half, twentiethSign, twentieth};
  }
  constexpr Formula Turned() const {
    return {plain.Turned(), halfSign, half.Turned(), twentiethSign, twentieth.Turned()};
  }
};

// Left, top, right, bottom.
struct RectFormula {
  Formula left, top, right, bottom;
};

namespace formula_detail {

// A malformed formula throws; the table is evaluated at compile time, so it stops the build.
constexpr void Require(bool ok) {
  if (!ok) throw std::logic_error("malformed rectangle formula");
}

class Parser {
 public:
  constexpr explicit Parser(std::string_view text) : s_(text) {}

  constexpr Formula ParseFormula() {
    Formula f;
    int32_t sign = 1;
    SkipSpaces();
    if (Peek() == '-') {
      sign = -1;
      ++pos_;
    }
    for (;;) {
      AddTerm(f, sign);
      SkipSpaces();
      const char c = Peek();
      if (c == '+' || c == '-') {
        sign = c == '-' ? -1 : 1;
        ++pos_;
        continue;
      }
      break;
    }
    return f;
  }

  constexpr Linear ParseLinear() {
    Formula f = ParseFormula();
    if (f.halfSign != 0 || f.twentiethSign != 0) Fail();
    return f.plain;
  }

  constexpr bool AtEnd() {
    SkipSpaces();
    return pos_ >= s_.size();
  }
  constexpr char Peek() const { return pos_ < s_.size() ? s_[pos_] : '\0'; }
  constexpr void Expect(char c) {
    SkipSpaces();
    if (Peek() != c) Fail();
    ++pos_;
  }

 private:
  static constexpr void Fail() { Require(false); }
  constexpr void SkipSpaces() {
    while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
  }
  constexpr int32_t Number() {
    int32_t n = 0;
    bool any = false;
    while (Peek() >= '0' && Peek() <= '9') {
      n = n * 10 + (Peek() - '0');
      ++pos_;
      any = true;
    }
    return any ? n : 1;
  }
  static constexpr void SetGroup(int32_t& sign, Linear& slot, int32_t newSign, const Linear& l) {
    if (sign != 0) Fail();
    sign = newSign;
    slot = l;
  }
  constexpr void AddTerm(Formula& f, int32_t sign) {
    SkipSpaces();
    if (Peek() == '(') {
      ++pos_;
      const Linear inner = ParseLinear();
      Expect(')');
      Expect('/');
      const int32_t divisor = Number();
      if (divisor == 2)
        SetGroup(f.halfSign, f.half, sign, inner);
      else if (divisor == 20)
        SetGroup(f.twentiethSign, f.twentieth, sign, inner);
      else
        Fail();
      return;
    }
    const bool hasNumber = Peek() >= '0' && Peek() <= '9';
    const int32_t n = sign * Number();
    const std::string_view rest = s_.substr(pos_);
    auto take = [&](std::string_view name) {
      if (rest.starts_with(name)) {
        pos_ += name.size();
        return true;
      }
      return false;
    };
    // Longer names first: "hh" before "h", "W2" before "W".
    if (take("hh")) {
      SetGroup(f.halfSign, f.half, n, Linear{.h = 1});
    } else if (take("vv")) {
      SetGroup(f.halfSign, f.half, n, Linear{.v = 1});
    } else if (take("W2")) {
      SetGroup(f.halfSign, f.half, n, Linear{.W = 1});
    } else if (take("H2")) {
      SetGroup(f.halfSign, f.half, n, Linear{.H = 1});
    } else if (take("W")) {
      f.plain.W += n;
    } else if (take("H")) {
      f.plain.H += n;
    } else if (take("h")) {
      f.plain.h += n;
    } else if (take("v")) {
      f.plain.v += n;
    } else if (take("k")) {
      f.plain.k += n;
    } else if (hasNumber) {
      f.plain.one += n;
    } else {
      Fail();
    }
  }

  std::string_view s_;
  size_t pos_ = 0;
};

}  // namespace formula_detail

constexpr Formula ParseFormula(std::string_view text) {
  formula_detail::Parser p(text);
  Formula f = p.ParseFormula();
  if (!p.AtEnd()) formula_detail::Require(false);
  return f;
}

// "l, t, r, b"; "whole" stands for the whole picture "0, 0, W, H".
constexpr RectFormula ParseRect(std::string_view text) {
  if (text == "whole") text = "0, 0, W, H";
  std::array<Formula, 4> f{};
  for (size_t i = 0; i < 4; ++i) {
    const size_t comma = i < 3 ? text.find(',') : text.size();
    if (comma == std::string_view::npos) formula_detail::Require(false);
    f[i] = ParseFormula(text.substr(0, comma));
    text = i < 3 ? text.substr(comma + 1) : std::string_view{};
  }
  return {f[0], f[1], f[2], f[3]};
}

}  // namespace plume::rect
