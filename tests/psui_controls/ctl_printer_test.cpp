// Tests of the printer picture: the frame, the outside DLLs it loads and
// the calls it makes to them (as the stand-in VJKEW1BT records them), the
// configuration record worked out by hand, the palette codes, the picture
// DLL's name by bitmap id, and the tray and cartridge tests.
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "common/spoolaccess.h"
#include "ctltest.h"
#include "psui/pages/ctl_printer.h"
#include "tests/support/driverfolder.h"

namespace {

// The fixture PPD with the bitmap file entry taken out, three installable
// features put first (so that the input walk meets the lower tray first)
// and an output-bin feature among the document features.
std::string PictureTestPpd() {
  std::string text = FixturePpdText();
  // Swaps the first match only and leaves the text as it is when there is none, so a change in the
  // fixture PPD's wording shows up later as a failing Select, not here.
  const auto replace = [&text](const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
  };
  replace("*QKFileBitmapDLL: \"VJKEW1B1.DLL\"\n", "");
  // The group's opening line is written back between the two parts: OutputBin lands ahead of the
  // group and becomes a document feature, while LowerTray, Duplexer and OutputBins land inside it
  // as its first installable features.
  replace("*OpenGroup: InstallableOptions/Options Installed\n",
          "*OpenUI *OutputBin/Output Bin: PickOne\n*DefaultOutputBin: Upper\n"
          "*OutputBin Upper/Upper: \"\"\n*OutputBin Lower/Lower: \"\"\n*CloseUI: *OutputBin\n"
          "*OpenGroup: InstallableOptions/Options Installed\n"
          "*OpenUI *LowerTray/Lower Tray: PickOne\n*DefaultLowerTray: 2True\n"
          "*LowerTray False/Not Installed: \"\"\n*LowerTray 2True/Installed: \"\"\n*CloseUI: *LowerTray\n"
          "*OpenUI *Duplexer/Duplex Unit: PickOne\n*DefaultDuplexer: True\n"
          "*Duplexer False/Not Installed: \"\"\n*Duplexer True/Installed: \"\"\n*CloseUI: *Duplexer\n"
          "*OpenUI *OutputBins/Output Bins: PickOne\n*DefaultOutputBins: 4\n"
          "*OutputBins 0/None: \"\"\n*OutputBins 1/One: \"\"\n*OutputBins 2/Two: \"\"\n"
          "*OutputBins 3/Three: \"\"\n*OutputBins 4/Four: \"\"\n*CloseUI: *OutputBins\n");
  return text;
}

// A closing newline adds no empty entry and empty text gives an empty vector, so back() on the
// result is the last recorded call.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class PrinterPictureTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    InstallWith(PictureTestPpd());
    ui_ = FillUiData(printer_, nullptr);
    ASSERT_NE(ui_, nullptr);
    ui_->devMode.flags2 &= ~PSDM2_WIN_BIN_INDEX;
    ui_->devMode.dm.dmDefaultSource = 255;  // InputSlot option 0, Tray1
    // The numbers are positions in each feature's option list, counted from 0: OutputBin 1 is
    // Lower, LowerTray 1 is 2True, Duplexer 1 is True and OutputBins 4 is Four. The expected
    // configuration words below rest on these choices.
    Select("OutputBin", 1);
    Select("LowerTray", 1);
    Select("Duplexer", 1);
    Select("OutputBins", 4);
  }
  // The dialog goes first because the picture was handed ui_ and, as the palette test shows, still
  // calls its DLL and empties the slots while being destroyed.
  void TearDown() override {
    if (dialog_ != nullptr) DestroyWindow(dialog_);
    if (ui_ != nullptr) DestroyUiData(ui_);
    ControlsTest::TearDown();
  }
  // Installable features keep their choice in the printer data and the others in the devmode, both
  // indexed by classIndex. The option isn't checked against the feature's list, and an unknown
  // keyword fails the test without stopping it.
  void Select(const char* keyword, BYTE option) {
    for (UIGROUP* g = ui_->ppd->groups; g != nullptr; g = reinterpret_cast<UIGROUP*>(g->head.link)) {
      if (strcmp(g->head.keyword, keyword) != 0) continue;
      if (g->installable != 0)
        ui_->printerData.options[g->classIndex] = option;
      else
        ui_->devMode.docOptions[g->classIndex] = option;
      return;
    }
    ADD_FAILURE() << keyword;
  }
  // Has to run before Bound, so that both modules and the bitmap id are in place when the picture
  // receives ui_. A failed ASSERT here leaves only this helper; the calling test goes on.
  void WithDlls(BYTE bitmapId) {
    ASSERT_TRUE(CopyBuilt(folder_, "VJKEW1BT.so", BuiltIn::kOutsideExtra));
    ASSERT_TRUE(CopyBuilt(folder_, "TV05BM.so", BuiltIn::kOutsideExtra));
    ASSERT_EQ(TvrSetPrinterDataW(printer_, u"BitmapId", REG_BINARY, &bitmapId, 1), DWORD(ERROR_SUCCESS));
  }
  // Mode 0 also reports the selected input and output bin in word 5 of the record, mode 1 leaves
  // that word 0. Null comes back if the dialog or its control 700 can't be had.
  HWND Bound(WPARAM mode) {
    dialog_ = MakeDialog(103);
    HWND picture = dialog_ != nullptr ? GetDlgItem(dialog_, 700) : nullptr;
    if (picture != nullptr) SendMessageW(picture, WM_USER, mode, reinterpret_cast<LPARAM>(ui_));
    return picture;
  }
  // Reads the record afresh, so each result holds the calls made up to that moment.
  static std::vector<std::string> Calls() { return Lines(ReadStateFile("VJKEW1BT.txt")); }
  UIDATA* ui_ = nullptr;
  HWND dialog_ = nullptr;
};

TEST_F(PrinterPictureTest, PaintsThroughTheDllsWithTheConfiguration) {
  WithDlls(5);
  HWND picture = Bound(0);
  ASSERT_NE(picture, nullptr);
  const PRINTERPICTURESLOTS slots = GetPictureSlots(ui_);
  EXPECT_NE(slots.utility, nullptr);
  EXPECT_NE(slots.pictures, nullptr);
  EXPECT_EQ(GetWindowWord(picture, 4), 1);   // Tray1's picture index
  EXPECT_EQ(GetWindowWord(picture, 6), 1);   // the second output bin
  EXPECT_EQ(GetWindowWord(picture, 8), 1);   // bitmap id 5: two cartridges
  // This colour is the sign that the picture DLLs painted; the tests without a usable picture
  // check that it is absent. Reading the pixel also has the control painted before the calls are
  // fetched.
  EXPECT_EQ(PixelOf(picture, 40, 30), RGB(0, 128, 255));
  // Word 0: tray 1 selected (3 << 8), the lower tray's 2True (2 << 6), the
  // duplex unit (bit 10), output bins 1-4 present (bits 14, 17, 20, 23);
  // word 5: input 1 and output 1 << 16. At (3, 3), 85 x 60; the second
  // size 90 - 1 - 2 by 65 - 1 - 2.
  const std::vector<std::string> calls = Calls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0], "ManagePal\t783");
  // Word 0 adds up as 0x300 + 0x80 + 0x400 = 0x780 for the trays and duplex unit, plus 0x924000
  // for the four output bins.
  EXPECT_EQ(calls.back(), "PaintPrt\t3\t3\t85\t60\t87\t62\t00924780 00000000 00000000 00000000 00000000 00010001 "
                          "00000000\t128");
}

TEST_F(PrinterPictureTest, ModeOneShowsTheConfigurationAlone) {
  WithDlls(5);
  HWND picture = Bound(1);
  ASSERT_NE(picture, nullptr);
  // The pixel's value doesn't matter; it is read so that a PaintPrt call is on record before Calls
  // looks for it.
  PixelOf(picture, 0, 0);
  const std::vector<std::string> calls = Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), "PaintPrt\t3\t3\t85\t60\t87\t62\t00924780 00000000 00000000 00000000 00000000 00000000 "
                          "00000000\t128");
}

TEST_F(PrinterPictureTest, FrameAloneWithoutTheDlls) {
  HWND picture = Bound(0);
  ASSERT_NE(picture, nullptr);
  const PRINTERPICTURESLOTS slots = GetPictureSlots(ui_);
  EXPECT_EQ(slots.utility, nullptr);
  EXPECT_EQ(slots.paintPrt, nullptr);
  struct Row {
    const char* name;
    int x, y;
    COLORREF colour;
  };
  // The points lie midway along the edges, clear of the corners where two colours meet. Grey at 1
  // and black at 2 leave (3, 3) as the first point inside, where PaintPrt is told to start.
  const Row rows[] = {{"grey top", 30, 1, RGB(122, 122, 122)}, {"grey left", 1, 30, RGB(122, 122, 122)},
                      {"black top", 30, 2, RGB(0, 0, 0)},      {"black left", 2, 30, RGB(0, 0, 0)},
                      {"white right", 88, 30, RGB(255, 255, 255)}, {"white bottom", 30, 62, RGB(255, 255, 255)}};
  for (const Row& row : rows) EXPECT_EQ(PixelOf(picture, row.x, row.y), row.colour) << row.name;
  EXPECT_NE(PixelOf(picture, 40, 30), RGB(0, 128, 255));
  EXPECT_TRUE(Calls().empty());
}

TEST_F(PrinterPictureTest, PaletteCodesFollowTheSummaryEvent) {
  WithDlls(5);
  // The event must exist before the picture is bound, since the first palette call already depends
  // on it: 1025 here, against 783 in the paint test, which has no event.
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, u"TVR_EVNT_BGP_WORKAROUND");
  ASSERT_NE(event, nullptr);
  HWND picture = Bound(0);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(SendMessageW(picture, WM_QUERYNEWPALETTE, 0, 0), 1);
  CloseHandle(event);
  EXPECT_EQ(SendMessageW(picture, WM_ERASEBKGND, 0, 0), 1);
  // Destroyed here and not in TearDown because the closing ManagePal call and the emptied slots
  // are checked next, while ui_ is still alive. Clearing dialog_ keeps TearDown from destroying it
  // again.
  DestroyWindow(dialog_);
  dialog_ = nullptr;
  std::vector<std::string> palette;
  // Paint calls are filtered out, so the comparison depends only on the order of the palette
  // calls.
  for (const std::string& line : Calls())
    if (line.rfind("ManagePal", 0) == 0) palette.push_back(line);
  EXPECT_EQ(palette, (std::vector<std::string>{"ManagePal\t1025", "ManagePal\t1025", "ManagePal\t2"}));
  const PRINTERPICTURESLOTS slots = GetPictureSlots(ui_);
  EXPECT_EQ(slots.utility, nullptr);
  EXPECT_EQ(slots.pictures, nullptr);
}

TEST_F(PrinterPictureTest, PictureDllByBitmapId) {
  struct Row {
    BYTE id;
    const char16_t* name;  // null: no picture
  };
  // The id appears in the name as two decimal digits, so 5 gives TV05BM.DLL and 17 gives
  // TV17BM.DLL.
  const Row rows[] = {{5, u"TV05BM.DLL"}, {0, u"TV00BM.DLL"}, {17, u"TV17BM.DLL"}, {3, nullptr},
                      {8, nullptr},       {13, nullptr},      {18, nullptr}};
  for (const Row& row : rows) {
    ASSERT_EQ(TvrSetPrinterDataW(printer_, u"BitmapId", REG_BINARY, &row.id, 1), DWORD(ERROR_SUCCESS));
    WCHAR name[64] = {};
    const BOOL ok = GetBitmapDllName(printer_, ui_->ppd, name, 64);
    EXPECT_EQ(ok != FALSE, row.name != nullptr) << int(row.id);
    if (row.name != nullptr) {
      EXPECT_EQ(std::u16string(name), row.name) << int(row.id);
    }
  }
  // A bitmap file entry of the PPD comes first, and must fit the buffer.
  char file[] = "OWNPIC.DLL";
  // The printer still holds id 18 from the last row, which has no picture, so a name found now can
  // only come from the PPD entry.
  ui_->ppd->bitmapDll = file;
  WCHAR name[64] = {};
  EXPECT_TRUE(GetBitmapDllName(printer_, ui_->ppd, name, 64));
  EXPECT_EQ(std::u16string(name), u"OWNPIC.DLL");
  // The name has 10 characters and needs 11 with its terminator.
  EXPECT_FALSE(GetBitmapDllName(printer_, ui_->ppd, name, 10));
  // The entry points at a local array, so it is taken out before the array goes and ui_ is
  // destroyed.
  ui_->ppd->bitmapDll = nullptr;
}

TEST_F(PrinterPictureTest, BitmapIdWithoutAPictureLeavesItBlank) {
  // Both modules are present, so the missing picture is due to the id alone.
  WithDlls(3);
  HWND picture = Bound(0);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(GetPictureSlots(ui_).paintPrt, nullptr);
  EXPECT_NE(PixelOf(picture, 40, 30), RGB(0, 128, 255));
}

TEST_F(PrinterPictureTest, TrayAndCartridgeTests) {
  struct Row {
    const char* keyword;
    WORD state;
  };
  // Only a digit before True counts as a state: 2True gives 2, the value seen shifted by 6 in word
  // 0, while a plain True gives 0.
  const Row rows[] = {{"1True", 1}, {"2True", 2}, {"3True", 3}, {"False", 0}, {"True", 0}, {"None", 0}};
  for (const Row& row : rows) EXPECT_EQ(IsInputInstalled(row.keyword), row.state) << row.keyword;
  EXPECT_EQ(IsInputInstalled(nullptr), 0);
  EXPECT_TRUE(IsDuplexInstalled(ui_));
  Select("Duplexer", 0);
  EXPECT_FALSE(IsDuplexInstalled(ui_));
  EXPECT_EQ(IsCartridgeInstalled(ui_, "LeftCartridge"), 0);  // no such feature
}

TEST_F(PrinterPictureTest, InputIndexOfTheSlots) {
  struct Row {
    WORD selection;
    WORD index;
  };
  // The fixture's slots: Tray1, Tray2, Manual (family "T40").
  const Row rows[] = {{0, 1}, {1, 2}, {2, 6}, {3, 0}, {200, 0}};
  for (const Row& row : rows) EXPECT_EQ(FindBitmapInputIndex(ui_, row.selection), row.index) << row.selection;
}

TEST_F(PrinterPictureTest, OutputBinsWithoutDigits) {
  PRINTERCONFIG config{};
  InitOutputPrinterConfig(ui_, &config);
  // Each bin takes three bits from bit 14 up: 0x4000 + 0x20000 + 0x100000 + 0x800000 = 0x924000.
  EXPECT_EQ(config.word[0], 0x924000u);  // bins 1-4 at 1, the rest 0
  EXPECT_EQ(config.word[1], 0u);
  EXPECT_EQ(config.word[2], 0u);
  Select("OutputBins", 0);
  // Starts from an empty record, so bits left by the first call can't affect the second result.
  config = PRINTERCONFIG{};
  InitOutputPrinterConfig(ui_, &config);
  EXPECT_EQ(config.word[0], 0u);
}

}  // namespace
