// The checked reader of TrueType files: directories, collections, loca,
// hmtx, cmap and composite records, on faces laid out by hand at their
// offsets; every malformed case is refused before a byte outside is read.
#include "pclrender/text/ttfile.h"

#include <gtest/gtest.h>

#include <array>

#include "ttdltest.h"

namespace {

using Tables = std::vector<std::pair<std::string, FontBytes>>;

// loca of short offsets (the value / 2 is stored) or long ones.
FontBytes Loca(const std::vector<uint32_t>& offsets, bool longLoca) {
  FontBytes t;
  // The short form stores 12 as 6, so it needs even offsets below 131072; an odd one would lose
  // its low bit.
  for (uint32_t o : offsets) longLoca ? Be32(&t, o) : Be16(&t, static_cast<uint16_t>(o / 2));
  return t;
}

// A face of three glyphs: 0 empty, 1 of 12 bytes, 2 of 8 bytes.
Tables ThreeGlyphs(bool longLoca) {
  FontBytes hmtx;
  Be16(&hmtx, 500), Be16(&hmtx, 10), Be16(&hmtx, 600), Be16(&hmtx, 20);  // two long metrics
  Be16(&hmtx, 30);                                                       // the bearing of glyph 2
  // Glyph g spans loca[g] to loca[g + 1], so the equal first two offsets make glyph 0 empty. Keep
  // the order of the tables: tests below patch directory records 1 (head), 3 (hmtx) and 4 (loca)
  // by position and replace tables[4].
  return {{"glyf", FontBytes(20, 0x11)}, {"head", HeadTable(longLoca)}, {"hhea", HheaTable(2)},
          {"hmtx", hmtx},                {"loca", Loca({0, 0, 12, 20}, longLoca)}, {"maxp", MaxpTable(3)}};
}

TEST(TtFile, OpensAFaceLaidOutByHand) {
  for (bool longLoca : {false, true}) {
    const FontBytes file = LayOutSfnt(ThreeGlyphs(longLoca));
    TTFACE face;
    ASSERT_TRUE(TtOpenFace(file, 0, &face)) << longLoca;
    EXPECT_EQ(face.numTables, 6);
    EXPECT_EQ(face.unitsPerEm, 2048);
    EXPECT_EQ(face.xMin, -100);
    EXPECT_EQ(face.yMax, 900);
    EXPECT_EQ(face.numGlyphs, 3);
    EXPECT_EQ(face.numberOfHMetrics, 2);
    EXPECT_TRUE(TtHasTable(face, kTtGlyf));
    EXPECT_FALSE(TtHasTable(face, kTtCmap));
    // glyf is the first table, right after the 12 + 6 x 16 directory bytes.
    DWORD offset = 0, length = 0;
    ASSERT_TRUE(TtGlyphLocation(face, 1, &offset, &length));
    EXPECT_EQ(offset, 108u);
    EXPECT_EQ(length, 12u);
    // An empty glyph is still found: the call succeeds with length 0, and failure is kept for
    // glyphs without a valid place.
    ASSERT_TRUE(TtGlyphLocation(face, 0, &offset, &length));
    EXPECT_EQ(length, 0u);
    EXPECT_FALSE(TtGlyphLocation(face, 3, &offset, &length));
    WORD advance = 0;
    SHORT lsb = 0;
    ASSERT_TRUE(TtHMetric(face, 1, &advance, &lsb));
    EXPECT_EQ(advance, 600);
    EXPECT_EQ(lsb, 20);
    // Beyond the long metrics: the last advance, the glyph's own bearing.
    ASSERT_TRUE(TtHMetric(face, 2, &advance, &lsb));
    EXPECT_EQ(advance, 600);
    EXPECT_EQ(lsb, 30);
  }
}

TEST(TtFile, RefusesMalformedDirectoriesAndTables) {
  const FontBytes good = LayOutSfnt(ThreeGlyphs(false));
  // Works on a copy, so each row carries one fault. The write is unchecked: the patched bytes must
  // lie inside the good file.
  auto patched = [&](size_t at, std::initializer_list<uint8_t> bytes) {
    FontBytes f = good;
    size_t i = at;
    for (uint8_t b : bytes) f[i++] = b;
    return f;
  };
  // In the wrapping row, offset 0xFFFFFFF0 plus the glyf length 20 gives 4 in 32 bits, which a
  // plain sum check against the file size would accept. A loca of 6 bytes holds 3 short entries
  // where 3 glyphs need 4, and an hmtx of 4 bytes holds one of its two long metrics.
  struct Row {
    const char* name;
    FontBytes file;
    DWORD faceOffset;
  };
  // Directory record i starts at 12 + 16 i: tag, checksum, offset (+8), length (+12).
  const Row rows[] = {
      {"empty", {}, 0},
      {"offset table cut short", FontBytes(good.begin(), good.begin() + 11), 0},
      {"no tables", patched(4, {0, 0}), 0},
      {"256 tables", patched(4, {1, 0}), 0},
      {"directory past the end", FontBytes(good.begin(), good.begin() + 60), 0},
      {"table offset past the end", patched(12 + 8, {0, 1, 0, 0}), 0},
      {"table length past the end", patched(12 + 12, {0, 1, 0, 0}), 0},
      {"offset and length wrap", patched(12 + 8, {0xFF, 0xFF, 0xFF, 0xF0}), 0},
      {"head too short", patched(16 + 12 + 12, {0, 0, 0, 20}), 0},
      {"loca short of numGlyphs + 1", patched(16 * 4 + 12 + 12, {0, 0, 0, 6}), 0},
      {"hmtx short of its long metrics", patched(16 * 3 + 12 + 12, {0, 0, 0, 4}), 0},
      {"face offset outside", good, static_cast<DWORD>(good.size() - 4)},
  };
  for (const Row& row : rows) {
    TTFACE face;
    EXPECT_FALSE(TtOpenFace(row.file, row.faceOffset, &face)) << row.name;
  }
}

// A loca of the right length with bad entries does not stop the face from opening; the refusal
// comes from the lookup. Glyph 1 from 12 to 8 would give an unsigned length of 0xFFFFFFFC, and
// glyph 2 from 12 to 24 passes the 20 bytes of glyf.
TEST(TtFile, GlyphLocationsThatRunOutOfGlyfOrBackwardsAreRefused) {
  struct Row {
    const char* name;
    std::vector<uint32_t> loca;
    DWORD glyph;
    bool found;
  };
  const Row rows[] = {
      {"within glyf", {0, 8, 12, 20}, 2, true},
      {"offsets going backwards", {0, 12, 8, 20}, 1, false},
      {"end beyond glyf", {0, 8, 12, 24}, 2, false},
  };
  for (const Row& row : rows) {
    Tables tables = ThreeGlyphs(true);
    tables[4].second = Loca(row.loca, true);
    const FontBytes file = LayOutSfnt(tables);
    TTFACE face;
    ASSERT_TRUE(TtOpenFace(file, 0, &face)) << row.name;
    DWORD offset = 0, length = 0;
    EXPECT_EQ(TtGlyphLocation(face, row.glyph, &offset, &length), row.found) << row.name;
  }
}

TEST(TtFile, CollectionsGiveTheirFacesOffsets) {
  const FontBytes face = LayOutSfnt(ThreeGlyphs(false));
  FontBytes ttc;
  for (char c : std::string("ttcf")) ttc.push_back(static_cast<uint8_t>(c));
  Be32(&ttc, 0x00010000), Be32(&ttc, 2), Be32(&ttc, 20), Be32(&ttc, 0x7FFFFFF0);
  FontBytes file = ttc;
  // The face's own table offsets count from the file's start: shift them by 20.
  FontBytes shifted = face;
  // Record i keeps its big-endian offset 8 bytes in, so it is joined, moved and split again byte
  // by byte. The shift is 20 because the tag, version, count and two face offsets take 4 + 4 + 4 +
  // 8 bytes.
  for (size_t i = 0; i < 6; ++i) {
    const size_t at = 12 + 16 * i + 8;
    const uint32_t o = (shifted[at] << 24 | shifted[at + 1] << 16 | shifted[at + 2] << 8 | shifted[at + 3]) + 20;
    shifted[at] = static_cast<uint8_t>(o >> 24), shifted[at + 1] = static_cast<uint8_t>(o >> 16);
    shifted[at + 2] = static_cast<uint8_t>(o >> 8), shifted[at + 3] = static_cast<uint8_t>(o);
  }
  file.insert(file.end(), shifted.begin(), shifted.end());
  EXPECT_TRUE(TtIsCollection(file));
  EXPECT_EQ(TtCollectionCount(file), 2u);
  DWORD offset = 0;
  ASSERT_TRUE(TtCollectionFaceOffset(file, 0, &offset));
  EXPECT_EQ(offset, 20u);
  TTFACE opened;
  EXPECT_TRUE(TtOpenFace(file, offset, &opened));
  EXPECT_FALSE(TtCollectionFaceOffset(file, 1, &offset)) << "an offset outside the file";
  EXPECT_FALSE(TtCollectionFaceOffset(file, 2, &offset)) << "beyond the count";
  FontBytes lying = file;
  // Byte 11 is the low byte of the count. A list of 200 offsets needs 12 + 4 x 200 = 812 bytes,
  // and the answer is 0 rather than a count cut down to what fits.
  lying[11] = 200;  // 200 faces whose offsets the file does not hold
  EXPECT_EQ(TtCollectionCount(lying), 0u);
}

// A format 4 subtable of the given segments {start, end, delta, rangeOffset}
// followed by `glyphArray`, in a cmap of one record (3, encoding).
FontBytes Format4Cmap(uint16_t encoding, const std::vector<std::array<uint16_t, 4>>& segments,
                      const std::vector<uint16_t>& glyphArray) {
  FontBytes sub;
  const uint16_t n = static_cast<uint16_t>(segments.size());
  // The length is 14 header bytes, 2 of padding, four 2-byte arrays over the segments and the
  // glyph array: 3 segments and 2 glyphs give 16 + 24 + 4 = 44.
  Be16(&sub, 4), Be16(&sub, static_cast<uint16_t>(16 + 8 * n + 2 * glyphArray.size())), Be16(&sub, 0);
  // After the doubled segment count the three search fields stay 0, so the lookups tested here
  // have to work without them.
  Be16(&sub, static_cast<uint16_t>(2 * n)), Be16(&sub, 0), Be16(&sub, 0), Be16(&sub, 0);
  for (const auto& s : segments) Be16(&sub, s[1]);
  Be16(&sub, 0);
  for (const auto& s : segments) Be16(&sub, s[0]);
  for (const auto& s : segments) Be16(&sub, s[2]);
  // The range offsets must come last, directly before the glyph array, because each one counts
  // bytes from its own position.
  for (const auto& s : segments) Be16(&sub, s[3]);
  for (uint16_t g : glyphArray) Be16(&sub, g);
  FontBytes cmap;
  Be16(&cmap, 0), Be16(&cmap, 1), Be16(&cmap, 3), Be16(&cmap, encoding), Be32(&cmap, 12);
  cmap.insert(cmap.end(), sub.begin(), sub.end());
  return cmap;
}

// The three-glyph face with `cmap` as its first table.
FontBytes WithCmap(const FontBytes& cmap) {
  Tables tables = ThreeGlyphs(false);
  tables.insert(tables.begin(), {"cmap", cmap});
  return LayOutSfnt(tables);
}

// The delta 1 - 0x41 is stored as 0xFFC0 and added modulo 65536: 0x43 + 0xFFC0 = 0x10003, glyph 3.
// The second segment's range offset 4 steps over its own word and the closing segment's, so 0x61
// reads the first array entry, 7.
TEST(TtFile, CmapLookupOfFormat4) {
  // 'A'..'C' by delta to 1..3; 'a'..'b' through the glyph array (7, 0);
  // the closing segment 0xFFFF.
  const FontBytes cmap = Format4Cmap(1, {{0x41, 0x43, static_cast<uint16_t>(1 - 0x41), 0},
                                         {0x61, 0x62, 0, 4},
                                         {0xFFFF, 0xFFFF, 1, 0}},
                                     {7, 0});
  const FontBytes file = WithCmap(cmap);
  TTFACE face;
  ASSERT_TRUE(TtOpenFace(file, 0, &face));
  struct Row {
    DWORD code;
    bool found;
    WORD glyph;
  };
  // Found means that a segment covers the code, not that the glyph is usable: 0x62 is found with
  // glyph 0, and 0x61 gives 7 although the face has three glyphs.
  const Row rows[] = {{0x41, true, 1}, {0x43, true, 3}, {0x44, false, 0}, {0x61, true, 7},
                      {0x62, true, 0}, {0x20, false, 0}};
  for (const Row& row : rows) {
    WORD glyph = 0xEEEE;
    EXPECT_EQ(TtCmapLookup(face, row.code, &glyph), row.found) << row.code;
    if (row.found) {
      EXPECT_EQ(glyph, row.glyph) << row.code;
    }
  }
  WORD code = 0;
  ASSERT_TRUE(TtCmapReverse(face, 2, &code));
  EXPECT_EQ(code, 0x42);
  EXPECT_FALSE(TtCmapReverse(face, 9, &code));
}

TEST(TtFile, SymbolCmapMovesLowCodesIntoTheF000Page) {
  const FontBytes cmap =
      Format4Cmap(0, {{0xF041, 0xF042, static_cast<uint16_t>(5 - 0xF041), 0}, {0xFFFF, 0xFFFF, 1, 0}}, {});
  const FontBytes file = WithCmap(cmap);
  TTFACE face;
  ASSERT_TRUE(TtOpenFace(file, 0, &face));
  WORD glyph = 0;
  // No segment holds 0x41 itself; moved to 0xF041 it gives glyph 5. A code already in the page is
  // looked up as it stands.
  ASSERT_TRUE(TtCmapLookup(face, 0x41, &glyph));
  EXPECT_EQ(glyph, 5);
  ASSERT_TRUE(TtCmapLookup(face, 0xF042, &glyph));
  EXPECT_EQ(glyph, 6);
}

// The subtable's length field still says 36 while 32 bytes remain, and the range offset of 0x61
// points just past them. Another table follows there in the file, so the bound has to be the end
// of cmap, not of the file.
TEST(TtFile, CutCmapSubtablesAreRefused) {
  FontBytes cmap = Format4Cmap(1, {{0x61, 0x62, 0, 4}, {0xFFFF, 0xFFFF, 1, 0}}, {7, 8});
  cmap.resize(cmap.size() - 4);  // the glyph array is gone
  const FontBytes file = WithCmap(cmap);
  TTFACE face;
  ASSERT_TRUE(TtOpenFace(file, 0, &face));
  WORD glyph = 0;
  EXPECT_FALSE(TtCmapLookup(face, 0x61, &glyph));
}

bool Collect(void* context, WORD glyph, int) {
  static_cast<std::vector<WORD>*>(context)->push_back(glyph);
  return true;
}

TEST(TtFile, ComponentRecordsAreWalkedWithinTheOutline) {
  const FontBytes file = LayOutSfnt(ThreeGlyphs(false));
  TTFACE face;
  ASSERT_TRUE(TtOpenFace(file, 0, &face));
  // Header FF FF and bounds; component 1 with byte arguments and a scale
  // (more follows), component 2 with word arguments and a 2 x 2 matrix.
  FontBytes composite = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
  // Flags 0x0028 are more components (0x20) and one scale (0x08), a record of 8 bytes at 10 to 17.
  // Flags 0x0081 are word arguments (0x01) and a 2 x 2 matrix (0x80), 16 bytes, so the outline
  // ends at 34.
  Be16(&composite, 0x0028), Be16(&composite, 1), Be16(&composite, 0x0102), Be16(&composite, 0x4000);
  Be16(&composite, 0x0081), Be16(&composite, 2), Be32(&composite, 0), Be32(&composite, 0), Be32(&composite, 0);
  std::vector<WORD> seen;
  EXPECT_TRUE(TtWalkComponents(face, composite, 1, Collect, &seen));
  EXPECT_EQ(seen, (std::vector<WORD>{1, 2}));
  struct Row {
    const char* name;
    size_t cut;
    size_t patchAt;
    uint8_t patch;
  };
  // Cut by 2, the second record loses the last word of its matrix. Byte 13 is the low byte of the
  // first component's index, 9 in a face of three glyphs. Cut to 18, the first record is whole but
  // promises another.
  const Row rows[] = {
      {"second record cut short", composite.size() - 2, 0, 0},
      {"component beyond numGlyphs", composite.size(), 13, 9},
      {"more flag with nothing after", 18, 0, 0},
  };
  for (const Row& row : rows) {
    FontBytes bad(composite.begin(), composite.begin() + static_cast<long>(row.cut));
    if (row.patchAt != 0) bad[row.patchAt] = row.patch;
    seen.clear();
    EXPECT_FALSE(TtWalkComponents(face, bad, 1, Collect, &seen)) << row.name;
  }
}

TEST(TtFile, TableChecksumPadsTheLastWord) {
  EXPECT_EQ(TtTableChecksum(FontBytes{0, 0, 0, 1, 0, 0, 0, 2}), 3u);
  // The lone 0x80 counts as 0x80000000, padded on the right. The sum wraps at 32 bits, as the next
  // case shows: 0xFFFFFFFF + 2 = 1.
  EXPECT_EQ(TtTableChecksum(FontBytes{0, 0, 0, 1, 0x80}), 0x80000001u);
  EXPECT_EQ(TtTableChecksum(FontBytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 2}), 1u);
}

TEST(TtFile, DebianFontsOpen) {
  for (const char* name : {"DejaVuSans.ttf", "LiberationSerif-Regular.ttf"}) {
    const FontBytes file = DebianFont(name);
    ASSERT_FALSE(file.empty()) << name;
    TTFACE face;
    ASSERT_TRUE(TtOpenFace(file, 0, &face)) << name;
    for (TtTableId id : {kTtHead, kTtHhea, kTtHmtx, kTtMaxp, kTtLoca, kTtGlyf, kTtCmap, kTtOs2, kTtPost})
      EXPECT_TRUE(TtHasTable(face, id)) << name << " table " << id;
    WORD glyph = 0;
    EXPECT_TRUE(TtCmapLookup(face, 'A', &glyph)) << name;
    // Glyph 0 is the missing glyph, so success of the lookup alone would not prove that 'A' is
    // mapped.
    EXPECT_NE(glyph, 0) << name;
  }
  const FontBytes file = DebianFont("DejaVuSans.ttf");
  TTFACE face;
  ASSERT_TRUE(TtOpenFace(file, 0, &face));
  EXPECT_TRUE(TtFaceHasFamily(face, u"DejaVu Sans", 11));
  EXPECT_FALSE(TtFaceHasFamily(face, u"DejaVu Sans", 6)) << "the whole name's length must match";
  EXPECT_FALSE(TtFaceHasFamily(face, u"DejaVu Sanz", 11));
}

}  // namespace
