// Tests of DrvDeviceCapabilities for two models of the data set, every index
// against values worked out from the model records and tables, the
// size-query protocol of the array answers, and DevQueryPrintEx.
#include <cstring>
#include <vector>

#include "pclui/model/devcaps.h"
#include "tests/pcldevmode/pcldevtest.h"

namespace {

using CapsTest = PrinterTest;

struct ValueRow {
  WORD index;
  DWORD xl;    // Torvane TL 2400 XL
  DWORD tl;    // Torvane TL 1200
};

constexpr DWORD kNo = 0xFFFFFFFF;
constexpr DWORD Extent(DWORD w, DWORD l) { return w | (l << 16); }

// Custom sizes of the XL: 3 x 5 to 11.7 x 18 inches in tenths of a millimetre.
const ValueRow kValues[] = {
    {DC_FIELDS, 0x0400F703, 0x04007703},
    {DC_MINEXTENT, Extent(762, 1270), 0},
    {DC_MAXEXTENT, Extent(2972, 4572), 0},
    {DC_DUPLEX, 1, 0},
    {DC_SIZE, 220, 220},
    {DC_EXTRA, 1036, 1036},
    {DC_VERSION, 0x0401, 0x0401},
    {DC_DRIVER, 0x1400, 0x1400},
    {DC_FILEDEPENDENCIES, 0, 0},
    {DC_TRUETYPE, 0xB, 0xB},
    {DC_ORIENTATION, 90, 90},
    {DC_COPIES, 9999, 9999},
    {DC_BINADJUST, 2, 2},
    {DC_COLLATE, 1, 0},
    {DC_PRINTRATE, 40, 12},
    {DC_PRINTRATEPPM, 40, 12},
    {DC_PRINTRATEUNIT, 1, 1},
    {DC_PRINTERMEM, 16 * 1024, 4 * 1024},
    {DC_STAPLE, 0, 0},
    {DC_COLORDEVICE, 0, 0},
    {DC_MEDIATYPES, kNo, kNo},
    {20, kNo, kNo},
    {0, kNo, kNo},
};

DWORD Caps(HANDLE printer, const char16_t* name, WORD index, void* out, DEVMODEW* in = nullptr) {
  return DrvDeviceCapabilities(printer, const_cast<LPWSTR>(name), index, out, in);
}

TEST_F(CapsTest, ValuesOfTwoModels) {
  HANDLE xl = Install(u"Tvr Caps XL", u"Torvane TL 2400 XL");
  ASSERT_NE(xl, nullptr);
  for (const ValueRow& row : kValues) EXPECT_EQ(Caps(xl, u"Tvr Caps XL", row.index, nullptr), row.xl) << "XL " << row.index;
  HANDLE tl = Install(u"Tvr Caps TL", u"Torvane TL 1200");
  ASSERT_NE(tl, nullptr);
  for (const ValueRow& row : kValues) EXPECT_EQ(Caps(tl, u"Tvr Caps TL", row.index, nullptr), row.tl) << "TL " << row.index;
}

TEST_F(CapsTest, ArraysOfTwoModels) {
  struct Row {
    const char16_t* printer;
    const char16_t* model;
    std::vector<WORD> bins;
    std::vector<LONG> resolutions;
    std::vector<std::u16string> personalities;
  };
  const Row rows[] = {
      {u"Tvr Arrays XL", u"Torvane TL 2400 XL", {7, 1, 4, 6}, {600, 600, 1200, 1200, 300, 300}, {u"PCL", u"PCL XL"}},
      {u"Tvr Arrays TL", u"Torvane TL 1200", {7, 1, 4}, {600, 600, 300, 300}, {u"PCL"}},
  };
  for (const Row& row : rows) {
    HANDLE printer = Install(row.printer, row.model);
    ASSERT_NE(printer, nullptr);
    const std::string name(row.printer, row.printer + std::char_traits<char16_t>::length(row.printer));
    ASSERT_EQ(Caps(printer, row.printer, DC_BINS, nullptr), row.bins.size()) << name;
    std::vector<WORD> bins(row.bins.size() + 1, 0xEEEE);
    EXPECT_EQ(Caps(printer, row.printer, DC_BINS, bins.data()), row.bins.size()) << name;
    bins.pop_back();
    EXPECT_EQ(bins, row.bins) << name;
    EXPECT_EQ(Caps(printer, row.printer, DC_BINNAMES, nullptr), row.bins.size()) << name;
    std::vector<LONG> resolutions(row.resolutions.size() + 2, -5);
    EXPECT_EQ(Caps(printer, row.printer, DC_ENUMRESOLUTIONS, resolutions.data()), row.resolutions.size() / 2) << name;
    EXPECT_EQ(resolutions[row.resolutions.size()], -5) << name;
    resolutions.resize(row.resolutions.size());
    EXPECT_EQ(resolutions, row.resolutions) << name;
    std::vector<WCHAR> slots(32 * 3, u'#');
    EXPECT_EQ(Caps(printer, row.printer, DC_PERSONALITY, slots.data()), row.personalities.size()) << name;
    for (size_t i = 0; i < row.personalities.size(); ++i) EXPECT_EQ(std::u16string(slots.data() + 32 * i), row.personalities[i]) << name;
    EXPECT_EQ(slots[32 * row.personalities.size()], u'#') << name;
    DWORD nup[7] = {0, 0, 0, 0, 0, 0, 77};
    EXPECT_EQ(Caps(printer, row.printer, DC_NUP, nup), 6u) << name;
    EXPECT_EQ(std::vector<DWORD>(nup, nup + 7), (std::vector<DWORD>{1, 2, 4, 6, 9, 16, 77})) << name;
    WCHAR none[2] = {u'#', u'#'};
    EXPECT_EQ(Caps(printer, row.printer, DC_FILEDEPENDENCIES, none), 0u) << name;
    EXPECT_EQ(none[0], u'#') << name;
  }
}

TEST_F(CapsTest, PapersKeepTheirArraysInStep) {
  HANDLE printer = Install(u"Tvr Papers", u"Torvane TL 2400 XL");
  ASSERT_NE(printer, nullptr);
  const DWORD count = Caps(printer, u"Tvr Papers", DC_PAPERS, nullptr);
  ASSERT_GT(count, 0u);
  ASSERT_LT(count, 200u);
  std::vector<WORD> ids(count + 1, 0xEEEE);
  std::vector<POINT> sizes(count + 1, POINT{-1, -1});
  std::vector<WCHAR> names(64 * (count + 1), u'#');
  EXPECT_EQ(Caps(printer, u"Tvr Papers", DC_PAPERS, ids.data()), count);
  EXPECT_EQ(Caps(printer, u"Tvr Papers", DC_PAPERSIZE, sizes.data()), count);
  EXPECT_EQ(Caps(printer, u"Tvr Papers", DC_PAPERNAMES, names.data()), count);
  EXPECT_EQ(ids[count], 0xEEEE);
  EXPECT_EQ(sizes[count].x, -1);
  EXPECT_EQ(names[64 * count], u'#');
  // Letter, 8.5 x 11 inches.
  bool letter = false;
  for (DWORD i = 0; i < count; ++i)
    if (ids[i] == 1) letter = sizes[i].x == 2159 && sizes[i].y == 2794;
  EXPECT_TRUE(letter);
  // A landscape DEVMODE still gives the sizes in portrait order.
  DEVMODEW in{};
  in.dmSize = 220;
  in.dmFields = DM_ORIENTATION;
  in.dmOrientation = 2;
  std::vector<POINT> turned(count);
  EXPECT_EQ(Caps(printer, u"Tvr Papers", DC_PAPERSIZE, turned.data(), &in), count);
  for (DWORD i = 0; i < count; ++i) EXPECT_EQ(turned[i].x, sizes[i].x) << ids[i];
  const DWORD ready = Caps(printer, u"Tvr Papers", DC_MEDIAREADY, nullptr);
  std::vector<WCHAR> readyNames(64 * (ready + 1), u'#');
  EXPECT_EQ(Caps(printer, u"Tvr Papers", DC_MEDIAREADY, readyNames.data()), ready);
  EXPECT_EQ(readyNames[64 * ready], u'#');
}

TEST_F(CapsTest, ListsFreeWhatTheyAllocate) {
  HANDLE printer = Install(u"Tvr Blocks", u"Torvane TL 2400 XL");
  ASSERT_NE(printer, nullptr);
  std::vector<WCHAR> names(64 * 256);
  Caps(printer, u"Tvr Blocks", DC_PAPERNAMES, names.data());
  const DWORD before = PlatLiveGlobalBlocks();
  for (WORD index : {DC_PAPERS, DC_PAPERSIZE, DC_PAPERNAMES, DC_BINNAMES, DC_MEDIAREADY, DC_FIELDS})
    Caps(printer, u"Tvr Blocks", index, names.data());
  EXPECT_EQ(PlatLiveGlobalBlocks(), before);
}

TEST_F(CapsTest, UnreadablePrinterAnswersOnlyTheVersion) {
  EXPECT_EQ(Caps(nullptr, u"None", DC_VERSION, nullptr), 0x0401u);
  EXPECT_EQ(Caps(nullptr, u"None", DC_FIELDS, nullptr), kNo);
  EXPECT_EQ(Caps(nullptr, u"None", DC_PAPERS, nullptr), kNo);
  EXPECT_TRUE(DevQueryPrintEx(nullptr));
}

}  // namespace
