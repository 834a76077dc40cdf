// Test-tree decoder of PCL streams: a byte walk that recognises UEL, PJL
// lines, PCL 5 escapes with their data, HP-GL/2 commands, and raster
// transfers, which it decodes through decode_raster.
#include "decode_pcl.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace {

// Positions are kept in 1/7200 inch, a multiple of every unit of measure
// and raster resolution in use (75 to 7200 per inch).
constexpr long kPlaceUnits = 7200;

struct RasterState {
  long mode = 0;
  long widthPixels = 0;
  unsigned bpp = 1;
  Bytes seed;
  long units = 300;       // ESC&u#D
  long resolution = 75;   // ESC*t#R
  long cursorX = 0;       // 1/7200 inch
  long cursorY = 0;
  long rasterLeft = 0;    // left edge of the rows of the current raster
  bool inRaster = false;
  size_t page = 0;
  bool pageMarked = false;
};

struct Walker {
  std::span<const uint8_t> s;
  size_t i = 0;
  PclDecoded out;
  RasterState raster;
  bool hpgl = false;
  bool pjl = false;
};

bool IsGroup(uint8_t c) { return c >= 0x21 && c <= 0x2F; }
bool IsParamChar(uint8_t c) { return c >= 0x60 && c <= 0x7E; }
bool IsValueChar(uint8_t c) { return std::isdigit(c) || c == '+' || c == '-' || c == '.'; }

std::string Printable(std::span<const uint8_t> bytes) {
  static const char* names[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS", "HT", "LF",
                                  "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                  "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
  std::string t;
  for (uint8_t b : bytes) {
    if (b < 32) {
      t += std::string("<") + names[b] + ">";
    } else if (b >= 0x7F) {
      static const char hex[] = "0123456789ABCDEF";
      t += std::string("<x") + hex[b >> 4] + hex[b & 15] + ">";
    } else {
      t += static_cast<char>(b);
    }
  }
  return t;
}

void AddItem(Walker& w, PclKind kind, std::string text, size_t at) {
  w.out.items.push_back(PclItem{kind, std::move(text), {}, {}, at});
}

// A cursor value in 1/7200 inch: `value` in units of `per` an inch, relative
// to `from` when written with a sign.
long CursorValue(const std::string& value, long per, long from) {
  double v = std::strtod(value.c_str(), nullptr);
  long at = per > 0 ? std::lround(v * kPlaceUnits / per) : 0;
  bool relative = !value.empty() && (value[0] == '+' || value[0] == '-');
  return relative ? from + at : at;
}

void StartPage(RasterState& r) {
  ++r.page;
  r.pageMarked = false;
  r.cursorX = r.cursorY = 0;
  r.inRaster = false;
}

// Applies the cursor and page commands: unit of measure, cursor by units and
// by decipoints, page eject.
void TrackCursor(RasterState& r, char group, char param, char term, const std::string& value) {
  if (group == '&' && param == 'u' && term == 'D') {
    long v = std::strtol(value.c_str(), nullptr, 10);
    if (v > 0) r.units = v;
  }
  if (group == '*' && param == 'p' && term == 'X') r.cursorX = CursorValue(value, r.units, r.cursorX);
  if (group == '*' && param == 'p' && term == 'Y') r.cursorY = CursorValue(value, r.units, r.cursorY);
  if (group == '&' && param == 'a' && term == 'H') r.cursorX = CursorValue(value, 720, r.cursorX);
  if (group == '&' && param == 'a' && term == 'V') r.cursorY = CursorValue(value, 720, r.cursorY);
  if (group == '&' && param == 'l' && term == 'H' && std::strtol(value.c_str(), nullptr, 10) == 0) StartPage(r);
}

// Places the rows a transfer added: each at the current raster line, which
// then moves down one row (tiles of mode 1009 carry their own place).
void PlaceRows(Walker& w, size_t firstRow) {
  RasterState& r = w.raster;
  if (!r.inRaster) {
    r.inRaster = true;
    r.rasterLeft = 0;
  }
  for (size_t k = firstRow; k < w.out.rows.size(); ++k) {
    w.out.places.push_back(PclRowPlace{r.page, r.rasterLeft, r.cursorY, r.resolution});
    if (r.mode != 1009 && r.resolution > 0) r.cursorY += kPlaceUnits / r.resolution;
    r.pageMarked = true;
  }
}

// Applies what the decoder tracks of a finished escape: raster mode, width,
// resolution, start, Y offset and end, pixel depth, raster data transfers
// and the cursor.
void TrackEscape(Walker& w, char group, char param, const PclParam& p, const Bytes& data) {
  long v = std::strtol(p.value.c_str(), nullptr, 10);
  char term = static_cast<char>(std::toupper(static_cast<unsigned char>(p.term)));
  RasterState& r = w.raster;
  TrackCursor(r, group, param, term, p.value);
  if (group == '*' && param == 'b' && term == 'M') r.mode = v;
  if (group == '*' && param == 'r' && term == 'S') r.widthPixels = v;
  if (group == '*' && param == 't' && term == 'R' && v > 0) r.resolution = v;
  if (group == '*' && param == 'r' && term == 'A') {
    r.inRaster = true;
    r.rasterLeft = (v == 1 || v == 3) ? r.cursorX : 0;
  }
  if (group == '*' && param == 'r' && (term == 'B' || term == 'C')) r.inRaster = false;
  // The resetting end of raster graphics also returns to unencoded rows.
  if (group == '*' && param == 'r' && term == 'C') r.mode = 0;
  if (group == '*' && param == 'r' && (term == 'A' || term == 'B' || term == 'C')) r.seed.clear();
  // A Y offset skips raster lines and, like a row of zeros, clears the seed.
  if (group == '*' && param == 'b' && term == 'Y') {
    if (r.resolution > 0) r.cursorY += v * (kPlaceUnits / r.resolution);
    r.seed.clear();
  }
  if (group == '*' && param == 'v' && term == 'W' && data.size() >= 6) {
    r.bpp = data[1] >= 2 ? data[3] + data[4] + data[5] : data[2];
  }
  if (group == '*' && param == 'b' && term == 'W') {
    size_t rowBytes = r.widthPixels > 0 ? (r.widthPixels * r.bpp + 7) / 8 : 0;
    if (r.mode == 1009) rowBytes = 0;
    PclRasterBlock block{r.mode, data.size(), {}, w.out.rows.size(), 0};
    std::string fault = DecodeRasterTransfer(r.mode, data, rowBytes, r.seed, w.out.rows, &block.records);
    if (!fault.empty()) w.out.faults.push_back(fault);
    block.rowCount = w.out.rows.size() - block.firstRow;
    PlaceRows(w, block.firstRow);
    w.out.blocks.push_back(std::move(block));
  }
}

// Takes `count` data bytes after a data-carrying terminator.
Bytes TakeData(Walker& w, long count) {
  Bytes data;
  if (count < 0 || w.s.size() - w.i < static_cast<size_t>(count)) {
    w.out.faults.push_back("escape data cut short");
    count = static_cast<long>(w.s.size() - w.i);
  }
  data.assign(w.s.begin() + static_cast<long>(w.i), w.s.begin() + static_cast<long>(w.i) + count);
  w.i += static_cast<size_t>(count);
  return data;
}

// A parameterised sequence after ESC and its group character.
void ParseParameterised(Walker& w, size_t start, char group) {
  char param = 0;
  if (w.i < w.s.size() && IsParamChar(w.s[w.i])) param = static_cast<char>(w.s[w.i++]);
  PclItem item{PclKind::Escape, "", {}, {}, start};
  for (;;) {
    PclParam p{"", 0};
    while (w.i < w.s.size() && IsValueChar(w.s[w.i])) p.value += static_cast<char>(w.s[w.i++]);
    if (w.i >= w.s.size()) {
      w.out.faults.push_back("escape sequence cut short");
      break;
    }
    p.term = static_cast<char>(w.s[w.i++]);
    bool last = p.term >= 0x40 && p.term <= 0x5E;
    Bytes data;
    char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(p.term)));
    if (upper == 'W' || (group == '&' && param == 'p' && upper == 'X')) data = TakeData(w, std::atol(p.value.c_str()));
    TrackEscape(w, group, param, p, data);
    item.data.insert(item.data.end(), data.begin(), data.end());
    item.params.push_back(p);
    if (last || !(p.term >= 0x60 && p.term <= 0x7E)) break;
  }
  item.text = Printable(w.s.subspan(start, w.i - start - item.data.size()));
  item.text = "ESC" + item.text.substr(5);
  w.out.items.push_back(std::move(item));
}

void ParseEscape(Walker& w) {
  size_t start = w.i++;
  if (w.i >= w.s.size()) {
    w.out.faults.push_back("ESC at the end of the stream");
    return;
  }
  uint8_t c = w.s[w.i];
  if (IsGroup(c)) {
    ++w.i;
    ParseParameterised(w, start, static_cast<char>(c));
    const PclItem& item = w.out.items.back();
    if (item.text == "ESC%-12345X") {
      w.out.items.back().kind = PclKind::Uel;
      w.pjl = true;
    }
    if (c == '%' && !item.params.empty()) {
      char t = item.params.back().term;
      if (t == 'B') w.hpgl = true;
    }
    return;
  }
  ++w.i;
  if (c == 'E') {
    // A reset ends a page that has marks and restores the defaults.
    if (w.raster.pageMarked) StartPage(w.raster);
    w.raster.cursorX = w.raster.cursorY = 0;
    w.raster.units = 300;
    w.raster.resolution = 75;
    w.raster.mode = 0;
    w.raster.widthPixels = 0;
    w.raster.inRaster = false;
    w.raster.seed.clear();
  }
  AddItem(w, PclKind::Escape, "ESC" + std::string(1, static_cast<char>(c)), start);
}

// One PJL line (without its LF); ENTER LANGUAGE=PCLXL ends the PCL walk.
bool ParsePjlLine(Walker& w) {
  size_t start = w.i;
  while (w.i < w.s.size() && w.s[w.i] != '\n') ++w.i;
  std::string line(w.s.begin() + static_cast<long>(start), w.s.begin() + static_cast<long>(w.i));
  if (w.i < w.s.size()) ++w.i;
  // A PJL line may end with CR LF as well as LF.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  AddItem(w, PclKind::Pjl, line, start);
  if (line.find("ENTER LANGUAGE") != std::string::npos) {
    w.pjl = false;
    if (line.find("PCLXL") != std::string::npos) {
      w.out.xlOffset = w.i;
      return false;
    }
  }
  return true;
}

// The body of a Polyline Encoded instruction up to its ';': flags as they
// stand ("=" absolute pair, "<" pen up), numbers in decimal with commas
// between them ("=<0,0" or "100,0,-100,100"). Each number is base-64 digits,
// least significant first, 63..126 continuing and 191..254 ending it, then the
// zig-zag sign (odd values negative).
std::string DecodePe(Walker& w) {
  std::string text;
  unsigned long value = 0;
  unsigned shift = 0;
  while (w.i < w.s.size() && w.s[w.i] != ';' && w.s[w.i] != 0x1B) {
    const uint8_t c = w.s[w.i++];
    if (c == '=' || c == '<' || c == '>' || c == '7' || c == '9' || c == ':') {
      text += static_cast<char>(c);
    } else if (c >= 63 && c <= 126) {
      value |= static_cast<unsigned long>(c - 63) << shift;
      shift += 6;
    } else if (c >= 191 && c <= 254) {
      value |= static_cast<unsigned long>(c - 191) << shift;
      const long number = (value & 1) != 0 ? -static_cast<long>(value >> 1) : static_cast<long>(value >> 1);
      if (!text.empty() && (std::isdigit(static_cast<unsigned char>(text.back())) != 0)) text += ',';
      text += std::to_string(number);
      value = 0;
      shift = 0;
    } else {
      w.out.faults.push_back("PE byte outside the encoding at offset " + std::to_string(w.i - 1));
    }
  }
  if (shift != 0) w.out.faults.push_back("PE number without its last digit");
  return text;
}

// One HP-GL/2 command: mnemonic, parameters up to ';' or the next mnemonic;
// LB up to ETX, CO with its quoted text.
void ParseHpgl(Walker& w) {
  uint8_t c = w.s[w.i];
  if (c == ';' || std::isspace(c) || c == ',') {
    ++w.i;
    return;
  }
  size_t start = w.i;
  if (!std::isalpha(c) || w.i + 1 >= w.s.size() || !std::isalpha(w.s[w.i + 1])) {
    w.out.faults.push_back("HP-GL/2 byte outside a command");
    ++w.i;
    return;
  }
  std::string text{static_cast<char>(std::toupper(c)), static_cast<char>(std::toupper(w.s[w.i + 1]))};
  w.i += 2;
  if (text == "LB") {
    while (w.i < w.s.size() && w.s[w.i] != 0x03) text += static_cast<char>(w.s[w.i++]);
    if (w.i < w.s.size()) ++w.i;
  } else if (text == "PE") {
    text += DecodePe(w);
  } else if (text == "CO") {
    bool quoted = false;
    while (w.i < w.s.size() && (quoted || (w.s[w.i] != ';' && w.s[w.i] != 0x1B && !std::isalpha(w.s[w.i])))) {
      if (w.s[w.i] == '"') quoted = !quoted;
      text += static_cast<char>(w.s[w.i++]);
    }
  } else {
    while (w.i < w.s.size() && w.s[w.i] != ';' && w.s[w.i] != 0x1B && !std::isalpha(w.s[w.i])) {
      text += static_cast<char>(w.s[w.i++]);
    }
  }
  AddItem(w, PclKind::Hpgl, text, start);
}

void ParseText(Walker& w) {
  size_t start = w.i;
  while (w.i < w.s.size() && w.s[w.i] != 0x1B) {
    if (w.s[w.i] == 0x0C) StartPage(w.raster);
    ++w.i;
  }
  AddItem(w, PclKind::Text, Printable(w.s.subspan(start, w.i - start)), start);
}

}  // namespace

PclDecoded DecodePcl(std::span<const uint8_t> stream, PclDecodeOptions options) {
  Walker w;
  w.s = stream;
  w.raster.bpp = options.bitsPerPixel;
  while (w.i < w.s.size()) {
    uint8_t c = w.s[w.i];
    if (c == 0x1B) {
      w.hpgl = false;
      ParseEscape(w);
    } else if (w.pjl && c == '@') {
      if (!ParsePjlLine(w)) break;
    } else if (w.hpgl) {
      ParseHpgl(w);
    } else {
      ParseText(w);
    }
  }
  return std::move(w.out);
}

std::vector<std::string> PclTexts(const PclDecoded& decoded) {
  std::vector<std::string> texts;
  for (const PclItem& item : decoded.items) texts.push_back(item.text);
  return texts;
}

std::vector<std::string> PclEscapes(const PclDecoded& decoded) {
  std::vector<std::string> texts;
  for (const PclItem& item : decoded.items) {
    if (item.kind == PclKind::Escape || item.kind == PclKind::Uel) texts.push_back(item.text);
  }
  return texts;
}
