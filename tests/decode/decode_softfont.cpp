// Test-tree decoder of PCL bitmap soft fonts: headers, characters, font
// selection by id and the bytes printed in them.
#include "decode_softfont.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Reads a big-endian word, high byte first: 02 58 gives 600. A word that does not fit in `b` reads
// as 0, so callers that care about missing bytes must test the size themselves.
long Be16(const Bytes& b, size_t at) { return b.size() >= at + 2 ? (b[at] << 8 | b[at + 1]) : 0; }
// The cast to int16_t restores the sign: FF FE reads as 65534 and becomes -2.
long SignedBe16(const Bytes& b, size_t at) { return static_cast<int16_t>(Be16(b, at)); }

// What carries over from one stream item to the next. A reset restores the units, the cursor and
// the selection but leaves the font id, the character code and the open character as they were.
struct State {
  long units = 300;
  long cursorX = 0, cursorY = 0;  // in units
  long fontIdD = 0;
  long code = 0;
  // Negative means no soft font is the primary font, and text bytes are then passed over.
  long selected = -1;
  size_t page = 0;
  bool pageMarked = false;
  // Points into a font held in PclSoftFonts, so it must be cleared before that font is replaced.
  // Adding other entries to the maps does not move it.
  PclSoftChar* open = nullptr;  // a character waiting for its continuation blocks
  size_t expected = 0;
  unsigned sum = 0;  // of a class 15 character so far
};

// The segments after a scalable descriptor (16-bit sizes in format 15,
// 32-bit in 16) up to the null segment, then the reserved and checksum bytes.
void ReadSegments(PclSoftFont& f, std::vector<std::string>& faults) {
  const Bytes& d = f.header;
  const bool wide = f.format == 16;
  size_t at = static_cast<size_t>(Be16(d, 0));
  for (;;) {
    // The id and size fields must fit before they are read: 4 bytes in format 15, 6 in format 16.
    if (at + (wide ? 6 : 4) > d.size()) {
      faults.push_back("font " + std::to_string(f.id) + ": segments run past the header");
      return;
    }
    const std::string id{static_cast<char>(d[at]), static_cast<char>(d[at + 1])};
    const size_t size = wide ? static_cast<size_t>(Be16(d, at + 2) << 16 | Be16(d, at + 4))
                             : static_cast<size_t>(Be16(d, at + 2));
    at += wide ? 6 : 4;
    // `at` has already moved past the segment header, so the id is read by stepping back. FF FF
    // ends the list before its size is looked at.
    if (d[at - (wide ? 6 : 4)] == 0xFF && d[at - (wide ? 5 : 3)] == 0xFF) break;
    if (at + size > d.size()) {
      faults.push_back("font " + std::to_string(f.id) + ": segment " + id + " runs past the header");
      return;
    }
    // A repeated id replaces the earlier segment.
    f.segments[id].assign(d.begin() + static_cast<long>(at), d.begin() + static_cast<long>(at + size));
    at += size;
  }
  // Exactly two bytes, the reserved one and the checksum, may follow the null segment.
  if (at + 2 != d.size()) faults.push_back("font " + std::to_string(f.id) + ": bytes after the null segment");
  unsigned sum = 0;
  // The checksum byte is part of the sum, so a good header comes to a multiple of 256. The early
  // returns above leave checksumOk false.
  for (size_t i = 64; i < d.size(); ++i) sum += d[i];
  f.checksumOk = sum % 256 == 0;
}

// A class 15 block: the first carries the 8-byte header, later ones 15, 1;
// the glyph bytes end with a reserved byte and the checksum.
void ReadTrueTypeBlock(State& s, PclSoftFonts& out, PclSoftFont& font, const Bytes& data) {
  PclSoftChar* c = nullptr;
  size_t at = 2;
  // Byte 1 tells a first block (0) from a continuation. Glyph data starts at byte 8 in the first
  // and at byte 2 in the others.
  if (data[1] == 0) {
    if (data.size() < 8) {
      out.faults.push_back("class 15 character " + std::to_string(s.code) + " with a short header");
      return;
    }
    PclSoftChar fresh;
    fresh.format = 15;
    fresh.descriptorSize = data[2];
    fresh.charClass = data[3];
    fresh.glyphIndex = Be16(data, 6);
    // The size word also counts its own two bytes and the glyph index, so a size of 14 announces
    // 10 outline bytes.
    s.expected = static_cast<size_t>(Be16(data, 4)) - 4;
    // The checksum covers the size and glyph index but not the four bytes before them.
    s.sum = static_cast<unsigned>(data[4] + data[5] + data[6] + data[7]);
    // Components all share code 65535 and would overwrite one another in `chars`, so they are kept
    // in a list.
    if (s.code == 65535) {
      font.components.push_back(fresh);
      c = &font.components.back();
    } else {
      c = &(font.chars[s.code] = fresh);
    }
    at = 8;
  } else {
    c = s.open;
    if (c == nullptr || c->complete) {
      out.faults.push_back("continuation block without a character");
      return;
    }
  }
  ++c->blocks;
  // Takes no more than the outline still lacks; what is left over in the last block is the
  // reserved byte and the checksum.
  const size_t take = std::min(data.size() - at, s.expected - c->outline.size());
  c->outline.insert(c->outline.end(), data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + take));
  for (size_t i = at; i < at + take; ++i) s.sum += data[i];
  at += take;
  s.open = c;
  if (c->outline.size() < s.expected) {
    if (at != data.size()) out.faults.push_back("class 15 block with bytes after its glyph data");
    return;
  }
  // The two closing bytes must come in the same block as the last outline byte, or a fault is
  // recorded.
  if (data.size() - at != 2) {
    out.faults.push_back("class 15 character " + std::to_string(s.code) + " without its reserved and checksum bytes");
    return;
  }
  // Complete means all bytes arrived; a wrong checksum shows only in checksumOk.
  c->complete = true;
  c->checksumOk = data[at] == 0 && (s.sum + data[at + 1]) % 256 == 0;
}

// Returns a font even when it records a fault, and the caller stores it, so later characters for
// that id still find an entry.
PclSoftFont ReadHeader(long id, const Bytes& data, std::vector<std::string>& faults) {
  PclSoftFont f;
  f.id = id;
  f.header = data;
  if (data.size() < 64) {
    faults.push_back("font header of " + std::to_string(data.size()) + " bytes");
    return f;
  }
  f.descriptorSize = Be16(data, 0);
  f.format = data[2];
  f.fontType = data[3];
  f.baseline = Be16(data, 6);
  f.cellWidth = Be16(data, 8);
  f.cellHeight = Be16(data, 10);
  f.orientation = data[12];
  f.spacing = data[13];
  f.symbolSet = Be16(data, 14);
  f.pitch = Be16(data, 16);
  f.height = Be16(data, 18);
  f.xHeight = Be16(data, 20);
  // Unlike the other words, this one has its high byte second: byte 25 = 254 and byte 26 = 1 give
  // 510.
  f.typeface = data[26] << 8 | data[25];
  f.firstCode = Be16(data, 36);
  f.lastCode = Be16(data, 38);
  f.name.assign(data.begin() + 48, data.begin() + 64);
  while (!f.name.empty() && (f.name.back() == '\0' || f.name.back() == ' ')) f.name.pop_back();
  if ((f.format == 15 || f.format == 16) && data.size() >= 72) ReadSegments(f, faults);
  if (f.format == 20 && data.size() >= 68) {
    f.xResolution = Be16(data, 64);
    f.yResolution = Be16(data, 66);
  }
  // Formats 15 and 16 are exempt because segments follow their descriptor, which makes the header
  // longer than the descriptor size.
  if (f.format != 15 && f.format != 16 && f.descriptorSize != static_cast<long>(data.size()))
    faults.push_back("font " + std::to_string(id) + ": descriptor size " + std::to_string(f.descriptorSize) +
                     " in a header of " + std::to_string(data.size()) + " bytes");
  return f;
}


// Files the block under the font id and code last set by ESC*c. A continuation goes to the open
// character instead, whatever code is in force.
void ReadCharacter(State& s, PclSoftFonts& out, const Bytes& data) {
  auto font = out.fonts.find(s.fontIdD);
  if (font == out.fonts.end()) {
    out.faults.push_back("character " + std::to_string(s.code) + " for unknown font " + std::to_string(s.fontIdD));
    return;
  }
  if (data.size() >= 2 && data[0] == 15) {
    ReadTrueTypeBlock(s, out, font->second, data);
    return;
  }
  if (data.size() >= 2 && data[1] != 0) {
    if (s.open == nullptr) {
      out.faults.push_back("continuation block without a character");
      return;
    }
    s.open->bits.insert(s.open->bits.end(), data.begin() + 2, data.end());
  } else {
    if (data.size() < 16) {
      out.faults.push_back("character " + std::to_string(s.code) + " with a descriptor of " +
                           std::to_string(data.size()) + " bytes");
      return;
    }
    PclSoftChar c;
    c.format = data[0];
    c.continuation = data[1];
    c.descriptorSize = data[2];
    c.charClass = data[3];
    c.orientation = data[4];
    c.left = SignedBe16(data, 6);
    c.top = SignedBe16(data, 8);
    c.width = Be16(data, 10);
    c.height = Be16(data, 12);
    c.deltaX = SignedBe16(data, 14);
    c.bits.assign(data.begin() + 16, data.end());
    s.open = &(font->second.chars[s.code] = c);
    // Rows are padded to whole bytes: 10 pixels by 3 rows need 2 * 3 = 6 bytes.
    s.expected = static_cast<size_t>((c.width + 7) / 8 * c.height);
  }
  // Only a surplus is reported, as missing rows may still come in a continuation block.
  if (s.open->bits.size() > s.expected)
    out.faults.push_back("character " + std::to_string(s.code) + " carries more rows than its size");
}

long Value(const PclItem& item) { return item.params.empty() ? 0 : std::atol(item.params.back().value.c_str()); }

// A cursor value: absolute, or relative when written with a sign.
long CursorValue(const PclParam& p, long current) {
  const long v = std::atol(p.value.c_str());
  // From 100, "+20" gives 120 and "-5" gives 95, while "20" gives 20.
  return !p.value.empty() && (p.value[0] == '+' || p.value[0] == '-') ? current + v : v;
}

void ReadEscape(State& s, PclSoftFonts& out, const PclItem& item) {
  if (item.text == "ESCE") {
    // A reset ends the page only if something was printed on it, so a reset on an empty page does
    // not count one.
    if (s.pageMarked) ++s.page;
    s.pageMarked = false;
    s.units = 300;
    s.cursorX = s.cursorY = 0;
    s.selected = -1;
    return;
  }
  for (const PclParam& p : item.params) {
    // In a combined sequence such as ESC*p100x50Y the inner terminators are lower case, so they
    // are compared in upper case.
    const char t = static_cast<char>(std::toupper(static_cast<unsigned char>(p.term)));
    const std::string& x = item.text;
    // At least 1, because cursor positions are divided by the units.
    if (x.rfind("ESC&u", 0) == 0 && t == 'D') s.units = std::max(1L, std::atol(p.value.c_str()));
    if (x.rfind("ESC*p", 0) == 0 && t == 'X') s.cursorX = CursorValue(p, s.cursorX);
    if (x.rfind("ESC*p", 0) == 0 && t == 'Y') s.cursorY = CursorValue(p, s.cursorY);
  }
  const std::string& x = item.text;
  if (x.rfind("ESC*c", 0) == 0 && !item.params.empty()) {
    for (const PclParam& p : item.params) {
      const char t = static_cast<char>(std::toupper(static_cast<unsigned char>(p.term)));
      if (t == 'D') s.fontIdD = std::atol(p.value.c_str());
      if (t == 'E') s.code = std::atol(p.value.c_str());
    }
  }
  if (x.rfind("ESC)s", 0) == 0 && !item.params.empty() && item.params.back().term == 'W') {
    out.fonts[s.fontIdD] = ReadHeader(s.fontIdD, item.data, out.faults);
    // The assignment above destroyed the old font's characters, and the open one may have been
    // among them.
    s.open = nullptr;
  }
  if (x.rfind("ESC(s", 0) == 0 && !item.params.empty() && item.params.back().term == 'W')
    ReadCharacter(s, out, item.data);
  // ESC(<id>X: the primary font by id (ESC(s... and symbol sets end it).
  if (x.size() > 4 && x.rfind("ESC(", 0) == 0 && x[4] != 's' && !item.params.empty()) {
    if (item.params.back().term == 'X')
      s.selected = Value(item);
    else
      s.selected = -1;
  }
}

}  // namespace

PclSoftFonts DecodeSoftFonts(std::span<const uint8_t> stream, const PclDecoded& decoded, long resolution) {
  PclSoftFonts out;
  State s;
  for (size_t n = 0; n < decoded.items.size(); ++n) {
    const PclItem& item = decoded.items[n];
    if (item.kind == PclKind::Escape) {
      ReadEscape(s, out, item);
      continue;
    }
    if (item.kind != PclKind::Text) continue;
    // A text item runs up to the next item's offset, or to the end of the stream for the last one.
    const size_t end = n + 1 < decoded.items.size() ? decoded.items[n + 1].offset : stream.size();
    for (size_t i = item.offset; i < end && i < stream.size(); ++i) {
      const uint8_t b = stream[i];
      if (b == 0x0C) {
        ++s.page;
        s.pageMarked = false;
        continue;
      }
      if (s.selected < 0) continue;
      // Multiplying before dividing keeps the precision: 50 units of 1/600 inch at 300 dpi give
      // 25, where 300 / 600 first would give 0.
      out.printed.push_back(
          PclSoftPrint{s.page, s.cursorX * resolution / s.units, s.cursorY * resolution / s.units, s.selected, b});
      s.pageMarked = true;
      auto font = out.fonts.find(s.selected);
      // The byte is already recorded, so DrawSoftFontText can report the missing font; the cursor
      // stays put.
      if (font == out.fonts.end()) continue;
      auto c = font->second.chars.find(b);
      // Delta x is in quarter dots: 40 at 600 dpi with 600 units is 40 * 600 / 2400 = 10 units.
      if (c != font->second.chars.end()) s.cursorX += c->second.deltaX * s.units / (4 * resolution);
    }
  }
  return out;
}

void DrawSoftFontText(const PclSoftFonts& fonts, size_t page, long originX, long originY, PclPageImage& image,
                      std::vector<std::string>& problems) {
  for (const PclSoftPrint& p : fonts.printed) {
    if (p.page != page) continue;
    auto font = fonts.fonts.find(p.fontId);
    const PclSoftChar* c = nullptr;
    if (font != fonts.fonts.end()) {
      auto found = font->second.chars.find(p.code);
      if (found != font->second.chars.end()) c = &found->second;
    }
    if (c == nullptr) {
      problems.push_back("code " + std::to_string(p.code) + " of font " + std::to_string(p.fontId) +
                         " was never downloaded");
      continue;
    }
    const long rowBytes = (c->width + 7) / 8;
    for (long y = 0; y < c->height; ++y) {
      for (long x = 0; x < c->width; ++x) {
        const size_t at = static_cast<size_t>(y * rowBytes + x / 8);
        // Rows that never arrived are left blank. The leftmost pixel is the high bit.
        if (at >= c->bits.size() || (c->bits[at] & (0x80 >> (x % 8))) == 0) continue;
        // `top` counts upward from the cursor: y 50 with top 3 puts the first row at 47.
        const long px = p.x + c->left + x - originX, py = p.y - c->top + y - originY;
        if (px < 0 || py < 0 || px >= image.width || py >= image.height) {
          problems.push_back("ink off the page at " + std::to_string(px) + ", " + std::to_string(py));
          continue;
        }
        // OR keeps the ink of overlapping characters. Pixel 10 is bit 0x20 of byte 1.
        image.rows[static_cast<size_t>(py)][static_cast<size_t>(px / 8)] |= static_cast<uint8_t>(0x80 >> (px % 8));
      }
    }
  }
}
