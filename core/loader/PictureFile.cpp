/*
 * Picks a decoder from a file's upper-cased extension and runs it. JPEG and GIF go to the core's
 * own decoders, and HEIC/HEIF and AVIF go to the phone-format decoders when this build has their
 * libraries. Everything else goes to the shell's installed decoder, BMP only after its header
 * passes a check. Files are read under the file-size budget before decoding, and running out of
 * memory while decoding is reported as a PictureLoadError like any other failure.
 */
#include "core/loader/PictureFile.h"

#include <algorithm>
#include <array>
#include <new>
#include <string_view>

#include "core/loader/BmpHeader.h"
#include "core/loader/FileBytes.h"
#include "core/loader/GifDecoder.h"
#include "core/loader/JpegDecoder.h"
#include "core/loader/PhoneFormats.h"
#include "core/loader/PictureError.h"
#include "core/loader/PictureLimits.h"
#include "core/loader/PictureDecoder.h"

namespace plume {
namespace {

enum class Decoder { Jpeg, Gif, Heif, Avif, Shell };

struct ExtensionRow {
  std::string_view Extension;
  Decoder Use;
};

// DecoderFor searches this table for the extension; one not listed, such as ".PNG" or ".BMP", goes
// to the shell.
constexpr std::array<ExtensionRow, 6> kDecoders{{
    {".JPG", Decoder::Jpeg},
    {".JPEG", Decoder::Jpeg},
    {".GIF", Decoder::Gif},
    {".HEIC", Decoder::Heif},
    {".HEIF", Decoder::Heif},
    {".AVIF", Decoder::Avif},
}};

// DecodePicture passes flatten = false for these extensions and true for every other one, HEIC and
// AVIF included.
constexpr std::array<std::string_view, 4> kOwnBackground{".JPG", ".JPEG", ".GIF", ".BMP"};

// The phone formats are the core's where this build has their libraries, the shell's
// (the system's imaging component) elsewhere.
Decoder DecoderFor(const std::string& ext) {
  for (const auto& row : kDecoders)
    if (row.Extension == ext) {
      // A phone format this build cannot read falls back to the shell, so the Heif and Avif cases
      // in DecodePicture are reached only when their libraries are compiled in.
      if ((row.Use == Decoder::Heif || row.Use == Decoder::Avif) && !CoreReadsPhoneFormat(ext)) return Decoder::Shell;
      return row.Use;
    }
  return Decoder::Shell;
}

}  // namespace

std::string UpperExtension(const std::string& fileName) {
  const size_t slash = fileName.find_last_of('/');
  const size_t dot = fileName.find_last_of('.');
  // A dot inside a directory name does not count: "a.b/file" gives "", while "photos/img.jpg"
  // gives ".JPG".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = fileName.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) {
    // Only ASCII letters are upper-cased, so the result does not depend on the locale.
    return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  });
  return ext;
}

bool CoreReadsPhoneFormat(const std::string& upperExtension) {
#ifdef PLUME_HAVE_HEIF
  if (upperExtension == ".HEIC" || upperExtension == ".HEIF") return true;
#endif
#ifdef PLUME_HAVE_AVIF
  if (upperExtension == ".AVIF") return true;
#endif
  (void)upperExtension;
  return false;
}

bool KeepsOwnBackground(const std::string& upperExtension) {
  return std::find(kOwnBackground.begin(), kOwnBackground.end(), upperExtension) != kOwnBackground.end();
}

TDecoded DecodePicture(ByteSpan bytes, const std::string& extension, const TDecodeOptions& options) {
  // Upper-casing an extension that is already upper case leaves it unchanged, so a raw extension
  // and the output of UpperExtension are both accepted.
  const std::string upperExtension = UpperExtension(extension);
  try {
    switch (DecoderFor(upperExtension)) {
      case Decoder::Jpeg:
        return DecodeJpeg(bytes, options.Shrink, options.Upright);
      case Decoder::Gif:
        return DecodeGif(bytes);
#ifdef PLUME_HAVE_HEIF
      case Decoder::Heif:
        return DecodeHeif(bytes, !KeepsOwnBackground(upperExtension), options.FlattenColor, options.Shrink);
#endif
#ifdef PLUME_HAVE_AVIF
      case Decoder::Avif:
        return DecodeAvif(bytes, !KeepsOwnBackground(upperExtension), options.FlattenColor, options.Shrink);
#endif
      default:
        if (upperExtension == ".BMP" && !BmpHeaderIsSound(bytes)) throw PictureLoadError("BMP header unsound");
        // The shell gets the extension without its dot (".PNG" becomes "PNG"), or "" so that it
        // guesses the format from the bytes.
        return ShellPictureDecoder().Decode(bytes, upperExtension.empty() ? "" : upperExtension.substr(1),
                                            !KeepsOwnBackground(upperExtension), options.FlattenColor, options.Shrink,
                                            options.Upright);
    }
  } catch (const std::bad_alloc&) {
    throw PictureLoadError("out of memory");
  }
  throw PictureLoadError("no decoder");
}

TDecoded DecodePictureFile(const std::string& fileName, const TDecodeOptions& options) {
  const auto bytes = ReadFileBytes(fileName, kPictureLimits.MaxFileBytes);
  return DecodePicture(bytes, UpperExtension(fileName), options);
}

void LoadPictureFile(TPicture& picture, const std::string& fileName, TColor color) {
  TDecodeOptions options;
  options.FlattenColor = color;
  picture.Assign(DecodePictureFile(fileName, options).Graphic);
}

void LoadJpegFile(Bitmap& bitmap, const std::string& fileName) {
  bitmap = DecodeJpeg(ReadFileBytes(fileName, kPictureLimits.MaxFileBytes), {}).Graphic;
}

void LoadGifFile(Bitmap& bitmap, const std::string& fileName) {
  bitmap = DecodeGif(ReadFileBytes(fileName, kPictureLimits.MaxFileBytes)).Graphic;
}

}  // namespace plume
