// Kept strings in a substituted device font: the record's device fields and
// codes at their offsets, and the replay through the font's select string
// with its size value in place of the '#'.
#include <gtest/gtest.h>

#include <cstring>

#include "bandtexttest.h"
#include "byteorder.h"
#include "decode_pcl.h"
#include "pclrender/text/fontquery.h"
#include "pclrender/text/textout.h"

namespace {

using BandTextDevice = BandTextTest;

// The first scalable record of the PDEV's list in a single-byte character
// set other than 1, its select string and whether it is of variable pitch;
// 0 when there is none.
ULONG ScalableRecord(PDEV* pdev, std::string* select, bool* variable) {
  for (ULONG r = 1; r <= DeviceFontRecords(pdev); ++r) {
    DEVFONTVIEW font;
    if (!GetDeviceFont(pdev, r, &font) || Get32Le(font.rec + 56) == 0) continue;
    const WORD charSet = DeviceFontWord(font, 106);
    if (charSet == 1 || IsDbcsCharSet(charSet)) continue;
    char buffer[80];
    if (GetFontSelectString(pdev, buffer, sizeof buffer, kFontStringSelect, r - 1, 0) == 0) continue;
    *select = buffer;
    *variable = (DeviceFontWord(font, 112) & 1) != 0;
    return r;
  }
  return 0;
}

TEST_F(BandTextDevice, SubstitutedStringIsReplayedInItsDeviceFont) {
  std::string select;
  bool variable = false;
  const ULONG record = ScalableRecord(pdev_, &select, &variable);
  ASSERT_NE(record, 0u) << "the model lists a scalable device font";
  TestString s("Liberation Sans", 50, u"Sub", POINTL{300, 400});
  ASSERT_NE(s.str, nullptr);
  TEXTRUN run{};
  run.wRecord = static_cast<WORD>(record);
  run.fSubstituted = 1;
  run.pwszText = reinterpret_cast<const WCHAR*>(u"Sub");
  run.cText = 3;
  s.font->flFontType |= FO_SIM_ITALIC;
  ASSERT_TRUE(RecordBandText(pdev_, s.str, s.font, nullptr, nullptr, nullptr, Solid(0), nullptr, &run));
  const BYTE* r = Records().at(0);
  const size_t hash = select.find('#');
  // The '#' names the measure; without one a variable-pitch font takes its height.
  const bool pitch = hash != std::string::npos ? select[hash + 1] == 'H' : !variable;
  const LONG size = DeviceFontSizeValue(pdev_, s.font, pitch ? kFontSizePitch : kFontSizeHeight);
  EXPECT_EQ(At32(r, 92), 1u);
  EXPECT_EQ(At32(r, 96), record);
  EXPECT_EQ(At32(r, 100), 1u);
  EXPECT_EQ(At32(r, 104), 0u);
  EXPECT_EQ(AtSigned32(r, 108), size);
  // The codes: one ANSI byte each, as 16-bit values.
  const uint32_t codes = At32(r, 120);
  EXPECT_EQ(codes, 128u + 12u * 3u);
  EXPECT_EQ(At16(r, codes), 'S');
  EXPECT_EQ(At16(r, codes + 2), 'u');
  EXPECT_EQ(At16(r, codes + 4), 'b');
  ASSERT_TRUE(PlayBandTextRecords(pdev_));
  EXPECT_TRUE(Records().empty());
  const std::vector<BYTE> job = Finish();
  const PclDecoded d = DecodePcl(job);
  // The select string as sent, with the size value in hundredths for the '#'.
  char value[16];
  std::snprintf(value, sizeof value, "%ld.%02ld", static_cast<long>(size / 100), static_cast<long>(size % 100));
  std::string want = select;
  if (hash != std::string::npos)
    want.replace(hash, 1, value);
  else
    want += std::string("\x1B(s") + value + (pitch ? "H" : "V");
  std::string stream(job.begin(), job.end());
  EXPECT_NE(stream.find(want), std::string::npos) << "select string " << want;
  EXPECT_EQ(stream.find("ESC)s"), std::string::npos);
  std::string printed;
  for (const PclItem& item : d.items)
    if (item.kind == PclKind::Text) printed += item.text;
  EXPECT_EQ(printed, "Sub");
  EXPECT_EQ(pdev_->wCurDevFont, record);
}

}  // namespace
