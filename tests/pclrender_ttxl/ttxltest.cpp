// The PCL XL TrueType and bitmap soft-font test support.
#include "ttxltest.h"

#include "pclrender/ddi/pdev/pjl.h"

// Parses a font file independently of the driver, so that tests can work out expected bytes, and
// runs driver jobs whose output is decoded again. HandFont finds the tables once, and its outline,
// component and metric lookups read from those views. The fixture opens a page, then a font, then
// its first slot; XlJob finishes the job and decodes the stream, and XlJobFonts collects the
// downloads from it.
void AppendBe16(std::vector<uint8_t>& bytes, long value) {
  bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
  bytes.push_back(static_cast<uint8_t>(value & 0xFF));
}

void AppendBe32(std::vector<uint8_t>& bytes, unsigned long value) {
  AppendBe16(bytes, static_cast<long>(value >> 16));
  AppendBe16(bytes, static_cast<long>(value & 0xFFFF));
}

// A read that would pass the end gives 0. Be32 checks its two halves separately, so a cut after
// two bytes still yields the high half.
unsigned Be16(std::span<const uint8_t> b, size_t at) {
  return at + 2 <= b.size() ? static_cast<unsigned>(b[at] << 8 | b[at + 1]) : 0;
}

unsigned long Be32(std::span<const uint8_t> b, size_t at) {
  return static_cast<unsigned long>(Be16(b, at)) << 16 | Be16(b, at + 2);
}

// The tables are views into the font file's bytes, not copies. With no file the counts stay as the
// header initialises them.
HandFont::HandFont(FONTOBJ* fo) {
  ULONG size = 0;
  const auto* bytes = static_cast<const uint8_t*>(FONTOBJ_pvTrueTypeFontFile(fo, &size));
  if (bytes == nullptr) return;
  file = std::span(bytes, size);
  const unsigned count = Be16(file, 4);
  for (unsigned i = 0; i < count; ++i) {
    const size_t e = 12 + 16 * i;
    const std::string tag(reinterpret_cast<const char*>(file.data() + e), 4);
    const unsigned long offset = Be32(file, e + 8), length = Be32(file, e + 12);
    // A directory entry that reaches past the end of the file is left out, so Has reports that
    // table as absent.
    if (offset + length <= file.size()) tables[tag] = file.subspan(offset, length);
  }
  numGlyphs = Has("maxp") ? Be16(tables["maxp"], 4) : 0;
  indexToLocFormat = Has("head") ? Be16(tables["head"], 50) : 0;
  numberOfHMetrics = Has("hhea") ? Be16(tables["hhea"], 34) : 0;
}

std::span<const uint8_t> HandFont::Outline(unsigned glyph) const {
  const auto loca = tables.at("loca");
  const auto glyf = tables.at("glyf");
  unsigned long from, to;
  if (indexToLocFormat != 0) {
    from = Be32(loca, 4 * glyph), to = Be32(loca, 4 * glyph + 4);
  } else {
    // The short format stores half the byte offset: a stored 150 means byte 300. Equal neighbours
    // give an empty outline, as for a space.
    from = 2ul * Be16(loca, 2 * glyph), to = 2ul * Be16(loca, 2 * glyph + 2);
  }
  return glyf.subspan(from, to - from);
}

bool HandFont::Composite(unsigned glyph) const {
  const auto o = Outline(glyph);
  return o.size() >= 2 && o[0] == 0xFF && o[1] == 0xFF;
}

std::vector<unsigned> HandFont::Components(unsigned glyph) const {
  const auto o = Outline(glyph);
  std::vector<unsigned> out;
  // The component records start after the 10-byte glyph header.
  size_t at = 10;
  for (;;) {
    const unsigned flags = Be16(o, at);
    out.push_back(Be16(o, at + 2));
    // A record's length depends on its flags: 0x0029 means word arguments, one scale and more to
    // follow, so 4 + 4 + 2 = 10 bytes and the next record is at 20.
    at += 4 + ((flags & 0x0001) != 0 ? 4 : 2);
    if ((flags & 0x0008) != 0) at += 2;
    else if ((flags & 0x0040) != 0) at += 4;
    else if ((flags & 0x0080) != 0) at += 8;
    if ((flags & 0x0020) == 0 || at >= o.size()) return out;
  }
}

// Glyphs past the long metrics share the last advance and have only a bearing. With 3 long
// metrics, glyph 5 takes its advance from byte 8 and its bearing from byte 12 + 2 * 2 = 16.
void HandFont::Metric(unsigned glyph, unsigned* advance, int* lsb) const {
  const auto hmtx = tables.at("hmtx");
  if (glyph < numberOfHMetrics) {
    *advance = Be16(hmtx, 4 * glyph);
    *lsb = static_cast<int16_t>(Be16(hmtx, 4 * glyph + 2));
  } else {
    *advance = Be16(hmtx, 4 * (numberOfHMetrics - 1));
    *lsb = static_cast<int16_t>(Be16(hmtx, 4 * numberOfHMetrics + 2 * (glyph - numberOfHMetrics)));
  }
}

void TtxlTest::OpenXl() {
  OpenModel(1, kPdlPclXl);
  ASSERT_TRUE(DrvStartPage(surface_));
}

void TtxlTest::OpenPcl5() {
  OpenModel(1, kPdlPcl5Raster);
  ASSERT_TRUE(DrvStartPage(surface_));
}

void TtxlTest::OpenXlOutlineFont(bool doubleByte) {
  OpenXl();
  pdev_->wTTOption = DMTT_SUBDEV;
  fo_ = TrueTypeFont("DejaVu Sans", 12);
  ASSERT_NE(fo_, nullptr);
  // Must precede FirstSlot, which asks IsDbcsFont again to choose the kind of slot.
  if (doubleByte) FONTOBJ_pifi(fo_)->jWinCharSet = 128;
  ASSERT_EQ(IsDbcsFont(fo_) != 0, doubleByte);
  first_ = FirstSlot(fo_, TRUE);
  ASSERT_GE(first_, 0);
}

int TtxlTest::FirstSlot(FONTOBJ* fo, BOOL outline) { return NewTrueTypeSlot(pdev_, fo, outline, IsDbcsFont(fo)); }

PCLOUT* TtxlTest::Out() {
  BindPdevOutput(pdev_, &out_);
  return &out_;
}

// Decoding starts at xlOffset, past the PJL that precedes the PCL XL data. Decoder faults fail the
// test without stopping it.
XlDecoded TtxlTest::XlJob() {
  const std::vector<BYTE> stream = Finish();
  const PclDecoded pjl = DecodePcl(stream);
  EXPECT_GT(pjl.xlOffset, 0u);
  XlDecoded decoded = DecodeXl(std::span(stream).subspan(pjl.xlOffset));
  for (const std::string& f : decoded.faults) ADD_FAILURE() << f;
  return decoded;
}

XlFonts TtxlTest::XlJobFonts(XlDecoded* job) {
  XlDecoded decoded = XlJob();
  XlFonts fonts = ReadXlFonts(decoded);
  for (const std::string& f : fonts.faults) ADD_FAILURE() << f;
  if (job != nullptr) *job = std::move(decoded);
  return fonts;
}

// Several pieces give an empty result, so a comparison with expected data fails instead of passing
// on the first piece.
std::vector<uint8_t> OnlyPiece(const XlCharDownload& c) {
  return c.pieces.size() == 1 ? c.pieces[0].data : std::vector<uint8_t>{};
}

// Restarts the enumeration afterwards too, so the string can still be drawn from its first glyph.
// Gives 0 for no glyphs.
HGLYPH FirstGlyph(STROBJ* so) {
  STROBJ_vEnumStart(so);
  ULONG count = 0;
  GLYPHPOS* glyphs = nullptr;
  STROBJ_bEnum(so, &count, &glyphs);
  const HGLYPH hg = count != 0 && glyphs != nullptr ? glyphs[0].hg : 0;
  STROBJ_vEnumStart(so);
  return hg;
}
