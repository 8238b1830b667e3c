// The photo library's indexing cost per file: the facts of many small JPEGs with EXIF blocks
// against a plain C read of each file's first 16 KiB (open, read, close), both with the page
// cache warm. The goal: the facts reader within 1.5 times the plain read.
// usage: picture_facts_bench [COUNT [FOLDER]]   (COUNT files, 100000 by default, written under
// 100 folders of a new temporary folder inside FOLDER, removed at the end)
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/library/PictureFacts.h"
#include "tests/core/library/PictureBytes.h"
#include "tests/core/loader/PictureFixtures.h"

namespace plume {
namespace {

constexpr char kDatePlaceholder[] = "2000:01:01 00:00:00";

// One real small JPEG (libjpeg) with an EXIF block: orientation, date taken, rating.
fixtures::Bytes SmallJpeg() {
  const Bitmap picture = fixtures::Painted(160, 120, [](int32_t x, int32_t y) {
    return RGB(static_cast<uint8_t>(x), static_cast<uint8_t>(y * 2), static_cast<uint8_t>(x ^ y));
  });
  const fixtures::Bytes exif =
      fixtures::TiffBlock({{0x0112, 6, ""}, {0x4746, 3, ""}}, {{0x9003, 0, kDatePlaceholder}});
  return fixtures::EncodeJpegWithExif(picture, exif, 80);
}

// The same JPEG with a date of its own for file `i`.
void PatchDate(fixtures::Bytes& jpeg, size_t at, size_t i) {
  char date[32];
  std::snprintf(date, sizeof date, "%04zu:%02zu:%02zu %02zu:%02zu:%02zu", 1990 + i % 30, 1 + i % 12, 1 + i % 28,
                i % 24, i / 24 % 60, i / 1440 % 60);
  std::memcpy(jpeg.data() + at, date, 19);
}

std::vector<std::string> WriteFiles(const std::filesystem::path& root, size_t count) {
  fixtures::Bytes jpeg = SmallJpeg();
  const auto found = std::search(jpeg.begin(), jpeg.end(), kDatePlaceholder, kDatePlaceholder + 19);
  if (found == jpeg.end()) std::abort();
  const auto dateAt = static_cast<size_t>(found - jpeg.begin());
  std::vector<std::string> paths;
  paths.reserve(count);
  for (size_t folder = 0; folder < 100; ++folder) std::filesystem::create_directories(root / std::to_string(folder));
  for (size_t i = 0; i < count; ++i) {
    PatchDate(jpeg, dateAt, i);
    paths.push_back((root / std::to_string(i % 100) / ("IMG_" + std::to_string(i) + ".jpg")).string());
    std::ofstream(paths.back(), std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()),
                                                        static_cast<std::streamsize>(jpeg.size()));
  }
  std::printf("%zu files of %zu bytes under %s\n", count, jpeg.size(), root.c_str());
  return paths;
}

// The baseline: what any reader of a file's first bytes pays at least.
size_t PlainRead(const std::vector<std::string>& paths) {
  static char buffer[16384];
  size_t total = 0;
  for (const std::string& p : paths) {
    const int fd = ::open(p.c_str(), O_RDONLY);
    if (fd < 0) continue;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) total += static_cast<size_t>(n);
    ::close(fd);
  }
  return total;
}

size_t FactsRead(const std::vector<std::string>& paths) {
  size_t dated = 0;
  for (const std::string& p : paths) {
    const auto facts = ReadPictureFactsFile(p);
    if (facts && facts->Taken && facts->Width == 160 && facts->Orientation == 6 && facts->Rating == 3) ++dated;
  }
  return dated;
}

template <typename Pass>
double Seconds(Pass&& pass, size_t& result) {
  const auto start = std::chrono::steady_clock::now();
  result = pass();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace
}  // namespace plume

int main(int argc, char** argv) {
  const size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100000;
  const std::filesystem::path parent = argc > 2 ? argv[2] : std::filesystem::temp_directory_path().string();
  std::string folder = (parent / "picture-facts-bench-XXXXXX").string();
  if (count == 0 || !::mkdtemp(folder.data())) {
    std::fprintf(stderr, "usage: %s [COUNT [FOLDER]]\n", argv[0]);
    return 2;
  }
  const std::vector<std::string> paths = plume::WriteFiles(folder, count);
  size_t bytes = 0, dated = 0;
  plume::Seconds([&] { return plume::PlainRead(paths); }, bytes);  // the page cache warm for both
  // Alternate rounds so that both see the same machine; the best round of each counts.
  double plain = 1e9, facts = 1e9;
  for (int round = 0; round < 3; ++round) {
    plain = std::min(plain, plume::Seconds([&] { return plume::PlainRead(paths); }, bytes));
    facts = std::min(facts, plume::Seconds([&] { return plume::FactsRead(paths); }, dated));
  }
  std::filesystem::remove_all(folder);
  if (dated != count) {
    std::fprintf(stderr, "the facts reader read %zu of %zu files whole\n", dated, count);
    return 1;
  }
  std::printf("plain C read of the first 16 KiB: %.3f s (%.2f us a file)\n", plain, plain * 1e6 / count);
  std::printf("picture facts:                    %.3f s (%.2f us a file)\n", facts, facts * 1e6 / count);
  std::printf("ratio: %.2f (goal: at most 1.50)\n", facts / plain);
  return facts / plain <= 1.5 ? 0 : 1;
}
