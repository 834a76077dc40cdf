// The metric-record parsers and the device-font list builder both PCL DLLs
// compile in: the packed soft-font and aligned cartridge fixtures of
// resources/fonts (values read off their bytes at the layout's offsets), a
// record written by hand, damaged records at every length, the list's order,
// strings shared, and the block's head.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/fontmetrics.h"
#include "tvrtest.h"

namespace {

void Put16(std::vector<BYTE>& b, size_t at, unsigned v) {
  b[at] = static_cast<BYTE>(v);
  b[at + 1] = static_cast<BYTE>(v >> 8);
}
void Put32(std::vector<BYTE>& b, size_t at, unsigned v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}
unsigned Get16(const std::vector<BYTE>& b, size_t at) { return b[at] | b[at + 1] << 8; }
unsigned Get32(const std::vector<BYTE>& b, size_t at) { return Get16(b, at) | Get16(b, at + 2) << 16; }

std::vector<BYTE> Fixture(const char* name) {
  std::ifstream in(TestSourceDir() + "/resources/fonts/" + name, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// An aligned record by hand: face " Symbol" at 400, scalable (extended
// metrics at 200 with scales 4..999, 2048 master units, two kerning pairs at
// 300), codes 0x20..0x22 (extent table at 260: 3 + 1 widths), driver
// information at 320: item 1 (memory 5000, select string at 40), item 2
// (1638, 410), item 3 (no second string, symbol set 621), then the string.
std::vector<BYTE> HandRecord() {
  std::vector<BYTE> r(420, 0);
  Put16(r, 0, 0x200), Put16(r, 2, 420), Put32(r, 4, 420);
  Put16(r, 68, 0x80), Put16(r, 70, 12), Put16(r, 72, 600), Put16(r, 74, 600);
  Put16(r, 76, 1900), Put16(r, 78, 300), Put16(r, 80, 60);
  r[82] = 1;                                    // italic
  Put16(r, 86, 700), Put16(r, 88, 0);           // weight, character set
  Put16(r, 92, 2400), Put16(r, 94, 0x21);       // pixel height, variable pitch
  Put16(r, 96, 900), Put16(r, 98, 2000);        // average, maximum width
  r[100] = 0x20, r[101] = 0x22, r[102] = 1, r[103] = 0;
  Put32(r, 112, 400);                           // face
  // Header width table at 126: 4 words; the extension follows at 134.
  for (int i = 0; i < 4; ++i) Put16(r, 126 + 2 * i, 11 + i);
  Put16(r, 134, 32);
  Put32(r, 138, 200), Put32(r, 142, 260), Put32(r, 150, 300), Put32(r, 158, 320);
  // Extended metrics: min scale at +8, max at +10, master units at +12, pairs at +48.
  Put16(r, 200, 52), Put16(r, 208, 4), Put16(r, 210, 999), Put16(r, 212, 2048), Put16(r, 248, 2);
  for (int i = 0; i < 4; ++i) Put16(r, 260 + 2 * i, 500 + i);
  r[300] = 0x41, r[301] = 0x56, Put16(r, 302, static_cast<unsigned>(-80) & 0xFFFF);
  r[304] = 0x56, r[305] = 0x41, Put16(r, 306, static_cast<unsigned>(-70) & 0xFFFF);
  Put16(r, 320, 50), Put16(r, 322, 1);
  Put16(r, 324, 1), Put16(r, 326, 8), Put32(r, 328, 5000), Put32(r, 332, 40);
  Put16(r, 336, 2), Put16(r, 338, 4), Put16(r, 340, 1638), Put16(r, 342, 410);
  Put16(r, 344, 3), Put16(r, 346, 6), Put32(r, 348, 0xFFFF), Put16(r, 352, 621);
  std::memcpy(&r[360], "\x1b(19M\0", 6);
  std::memcpy(&r[400], " Symbol\0", 8);
  return r;
}

TEST(FontMetricRecord, HandWrittenAlignedRecord) {
  std::vector<BYTE> r = HandRecord();
  DevFontWork w;
  ASSERT_EQ(ParseFontMetricRecord(r.data(), r.size(), kFontLocationDownload, false, &w), FontParse::kOk);
  EXPECT_EQ(w.strings[kFontStrFace], "Symbol");
  EXPECT_EQ(w.strings[kFontStrSelect], "\x1b(19M");
  EXPECT_FALSE(w.hasString[kFontStrSecond]);
  EXPECT_EQ(w.rec.charSet, 2);  // a symbol face
  EXPECT_EQ(w.rec.scalable, 1u);
  EXPECT_EQ(w.rec.masterUnits, 2048);
  EXPECT_EQ(w.rec.memorySize, 5000u);
  EXPECT_EQ(w.rec.ascender, 1638);
  EXPECT_EQ(w.rec.descender, 410);
  EXPECT_EQ(w.rec.symbolSet, 621);  // item 3's value, not the string's
  EXPECT_EQ(w.rec.firstLastChar, 0x2220);
  EXPECT_EQ(w.rec.defaultBreakChar, 0x0001);
  EXPECT_EQ(w.rec.italic, 1);
  EXPECT_EQ(w.rec.weight, 700);
  EXPECT_EQ(w.rec.ascent, 1900);
  // Widths of a scalable font come from its extent table.
  ASSERT_EQ(w.widths.size(), 8u);
  EXPECT_EQ(Get16(w.widths, 0), 500u);
  EXPECT_EQ(Get16(w.widths, 6), 503u);
  ASSERT_EQ(w.kerns.size(), 16u);
  EXPECT_EQ(Get16(w.kerns, 0), 0x41u);
  EXPECT_EQ(Get16(w.kerns, 2), 0x56u);
  EXPECT_EQ(Get16(w.kerns, 4), static_cast<unsigned>(-80) & 0xFFFF);
  EXPECT_EQ(Get16(w.kerns, 8), 0x56u);
  // A scalable font takes the target resolution and keeps its values.
  ScaleFontWork(&w, 300);
  EXPECT_EQ(w.rec.vertRes, 300);
  EXPECT_EQ(w.rec.horzRes, 300);
  EXPECT_EQ(w.rec.metricsResolution, 600);
  EXPECT_EQ(w.rec.ascent, 1900);
}

TEST(FontMetricRecord, WithoutDriverInformationMemoryIsEstimated) {
  std::vector<BYTE> r = HandRecord();
  Put32(r, 158, 0);  // no driver information
  Put32(r, 138, 0);  // no extended metrics: a bitmap font
  DevFontWork w;
  ASSERT_EQ(ParseFontMetricRecord(r.data(), r.size(), kFontLocationDownload, false, &w), FontParse::kOk);
  // 3 glyphs x (2400 x ((900 + 7) / 8) + 63)
  EXPECT_EQ(w.rec.memorySize, 3u * (2400u * 113u + 63u));
  EXPECT_EQ(w.rec.scalable, 0u);
  EXPECT_TRUE(w.kerns.empty());
  // A bitmap font's widths are the header's table.
  ASSERT_EQ(w.widths.size(), 8u);
  EXPECT_EQ(Get16(w.widths, 0), 11u);
  // Other kinds take no memory; a scalable-only job drops the bitmap font.
  ASSERT_EQ(ParseFontMetricRecord(r.data(), r.size(), kFontLocationResident, false, &w), FontParse::kOk);
  EXPECT_EQ(w.rec.memorySize, 0u);
  EXPECT_EQ(ParseFontMetricRecord(r.data(), r.size(), kFontLocationResident, true, &w), FontParse::kSkipped);
  // Rescaled from 600 to 300 dpi.
  ASSERT_EQ(ParseFontMetricRecord(r.data(), r.size(), kFontLocationResident, false, &w), FontParse::kOk);
  ScaleFontWork(&w, 300);
  EXPECT_EQ(w.rec.ascent, 950);
  EXPECT_EQ(w.rec.pixHeight, 1200);
  EXPECT_EQ(w.rec.avgWidth, 450);
  EXPECT_EQ(w.rec.maxWidth, 1000);
  EXPECT_EQ(w.rec.internalLeading, 150);
  EXPECT_EQ(w.rec.externalLeading, 30);
}

TEST(FontMetricRecord, DamagedAtEveryLengthIsRefused) {
  std::vector<BYTE> r = HandRecord();
  // Every cut before the face name's terminator (byte 407) breaks an offset.
  for (size_t n = 0; n < 408; ++n) {
    DevFontWork w;
    EXPECT_EQ(ParseFontMetricRecord(r.data(), n, 2, false, &w), FontParse::kDamaged) << "length " << n;
  }
  struct Row {
    const char* name;
    size_t at;
    unsigned value;
    bool wide;
  } rows[] = {
      {"last code below first", 101, 0x10, false},
      {"extended metrics past the end", 138, 419, true},
      {"extent table past the end", 142, 414, true},
      {"kerning pairs past the end", 248, 40, false},
      {"driver information past the end", 158, 418, true},
      {"driver information total past the end", 320, 120, false},
      {"select string unterminated", 332, 49, true},
      {"face past the end", 112, 420, true},
  };
  for (const Row& row : rows) {
    std::vector<BYTE> bad = HandRecord();
    if (row.wide) {
      Put32(bad, row.at, row.value);
    } else if (row.at == 101) {
      bad[row.at] = static_cast<BYTE>(row.value);
    } else {
      Put16(bad, row.at, row.value);
    }
    if (row.at == 332) bad[369] = 'x', bad[365] = 'x';  // the text runs to the information's end
    DevFontWork w;
    EXPECT_EQ(ParseFontMetricRecord(bad.data(), bad.size(), 2, false, &w), FontParse::kDamaged) << row.name;
  }
  std::vector<BYTE> noFace = HandRecord();
  Put32(noFace, 112, 0);
  DevFontWork w;
  EXPECT_EQ(ParseFontMetricRecord(noFace.data(), noFace.size(), 2, false, &w), FontParse::kSkipped);
}

TEST(FontMetricRecord, PackedSoftFontFixture) {
  // ARDENCND.PFM: header at 66 (type 0x81, 10 points, 300 dpi, ascent 39,
  // internal leading 7, weight 400, pixel height 49, pitch 0x21, average 19,
  // maximum 50, codes 32..255, default 95, break 0), face at 700, width table
  // at 117 (first widths 12, 15, 17), driver information at 597 with the
  // memory 47040 and the select string ESC ( 8 U ESC ( s 1 p 10 v ...
  std::vector<BYTE> f = Fixture("ARDENCND.PFM");
  ASSERT_EQ(f.size(), 716u);
  DevFontWork w;
  ASSERT_EQ(ParseFontMetricRecord(f.data(), f.size(), kFontLocationDownload, false, &w), FontParse::kOk);
  EXPECT_TRUE(w.packed);
  EXPECT_EQ(w.strings[kFontStrFace], "Arden Condensed");
  EXPECT_EQ(w.rec.type, 0x81);
  EXPECT_EQ(w.rec.points, 10);
  EXPECT_EQ(w.rec.ascent, 39);
  EXPECT_EQ(w.rec.pixHeight, 49);
  EXPECT_EQ(w.rec.pitchAndFamily, 0x21);
  EXPECT_EQ(w.rec.firstLastChar, 0xFF20);
  EXPECT_EQ(w.rec.defaultBreakChar, 95);
  EXPECT_EQ(w.rec.memorySize, 47040u);
  EXPECT_EQ(w.rec.symbolSet, 277);  // ESC ( 8U of the select string
  EXPECT_EQ(w.rec.scalable, 0u);
  ASSERT_EQ(w.widths.size(), 2u * 225);
  EXPECT_EQ(Get16(w.widths, 0), 12u);
  EXPECT_EQ(Get16(w.widths, 4), 17u);
  // At 600 dpi a packed bitmap font's widths double too.
  ScaleFontWork(&w, 600);
  EXPECT_EQ(w.rec.ascent, 78);
  EXPECT_EQ(w.rec.maxWidth, 100);
  EXPECT_EQ(Get16(w.widths, 0), 24u);
  EXPECT_EQ(w.rec.metricsResolution, 300);
  for (size_t n = 0; n < f.size(); ++n) {
    EXPECT_NE(ParseFontMetricRecord(f.data(), n, 1, false, &w), FontParse::kOk) << "length " << n;
  }
}

TEST(FontMetricRecord, CartridgeFixture) {
  // LEDGER.PCM: 3244, file size, 2 fonts, first record at 16; each record's
  // size stands at its byte 2.
  std::vector<BYTE> f = Fixture("LEDGER.PCM");
  ASSERT_GE(f.size(), 16u);
  EXPECT_EQ(Get32(f, 0), 3244u);
  EXPECT_EQ(Get32(f, 4), f.size());
  size_t at = Get32(f, 12);
  std::vector<std::string> faces;
  while (at + 4 <= f.size()) {
    size_t n = Get16(f, at + 2);
    ASSERT_LE(n, f.size() - at);
    DevFontWork w;
    ASSERT_EQ(ParseFontMetricRecord(f.data() + at, n, 3, false, &w), FontParse::kOk);
    EXPECT_EQ(w.rec.scalable, 1u);
    EXPECT_EQ(w.rec.masterUnits, 2048);
    faces.push_back(w.strings[kFontStrFace]);
    at += n;
  }
  EXPECT_EQ(faces, (std::vector<std::string>{"Ledger Mono", "Ledger Serif"}));
}

DevFontWork Named(const char* face, bool append = false) {
  DevFontWork w;
  w.rec.weight = 400;
  w.strings[kFontStrFace] = face;
  w.hasString[kFontStrFace] = true;
  w.strings[kFontStrSelect] = "\x1b(8U";
  w.hasString[kFontStrSelect] = true;
  w.append = append;
  return w;
}

TEST(DevFontList, OrderStringsAndHead) {
  DevFontListBuilder b;
  const char* arrivals[] = {"Zeta", "upsilon", "Alpha", "alpha", "Alp"};
  for (const char* face : arrivals) {
    DevFontWork w = Named(face);
    w.rec.points = static_cast<WORD>(b.Count());
    ASSERT_TRUE(b.Add(w)) << face;
  }
  DevFontWork dbcs = Named("Aardvark", true);
  dbcs.widths = {1, 0, 2, 0};
  dbcs.rec.points = 5;
  ASSERT_TRUE(b.Add(dbcs));
  std::vector<BYTE> dm(sizeof(PCLDEVMODE), 0x5A);
  std::vector<BYTE> list = b.Finish(dm.data());
  ASSERT_GE(list.size(), 1280u + 6 * 192);
  EXPECT_EQ(Get16(list, 0), 1u);
  EXPECT_EQ(Get32(list, 4), 6u);
  EXPECT_EQ(Get16(list, 16), 0xFFFFu);
  EXPECT_EQ(Get32(list, 20), 1u);
  EXPECT_EQ(list[24], 0x5A);
  EXPECT_EQ(list[1279], 0x5A);
  size_t strings = 1280 + 6 * 192;
  // Strings: "Zeta\0" at 0, ESC ( 8 U at 5 (shared by all), "upsilon" at 10, "Alpha" at 18, "Alp" at 24
  // ("alpha" reuses "Alpha"), "Aardvark" at 28.
  EXPECT_EQ(Get32(list, 8), 37u);
  EXPECT_EQ(Get32(list, 12), 4u);
  const char* order[] = {"Alp", "Alpha", "Alpha", "upsilon", "Zeta", "Aardvark"};
  unsigned points[] = {4, 2, 3, 1, 0, 5};
  for (int i = 0; i < 6; ++i) {
    size_t rec = 1280 + 192 * i;
    EXPECT_STREQ(reinterpret_cast<const char*>(&list[strings + Get32(list, rec + 4)]), order[i]) << i;
    EXPECT_EQ(Get16(list, rec + 88), points[i]) << i;
    EXPECT_EQ(Get32(list, rec + 8), 5u) << i;          // the one select string
    EXPECT_EQ(Get32(list, rec + 12), 0xFFFFu) << i;    // no second string
    EXPECT_EQ(Get16(list, rec + 64), 0xFFFFu) << i;    // not used in this job
    EXPECT_EQ(Get16(list, rec + 82), 0xFFFFu) << i;
  }
  EXPECT_EQ(Get32(list, 1280 + 192 * 5 + 32), 0u);      // the width table at the table area's start
  EXPECT_EQ(Get32(list, 1280 + 32), 0xFFFFu);
}

TEST(DevFontList, StringAreaLimit) {
  DevFontListBuilder b;
  size_t added = 0;
  for (int i = 0; i < 2000; ++i) {
    std::string face = "Face " + std::to_string(i) + std::string(40, 'x');
    DevFontWork w = Named(face.c_str());
    if (!b.Add(w)) break;
    ++added;
  }
  // 20480 bytes of strings: the select string (5) and faces of 46 to 49 bytes.
  EXPECT_GT(added, 400u);
  EXPECT_LT(added, 451u);
  DevFontWork big = Named(std::string(300, 'q').c_str());
  EXPECT_FALSE(b.Add(big));
  std::vector<BYTE> dm(sizeof(PCLDEVMODE), 0);
  std::vector<BYTE> list = b.Finish(dm.data());
  EXPECT_EQ(Get32(list, 4), added);
  EXPECT_LE(Get32(list, 8), 20480u);
}

}  // namespace
