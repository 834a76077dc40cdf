// The preview of a page: the page drawn by the engine onto one bitmap of the
// whole sheet, at the printable area's place, written as a 1-bit greyscale or
// 8-bit RGB PNG through libpng; and the PNG reader for the images of a page
// description.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>

#include "tools/tvrprint/pages_impl.h"

namespace {

// Images larger than this many pixels are refused rather than allocated.
constexpr png_uint_32 kMaxImagePixels = 64u * 1024u * 1024u;

// A byte count in whole MB, rounded up or down.
std::string MegaBytes(size_t bytes, bool up) {
  return std::to_string((bytes >> 20) + (up && (bytes & 0xFFFFF) != 0 ? 1 : 0)) + " MB";
}

// Writes the rows of pso into the opened file; FALSE when libpng fails. Kept
// apart from objects with destructors because libpng leaves by longjmp.
bool WriteRows(FILE* f, png_structp png, png_infop info, const SURFOBJ* pso) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, f);
  bool mono = pso->iBitmapFormat == BMF_1BPP;
  png_set_IHDR(png, info, static_cast<png_uint_32>(pso->sizlBitmap.cx), static_cast<png_uint_32>(pso->sizlBitmap.cy),
               mono ? 1 : 8, mono ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (LONG y = 0; y < pso->sizlBitmap.cy; ++y)
    png_write_row(png, static_cast<png_const_bytep>(pso->pvScan0) + static_cast<ptrdiff_t>(y) * pso->lDelta);
  png_write_end(png, info);
  return true;
}

}  // namespace

bool ReadPngRgb(const std::string& path, size_t maxBytes, TvrImage& image, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = std::filesystem::exists(path, ec) ? "not a regular file" : "no such file";
    return false;
  }
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) {
    error = img.message;
    png_image_free(&img);
    return false;
  }
  if (img.width == 0 || img.height == 0 || img.width > kMaxImagePixels / img.height) {
    error = "image of " + std::to_string(img.width) + " x " + std::to_string(img.height) + " pixels is too large";
    png_image_free(&img);
    return false;
  }
  img.format = PNG_FORMAT_RGB;
  const size_t bytes = PNG_IMAGE_SIZE(img);
  if (bytes > maxBytes) {
    error = "its " + std::to_string(img.width) + " x " + std::to_string(img.height) + " pixels need " +
            MegaBytes(bytes, true) + " decoded, more than the " + MegaBytes(maxBytes, false) + " left of the " +
            MegaBytes(kTvrImageBytesLimit, false) + " of decoded images a job may hold";
    png_image_free(&img);
    return false;
  }
  std::vector<BYTE> rgb(bytes);
  png_color white{255, 255, 255};
  if (!png_image_finish_read(&img, &white, rgb.data(), 0, nullptr)) {
    error = img.message;
    png_image_free(&img);
    return false;
  }
  image.cx = static_cast<LONG>(img.width);
  image.cy = static_cast<LONG>(img.height);
  image.rgb = std::move(rgb);
  return true;
}

bool WritePngRows(const std::string& path, const SURFOBJ* pso, std::string& error) {
  if (pso == nullptr || (pso->iBitmapFormat != BMF_1BPP && pso->iBitmapFormat != BMF_24BPP)) {
    error = TvrEscaped(path, kTvrMessagePath) + ": only 1 and 24 bpp bitmaps are written";
    return false;
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    error = TvrEscaped(path, kTvrMessagePath) + ": cannot create the file";
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool ok = info != nullptr && WriteRows(f, png, info, pso);
  png_destroy_write_struct(&png, &info);
  ok = std::fclose(f) == 0 && ok;
  if (!ok) error = TvrEscaped(path, kTvrMessagePath) + ": writing the PNG failed";
  return ok;
}

bool WritePreview(const TvrPage& page, const TvrSheet& sheet, bool colour, HDEV hdev, const std::string& pngPath,
                  std::string& error) {
  const SIZEL paper = sheet.paper;
  if (paper.cx <= 0 || paper.cy <= 0 || sheet.page.cx <= 0 || sheet.page.cy <= 0) {
    error = TvrEscaped(pngPath, kTvrMessagePath) + ": empty page size";
    return false;
  }
  HSURF h = reinterpret_cast<HSURF>(
      EngCreateBitmap(paper, 0, colour ? BMF_24BPP : BMF_1BPP, BMF_TOPDOWN, nullptr));
  SURFOBJ* pso = h != nullptr ? EngLockSurface(h) : nullptr;
  if (pso == nullptr) {
    if (h != nullptr) EngDeleteSurface(h);
    error = TvrEscaped(pngPath, kTvrMessagePath) + ": cannot make a bitmap of " + std::to_string(paper.cx) + " x " + std::to_string(paper.cy);
    return false;
  }
  // A bitmap of the device without hooks: the engine draws it all, through
  // the device's palette and dithering.
  bool ok = hdev == nullptr || EngAssociateSurface(h, hdev, 0);
  if (!ok) error = TvrEscaped(pngPath, kTvrMessagePath) + ": the preview bitmap cannot be given to the device";
  RECTL all{0, 0, paper.cx, paper.cy};
  ok = ok && EngEraseSurface(pso, &all, colour ? kTvrWhite : 1u) &&
       PlayPage(page, pso, POINTL{-sheet.offset.x, -sheet.offset.y}, paper, sheet.page, error) &&
       WritePngRows(pngPath, pso, error);
  EngUnlockSurface(pso);
  EngDeleteSurface(h);
  return ok;
}
