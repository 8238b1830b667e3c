// The slide show left running for thousands of transitions in one process: the real driver,
// surface, loader and music list on a private 1920x1080 X server, with music playing into a
// private null sound sink. The show runs at its fastest transition speed, but this program
// keeps its own clock: as soon as one transition has ended it calls the driver's tick, so
// there is no wait between pictures. Each tick enables exactly one style, so every style
// comes in turn. The pictures (every format, several sizes, some broken) and the tracks are
// made here at start.
//
// After every transition it reads the resident memory, the open descriptors and the X
// resources this process's X client holds; every 100 transitions the highest of each over
// those 100 becomes a sample (the music player in use and the picture being decoded come
// and go, so a single reading says little). It prints the first and last sample and the
// growth after the warm-up: the highest sample after it over the highest sample during it.
//
//   soak [--transitions N] [--warmup N] [--every N] [--trim] [--no-music] [--verbose]
//
// Beside the resident size it reports the heap in use, which the allocator's kept free
// memory does not blur; --trim hands that free memory back before every reading, so the
// resident size follows what is in use.
//
// Exit status: 0 after a run, 1 when the show stalled or nothing could be shown, 2 on a bad
// argument, 77 when Xvfb, the sound server or the X-Resource extension is missing.
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "shells/qt/QtShell.h"
#include "shells/qt/saver/QtSlideShowWindow.h"
#include "core/saver/PictureListSource.h"
#include "core/saver/RunPlumescreen.h"
#include "core/music/MusicList.h"
#include "platform/MemoryPages.h"
#include "core/settings/SaverSetting.h"
#include "tests/core/loader/PictureFixtures.h"
#include "tests/core/music/support/SoundFixtures.h"
#include "tests/core/music/support/SoundServer.h"
#include "tests/core/saver/e2e/TestBed.h"

// Last: Xlib's macros would clash with the toolkit's names.
#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

namespace plume::soak {
namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kStyleCount = 127;
// A transition at the fastest speed takes a fraction of a second; one that has not ended
// after this long means the show is stuck.
constexpr auto kTransitionLimit = std::chrono::seconds(120);

// SIGINT or SIGTERM ends the run after the transition in progress; the figures of what ran
// are printed and the private servers are ended as usual.
volatile std::sig_atomic_t stopRequested = 0;
void RequestStop(int) { stopRequested = 1; }

struct Options {
  long transitions = 10000;
  long warmup = 500;
  long every = 100;
  bool verbose = false;
  bool trim = false;
  bool music = true;
};

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    long* target = arg == "--transitions" ? &o.transitions : arg == "--warmup" ? &o.warmup
                                                           : arg == "--every"  ? &o.every
                                                                               : nullptr;
    if (arg == "--verbose") {
      o.verbose = true;
    } else if (arg == "--trim") {
      o.trim = true;
    } else if (arg == "--no-music") {
      o.music = false;
    } else if (target && i + 1 < argc) {
      char* end = nullptr;
      *target = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || *target < 0) return false;
    } else {
      return false;
    }
  }
  return o.transitions > 0 && o.every > 0;
}

// ---- fixtures ----

enum class Encoding { Jpeg, ProgressiveJpeg, Gif, AnimatedGif, Bmp, Png };
enum class Damage { Intact, Truncated, Empty, RemovedAfterStart };

// A picture of the show. A name whose extension does not match the encoding is a file with
// the wrong extension.
struct PictureSpec {
  const char* name;
  int32_t width, height;
  Encoding encoding;
  Damage damage;
};

constexpr PictureSpec kPictures[] = {
    {"photo.jpg", 1920, 1080, Encoding::Jpeg, Damage::Intact},
    {"large.jpg", 4000, 3000, Encoding::Jpeg, Damage::Intact},
    {"cut.jpg", 1600, 1200, Encoding::Jpeg, Damage::Truncated},
    {"progressive.jpg", 1024, 768, Encoding::ProgressiveJpeg, Damage::Intact},
    {"small.gif", 320, 240, Encoding::Gif, Damage::Intact},
    {"empty.jpg", 0, 0, Encoding::Jpeg, Damage::Empty},
    {"animated.gif", 800, 600, Encoding::AnimatedGif, Damage::Intact},
    {"screen.bmp", 1920, 1080, Encoding::Bmp, Damage::Intact},
    {"cut.gif", 640, 480, Encoding::Gif, Damage::Truncated},
    {"tiny.bmp", 16, 16, Encoding::Bmp, Damage::Intact},
    {"wide-alpha.png", 2560, 1440, Encoding::Png, Damage::Intact},
    {"png-named.gif", 640, 480, Encoding::Png, Damage::Intact},
    {"tall.png", 300, 2400, Encoding::Png, Damage::Intact},
    {"empty.bmp", 0, 0, Encoding::Bmp, Damage::Empty},
    {"cut.png", 800, 600, Encoding::Png, Damage::Truncated},
    {"bmp-named.jpg", 640, 480, Encoding::Bmp, Damage::Intact},
    {"gone.jpg", 800, 600, Encoding::Jpeg, Damage::RemovedAfterStart},
    {"portrait.jpg", 1080, 1920, Encoding::Jpeg, Damage::Intact},
    {"jpeg-named.png", 1024, 768, Encoding::Jpeg, Damage::Intact},
    {"medium.gif", 1280, 720, Encoding::Gif, Damage::Intact},
};
// Shown in list order, so a sample every 100 transitions finds the show at the same picture.
static_assert(100 % std::size(kPictures) == 0);

// Smooth colour ramps with a little grain, different for each seed, so the pictures
// compress like photographs and no two look alike.
Bitmap PhotoLike(int32_t w, int32_t h, uint32_t seed) {
  Bitmap b(w, h);
  uint32_t grain = seed * 2654435761u + 1;
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* row = b.Row(y);
    for (int32_t x = 0; x < w; ++x) {
      grain = grain * 1664525u + 1013904223u;
      const int n = static_cast<int>(grain >> 29) - 4;
      auto level = [n](int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v + n, 0, 255)); };
      row[kPixelBytes * x + 0] = level((int64_t{x} * 255 / std::max(w, 1) + seed * 40) % 256);
      row[kPixelBytes * x + 1] = level((int64_t{y} * 255 / std::max(h, 1) + seed * 70) % 256);
      row[kPixelBytes * x + 2] = level(((int64_t{x} + y) * 255 / std::max(w + h, 1) + seed * 20) % 256);
    }
  }
  return b;
}

fixtures::Bytes Encode(const PictureSpec& p, uint32_t seed) {
  if (p.damage == Damage::Empty) return {};
  switch (p.encoding) {
    case Encoding::Jpeg:
    case Encoding::ProgressiveJpeg:
      return fixtures::EncodeJpeg(PhotoLike(p.width, p.height, seed), 85, p.encoding == Encoding::ProgressiveJpeg);
    case Encoding::Gif:
    case Encoding::AnimatedGif: {
      fixtures::GifSpec gif;
      gif.Width = p.width;
      gif.Height = p.height;
      for (int i = 0; i < 256; ++i)
        gif.Palette.push_back(RGB(static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7)));
      gif.Indices.resize(static_cast<size_t>(p.width) * static_cast<size_t>(p.height));
      for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x)
          gif.Indices[static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)] =
              static_cast<uint8_t>((x / 8 + y / 8 + seed * 13) & 0xFF);
      if (p.encoding == Encoding::AnimatedGif) {
        gif.Frames = 3;
        gif.Interlaced = true;
        gif.Transparent = 0;
      }
      return fixtures::EncodeGif(gif);
    }
    case Encoding::Bmp:
      return fixtures::EncodeWithQt(PhotoLike(p.width, p.height, seed), "bmp");
    case Encoding::Png:
      return fixtures::EncodeWithQt(PhotoLike(p.width, p.height, seed), "png",
                                    [](int32_t x, int32_t y) { return static_cast<uint8_t>(128 + ((x ^ y) & 127)); });
  }
  return {};
}

// Writes the pictures into `folder`; returns their paths in list order.
std::vector<std::string> MakePictures(const std::string& folder) {
  std::filesystem::create_directories(folder);
  std::vector<std::string> paths;
  uint32_t seed = 1;
  for (const PictureSpec& p : kPictures) {
    fixtures::Bytes bytes = Encode(p, seed++);
    if (p.damage == Damage::Truncated) bytes.resize(bytes.size() / 2);
    paths.push_back(folder + "/" + p.name);
    fixtures::WriteFile(paths.back(), bytes);
  }
  return paths;
}

// Short tracks, MP3 (for the MP3 player) and WAV (for the media player); returns their paths.
std::vector<std::string> MakeTracks(const std::string& folder) {
  std::filesystem::create_directories(folder);
  std::vector<std::string> tracks;
  if (soundtest::MakeToneMp3(folder + "/a.mp3", 44100, 2, 440.0, 1.2)) tracks.push_back(folder + "/a.mp3");
  if (soundtest::WriteWav(folder + "/b.wav", soundtest::Tone(22050, 1, 660.0, 0.8))) tracks.push_back(folder + "/b.wav");
  if (soundtest::MakeToneMp3(folder + "/c.mp3", 22050, 1, 330.0, 0.9)) tracks.push_back(folder + "/c.mp3");
  return tracks;
}

// The settings file of a saver named Soak in `folder`, read by the saver's own loader.
void WriteSettings(const std::string& folder, const std::vector<std::string>& pictures,
                   const std::vector<std::string>& tracks, const std::string& background) {
  std::ofstream out(folder + "/Soak.002");
  // The long interval keeps the driver's own timer from ever ticking: this program ticks.
  out << "[Set]\nEffectSpeed2=1\nImageInterval=3600\nRandomImage=0\nPlayMusic=1\nLoopMusic=1\nRandomMusic=0\n"
         "Back_Mode_UseColor=0\nBack_Image_UseTiled=1\nBack_Image_Filename="
      << background << "\n";
  out << "[Caption]\nPosition=3\nFontSize=28\nFontBold=1\n";
  out << "[captions]\nphoto.jpg=A caption from the table\nsmall.gif=\n";
  out << "[Pictures]\n";
  for (const std::string& p : pictures) out << p << "=1\n";
  out << "[Music]\n";
  for (const std::string& t : tracks) out << t << "=1\n";
}

// ---- samples ----

struct Sample {
  long transitions = 0;
  long rssKb = 0;
  long heapKb = 0;
  long fds = 0;
  long xres = 0;
};

long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// What the program holds from the allocator: freed memory the allocator keeps for reuse
// counts in the resident size but not here, so a leak shows here without that noise.
long HeapInUseKb() {
  const struct mallinfo2 heap = mallinfo2();
  return static_cast<long>((heap.uordblks + heap.hblkhd) / 1024);
}

long OpenDescriptors() {
  long count = 0;
  std::error_code error;
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd", error); !error && it != std::filesystem::directory_iterator();
       it.increment(error))
    ++count;
  return count;
}

// Every resource the X client owning `window` holds, of all types; -1 when not known.
long ClientResources(Display* display, unsigned long window) {
  int types = 0;
  XResType* counts = nullptr;
  // Like most Xlib calls it answers non-zero on success.
  if (!XResQueryClientResources(display, window, &types, &counts)) return -1;
  long total = 0;
  for (int i = 0; i < types; ++i) total += counts[i].count;
  XFree(counts);
  return total;
}

struct Figures {
  long first = 0, last = 0, growth = 0;
};

Figures Summarise(const std::vector<Sample>& samples, long warmup, long Sample::*field) {
  Figures f{samples.front().*field, samples.back().*field, 0};
  long warm = samples.front().*field;
  for (const Sample& s : samples)
    if (s.transitions <= warmup) warm = std::max(warm, s.*field);
  for (const Sample& s : samples)
    if (s.transitions > warmup) f.growth = std::max(f.growth, s.*field - warm);
  return f;
}

int Run(const Options& o, const char* program) {
  e2e::XServer x(kWidth, kHeight);
  if (!x.Ok()) {
    std::fprintf(stderr, "soak: no private X server (is Xvfb installed?)\n");
    return 77;
  }
  int eventBase = 0, errorBase = 0;
  if (!XResQueryExtension(x.Display(), &eventBase, &errorBase)) {
    std::fprintf(stderr, "soak: the X server has no X-Resource extension\n");
    return 77;
  }
  soundtest::TempDir work;
  // The sound server points XDG_RUNTIME_DIR and HOME into a folder of its own.
  soundtest::SoundServer sound;
  if (!sound.Ok()) {
    std::fprintf(stderr, "soak: no private sound server (is pulseaudio installed?)\n");
    return 77;
  }
  // Qt wants a runtime folder of the user's alone.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) chmod(runtime, 0700);
  setenv("DISPLAY", x.Name().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  for (const char* v : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
    const std::string dir = work.File(v);
    std::filesystem::create_directories(dir);
    setenv(v, dir.c_str(), 1);
  }
  setenv("XDG_CONFIG_DIRS", work.File("no-system-config").c_str(), 1);

  int argc = 1;
  char* argv[] = {const_cast<char*>(program), nullptr};
  QApplication app(argc, argv);
  AttachQtShell();

  const std::vector<std::string> pictures = MakePictures(work.File("pics"));
  const std::vector<std::string> tracks = MakeTracks(work.File("music"));
  const std::string background = work.File("background.bmp");
  fixtures::WriteFile(background, fixtures::EncodeWithQt(PhotoLike(96, 64, 99), "bmp"));
  WriteSettings(work.Path(), pictures, tracks, background);
  SettingsSources sources;
  sources.registryFiles = {work.File("no-registry.ini")};
  LoadSettingsAt(work.File("Soak"), sources);
  for (size_t i = 0; i < std::size(kPictures); ++i)
    if (kPictures[i].damage == Damage::RemovedAfterStart) std::filesystem::remove(pictures[i]);
  if (PictureList.empty()) {
    std::fprintf(stderr, "soak: the settings loader kept no picture\n");
    return 1;
  }

  // The window the show lives in, as the full-screen window makes it.
  QWidget owner(nullptr, Qt::Window | Qt::FramelessWindowHint);
  QPalette black = owner.palette();
  black.setColor(QPalette::Window, Qt::black);
  owner.setPalette(black);
  owner.setAutoFillBackground(true);
  owner.setGeometry(0, 0, kWidth, kHeight);
  owner.setWindowState(Qt::WindowFullScreen);
  owner.show();
  const auto exposedBy = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!(owner.windowHandle() && owner.windowHandle()->isExposed()) && std::chrono::steady_clock::now() < exposedBy)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  const unsigned long windowId = static_cast<unsigned long>(owner.winId());

  QtSlideShowWindow slideShowWindow(owner);
  const std::unique_ptr<PictureListSource> showPictures = LonePictures(SaverSetting);
  TRunPlumescreen driver(slideShowWindow, SaverSetting, *showPictures, SlideShowPictureOptions(SaverSetting, false));
  driver.FTimer->Stop();
  TPlumescreen* surface = slideShowWindow.Surface();
  if (!surface) {
    std::fprintf(stderr, "soak: the driver made no surface\n");
    return 1;
  }
  Mp3ThroughMediaPlayer = SaverSetting.MediaPlayerMp3;
  StartMusic(o.music && SaverSetting.PlayMusic, MusicList, SaverSetting.RandomMusic, SaverSetting.LoopMusic);

  // Wakes the wait below now and then, so a stuck transition is noticed.
  QTimer wake;
  wake.start(200);

  std::vector<Sample> samples;
  Sample window;  // the highest readings since the last sample
  auto read = [&](long transitions) {
    XSync(x.Display(), False);
    window.transitions = transitions;
    if (o.trim) malloc_trim(0);
    window.rssKb = std::max(window.rssKb, ResidentKb());
    window.heapKb = std::max(window.heapKb, HeapInUseKb());
    window.fds = std::max(window.fds, OpenDescriptors());
    window.xres = std::max(window.xres, ClientResources(x.Display(), windowId));
    if (transitions % o.every != 0 && transitions != o.transitions && !stopRequested) return;
    samples.push_back(window);
    if (o.verbose)
      std::fprintf(stderr, "sample transitions %ld rss_kb %ld heap_kb %ld fds %ld xres %ld\n", window.transitions,
                   window.rssKb, window.heapKb, window.fds, window.xres);
    window = Sample{};
  };

  const auto start = std::chrono::steady_clock::now();
  long done = 0, ticks = 0, idleTicks = 0;
  int style = 0;
  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  while (done < o.transitions && !stopRequested) {
    style = style % kStyleCount + 1;
    EnabledStyles.reset();
    EnabledStyles.set(static_cast<size_t>(style));
    driver.TimerTick();
    ++ticks;
    if (!surface->Animating()) {
      // A tick shows nothing only while no picture has been loaded yet; more such ticks
      // than pictures mean none can be shown at all.
      if (++idleTicks > static_cast<long>(PictureList.size()) + 1 && done == 0) {
        std::fprintf(stderr, "soak: no picture could be shown\n");
        return 1;
      }
      QCoreApplication::processEvents();
      continue;
    }
    const auto limit = std::chrono::steady_clock::now() + kTransitionLimit;
    while (surface->Animating()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
      if (std::chrono::steady_clock::now() > limit) {
        std::fprintf(stderr, "soak: style %d did not end within %lld s\n", style,
                     static_cast<long long>(kTransitionLimit.count()));
        return 1;
      }
    }
    ++done;
    QCoreApplication::processEvents();
    read(done);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EndMusic();
  surface->Stop();

  if (samples.empty()) {
    std::fprintf(stderr, "soak: stopped before the first transition ended\n");
    return 1;
  }
  const Figures rss = Summarise(samples, o.warmup, &Sample::rssKb);
  const Figures heap = Summarise(samples, o.warmup, &Sample::heapKb);
  const Figures fds = Summarise(samples, o.warmup, &Sample::fds);
  const Figures xres = Summarise(samples, o.warmup, &Sample::xres);
  std::printf("transitions %ld rss_kb first %ld last %ld max_growth_after_warmup %ld fds first %ld last %ld growth %ld "
              "xres first %ld last %ld growth %ld\n",
              done, rss.first, rss.last, rss.growth, fds.first, fds.last, fds.growth, xres.first, xres.last,
              xres.growth);
  std::printf("heap_kb first %ld last %ld max_growth_after_warmup %ld%s\n", heap.first, heap.last, heap.growth,
              o.trim ? " (free heap returned before each reading)" : "");
  std::printf("ticks %ld (%ld showed nothing) seconds %.1f ms_per_transition %.1f warmup %ld samples %zu\n", ticks,
              idleTicks, seconds, 1000.0 * seconds / static_cast<double>(done), o.warmup, samples.size());
  return 0;
}

}  // namespace
}  // namespace plume::soak

int main(int argc, char** argv) {
  plume::ReturnLargeBlocksWhenFreed();  // as the saver does at start
  plume::soak::Options options;
  if (!plume::soak::ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: soak [--transitions N] [--warmup N] [--every N] [--trim] [--no-music] [--verbose]\n");
    return 2;
  }
  return plume::soak::Run(options, argv[0]);
}
