// A PNG the sheet host saved, read back through libpng as RGB pixels.
#pragma once

#include <png.h>

#include <string>
#include <vector>

#include "win/gdi.h"
#include "win/windows.h"

// Decodes a saved PNG into three bytes per pixel for tests to compare with system colours;
// ReadBack must succeed before At, which checks no bounds.
struct Picture {
  unsigned width = 0, height = 0;
  std::vector<png_byte> rgb;
  COLORREF At(unsigned x, unsigned y) const {
    // Rows lie without padding: at width 378, pixel (193, 60) starts at (60 * 378 + 193) * 3 =
    // 68619.
    const size_t i = (size_t(y) * width + x) * 3;
    return RGB(rgb[i], rgb[i + 1], rgb[i + 2]);
  }
};

inline bool ReadBack(const std::string& path, Picture& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  out.width = image.width;
  out.height = image.height;
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
}
