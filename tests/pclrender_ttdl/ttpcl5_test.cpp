// The PCL 5 TrueType soft-font bytes, worked out by hand: the format 15 and
// 16 descriptors of a font made with fontTools (with and without "PCLT"),
// their segments and checksum, the global directory's search fields, class 15
// characters in blocks, and the symbol sets of the glyph ranges.
#include "pclrender/text/ttpcl5.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <string>

#include "pclrender/text/ttdownload.h"
#include "ttdltest.h"

namespace {

FontBytes Text(const std::string& s) { return FontBytes(s.begin(), s.end()); }
FontBytes Cat(std::initializer_list<FontBytes> parts) {
  FontBytes out;
  for (const FontBytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
unsigned SumFrom(const FontBytes& v, size_t from) {
  return std::accumulate(v.begin() + static_cast<long>(from), v.end(), 0u) % 256;
}

// The braces zero the structure, so zeros follow the 8 copied letters of the name. The font id
// 0x4001 comes back in the format 16 descriptor as the typeface bytes 01 and 40.
PCLTTFACEINFO TestFaceInfo(bool doubleByte) {
  PCLTTFACEINFO info{};
  std::memcpy(info.name, "Tvr Test", 8);
  info.aveCharWidth = 600;
  info.breakChar = 0x20;
  info.fixedPitch = false;
  info.doubleByte = doubleByte;
  info.fontId = 0x4001;
  return info;
}

// The descriptor of the fontTools font: head box 0 0 800 700, units per em
// 1000, OS/2 usWinAscent 900 and xAvgCharWidth 600, 600 glyphs, post fixed
// pitch, the space (glyph 4) 600 units wide through the last long metric.
const FontBytes kDescriptorWithPclt = {
    0x00, 0x48, 0x0F, 0x0B, 0x01, 0x00, 0x00, 0x00, 0x03, 0x20, 0x02, 0xBC, 0x00, 0x00, 0x00, 0x38,
    0x02, 0x58, 0x00, 0x00, 0x01, 0xF4, 0xFE, 0x02, 0x03, 0x21, 0x43, 0x45, 0x02, 0x00, 0x00, 0x00,
    0x07, 0x6C, 0x02, 0x58, 0x00, 0x00, 0x02, 0x58, 0x00, 0x00, 0x02, 0xBC, 0x12, 0x34, 0x56, 0x78,
    'T',  'v',  'r',  ' ',  'T',  'e',  's',  't',  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x03, 0xE8, 0xFF, 0x38, 0x00, 0x32, 0x01, 0x00};

TEST(PclTrueTypeHeader, DescriptorAndSegmentsOfAFontWithPclt) {
  const FontBytes file = MakeTestFont("");
  ASSERT_FALSE(file.empty()) << "fontTools is needed";
  TTFACE face;
  ASSERT_TRUE(TtOpenFace(file, 0, &face));
  // The 1528 bytes are the descriptor 72, CC 12, PA 14, the GT tag and size 4, the GT data 1420
  // and 6 closing bytes.
  const FontBytes header = PclTrueTypeHeaderBytes(face, TestFaceInfo(false));
  // Directory of gdir, head, hhea, hmtx, maxp: 12 + 5 x 16 bytes, then head
  // (54 -> 56), hhea (36), hmtx (1202 -> 1204) and maxp (32): 1420 GT bytes;
  // 1420 - 12 + 120 = 1528 header bytes.
  ASSERT_EQ(header.size(), 1528u);
  EXPECT_EQ(FontBytes(header.begin(), header.begin() + 72), kDescriptorWithPclt);
  const FontBytes cc = {'C', 'C', 0x00, 0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE};
  const FontBytes pa = {'P', 'A', 0x00, 0x0A, 2, 3, 8, 9, 1, 2, 3, 4, 5, 6};
  EXPECT_EQ(FontBytes(header.begin() + 72, header.begin() + 84), cc);
  EXPECT_EQ(FontBytes(header.begin() + 84, header.begin() + 98), pa);
  // The GT size 0x058C is 1420. Five directory entries give a search range of 4 x 16 = 64, a
  // selector of 2 and a shift of 80 - 64 = 16.
  const FontBytes gt = {'G', 'T', 0x05, 0x8C, 0x00, 0x01, 0x00, 0x00, 0x00, 0x05, 0x00, 0x40, 0x00, 0x02, 0x00, 0x10};
  EXPECT_EQ(FontBytes(header.begin() + 98, header.begin() + 114), gt);
  // The directory: gdir empty, then head at 92, hhea at 148, hmtx at 184, maxp at 1388.
  auto entry = [&](int i, size_t part) {
    // The GT data starts at 98 + 4 = 102. After its 12-byte directory header, part picks the tag,
    // checksum, offset or length of record i.
    const size_t at = 102 + 12 + 16 * static_cast<size_t>(i) + 4 * part;
    return static_cast<uint32_t>(header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]);
  };
  const char* tags[] = {"gdir", "head", "hhea", "hmtx", "maxp"};
  // Offsets count from the start of the GT data and step by padded sizes, 92 + 56 = 148 and 184 +
  // 1204 = 1388, while the lengths stay unpadded, 54 and 1202.
  const uint32_t offsets[] = {0, 92, 148, 184, 1388}, lengths[] = {0, 54, 36, 1202, 32};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(entry(i, 0), TtTag(reinterpret_cast<const char(&)[5]>(*tags[i]))) << tags[i];
    EXPECT_EQ(entry(i, 2), offsets[i]) << tags[i];
    EXPECT_EQ(entry(i, 3), lengths[i]) << tags[i];
  }
  EXPECT_EQ(entry(0, 1), 0u);
  // The closing segment FF FF has size 0 and is followed by a zero byte. The checksum after it is
  // left out of this comparison, since the sum below proves it.
  const FontBytes tail = {0xFF, 0xFF, 0x00, 0x00, 0x00};
  EXPECT_EQ(FontBytes(header.end() - 6, header.end() - 1), tail);
  EXPECT_EQ(SumFrom(header, 64), 0u) << "bytes 64 onward sum to 0 modulo 256";
}

TEST(PclTrueTypeHeader, DescriptorFromOs2AndPanoseWithoutPclt) {
  const FontBytes file = MakeTestFont("--no-pclt");
  ASSERT_FALSE(file.empty()) << "fontTools is needed";
  TTFACE face;
  ASSERT_TRUE(TtOpenFace(file, 0, &face));
  const FontBytes header = PclTrueTypeHeaderBytes(face, TestFaceInfo(false));
  // The length is the same as with PCLT: that table feeds the descriptor and is not copied into
  // the GT data.
  ASSERT_EQ(header.size(), 1528u);
  // Starting from the other descriptor pins the remaining bytes too: a field not patched here must
  // be the same with and without PCLT.
  FontBytes expected = kDescriptorWithPclt;
  expected[4] = 3;                         // style MSB
  expected[20] = 0x04, expected[21] = 0;   // x-height 1024
  expected[22] = 0;                        // width type
  expected[23] = 224;                      // style LSB
  expected[24] = 3;                        // weight class 400: PANOSE weight 8
  expected[25] = 254, expected[26] = 0;    // typeface
  expected[27] = 0x86;                     // PANOSE serif 3: 6 + 0x80
  expected[42] = 0xFF, expected[43] = 0x38;  // cap height: sTypoDescender -200
  for (int i = 44; i < 48; ++i) expected[i] = 0;
  EXPECT_EQ(FontBytes(header.begin(), header.begin() + 72), expected);
  EXPECT_EQ(SumFrom(header, 64), 0u);
}

TEST(PclTrueTypeHeader, DoubleByteHeaderIsFormat16WithWideSegments) {
  const FontBytes file = MakeTestFont("");
  ASSERT_FALSE(file.empty()) << "fontTools is needed";
  TTFACE face;
  ASSERT_TRUE(TtOpenFace(file, 0, &face));
  BYTE descriptor[kPclDescriptorSize];
  std::vector<BYTE> gt;
  // The builder's own figure is 1542, while the assembled bytes come to 1550: 72 + CC 14 + CE 14 +
  // PA 16 + GT 6 + 1420 + 8 closing bytes. Do not take one for the other.
  EXPECT_EQ(BuildTrueTypeFontHeader(face, TestFaceInfo(true), descriptor, &gt), 1420u - 12 + 134);
  const FontBytes header = PclTrueTypeHeaderBytes(face, TestFaceInfo(true));
  ASSERT_EQ(header.size(), 1420u - 12 + 134 + 8);
  EXPECT_EQ(header[2], 16);
  EXPECT_EQ(header[3], 3);
  EXPECT_EQ(header[13], 1) << "not a fixed-pitch face";
  EXPECT_EQ(header[25], 0x01) << "typeface LSB: the font id's low byte";
  EXPECT_EQ(header[26], 0x40);
  // Segment sizes take four bytes here against two in format 15, and a CE segment stands between
  // CC and PA.
  const FontBytes segments = {'C', 'C', 0, 0, 0, 8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE,
                              'C', 'E', 0, 0, 0, 8, 0x00, 0x00, 0x00, 0x02, 0xFF, 0xFF, 0x00, 0x00,
                              'P', 'A', 0, 0, 0, 10, 2, 3, 8, 9, 1, 2, 3, 4, 5, 6,
                              'G', 'T', 0, 0, 0x05, 0x8C};
  EXPECT_EQ(FontBytes(header.begin() + 72, header.begin() + 72 + static_cast<long>(segments.size())), segments);
  const FontBytes tail = {0xFF, 0xFF, 0, 0, 0, 0, 0x00};
  EXPECT_EQ(FontBytes(header.end() - 8, header.end() - 1), tail);
  EXPECT_EQ(SumFrom(header, 64), 0u);
}

TEST(PclTrueTypeHeader, GlobalDirectorySearchFields) {
  const FontBytes os2(96, 0);
  FontBytes hmtx;
  Be16(&hmtx, 500), Be16(&hmtx, 0);
  struct Row {
    const char* name;
    bool cvt;
    uint16_t entries, searchRange, entrySelector, rangeShift;
  };
  // The search range is 16 times the largest power of two not above the count, and the shift is
  // the rest: 7 entries give 4 x 16 = 64, selector 2 and 112 - 64 = 48.
  const Row rows[] = {{"eight global tables", true, 8, 128, 3, 0}, {"seven, no cvt", false, 7, 64, 2, 48}};
  for (const Row& row : rows) {
    std::vector<std::pair<std::string, FontBytes>> tables = {
        {"OS/2", os2},       {"fpgm", FontBytes(6, 1)}, {"head", HeadTable(false)}, {"hhea", HheaTable(1)},
        {"hmtx", hmtx},      {"maxp", MaxpTable(1)},    {"prep", FontBytes(3, 2)}};
    if (row.cvt) tables.insert(tables.begin(), {"cvt ", FontBytes(10, 3)});
    const FontBytes file = LayOutSfnt(tables);
    TTFACE face;
    ASSERT_TRUE(TtOpenFace(file, 0, &face)) << row.name;
    std::vector<BYTE> gt;
    // OS/2 is in the file but not counted, while the added gdir entry is: cvt, fpgm, gdir, head,
    // hhea, hmtx, maxp and prep make 8.
    EXPECT_EQ(BuildGlobalTrueTypeData(face, true, true, &gt), row.entries) << row.name;
    ASSERT_GE(gt.size(), 12u);
    const FontBytes fields = {0, static_cast<uint8_t>(row.entries), static_cast<uint8_t>(row.searchRange >> 8),
                              static_cast<uint8_t>(row.searchRange), 0, static_cast<uint8_t>(row.entrySelector), 0,
                              static_cast<uint8_t>(row.rangeShift)};
    EXPECT_EQ(FontBytes(gt.begin() + 4, gt.begin() + 12), fields) << row.name;
    // fpgm (6 bytes) is padded to 8 and followed by zeros.
    EXPECT_EQ(gt.size() % 4, 0u) << row.name;
  }
}

// The hmtx alone exceeds 65535, the most a 16-bit segment size can hold. Refusal shows as an empty
// result, so a caller has to test for it.
TEST(PclTrueTypeHeader, GlobalTablesOver64KiBAreRefusedInFormat15) {
  FontBytes hmtx(70000, 0);
  const FontBytes file = LayOutSfnt({{"OS/2", FontBytes(96, 0)},
                                     {"head", HeadTable(false)},
                                     {"hhea", HheaTable(1)},
                                     {"hmtx", hmtx},
                                     {"maxp", MaxpTable(1)}});
  TTFACE face;
  ASSERT_TRUE(TtOpenFace(file, 0, &face));
  EXPECT_TRUE(PclTrueTypeHeaderBytes(face, TestFaceInfo(false)).empty());
  // Format 16 carries a 32-bit GT size.
  EXPECT_FALSE(PclTrueTypeHeaderBytes(face, TestFaceInfo(true)).empty());
}

TEST(PclTrueTypeGlyph, SmallGlyphInOneBlock) {
  // The 13 bytes are 8 of header, 3 of glyph data, a zero and the checksum. The size 7 counts
  // itself, the glyph index and the data. The checksum brings these to 0 modulo 256: 7 + 65 + 1 +
  // 2 + 3 = 78, and 256 - 78 = 178 = 0xB2.
  const FontBytes expected = Cat({Text("\x1B*c321E\x1B(s13W"),
                                  {0x0F, 0x00, 0x02, 0x0F, 0x00, 0x07, 0x00, 0x41, 0x01, 0x02, 0x03, 0x00, 0xB2}});
  EXPECT_EQ(PclTrueTypeGlyphBytes(321, 65, FontBytes{1, 2, 3}), expected);
}

TEST(PclTrueTypeGlyph, GlyphOf40000BytesGoesInTwoBlocks) {
  FontBytes outline(40000);
  // Since 7 is odd, the pattern repeats only after 256 bytes, so a block that starts a few bytes
  // off cannot match.
  for (size_t i = 0; i < outline.size(); ++i) outline[i] = static_cast<uint8_t>(i * 7 + 3);
  const FontBytes bytes = PclTrueTypeGlyphBytes(756, 500, outline);
  const std::string first = "\x1B*c756E\x1B(s32765W";
  ASSERT_GT(bytes.size(), first.size() + 8);
  EXPECT_EQ(FontBytes(bytes.begin(), bytes.begin() + static_cast<long>(first.size())), Text(first));
  const size_t h1 = first.size();
  // The size 0x9C44 is 40004 = 2 + 2 + 40000: it covers the whole glyph, not this block.
  const FontBytes header1 = {0x0F, 0x00, 0x02, 0x0F, 0x9C, 0x44, 0x01, 0xF4};
  EXPECT_EQ(FontBytes(bytes.begin() + static_cast<long>(h1), bytes.begin() + static_cast<long>(h1 + 8)), header1);
  // The first block's 32765 bytes are 8 of header and 32757 of outline. The 7243 left go with a
  // 2-byte continuation header, a zero and the checksum, 7247 in all.
  const size_t second = h1 + 8 + 32757;
  const std::string cont = "\x1B(s7247W";
  EXPECT_EQ(FontBytes(bytes.begin() + static_cast<long>(second), bytes.begin() + static_cast<long>(second + cont.size())),
            Text(cont));
  const size_t h2 = second + cont.size();
  EXPECT_EQ(bytes[h2], 0x0F);
  EXPECT_EQ(bytes[h2 + 1], 0x01);
  ASSERT_EQ(bytes.size(), h2 + 2 + 7243 + 2);
  EXPECT_TRUE(std::equal(outline.begin(), outline.begin() + 32757, bytes.begin() + static_cast<long>(h1 + 8)));
  EXPECT_TRUE(std::equal(outline.begin() + 32757, outline.end(), bytes.begin() + static_cast<long>(h2 + 2)));
  EXPECT_EQ(bytes[bytes.size() - 2], 0x00);
  // The checksum closes the data size, the glyph index and the glyph bytes.
  unsigned sum = 0x9C + 0x44 + 0x01 + 0xF4 + bytes.back();
  for (uint8_t b : outline) sum += b;
  EXPECT_EQ(sum % 256, 0u);
}

TEST(GlyphRanges, SymbolSetValuesAndDefinition) {
  struct Row {
    uint16_t range, value;
  };
  // The values jump by 16 more after each 16 ranges, 2049 + range + 16 x (range / 16) with whole
  // division: 15 gives 2064, but 16 gives 2081.
  for (const Row& row : {Row{0, 2049}, Row{2, 2051}, Row{15, 2064}, Row{16, 2081}, Row{31, 2096}, Row{32, 2113}})
    EXPECT_EQ(GlyphRangeSymbolSet(row.range), row.value) << row.range;
  const FontBytes bytes = GlyphSymbolSetBytes(2);
  const FontBytes head = Cat({Text("\x1B*c2051R\x1B(f466W"), {0x00, 0x12, 0x08, 0x03, 0x03, 0x02, 0x00, 0x20, 0x00,
                                                             0xFF, 0, 0, 0, 0, 0, 0, 0, 1}});
  // The 466 bytes are the 18-byte header and 2 bytes for each of the 224 codes 32 to 255;
  // head.size() - 18 is the length of the two escapes.
  ASSERT_EQ(bytes.size(), head.size() - 18 + 466);
  EXPECT_EQ(FontBytes(bytes.begin(), bytes.begin() + static_cast<long>(head.size())), head);
  // Code 32 + k stands for the character 256 + 448 + k: 704 (02 C0) to 927 (03 9F).
  EXPECT_EQ(bytes[head.size()], 0x02);
  EXPECT_EQ(bytes[head.size() + 1], 0xC0);
  EXPECT_EQ(bytes[bytes.size() - 2], 0x03);
  EXPECT_EQ(bytes[bytes.size() - 1], 0x9F);
}

TEST(PclTrueTypeHeader, StrokeWeightAndSerifStyleWithoutPclt) {
  struct Weight {
    uint16_t weightClass;
    uint8_t panose;
    signed char stroke;
  };
  // In these rows a one-digit weight class decides alone, so 5 gives 0 even with PANOSE 9, while
  // classes in the hundreds leave it to PANOSE: 2 gives -6 and 8 gives 3.
  for (const Weight& w : {Weight{1, 0, -7}, Weight{4, 0, -1}, Weight{5, 9, 0}, Weight{9, 0, 7}, Weight{400, 2, -6},
                          Weight{400, 6, 1}, Weight{700, 8, 3}, Weight{400, 11, 7}, Weight{400, 5, 0}})
    EXPECT_EQ(StrokeWeightFromOs2(w.weightClass, w.panose), w.stroke) << w.weightClass << "/" << int{w.panose};
  struct Serif {
    uint8_t panose, style;
  };
  // The mapping does not follow the order of the PANOSE values: 11 and 13 give 0x40, but 12
  // between them gives 0x81.
  for (const Serif& s : {Serif{2, 0x87}, Serif{3, 0x86}, Serif{5, 0x85}, Serif{7, 0x82}, Serif{11, 0x40},
                         Serif{13, 0x40}, Serif{12, 0x81}, Serif{14, 0x88}, Serif{0, 0x80}, Serif{15, 0x87}})
    EXPECT_EQ(SerifStyleFromPanose(s.panose), s.style) << int{s.panose};
}

}  // namespace
