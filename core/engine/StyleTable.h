#pragma once
// Every transition style by number: its family (which module composes it) and a short
// name for tools and test output. Data only; DrawFrame dispatches through it.
#include <array>
#include <cstddef>
#include <cstdint>

namespace plume {

// TShowStyle: one unsigned byte. Numbers 0..127 name a style; larger ones draw nothing.
using TShowStyle = uint8_t;

enum class StyleFamily : uint8_t {
  Immediate,  // style 0: the new picture at once, or the caller draws (OnCustomDraw)
  Rectangle,  // copies rectangles of the new picture, the last one in the end step
  Region,     // builds an area; the end step draws the new picture through it
  Pixel,      // writes the frame pixel by pixel; the end step adds nothing
};
constexpr int kStyleFamilyCount = 4;

struct StyleInfo {
  StyleFamily Family;
  const char* Name;
};

constexpr int kStyleCount = 128;

namespace style_table_detail {
using F = StyleFamily;
constexpr StyleInfo I(const char* n) { return {F::Immediate, n}; }
constexpr StyleInfo R(const char* n) { return {F::Rectangle, n}; }
constexpr StyleInfo G(const char* n) { return {F::Region, n}; }
constexpr StyleInfo P(const char* n) { return {F::Pixel, n}; }
}  // namespace style_table_detail

inline constexpr std::array<StyleInfo, kStyleCount> kStyleTable = [] {
  using namespace style_table_detail;
  return std::array<StyleInfo, kStyleCount>{{
      I("immediate"),
      // 1..17: horizontal rectangle styles
      R("squeeze-from-right"), R("squeeze-from-left"), R("slide-from-right"),
      R("slide-from-left"), R("wipe-from-left"), R("wipe-from-right"), R("magnify-left"),
      R("magnify-right"), R("magnify-centre-column"), R("squeeze-from-centre-column"),
      R("wipe-from-centre-column"), R("doors-closing-sideways"), R("halves-from-sides"),
      R("fold-from-left"), R("fold-from-right"), R("smear-from-left"), R("smear-from-right"),
      // 18..34: the same turned on their side
      R("squeeze-from-bottom"), R("squeeze-from-top"), R("slide-from-bottom"),
      R("slide-from-top"), R("wipe-from-top"), R("wipe-from-bottom"), R("magnify-top"),
      R("magnify-bottom"), R("magnify-centre-row"), R("squeeze-from-centre-row"),
      R("wipe-from-centre-row"), R("doors-closing-vertically"), R("halves-from-top-bottom"),
      R("fold-from-top"), R("fold-from-bottom"), R("smear-from-top"), R("smear-from-bottom"),
      // 35..57: both axes
      R("squeeze-from-bottom-right"), R("squeeze-from-top-right"), R("squeeze-from-top-left"),
      R("squeeze-from-bottom-left"), R("slide-from-bottom-right"), R("slide-from-top-right"),
      R("slide-from-top-left"), R("slide-from-bottom-left"), R("box-wipe-top-left"),
      R("box-wipe-bottom-left"), R("box-wipe-bottom-right"), R("box-wipe-top-right"),
      R("magnify-top-left"), R("magnify-bottom-left"), R("magnify-bottom-right"),
      R("magnify-top-right"), R("magnify-centre"), R("squeeze-from-centre"),
      R("box-wipe-from-centre"), R("edges-closing"), R("corner-boxes"),
      R("quarters-into-corners"), R("pinwheel"),
      // 58..117: region styles
      G("curve-from-left"), G("curve-from-right"), G("rows-interlaced-from-right"),
      G("rows-interlaced-from-left"), G("rows-left-then-right"), G("rows-right-then-left"),
      G("row-comb"), G("ragged-from-right"), G("ragged-from-left"),
      G("ragged-split-from-centre-column"), G("ragged-from-both-sides"), G("curve-from-top"),
      G("curve-from-bottom"), G("columns-interlaced-from-bottom"),
      G("columns-interlaced-from-top"), G("columns-top-then-bottom"),
      G("columns-bottom-then-top"), G("column-comb"), G("ragged-from-bottom"),
      G("ragged-from-top"), G("ragged-split-from-centre-row"), G("ragged-from-top-and-bottom"),
      G("ellipse-from-top-left"), G("ellipse-from-top-right"), G("ellipse-from-bottom-left"),
      G("ellipse-from-bottom-right"), G("ellipse-from-centre"), G("ellipse-closing-on-centre"),
      G("weave-right-bottom"), G("weave-right-top"), G("weave-left-bottom"),
      G("weave-left-top"), G("weave-4-4"), G("weave-5-4"), G("weave-4-5"), G("weave-5-5"),
      G("column-comb-rows-from-right"), G("column-comb-rows-from-left"),
      G("row-comb-columns-from-bottom"), G("row-comb-columns-from-top"), G("double-comb"),
      G("weave-intersection"), G("ragged-right-bottom"), G("ragged-right-top"),
      G("ragged-left-bottom"), G("ragged-left-top"), G("ragged-split-columns-right"),
      G("ragged-split-columns-left"), G("ragged-split-rows-bottom"),
      G("ragged-split-rows-top"), G("ragged-split-both"), G("ragged-closing-in"),
      G("diagonal-from-top-left"), G("diagonal-from-top-right"),
      G("diagonal-from-bottom-left"), G("diagonal-from-bottom-right"),
      G("triangles-from-left-right"), G("triangles-from-top-bottom"), G("triangle-fan"),
      G("triangle-grid"),
      // 118..122: pixel styles
      P("cross-fade"), P("swing-from-top-left"), P("swing-from-bottom-left"),
      P("swing-from-top-right"), P("swing-from-bottom-right"),
      // 123..127: region styles again
      G("fringe-from-right"), G("fringe-from-left"), G("fringe-from-bottom"),
      G("fringe-from-top"), G("dissolve"),
  }};
}();
static_assert(kStyleTable.size() == kStyleCount);

// The entry of a style, or null for numbers outside 0..127.
constexpr const StyleInfo* FindStyle(int style) {
  return style >= 0 && style < kStyleCount ? &kStyleTable[static_cast<std::size_t>(style)] : nullptr;
}

}  // namespace plume
