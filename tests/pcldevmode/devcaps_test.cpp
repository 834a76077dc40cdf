// Tests of DrvDeviceCapabilities for two models of the data set, every index
// against values worked out from the model records and tables, the
// size-query protocol of the array answers, and DevQueryPrintEx.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "pclui/model/devmode/devcaps.h"
#include "pclui/model/lists/lists.h"
#include "tests/pcldevmode/pcldevtest.h"
#include "tests/support/driverfolder.h"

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

// The paper list reads the custom forms of the printer under its whole
// name, however long it is.
TEST_F(CapsTest, CustomFormsOfLongPrinterNames) {
  const char* const names[] = {
      "Tvr Caps Short",
      "Tvr Printer Name Of Seventy Characters Abcdefghijklmnopqrstuvwxyz 0123",
  };
  for (const char* name : names) {
    const std::u16string wide(name, name + std::strlen(name));
    ASSERT_NE(Install(wide.c_str(), u"Torvane TL 2400 XL"), nullptr) << name;
    ASSOCFORMREC form{};
    std::strcpy(form.name, "Letterhead");
    form.paper = 9;
    ASSERT_EQ(AddAssocForm(name, 0, &form), 640) << name;
    const DWORD count = Caps(printer_, wide.c_str(), DC_PAPERS, nullptr);
    ASSERT_GT(count, 0u) << name;
    ASSERT_LT(count, 200u) << name;
    std::vector<WORD> ids(count);
    ASSERT_EQ(Caps(printer_, wide.c_str(), DC_PAPERS, ids.data()), count) << name;
    EXPECT_EQ(ids.back(), 640) << name << ": the custom form ends the list";
  }
}

// `texts` laid out as DrvDeviceCapabilities lays out names: one slot of
// `chars` wide characters each, the text then zeros, as little-endian bytes.
std::vector<BYTE> NameSlots(const std::vector<const char*>& texts, size_t chars) {
  std::vector<BYTE> bytes(texts.size() * chars * 2, 0);
  for (size_t i = 0; i < texts.size(); ++i)
    for (size_t c = 0; texts[i][c] != '\0'; ++c) bytes[(i * chars + c) * 2] = static_cast<BYTE>(texts[i][c]);
  return bytes;
}

// The first `count` slots of a names buffer as bytes.
std::vector<BYTE> SlotBytes(const std::vector<WCHAR>& names, size_t count, size_t chars) {
  const BYTE* start = reinterpret_cast<const BYTE*>(names.data());
  return std::vector<BYTE>(start, start + count * chars * 2);
}

// The source tables' tray-name indices of the installed sources, through the
// dialog DLL's tray table, name the language DLL's strings 6090 ("Automatically
// Select", index 0), 6091 ("Upper Tray", 1), 6094 ("Manual Feed", 3) and 6095
// ("Manual Envelope Feed", 4), each in a slot of 24 wide characters.
TEST_F(CapsTest, BinNamesInTheirSlots) {
  struct Row {
    const char16_t* printer;
    const char16_t* model;
    std::vector<const char*> names;
  };
  const Row rows[] = {
      {u"Tvr Bins XL", u"Torvane TL 2400 XL",
       {"Automatically Select", "Upper Tray", "Manual Feed", "Manual Envelope Feed"}},
      {u"Tvr Bins TL", u"Torvane TL 1200", {"Automatically Select", "Upper Tray", "Manual Feed"}},
  };
  for (const Row& row : rows) {
    ASSERT_NE(Install(row.printer, row.model), nullptr);
    const std::string name = Narrow(row.printer);
    std::vector<WCHAR> names(24 * (row.names.size() + 1), u'#');
    ASSERT_EQ(Caps(printer_, row.printer, DC_BINNAMES, names.data()), row.names.size()) << name;
    EXPECT_EQ(SlotBytes(names, row.names.size(), 24), NameSlots(row.names, 24)) << name;
    EXPECT_EQ(names[24 * row.names.size()], u'#') << name << ": nothing past the last slot";
  }
}

// Without the communication DLL the model's own papers are ready: the papers
// of paper table 0 (Letter, Legal, Executive, A4, A5, envelopes #10, DL, C5
// and Monarch) in the order of their paper ids, names in 64-character slots.
const std::vector<const char*> kModelPapers = {"Letter",       "Legal",       "Executive",   "A4",
                                               "A5",           "Envelope #10", "Envelope DL", "Envelope C5",
                                               "Envelope Monarch"};
// What the bidirectional stand-in answers: media codes 22, 1, 22, 99, 7 and
// 129, that is A4, Letter, A4 again (left out), no paper, Legal and
// envelope #9 (not a paper of the model).
const std::vector<const char*> kQueriedPapers = {"A4", "Letter", "Legal"};

TEST_F(CapsTest, MediaReadyNamesInTheirSlots) {
  ASSERT_NE(Install(u"Tvr Ready", u"Torvane TL 1200"), nullptr);
  std::vector<WCHAR> names(64 * (kModelPapers.size() + 1), u'#');
  ASSERT_EQ(Caps(printer_, u"Tvr Ready", DC_MEDIAREADY, nullptr), kModelPapers.size());
  ASSERT_EQ(Caps(printer_, u"Tvr Ready", DC_MEDIAREADY, names.data()), kModelPapers.size());
  EXPECT_EQ(SlotBytes(names, kModelPapers.size(), 64), NameSlots(kModelPapers, 64));
  EXPECT_EQ(names[64 * kModelPapers.size()], u'#');
}

// The bidirectional query DLL is loaded from the driver's own folder only: a
// DLL of its name elsewhere on the search path (the system directory, which
// the loader tries after the driver folder) is never run.
class BidiQueryTest : public CapsTest {
 protected:
  void SetUp() override {
    CapsTest::SetUp();
    folder_ = MakeDriverFolder();
    ASSERT_FALSE(folder_.empty());
    ASSERT_TRUE(CopyBuilt(folder_, "VJKEW2DU.so", BuiltIn::kDriverFolder));
    ASSERT_TRUE(CopyBuilt(folder_, "VJKEW2DL.so", BuiltIn::kDriverFolder));
    const char* system = PlatRealPath("C:\\WINNT\\System32");
    ASSERT_NE(system, nullptr);
    system_ = system;
    std::filesystem::create_directories(system_);
  }
  void TearDown() override {
    RemoveFolder(folder_);
    CapsTest::TearDown();
  }
  // Puts the built `soName` (from `where`) into `folder` as `asName`.
  static void Put(const std::string& from, const char* soName, const std::string& folder, const char* asName) {
    std::filesystem::copy_file(std::filesystem::path(from) / soName, std::filesystem::path(folder) / asName,
                               std::filesystem::copy_options::overwrite_existing);
  }
  std::string folder_, system_;
};

TEST_F(BidiQueryTest, OnlyTheDriverFoldersQueryRuns) {
  struct Row {
    const char* name;
    bool comm;          // VJRUCOMM in the system directory
    bool inDriverDir;   // VJKEW2BJ in the driver folder
    bool inSystemDir;   // VJKEW2BJ in the system directory
    bool queried;       // the driver folder's VJKEW2BJ answered
  };
  const Row rows[] = {
      {"query in the driver folder", true, true, false, true},
      {"query only in the system directory: not run", true, false, true, false},
      {"query in both: the driver folder's", true, true, true, true},
      {"no communication DLL", false, true, false, false},
  };
  ASSERT_NE(Install(u"Tvr Bidi", u"Torvane TL 1200"), nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove(std::filesystem::path(PlatStateDir()) / "vjkew2bj.txt");
    std::filesystem::remove(std::filesystem::path(system_) / "VJRUCOMM.so");
    std::filesystem::remove(std::filesystem::path(system_) / "VJKEW2BJ.so");
    std::filesystem::remove(std::filesystem::path(folder_) / "VJKEW2BJ.so");
    // Any module that loads serves as the communication DLL: only its
    // presence in the system directory is asked for.
    if (row.comm) Put(TestDriverDir(), "VJKEW2DL.so", system_, "VJRUCOMM.so");
    if (row.inDriverDir) Put(TVR_OUTSIDE_EXTRA_DIR, "VJKEW2BJ.so", folder_, "VJKEW2BJ.so");
    if (row.inSystemDir) Put(TVR_OUTSIDE_EXTRA_DIR, "VJKEW2BJ.so", system_, "VJKEW2BJ.so");
    const std::vector<const char*>& expected = row.queried ? kQueriedPapers : kModelPapers;
    std::vector<WCHAR> names(64 * (kModelPapers.size() + 1), u'#');
    ASSERT_EQ(Caps(printer_, u"Tvr Bidi", DC_MEDIAREADY, names.data()), expected.size());
    EXPECT_EQ(SlotBytes(names, expected.size(), 64), NameSlots(expected, 64));
    const std::string calls = ReadStateFile("vjkew2bj.txt");
    if (row.queried) {
      EXPECT_EQ(calls,
                "GetDrvNPAData\tC:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\VJKEW2BJ.DLL\tTvr Bidi\tLPT1:\t8\t2\n"
                "FreeDrvNPAData\tC:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\VJKEW2BJ.DLL\n");
    } else {
      EXPECT_EQ(calls, "") << "no query DLL was run";
    }
    EXPECT_EQ(GetModuleHandleA("VJKEW2BJ.DLL"), nullptr) << "freed after the query";
  }
}

}  // namespace
