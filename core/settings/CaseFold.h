#pragma once
// Letter-case folding and locale ordering for names that are compared "without regard to
// case": profile sections and keys, file names in folder listings, list entries.
//
// Text is UTF-8; a byte that is not part of a valid sequence stands for itself, so any
// bytes fold and compare without failing. Folding follows the C library's towlower for the
// process's LC_CTYPE (ASCII only in the "C" locale); ordering uses wcscoll for LC_COLLATE.
#include <string>
#include <string_view>

namespace plume {

// The folded form: equal for names that differ only in letter case.
std::string FoldCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b);
// Locale-aware comparison ignoring case: <0, 0, >0. Names equal when folded but different
// in bytes are ordered by their bytes, so sorting is deterministic.
int CompareText(std::string_view a, std::string_view b);

// For sorting many names: a key computed once per name, whose comparison orders as
// CompareText does (the locale's transformed form, then the folded text, then the bytes).
struct TextSortKey {
  std::wstring Collated;
  std::u32string Folded;
  std::string Bytes;
};
TextSortKey SortKeyOf(std::string_view text);
bool SortsBefore(const TextSortKey& a, const TextSortKey& b);

}  // namespace plume
