// A bitmap saved as a PNG file: 8-bit RGB rows through libpng.
#include <png.h>

#include <cstdio>
#include <vector>

#include "gdi/gdiobj.h"

namespace {

// The rows through libpng, which reports a failure by long jump: false then.
bool Write(png_structp png, png_infop info, FILE* file, const tvr::GdiBitmap& b, png_byte* row) {
  // A failure inside libpng jumps back here with a nonzero value, so this must come before the
  // first call that can fail. The jump skips destructors, which is why the row buffer belongs to
  // the caller.
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(b.width), static_cast<png_uint_32>(b.height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < b.height; ++y) {
    for (int x = 0; x < b.width; ++x) {
      // Pixels lie row after row without padding: in a bitmap 5 wide, x 2 of row 1 is index 7.
      const COLORREF c = b.pixels[static_cast<size_t>(y) * static_cast<size_t>(b.width) + static_cast<size_t>(x)];
      row[static_cast<size_t>(x) * 3] = GetRValue(c);
      row[static_cast<size_t>(x) * 3 + 1] = GetGValue(c);
      row[static_cast<size_t>(x) * 3 + 2] = GetBValue(c);
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

extern "C" BOOL PlatSaveBitmapPng(HBITMAP bitmap, const char* path) {
  auto o = tvr::GdiGet(bitmap, OBJ_BITMAP);
  if (!o || path == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const tvr::GdiBitmap& b = *o->bitmap;
  FILE* file = std::fopen(path, "wb");
  if (file == nullptr) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const bool made = png != nullptr && info != nullptr;
  std::vector<png_byte> row(static_cast<size_t>(b.width) * 3);
  const bool written = made && Write(png, info, file, b, row.data());
  // Also reached when creation failed, since libpng accepts pointers to null here.
  png_destroy_write_struct(&png, &info);
  // Closing comes first in the condition so that the file is closed even after a failed write. It
  // also flushes buffered bytes, so a full disk may show only here.
  const bool ok = std::fclose(file) == 0 && written;
  if (!ok) SetLastError(ERROR_WRITE_FAULT);
  return ok;
}
