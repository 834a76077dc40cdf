// DrvQueryFont over the resident fonts of the data set and over hand-made
// lists: the face count for each language, code-page choice and "DBCSpfm",
// face names with their symbol-set tags, every IFIMETRICS field read at its
// offset against the values worked out by hand from the metric records
// (resources/fonts/fonts.tvrc), simulations, character sets, alias lists,
// and the refusals.
#include <cstring>

#include "pclrender/text/fontquery.h"
#include "tests/pclrender_text/fontquerytest.h"

namespace {

// The TL 1200's resident fonts in list order: Arden Mono, Arden Sans,
// Arden Sans bold, Arden Serif, Arden Serif bold (code pages 0x600001BF:
// Latin 1, Latin 2, Cyrillic, Greek, Turkish, bit 5, Baltic, bit 8),
// Line Printer (Latin 1), Symbol (none).
constexpr int kTl1200 = 0;

// Each row enables a fresh PDEV, because the face counts depend on the masks and language in the
// devmode. A font gives one face for each wanted code page it covers, and one face if it covers
// none. Mask 0x3 gives 5 Arden fonts x 2, plus one each for Line Printer and Symbol: 12.
TEST_F(FontQueryTest, FaceCountFollowsLanguageCodePagesAndPrinterFonts) {
  struct Row {
    const char* name;
    DWORD mask1;
    BYTE pdl;
    bool listFonts;
    ULONG faces;
  } rows[] = {
      {"Latin 1: one face a font", 0x1, kPdlPcl5Raster, true, 7},
      {"Latin 1 and 2: two for each Arden font", 0x3, kPdlPcl5Raster, true, 12},
      {"the default masks: bit 31 meets no font", 0x80000001, kPdlPcl5Raster, true, 7},
      {"no code page: each font once", 0, kPdlPcl5Raster, true, 7},
      {"HP-GL/2", 0x1, kPdlHpgl, true, 7},
      {"PCL XL", 0x1, kPdlPclXl, true, 7},
      {"recorded metafile", 0x1, kPdlMetafile, true, 0},
      {"colour host raster", 0x1, kPdlColorRaster, true, 0},
      {"printer fonts not listed", 0x1, kPdlPcl5Raster, false, 0},
  };
  for (const Row& row : rows) {
    PCLDEVMODE dm = MakeTestDevmode(kTestModels[kTl1200], row.pdl);
    dm.listPrinterFonts = row.listFonts ? 1 : 0;
    dm.charSetMask1 = row.mask1;
    PDEV* pdev = Enable(&dm);
    ASSERT_NE(pdev, nullptr) << row.name;
    // The id starts nonzero so that the zero expected below must have been written by the call.
    ULONG_PTR id = 7;
    // For face 0 the returned pointer is really the count, so it is cast to an integer and never
    // dereferenced or freed.
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(DrvQueryFont(D(pdev), 0, 0, &id)), row.faces) << row.name;
    EXPECT_EQ(id, 0u) << row.name;
    Disable(pdev);
  }
}

// The value lowers the count by the number of names in it, whether or not they match a font: this
// model lists neither Mincho nor Gothic, yet two names turn 7 into 5. The eight names of the
// fourth row exceed the seven faces, so nothing is taken off.
TEST_F(FontQueryTest, DbcsPfmNamesLeaveTheDoubleByteFacesOut) {
  struct Row {
    const char* name;
    const char* value;
    ULONG faces;
  } rows[] = {
      {"two names", "MINCHO.PFM;GOTHIC.PFM", 5},
      {"a trailing ';'", "MINCHO.PFM;GOTHIC.PFM;", 5},
      {"an empty name ends the count", "MINCHO.PFM;;GOTHIC.PFM", 6},
      {"more names than faces: unchanged", "A;B;C;D;E;F;G;H", 7},
      {"empty", "", 7},
  };
  for (const Row& row : rows) {
    // The value has to be in place before the PDEV is enabled. It is stored as single-byte text
    // with its NUL, hence the + 1, and each row overwrites the value of the row before.
    ASSERT_EQ(SetPrinterDataW(printer_, u"DBCSpfm", REG_BINARY, reinterpret_cast<const BYTE*>(row.value),
                              static_cast<DWORD>(std::strlen(row.value) + 1)),
              0u);
    PDEV* pdev = EnableFonts(kTl1200, 0x1);
    ASSERT_NE(pdev, nullptr) << row.name;
    EXPECT_EQ(Faces(pdev), row.faces) << row.name;
    Disable(pdev);
  }
}

TEST_F(FontQueryTest, FacesAreNamedWithTheirSymbolSetTags) {
  PDEV* pdev = EnableFonts(kTl1200, 0x3);
  ASSERT_NE(pdev, nullptr);
  // Face numbers start at 1 and the faces of one font are adjacent, lowest code-page bit first.
  // Regular and bold share a name, so faces 3 and 5 both read "Arden Sans (W1)" and only their
  // metrics tell them apart.
  const std::u16string names[] = {u"Arden Mono (W1)",   u"Arden Mono (WE)",  u"Arden Sans (W1)", u"Arden Sans (WE)",
                                  u"Arden Sans (W1)",   u"Arden Sans (WE)",  u"Arden Serif (W1)",
                                  u"Arden Serif (WE)",  u"Arden Serif (W1)", u"Arden Serif (WE)",
                                  u"Line Printer (W1)", u"Symbol"};
  // The count must hold before the loop runs, since the loop asks for faces 1 to 12 by number.
  ASSERT_EQ(Faces(pdev), 12u);
  for (ULONG i = 0; i < 12; ++i) EXPECT_EQ(FaceName(pdev, i + 1), names[i]) << "face " << i + 1;
  // The two faces of one font: character sets 0 and 238, their masks in the set list.
  ULONG_PTR id = 0;
  // With two faces to each Arden font, Arden Mono takes faces 1 and 2, so 3 and 4 are the Latin 1
  // and Latin 2 faces of Arden Sans regular.
  IFIMETRICS* w1 = DrvQueryFont(D(pdev), 0, 3, &id);
  IFIMETRICS* we = DrvQueryFont(D(pdev), 0, 4, &id);
  ASSERT_NE(w1, nullptr);
  ASSERT_NE(we, nullptr);
  EXPECT_EQ(static_cast<const BYTE*>(static_cast<void*>(w1))[44], 0);
  EXPECT_EQ(static_cast<const BYTE*>(static_cast<void*>(we))[44], 238);
  // The offset at 40 counts from the start of the metrics. The list holds 16 character-set bytes,
  // with the unused ones set to 1, followed by the two code-page masks at 16 and 20.
  const BYTE* sets = reinterpret_cast<const BYTE*>(we) + Le32(we, 40);
  EXPECT_EQ(sets[0], 238);
  for (int i = 1; i < 16; ++i) EXPECT_EQ(sets[i], 1) << i;
  // The mask names just the page this face stands for, not all the pages that the font covers.
  EXPECT_EQ(Le32(sets, 16), 0x2);
  EXPECT_EQ(Le32(sets, 20), 0);
  DrvFree(w1, id);
  DrvFree(we, id);
  Disable(pdev);
}

// Arden Sans regular (metric record 1): scalable, 2048 units, ascender 1854,
// descender 434, average width 1187, maximum 2079, external leading 67,
// extended metrics: minimum scale 4, cap height 1409, x height 1082,
// superscript -977, subscript 283, their sizes 1331, underline offset 67 and
// width 150, strike-out offset 530 and width 102; PANOSE 2 11 6 4 2 2 2 2 2 4.
TEST_F(FontQueryTest, ScalableFaceInPcl5AtTheRecordOffsets) {
  // Mask 0x1 leaves one face to each font, so face numbers follow the font list and face 2 is
  // Arden Sans regular.
  PDEV* pdev = EnableFonts(kTl1200, 0x1);
  ASSERT_NE(pdev, nullptr);
  ULONG_PTR id = 5;
  const BYTE* m = reinterpret_cast<const BYTE*>(DrvQueryFont(D(pdev), 0, 2, &id));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(id, 0u);
  // "Arden Sans (W1)": 16 characters with the NUL; 184 + 32 + 2 + 32 + 24.
  EXPECT_EQ(Le32(m, 0), 274);
  // The variable data follows the 184 fixed bytes. Without aliases the family and face names share
  // one string. The style and unique names share the empty string at 184 + 32 = 216, the
  // simulations follow at 218, and the character sets at 218 + 32 = 250.
  EXPECT_EQ(Le32(m, 8), 184);   // family name
  EXPECT_EQ(Le32(m, 12), 216);  // style name
  EXPECT_EQ(Le32(m, 16), 184);  // face name
  EXPECT_EQ(Le32(m, 20), 216);  // unique name
  EXPECT_EQ(Le32(m, 24), 218);  // simulations
  EXPECT_EQ(Le32(m, 40), 250);  // character sets
  EXPECT_EQ(WideAt(m, 184), u"Arden Sans (W1)");
  EXPECT_EQ(Le16(m, 216), 0u);
  EXPECT_EQ(m[44], 0);
  EXPECT_EQ(m[45], 0x22);
  EXPECT_EQ(Le16(m, 46), 400u);
  EXPECT_EQ(static_cast<DWORD>(Le32(m, 48)), 0x1282028u);
  EXPECT_EQ(Le16(m, 52), 0u);
  // Pairs of byte offset and signed value. The descender is positive at 62 but negative at 66 and
  // 72, and the underline offset 67 is reported as -67, below the baseline. The ascender,
  // descender and line gap at 64 to 68 appear again at 70 to 74.
  const int expect[][2] = {
      {56, 2048}, {58, 4},    {60, 1854},  {62, 434},  {64, 1854}, {66, -434}, {68, 67},   {70, 1854},
      {72, -434}, {74, 67},   {76, 1187},  {78, 2079}, {80, 1409}, {82, 1082}, {84, 1331}, {86, 1331},
      {88, 0},    {90, 283},  {92, 1331},  {94, 1331}, {96, 0},    {98, -977}, {100, 150}, {102, -67},
      {104, 102}, {106, 530},
  };
  for (const auto& e : expect) EXPECT_EQ(Le16s(m, e[0]), e[1]) << "offset " << e[0];
  EXPECT_EQ(m[108], 0);
  EXPECT_EQ(m[109], 255);
  EXPECT_EQ(m[110], 0);
  EXPECT_EQ(m[111], 32);
  EXPECT_EQ(Le16(m, 112), 0u);
  EXPECT_EQ(Le16(m, 114), 0x2122u);
  EXPECT_EQ(Le16(m, 116), 0x2022u);
  EXPECT_EQ(Le16(m, 118), 0x20u);
  const LONG points[][2] = {{120, 1}, {124, 0}, {128, 300}, {132, 300}, {136, 0}, {140, 1},
                            {144, 0}, {148, 1854}, {152, 2079}, {156, -434}};
  for (const auto& p : points) EXPECT_EQ(Le32(m, p[0]), p[1]) << "offset " << p[0];
  EXPECT_EQ(std::memcmp(m + 160, "Unkn", 4), 0);
  EXPECT_EQ(Le32(m, 164), 0);
  const BYTE panose[10] = {2, 11, 6, 4, 2, 2, 2, 2, 2, 4};
  EXPECT_EQ(std::memcmp(m + 172, panose, 10), 0);
  // Bold simulation only: 1187 x 102 / 100 = 1210, 2079 x 102 / 100 = 2120.
  EXPECT_EQ(Le32(m, 218), 12);
  // The three offsets at 218 count from 218 itself, and 0 means that the simulation is absent.
  // Bold at 12 therefore puts its 20-byte record at 230. Its widths are cut to whole units:
  // 1210.74 becomes 1210.
  EXPECT_EQ(Le32(m, 222), 0);
  EXPECT_EQ(Le32(m, 226), 0);
  EXPECT_EQ(Le16(m, 230 + 4), 700u);
  EXPECT_EQ(Le16(m, 230 + 6), 0x20u);
  EXPECT_EQ(Le16s(m, 230 + 8), 1210);
  EXPECT_EQ(Le16s(m, 230 + 10), 2120);
  // The caret of the bold record is upright: no run for a rise of 1.
  EXPECT_EQ(Le32(m, 230 + 12), 0);
  EXPECT_EQ(Le32(m, 230 + 16), 1);
  EXPECT_EQ(m[250], 0);
  // The masks lie 16 bytes into the character-set list: 250 + 16 = 266.
  EXPECT_EQ(Le32(m, 266), 0x1);
  EXPECT_EQ(Le32(m, 270), 0);
  DrvFree(const_cast<BYTE*>(m), id);
  Disable(pdev);
}

// The simulation block is 12 bytes of offsets plus 20 for each record: 32 in PCL 5, and 12 + 3 x
// 20 = 72 in PCL XL, which moves the character sets from 250 to 290. A bold face keeps the same
// block size although its three offsets are 0.
TEST_F(FontQueryTest, SimulationsByWeightAndLanguage) {
  struct Row {
    const char* name;
    BYTE pdl;
    ULONG face;
    LONG size, charSets;
    DWORD info;
    LONG bold, italic, boldItalic;
  } rows[] = {
      {"regular in PCL 5: bold only", kPdlPcl5Raster, 2, 274, 250, 0x1282028, 12, 0, 0},
      {"bold in PCL 5: none", kPdlPcl5Raster, 3, 274, 250, 0x1282028, 0, 0, 0},
      {"regular in PCL XL: all three", kPdlPclXl, 2, 314, 290, 0x82038, 12, 32, 52},
      {"bold in PCL XL: none", kPdlPclXl, 3, 314, 290, 0x82038, 0, 0, 0},
      {"fixed pitch in PCL XL", kPdlPclXl, 1, 319, 0, 0, 12, 32, 52},
  };
  for (const Row& row : rows) {
    PDEV* pdev = EnableFonts(kTl1200, 0x1, row.pdl);
    ASSERT_NE(pdev, nullptr) << row.name;
    ULONG_PTR id = 0;
    const BYTE* m = reinterpret_cast<const BYTE*>(DrvQueryFont(D(pdev), 0, row.face, &id));
    ASSERT_NE(m, nullptr) << row.name;
    // A row with 0 for charSets checks the simulations alone.
    if (row.charSets != 0) {
      EXPECT_EQ(Le32(m, 0), row.size) << row.name;
      EXPECT_EQ(Le32(m, 40), row.charSets) << row.name;
      EXPECT_EQ(static_cast<DWORD>(Le32(m, 48)), row.info) << row.name;
    }
    const size_t sims = static_cast<size_t>(Le32(m, 24));
    EXPECT_EQ(Le32(m, sims), row.bold) << row.name;
    EXPECT_EQ(Le32(m, sims + 4), row.italic) << row.name;
    EXPECT_EQ(Le32(m, sims + 8), row.boldItalic) << row.name;
    // A nonzero italic offset occurs just in the rows with all three simulations, so the records
    // at 32 and 52 exist when they are read.
    if (row.italic != 0) {
      // Arden Sans regular: 1187 x 130 / 100 = 1543, 2079 x 130 / 100 = 2702;
      // Arden Mono: 1229 both, 1597 each.
      const int avg = row.face == 1 ? 1597 : 1543, max = row.face == 1 ? 1597 : 2702;
      const size_t it = sims + 32, bi = sims + 52;
      EXPECT_EQ(Le16(m, it + 4), 400u) << row.name;
      EXPECT_EQ(Le16(m, it + 6), 0x01u) << row.name;
      EXPECT_EQ(Le16s(m, it + 8), avg) << row.name;
      EXPECT_EQ(Le16s(m, it + 10), max) << row.name;
      // The slanted caret runs 2 for a rise of 5, in both the italic and the bold italic record.
      EXPECT_EQ(Le32(m, it + 12), 2) << row.name;
      EXPECT_EQ(Le32(m, it + 16), 5) << row.name;
      // Bold italic takes its weight from bold, but its selection flags and widths match the
      // italic record: 130 percent, not 102.
      EXPECT_EQ(Le16(m, bi + 4), 700u) << row.name;
      EXPECT_EQ(Le16(m, bi + 6), 0x01u) << row.name;
      EXPECT_EQ(Le16s(m, bi + 8), avg) << row.name;
      EXPECT_EQ(Le32(m, bi + 12), 2) << row.name;
    }
    DrvFree(const_cast<BYTE*>(m), id);
    Disable(pdev);
  }
}

// Line Printer (record 12) is a bitmap font of 300 dpi rescaled to the job's
// 600: ascent 31 -> 62, pixel height 39 -> 78, widths 20 -> 40; 8 points.
TEST_F(FontQueryTest, BitmapAndSymbolFaces) {
  PDEV* pdev = EnableFonts(kTl1200, 0x1);
  ASSERT_NE(pdev, nullptr);
  ULONG_PTR id = 0;
  const BYTE* m = reinterpret_cast<const BYTE*>(DrvQueryFont(D(pdev), 0, 6, &id));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(WideAt(m, 184), u"Line Printer (W1)");
  // "Line Printer (W1)" has 17 characters and a NUL, which makes 36 bytes.
  EXPECT_EQ(Le32(m, 0), 184 + 36 + 2 + 32 + 24);
  EXPECT_EQ(m[45], 0x31);
  // The last term, 0x401000, marks fixed pitch; the Latin 1 face of the fixed-pitch Mincho font
  // further down carries the same two bits.
  EXPECT_EQ(static_cast<DWORD>(Le32(m, 48)), 0x82020u | 0x2u | 0x401000u);
  // The descent is what the ascent leaves of the pixel height: 78 - 62 = 16. Cap height, subscript
  // size, underline and strike-out read 0 for this font.
  const int expect[][2] = {{56, 78}, {58, 8},  {60, 62}, {62, 16}, {64, 62}, {66, -16}, {68, 0},
                           {72, -16}, {76, 40}, {78, 40}, {80, 0}, {86, 0},  {100, 0},  {106, 0}};
  for (const auto& e : expect) EXPECT_EQ(Le16s(m, e[0]), e[1]) << "offset " << e[0];
  EXPECT_EQ(Le32(m, 128), 600);
  EXPECT_EQ(Le32(m, 132), 600);
  EXPECT_EQ(Le32(m, 148), 62);
  EXPECT_EQ(Le32(m, 152), 40);
  EXPECT_EQ(Le32(m, 156), -16);
  DrvFree(const_cast<BYTE*>(m), id);
  // Symbol: no signature, so its own name and character set 2, no set list.
  m = reinterpret_cast<const BYTE*>(DrvQueryFont(D(pdev), 0, 7, &id));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(WideAt(m, 184), u"Symbol");
  // "Symbol" and its NUL take 14 bytes. The 24 bytes of the set list are left out, which agrees
  // with the zero offset at 40.
  EXPECT_EQ(Le32(m, 0), 184 + 14 + 2 + 32);
  EXPECT_EQ(Le32(m, 40), 0);
  EXPECT_EQ(m[44], 2);
  DrvFree(const_cast<BYTE*>(m), id);
  Disable(pdev);
}

// The TL 1800 J's double-byte fonts (records 14 and 15: character set 128,
// fixed pitch, code pages Latin 1 and Japanese): the Japanese face takes the
// empty tag and the double-byte flags.
TEST_F(FontQueryTest, DoubleByteFaceOfTheJapaneseSymbolSet) {
  // The mask asks for bit 0 (Latin 1) and bit 17 (Japanese). The two double-byte fonts meet both
  // and take faces 5 to 8, Latin 1 first in each pair.
  PDEV* pdev = EnableFonts(3, 0x20001);
  ASSERT_NE(pdev, nullptr);
  ASSERT_EQ(Faces(pdev), 8u);
  EXPECT_EQ(FaceName(pdev, 5), u"Torvane Gothic (W1)");
  EXPECT_EQ(FaceName(pdev, 6), u"Torvane Gothic ()");
  ULONG_PTR id = 0;
  const BYTE* m = reinterpret_cast<const BYTE*>(DrvQueryFont(D(pdev), 0, 8, &id));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(WideAt(m, 184), u"Torvane Mincho ()");
  EXPECT_EQ(m[44], 128);
  // Against the Latin 1 face of the same font, 0x1683028, this face loses 0x1000 and gains
  // 0x10000000.
  EXPECT_EQ(static_cast<DWORD>(Le32(m, 48)), 0x11682028u);
  const BYTE* sets = m + Le32(m, 40);
  EXPECT_EQ(sets[0], 128);
  EXPECT_EQ(Le32(sets, 16), 0x20000);
  DrvFree(const_cast<BYTE*>(m), id);
  m = reinterpret_cast<const BYTE*>(DrvQueryFont(D(pdev), 0, 7, &id));
  ASSERT_NE(m, nullptr);
  // The character set follows the code page of the face: the Latin 1 face reports 0 although the
  // font's record says 128.
  EXPECT_EQ(m[44], 0);
  EXPECT_EQ(static_cast<DWORD>(Le32(m, 48)), 0x1683028u);
  DrvFree(const_cast<BYTE*>(m), id);
  Disable(pdev);
}

// Aliases need the whole face name with its exact case, so "CG Times Bold" and "cg times" get
// none. The lookup uses the plain name, without the symbol-set tag.
TEST_F(FontQueryTest, AliasListsOfExactFaceNames) {
  struct Row {
    const char* face;
    std::vector<std::u16string> aliases;
  } rows[] = {
      {"CG Times", {u"Tms Rmn", u"Times Roman", u"Times", u"TmsRmn", u"Varitimes", u"Dutch", u"MS Serif", u"CG Times"}},
      {"CG Triumv", {u"Helvetica", u"Helv", u"MS Sans Serif", u"Swiss", u"Univers"}},
      {"Courier", {u"Courier"}},
      {"CG Times Bold", {}},
      {"cg times", {}},
  };
  for (const Row& row : rows) {
    HandFont f;
    f.face = row.face;
    f.mask1 = 0x1;
    f.widths.assign(96, 500);
    PDEV* pdev = EnableFonts(kTl1200, 0x1);
    ASSERT_NE(pdev, nullptr);
    UseList(pdev, HandFontList({f}), 0x1);
    ULONG_PTR id = 0;
    const BYTE* m = reinterpret_cast<const BYTE*>(DrvQueryFont(D(pdev), 0, 1, &id));
    ASSERT_NE(m, nullptr) << row.face;
    const std::u16string tagged = std::u16string(row.face, row.face + std::strlen(row.face)) + u" (W1)";
    std::vector<std::u16string> family = {tagged};
    family.insert(family.end(), row.aliases.begin(), row.aliases.end());
    // The family name is a list of NUL-ended strings with the tagged name first. Without aliases
    // the empty style name comes right after it, and its NUL ends the list for the reader.
    EXPECT_EQ(WideListAt(m, static_cast<size_t>(Le32(m, 8))), family) << row.face;
    // The length of the alias block in characters: each alias with its NUL, plus one NUL to close
    // the list. "Courier" gives 7 + 1 + 1 = 9, and no aliases give 0.
    size_t o = 0;
    for (const std::u16string& a : row.aliases) o += a.size() + 1;
    if (o != 0) ++o;
    EXPECT_EQ(GetTypefaceAliases(row.face, nullptr), o) << row.face;
    // For "Courier" the tagged name takes 13 characters with its NUL, so the style name lies at
    // 184 + 2 x (13 + 9) = 228 and the simulations at 230.
    const LONG names = static_cast<LONG>(184 + 2 * (tagged.size() + 1 + o));
    EXPECT_EQ(Le32(m, 12), names) << row.face;
    EXPECT_EQ(Le32(m, 24), names + 2) << row.face;
    // Bit 0x8000000 is set exactly when the family name carries aliases.
    EXPECT_EQ((Le32(m, 48) & 0x8000000) != 0, o != 0) << row.face;
    DrvFree(const_cast<BYTE*>(m), id);
    Disable(pdev);
  }
}

TEST_F(FontQueryTest, UnicodeFontReportsItsRanges) {
  HandFont f;
  f.face = "Hand Unicode";
  f.charSet = 1;
  f.mask1 = 0;
  f.widths.assign(96, 500);
  // Two real ranges, 0x20 to 0x7E and 0x391 to 0x3FF, and the closing 0xFFFF entry, which must not
  // count as the last character. The deltas are added modulo 65536: 0x20 maps to glyph 0 and 0x391
  // to glyph 95, the first after the 95 glyphs of the first range.
  f.rangeEnds = {0x7E, 0x3FF, 0xFFFF};
  f.rangeStarts = {0x20, 0x391, 0xFFFF};
  f.rangeDeltas = {static_cast<WORD>(-0x20), static_cast<WORD>(95 - 0x391), 1};
  PDEV* pdev = EnableFonts(kTl1200, 0x1);
  ASSERT_NE(pdev, nullptr);
  UseList(pdev, HandFontList({f}), 0x1);
  ULONG_PTR id = 0;
  const BYTE* m = reinterpret_cast<const BYTE*>(DrvQueryFont(D(pdev), 0, 1, &id));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(WideAt(m, 184), u"Hand Unicode");
  EXPECT_EQ(m[44], 1);
  EXPECT_EQ(Le16(m, 112), 0x20u);
  EXPECT_EQ(Le16(m, 114), 0x3FFu);
  EXPECT_EQ(Le16(m, 116), 0x20u);
  DrvFree(const_cast<BYTE*>(m), id);
  Disable(pdev);
}

// Mask 0x1 gives seven faces, so 8 is the first number out of range. Without a PDEV even the count
// query, face 0, is refused.
TEST_F(FontQueryTest, RefusesBadPdevAndFaces) {
  PDEV* pdev = EnableFonts(kTl1200, 0x1);
  ASSERT_NE(pdev, nullptr);
  struct Row {
    const char* name;
    DHPDEV dhpdev;
    ULONG face;
  } rows[] = {
      {"no PDEV", nullptr, 1},
      {"no PDEV, count", nullptr, 0},
      {"one past the last face", D(pdev), 8},
      {"far past", D(pdev), 0xFFFFFFFF},
  };
  for (const Row& row : rows) {
    // Error and id are reset for each row, so that neither can pass on a value left by the row
    // before.
    EngSetLastError(0);
    ULONG_PTR id = 9;
    EXPECT_EQ(DrvQueryFont(row.dhpdev, 0, row.face, &id), nullptr) << row.name;
    EXPECT_EQ(EngGetLastError(), static_cast<ULONG>(ERROR_INVALID_PARAMETER)) << row.name;
    EXPECT_EQ(id, 0u) << row.name;
  }
  // A PDEV whose validity word is gone.
  const WORD valid = pdev->wValid;
  // The word is put back before Disable, which needs a valid PDEV again. The id pointer is null in
  // this call, so the refusal must not write through it.
  pdev->wValid = 0;
  EngSetLastError(0);
  EXPECT_EQ(DrvQueryFont(D(pdev), 0, 1, nullptr), nullptr);
  EXPECT_EQ(EngGetLastError(), static_cast<ULONG>(ERROR_INVALID_PARAMETER));
  pdev->wValid = valid;
  Disable(pdev);
}

// The glyph set is shared, so DrvFree must leave it alone when handed its address; the size is
// read again afterwards to show that the block is intact. A null pointer must be accepted too.
TEST_F(FontQueryTest, FreeKeepsTheSharedGlyphSet) {
  ASSERT_NE(gGlyphSet, nullptr);
  const ULONG size = gGlyphSet->cjThis;
  DrvFree(gGlyphSet, 0);
  DrvFree(nullptr, 0);
  EXPECT_EQ(gGlyphSet->cjThis, size);
}

}  // namespace
