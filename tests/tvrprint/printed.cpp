// Printed pages for the host tests: preview PNGs read through libpng, cuts of
// a sheet, and the PCL 5 rectangle fills of a decoded page with the user
// patterns they name, walked in stream order beside the decoder's raster.
#include "byteorder.h"
#include "printed.h"

#include <png.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace {

constexpr long kPlaceUnits = 7200;  // cursor positions in 1/7200 inch, as the decoder keeps them

// One tile of a user pattern. DefinePattern accepts it only with non-zero width and height and
// with height rows of (width + 7) / 8 bytes, which Paint relies on when it wraps coordinates and
// indexes the rows.
struct Pattern {
  long width = 0, height = 0;
  long resolution = 300;  // formats 0 and 1 print at 300 dpi
  std::vector<Bytes> rows;  // a set bit black
};

// The state of the printer that the fills depend on.
struct FillState {
  // Divides the values of ESC*p#X, ESC*p#Y, ESC*c#A and ESC*c#B; at 600 units one step is 12 of
  // the 1/7200 inch kept here.
  long units = 300;   // ESC&u#D
  long x = 0, y = 0;  // cursor, 1/7200 inch
  long width = 0, height = 0;  // ESC*c#A / #B (#H / #V), 1/7200 inch
  long patternId = 0;          // ESC*c#G
  long currentType = 0;        // ESC*v#T
  // Taken from patternId when ESC*v#T arrives, so a later ESC*c#G does not change what a type 5
  // fill looks up.
  long currentId = 0;          // the id ESC*v4T selected
  long refX = 0, refY = 0;     // pattern reference point
  bool opaque = false;         // ESC*v1O
  std::map<long, Pattern> patterns;
};

// A missing value reads as 0, so ESC&lH counts as ESC&l0H.
long Number(const std::string& v) { return std::strtol(v.c_str(), nullptr, 10); }

// A value in units of `per` an inch as 1/7200 inch, relative when signed.
long Cursor(const std::string& v, long per, long from) {
  // A value of 10 at 600 units becomes 10 * 7200 / 600 = 120. Decimals are read too, and what is
  // left below 1/7200 inch is cut off.
  const long d = static_cast<long>(std::strtod(v.c_str(), nullptr) * kPlaceUnits / per);
  // The sign is looked for in the text, as "+0" is relative while "0" is absolute. Sizes pass 0
  // for `from`, which makes both forms equal.
  return !v.empty() && (v[0] == '+' || v[0] == '-') ? from + d : d;
}

// Reads two bytes without a bounds check, so callers test the size of the data first.
long BigEndian16(const Bytes& b, size_t at) { return Get16Be(b.data() + at); }

// ESC*c#W: the pattern of the current id; "" or what is wrong with it.
std::string DefinePattern(FillState& s, const Bytes& data) {
  // Every header has its format in byte 0, bits a pixel in byte 2, height in bytes 4 and 5 and
  // width in bytes 6 and 7. Shorter data is refused before any of them is read.
  if (data.size() < 8) return "a pattern of " + std::to_string(data.size()) + " bytes";
  Pattern p;
  const long format = data[0];
  size_t header = 8;
  if (format == 20) {
    if (data.size() < 12) return "a format 20 pattern without its resolution";
    header = 12;
    if (BigEndian16(data, 8) != BigEndian16(data, 10)) return "a pattern of two resolutions";
    p.resolution = BigEndian16(data, 8);
  } else if (format != 0 && format != 1) {
    return "a pattern of format " + std::to_string(format);
  }
  if (data[2] != 1) return "a pattern of " + std::to_string(data[2]) + " bits a pixel";
  p.height = BigEndian16(data, 4);
  p.width = BigEndian16(data, 6);
  // Rows are padded to whole bytes: a width of 12 takes 2.
  const size_t rowBytes = static_cast<size_t>(p.width + 7) / 8;
  // The exact size keeps the row copies below inside the data, and refusing zero sizes keeps Wrap
  // from dividing by zero.
  if (p.width == 0 || p.height == 0 || data.size() != header + rowBytes * static_cast<size_t>(p.height))
    return "a pattern whose size does not match its data";
  for (long r = 0; r < p.height; ++r) {
    auto from = data.begin() + static_cast<long>(header + rowBytes * static_cast<size_t>(r));
    p.rows.emplace_back(from, from + static_cast<long>(rowBytes));
  }
  // Reached only by a complete pattern, so a refused definition leaves an earlier one of the same
  // id in place. An accepted one replaces it for later fills.
  s.patterns[s.patternId] = std::move(p);
  return "";
}

// Works on one-bit rows, leftmost pixel in the high bit: x = 10 is mask 0x20 of byte 1. It checks
// no bounds; Paint does so for the whole rectangle beforehand.
void SetPixel(PclPageImage& image, long x, long y, bool black) {
  uint8_t& byte = image.rows[static_cast<size_t>(y)][static_cast<size_t>(x / 8)];
  const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
  byte = static_cast<uint8_t>(black ? byte | bit : byte & ~bit);
}

// The remainder of a negative number is negative in C++, so m is added before the second one:
// Wrap(-3, 8) gives 5. Pixels left of or above the reference point need this.
long Wrap(long v, long m) { return ((v % m) + m) % m; }

// Paints one fill; "" or why it could not be drawn.
std::string Paint(const FillState& s, PclFill& f, long resolution, PclPageImage& image) {
  if (image.bitsPerPixel != 1) return "a rectangle fill on a 24-bit page";
  const long step = kPlaceUnits / resolution;
  // At 600 dpi a pixel is 12 units, so a cursor at 1206 would lie between pixels 100 and 101. It
  // is reported instead of rounded, since rounding would hide a shifted fill from the comparison.
  if (s.x % step != 0 || s.y % step != 0 || s.width % step != 0 || s.height % step != 0)
    return "a rectangle fill between pixels";
  f.x = s.x / step;
  f.y = s.y / step;
  f.width = s.width / step;
  f.height = s.height / step;
  const Pattern* pattern = nullptr;
  // Type 5 fills with the current pattern: a user pattern if ESC*v4T chose it, solid black for
  // ESC*v0T. Any other current type becomes -1 and ends in the fault below.
  long type = f.type == 5 ? (s.currentType == 4 ? 4 : s.currentType == 0 ? 0 : -1) : f.type;
  if (type == 4) {
    // Type 4 names its pattern by the latest ESC*c#G, type 5 by the id held since ESC*v#T.
    f.patternId = f.type == 5 ? s.currentId : s.patternId;
    auto it = s.patterns.find(f.patternId);
    if (it == s.patterns.end()) return "a fill with the undefined pattern " + std::to_string(f.patternId);
    pattern = &it->second;
    if (pattern->resolution != resolution)
      return "a fill with a pattern at " + std::to_string(pattern->resolution) + " dpi";
  } else if (type != 0) {
    return "a fill of type " + std::to_string(f.type) + " (current pattern " + std::to_string(s.currentType) + ")";
  }
  // A rectangle that leaves the page is refused whole, not clipped, and nothing of it is drawn.
  if (f.x < 0 || f.y < 0 || f.x + f.width > image.width || f.y + f.height > image.height)
    return "a rectangle fill off the page at " + std::to_string(f.x) + ", " + std::to_string(f.y);
  const long refX = s.refX / step, refY = s.refY / step;
  for (long y = f.y; y < f.y + f.height; ++y) {
    for (long x = f.x; x < f.x + f.width; ++x) {
      bool black = true;
      if (pattern != nullptr) {
        // The pattern repeats from the reference point, not from the rectangle's corner, so
        // neighbouring fills join without a seam. With the point at 0 and a width of 8, x = 19 is
        // column 3, which is bit 4 of the row's byte.
        const Bytes& row = pattern->rows[static_cast<size_t>(Wrap(y - refY, pattern->height))];
        const long px = Wrap(x - refX, pattern->width);
        black = (row[static_cast<size_t>(px / 8)] >> (7 - px % 8) & 1) != 0;
      }
      // White pattern pixels erase what lies beneath only in opaque mode; otherwise they leave the
      // page as it was.
      if (black || s.opaque) SetPixel(image, x, y, black);
    }
  }
  return "";
}

// The commands of one escape item that move the cursor, size, define and
// select patterns, and fill (on the page asked for).
void ApplyEscape(FillState& s, const PclItem& item, bool onPage, long resolution, PclPageImage& image,
                 std::vector<PclFill>& fills, std::vector<std::string>& problems) {
  // The escape character is spelled out as "ESC", so the group and parameter characters are at 3
  // and 4.
  if (item.text.size() < 5) return;
  const char group = item.text[3], param = item.text[4];
  for (const PclParam& p : item.params) {
    // Commands joined in one escape end in lower-case letters except the last. Folding the case
    // lets one test serve both, and the loop applies them in the order sent.
    const char term = static_cast<char>(std::toupper(static_cast<unsigned char>(p.term)));
    if (group == '&' && param == 'u' && term == 'D' && Number(p.value) > 0) s.units = Number(p.value);
    if (group == '&' && param == 'a' && term == 'H') s.x = Cursor(p.value, 720, s.x);
    if (group == '&' && param == 'a' && term == 'V') s.y = Cursor(p.value, 720, s.y);
    if (group == '*' && param == 'p' && term == 'X') s.x = Cursor(p.value, s.units, s.x);
    if (group == '*' && param == 'p' && term == 'Y') s.y = Cursor(p.value, s.units, s.y);
    if (group == '*' && param == 'p' && term == 'R') s.refX = s.x, s.refY = s.y;
    if (group == '*' && param == 'v' && term == 'O') s.opaque = Number(p.value) == 1;
    if (group == '*' && param == 'v' && term == 'T') s.currentType = Number(p.value), s.currentId = s.patternId;
    if (group != '*' || param != 'c') continue;
    if (term == 'A') s.width = Cursor(p.value, s.units, 0);
    if (term == 'B') s.height = Cursor(p.value, s.units, 0);
    if (term == 'H') s.width = Cursor(p.value, 720, 0);
    if (term == 'V') s.height = Cursor(p.value, 720, 0);
    if (term == 'G') s.patternId = Number(p.value);
    if (term == 'W') {
      const std::string fault = DefinePattern(s, item.data);
      if (!fault.empty()) problems.push_back(item.text + ": " + fault);
    }
    // Only painting depends on the page; the state above is updated on every page because later
    // fills may use it.
    if (term == 'P' && onPage) {
      PclFill f{0, 0, 0, 0, Number(p.value), -1};
      const std::string fault = Paint(s, f, resolution, image);
      if (!fault.empty()) problems.push_back(item.text + ": " + fault);
      // Kept even when Paint reported a fault, so the list has an entry for each fill command of
      // the page.
      fills.push_back(f);
    }
  }
}

}  // namespace

bool ReadPreviewPng(const std::string& path, unsigned bitsPerPixel, PclPageImage& page, std::string& error) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) {
    error = path + ": " + img.message;
    return false;
  }
  // Must be set between the two libpng calls: it asks for the conversion, and the buffer size and
  // stride are computed from it.
  img.format = bitsPerPixel == 1 ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, pixels.data(), 0, nullptr)) {
    error = path + ": " + img.message;
    png_image_free(&img);
    return false;
  }
  const long width = static_cast<long>(img.width), height = static_cast<long>(img.height);
  page = BlankPclPage(width, height, bitsPerPixel);
  const size_t stride = PNG_IMAGE_ROW_STRIDE(img);
  for (long y = 0; y < height; ++y) {
    const uint8_t* in = pixels.data() + static_cast<size_t>(y) * stride;
    Bytes& out = page.rows[static_cast<size_t>(y)];
    if (bitsPerPixel != 1) {
      std::copy(in, in + width * 3, out.begin());
      continue;
    }
    // Grey is split at the middle: 127 sets the bit for black, 128 leaves the pixel white.
    for (long x = 0; x < width; ++x)
      if (in[x] < 128) out[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
  }
  return true;
}

// Where the cut reaches past the sheet's right or bottom edge, the result stays blank.
PclPageImage CutPage(const PclPageImage& sheet, long x, long y, long width, long height) {
  PclPageImage out = BlankPclPage(width, height, sheet.bitsPerPixel);
  for (long r = 0; r < height && y + r < sheet.height; ++r) {
    for (long c = 0; c < width && x + c < sheet.width; ++c) {
      const unsigned long v = PclPagePixel(sheet, x + c, y + r);
      if (sheet.bitsPerPixel == 1) {
        if (v != 0) out.rows[static_cast<size_t>(r)][static_cast<size_t>(c / 8)] |= static_cast<uint8_t>(0x80 >> (c % 8));
        continue;
      }
      // A 24-bit pixel value has red on top: 0xC80028 is written as 200, 0, 40.
      uint8_t* px = &out.rows[static_cast<size_t>(r)][static_cast<size_t>(c) * 3];
      px[0] = static_cast<uint8_t>(v >> 16);
      px[1] = static_cast<uint8_t>(v >> 8);
      px[2] = static_cast<uint8_t>(v);
    }
  }
  return out;
}

long InkOutside(const PclPageImage& p, long x, long y, long width, long height) {
  const unsigned long white = p.bitsPerPixel == 1 ? 0 : 0xFFFFFF;
  long ink = 0;
  for (long r = 0; r < p.height; ++r) {
    for (long c = 0; c < p.width; ++c) {
      const bool inside = c >= x && c < x + width && r >= y && r < y + height;
      if (!inside && PclPagePixel(p, c, r) != white) ++ink;
    }
  }
  return ink;
}

// Walks the whole stream from its start, since units, patterns and cursor may have been set before
// the page asked for. The page count here must advance exactly as the decoder's does, or fills
// would land on another page than their raster.
std::vector<PclFill> DrawPclFills(const PclDecoded& d, size_t page, long resolution, PclPageImage& image,
                                  std::vector<std::string>& problems) {
  std::vector<PclFill> fills;
  FillState s;
  size_t current = 0, block = 0;
  bool marked = false;  // the current page holds raster rows (the decoder's rule for ESC E)
  for (const PclItem& item : d.items) {
    if (item.kind == PclKind::Text) {
      for (size_t at = item.text.find("<FF>"); at != std::string::npos; at = item.text.find("<FF>", at + 1))
        ++current, marked = false, s.x = s.y = 0;
      continue;
    }
    if (item.kind != PclKind::Escape) continue;
    // A reset ends the page only if raster was placed on it, and it drops all state, the patterns
    // included.
    if (item.text == "ESCE") {
      if (marked) ++current, marked = false;
      const FillState fresh;
      s = fresh;
      continue;
    }
    if (item.text.rfind("ESC&l", 0) == 0) {
      for (const PclParam& p : item.params)
        if (std::toupper(static_cast<unsigned char>(p.term)) == 'H' && Number(p.value) == 0)
          ++current, marked = false, s.x = s.y = 0;
    }
    ApplyEscape(s, item, current == page, resolution, image, fills, problems);
    // A raster transfer: its rows move the cursor down.
    const bool transfer = item.text.rfind("ESC*b", 0) == 0 && !item.params.empty() &&
                          std::toupper(static_cast<unsigned char>(item.params.back().term)) == 'W';
    // Blocks are paired with transfers by order alone, so each transfer uses up one block, even
    // one without rows.
    if (transfer && block < d.blocks.size()) {
      const PclRasterBlock& b = d.blocks[block++];
      if (b.rowCount > 0 && b.firstRow + b.rowCount <= d.places.size()) {
        const PclRowPlace& last = d.places[b.firstRow + b.rowCount - 1];
        marked = true;
        // The cursor ends one row below the last: a row at 1200 in 600 dpi leaves it at 1212. A
        // following fill without its own vertical move starts there.
        if (last.resolution > 0) s.y = last.y + kPlaceUnits / last.resolution;
      }
    }
  }
  return fills;
}

void JobFolder::SetUp() {
  PlatTest::SetUp();
  // Named after the state directory but beside it, and read only after the base class has set up.
  out_ = std::string(PlatStateDir()) + "-job";
  std::filesystem::create_directories(out_);
}

void JobFolder::TearDown() {
  // With an error code remove_all reports failure without throwing, so the base class is still
  // torn down.
  std::error_code ec;
  std::filesystem::remove_all(out_, ec);
  PlatTest::TearDown();
}
