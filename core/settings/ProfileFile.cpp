#include "core/settings/ProfileFile.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/File.h"
#include "core/settings/CaseFold.h"

namespace plume {
namespace {

constexpr std::string_view kBlanks = " \t\r";  // a stray CR counts as a blank

std::string_view Trim(std::string_view s) {
  const size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const size_t last = s.find_last_not_of(kBlanks);
  return s.substr(first, last - first + 1);
}

// Cuts to at most `max` bytes without splitting a UTF-8 sequence.
std::string_view CutUtf8(std::string_view s, size_t max) {
  if (s.size() <= max) return s;
  size_t end = max;
  // Step back over continuation bytes to the start of the sequence at the cut ...
  while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80 && max - end < 3) --end;
  // ... and keep that sequence out unless the cut fell on a sequence start anyway.
  if ((static_cast<unsigned char>(s[end]) & 0xC0) != 0x80) return s.substr(0, end);
  return s.substr(0, max);  // not UTF-8 here; plain byte cut
}

std::string ReadableValue(std::string_view raw) {
  std::string_view v = Trim(raw);
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  return std::string(CutUtf8(v, kProfileValueMax));
}

std::optional<uint32_t> ParseHexDigits(std::string_view digits) {
  if (digits.empty() || digits.size() > 8) {
    // Leading zeros may make a valid 32-bit value longer than eight digits.
    while (digits.size() > 8 && digits.front() == '0') digits.remove_prefix(1);
    if (digits.empty() || digits.size() > 8) return std::nullopt;
  }
  uint32_t value = 0;
  for (char c : digits) {
    uint32_t d;
    if (c >= '0' && c <= '9') d = static_cast<uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f') d = static_cast<uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') d = static_cast<uint32_t>(c - 'A' + 10);
    else return std::nullopt;
    value = (value << 4) | d;
  }
  return value;
}

}  // namespace

std::optional<int32_t> ParseProfileInteger(std::string_view text) {
  // Hexadecimal, taken as the 32 bits it spells ("$FFFFFFFF" is -1, as it was written).
  std::string_view hex;
  bool isHex = false;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    hex = text.substr(2);
    isHex = true;
  } else if (!text.empty() && text[0] == '$') {
    hex = text.substr(1);
    isHex = true;
  }
  if (isHex) {
    const auto bits = ParseHexDigits(hex);
    if (!bits) return std::nullopt;
    return static_cast<int32_t>(*bits);
  }
  // Decimal with an optional sign, in the 32-bit range.
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > int64_t{INT32_MAX} + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

// ---------------------------------------------------------------- ProfileText

void ProfileText::Parse(std::string_view bytes) {
  sections_.assign(1, Section{});
  sectionsIndexed_ = false;
  eol_ = "\n";
  bom_ = bytes.substr(0, 3) == "\xEF\xBB\xBF";  // given back on a rewrite
  if (bom_) bytes.remove_prefix(3);
  bool eolDecided = false;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    std::string_view raw;
    std::string eol;
    if (end == std::string_view::npos) {  // the last line, without a line end
      raw = bytes.substr(pos);
      pos = bytes.size();
    } else {
      raw = bytes.substr(pos, end - pos);
      pos = end + 1;
      eol = "\n";
      if (!raw.empty() && raw.back() == '\r') {
        raw.remove_suffix(1);
        eol = "\r\n";
      }
      // New lines follow the first line's ending.
      if (!eolDecided) eol_ = eol;
      eolDecided = true;
    }

    const std::string_view t = Trim(raw);
    if (!t.empty() && t.front() == '[') {
      std::string_view name = t.substr(1);
      const size_t close = name.find(']');
      if (close != std::string_view::npos) name = name.substr(0, close);
      name = Trim(name);
      Section s;
      s.name = std::string(name);
      s.folded = FoldCase(name);
      s.header.push_back(Line{std::string(raw), {}, {}, {}, std::move(eol)});
      sections_.push_back(std::move(s));
      continue;
    }
    Line line{std::string(raw), {}, {}, {}, std::move(eol)};
    const bool comment = !t.empty() && t.front() == ';';
    const size_t eq = t.find('=');
    if (!comment && eq != std::string_view::npos) {
      const std::string_view key = Trim(t.substr(0, eq));
      if (!key.empty()) {
        line.key = std::string(key);
        line.folded = FoldCase(key);
        line.value = ReadableValue(t.substr(eq + 1));
      }
    }
    sections_.back().body.push_back(std::move(line));
  }
}

std::string ProfileText::Serialize() const {
  std::string out;
  if (bom_) out = "\xEF\xBB\xBF";
  bool open = false;  // the previous line had no line end of its own
  auto put = [&](const Line& line) {
    if (open) out += eol_;
    out += line.text;
    out += line.eol;
    open = line.eol.empty();
  };
  for (const Section& s : sections_) {
    for (const Line& l : s.header) put(l);
    for (const Line& l : s.body) put(l);
  }
  // Lines this object added end like the rest of the file; a last line read without a
  // line end keeps it that way.
  return out;
}

// Sections and keys are found through indexes of their folded names (first one wins), so
// a file of a million lines answers every lookup in constant time.
const ProfileText::Section* ProfileText::FindSection(std::string_view section) const {
  if (!sectionsIndexed_) {
    sectionIndex_.clear();
    for (size_t i = 1; i < sections_.size(); ++i) sectionIndex_.emplace(sections_[i].folded, i);
    sectionsIndexed_ = true;
  }
  const auto found = sectionIndex_.find(FoldCase(Trim(section)));
  return found == sectionIndex_.end() ? nullptr : &sections_[found->second];
}

ProfileText::Section* ProfileText::FindSection(std::string_view section) {
  return const_cast<Section*>(static_cast<const ProfileText*>(this)->FindSection(section));
}

bool ProfileText::SectionExists(std::string_view section) const { return FindSection(section) != nullptr; }

std::optional<std::string> ProfileText::Find(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(section);
  if (!s) return std::nullopt;
  if (!s->keysIndexed) {
    s->keyIndex.clear();
    for (size_t i = 0; i < s->body.size(); ++i)
      if (!s->body[i].key.empty()) s->keyIndex.emplace(s->body[i].folded, i);
    s->keysIndexed = true;
  }
  const auto found = s->keyIndex.find(FoldCase(Trim(key)));
  if (found == s->keyIndex.end()) return std::nullopt;
  return s->body[found->second].value;
}

std::vector<std::string> ProfileText::KeyNames(std::string_view section) const {
  std::vector<std::string> names;
  const Section* s = FindSection(section);
  if (!s) return names;
  size_t used = 1;  // the byte that closes the list
  for (const Line& l : s->body) {
    if (l.key.empty()) continue;
    if (used + l.key.size() + 1 > kProfileNamesBuffer) break;
    used += l.key.size() + 1;
    names.push_back(l.key);
  }
  return names;
}

void ProfileText::Set(std::string_view section, std::string_view key, std::string_view value) {
  // A line break in anything written would start a line of its own: a new key or section.
  auto oneLine = [](std::string_view text) {
    std::string out(text);
    for (char& c : out)
      if (c == '\r' || c == '\n') c = ' ';
    return out;
  };
  const std::string v = oneLine(value);
  const std::string keyText = oneLine(key);
  const std::string sectionText = oneLine(section);
  const std::string_view k = Trim(keyText);
  const std::string_view sec = Trim(sectionText);

  Section* s = FindSection(sec);
  if (!s) {
    // A blank line between sections keeps a fresh file readable.
    const Section& last = sections_.back();
    const bool fileHasText = !last.body.empty() || !last.header.empty();
    const bool endsInBlank = !last.body.empty() && Trim(last.body.back().text).empty();
    if (fileHasText && !endsInBlank) sections_.back().body.push_back(Line{{}, {}, {}, {}, eol_});
    Section fresh;
    fresh.name = std::string(sec);
    fresh.folded = FoldCase(sec);
    fresh.header.push_back(Line{"[" + fresh.name + "]", {}, {}, {}, eol_});
    sections_.push_back(std::move(fresh));
    sectionsIndexed_ = false;
    s = &sections_.back();
  }
  const std::string folded = FoldCase(k);
  size_t lastKey = std::string::npos;
  for (size_t i = 0; i < s->body.size(); ++i) {
    Line& l = s->body[i];
    if (l.key.empty()) continue;
    if (l.folded == folded) {
      l.text = l.key + "=" + v;
      if (l.eol.empty()) l.eol = eol_;  // a replaced last line gets its line end
      l.value = ReadableValue(v);
      return;
    }
    lastKey = i;
  }
  // After the last key; in a section without keys, before the blank lines that end it.
  size_t insert = lastKey + 1;
  if (lastKey == std::string::npos) {
    insert = s->body.size();
    while (insert > 0 && Trim(s->body[insert - 1].text).empty()) --insert;
  }
  s->keysIndexed = false;  // the lines after the new one moved
  s->body.insert(s->body.begin() + static_cast<std::ptrdiff_t>(insert),
                 Line{std::string(k) + "=" + v, std::string(k), folded, ReadableValue(v), eol_});
}

// ---------------------------------------------------------------- ProfileFile

namespace {

// Why a settings file read as empty or cut short, for the log.
std::string ReadProblemOf(FileReadStatus status, bool truncated, int error) {
  switch (status) {
    case FileReadStatus::kRead:
      return truncated ? "too large: only its start is read, and it is never written" : "";
    case FileReadStatus::kCannotOpen:
      return error != 0 ? std::strerror(error) : "cannot be opened";
    case FileReadStatus::kNotRegular:
      return "not a regular file";
    case FileReadStatus::kTooLarge:
      return "too large";
    case FileReadStatus::kReadError:
      return error != 0 ? std::strerror(error) : "read error";
  }
  return "";
}

}  // namespace

void ProfileFile::Open(std::string path) {
  path_ = std::move(path);
  text_.reset();
  truncated_ = false;
  dirty_ = false;
  readProblem_.clear();
  writeProblem_.clear();
}

const ProfileText& ProfileFile::Text() const {
  if (!text_) {
    // A missing file, a directory, a pipe or a device read as empty.
    std::string bytes;
    readProblem_.clear();
    if (!path_.empty()) {
      errno = 0;
      const FileReadStatus status = ReadRegularFile(path_, MaxFileBytes, OverLimit::kTruncate, bytes, &truncated_);
      readProblem_ = ReadProblemOf(status, truncated_, errno);
      if (status != FileReadStatus::kRead) bytes.clear();
    }
    text_.emplace(bytes);
  }
  return *text_;
}

std::string ProfileFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
  auto v = Text().Find(section, key);
  if (!v) return std::string(CutUtf8(def, kProfileValueMax));
  return std::move(*v);
}

int32_t ProfileFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
  const auto v = Text().Find(section, key);
  if (!v) return def;
  return ParseProfileInteger(*v).value_or(def);
}

bool ProfileFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

std::optional<std::string> ProfileFile::ReadValue(std::string_view section, std::string_view key) const {
  return Text().Find(section, key);
}

bool ProfileFile::SectionExists(std::string_view section) const { return Text().SectionExists(section); }

std::vector<std::string> ProfileFile::ReadSection(std::string_view section) const {
  return Text().KeyNames(section);
}

void ProfileFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  Text();
  text_->Set(section, key, value);
  dirty_ = true;
}

void ProfileFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void ProfileFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

bool ProfileFile::UpdateFile() {
  writeProblem_.clear();
  if (!dirty_) return true;
  if (path_.empty() || truncated_) {  // never write back part of a file
    writeProblem_ = path_.empty() ? "no file named" : readProblem_;
    return false;
  }
  if (!ReplaceFileContents(path_, text_->Serialize(), &writeProblem_)) return false;
  dirty_ = false;
  return true;
}

const std::string& ProfileFile::ReadProblem() const {
  Text();
  return readProblem_;
}

}  // namespace plume
