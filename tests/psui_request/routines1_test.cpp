// Tests of the routines of the selection settings and of the flags with side
// effects: each set checked at the record's bytes, each get read back from
// the tree.
#include <cstring>
#include <string>

#include "requesttest.h"

namespace {

// Where an option has a number, as in "Landscape: short 2", the routine can take the setting from
// it. Options without one, such as Left and Right or the trays, can be told apart only by name or
// place. Some entries are there to fail: paper 333, 5 pages per sheet and 300 dpi are offered by
// the tree but not accepted by the driver. The two 600 dpi options share their number and differ
// in the entries below them.
const char kSelectionTree[] =
    "PrivateDevmode\n"
    "  LastPageFirst: bool 0\n"
    "  Booklet: bool 0\n"
    "  MultiPage\n"
    "    UsePrinterMultiPage: bool 0\n"
    "PSDevmode\n"
    "  Poster: bool 0\n"
    "  VirtualMemory: long 0\n"
    "Orientation\n"
    "  Options\n"
    "    Portrait: short 1\n"
    "    Landscape: short 2\n"
    "Duplex\n"
    "  Options\n"
    "    Simplex: short 1\n"
    "    Longedge: short 2\n"
    "    Shortedge: short 3\n"
    "PageSize\n"
    "  Default: string A4\n"
    "  Options\n"
    "    Letter: short 1\n"
    "    A4: short 9\n"
    "    Unknown: short 333\n"
    "PaperSource\n"
    "  Options\n"
    "    Tray1\n"
    "    Tray2\n"
    "    Manual\n"
    "    Missing\n"
    "PrintQuality\n"
    "  Options\n"
    "    _600dpi: short 600\n"
    "    _600dpi2: short 600\n"
    "      IET: bool 1\n"
    "      IETYPE: short 2\n"
    "    _1200dpi: short 1200\n"
    "    _300dpi: short 300\n"
    "MultiPage\n"
    "  Options\n"
    "    _1up: short 1\n"
    "    _5up: short 5\n"
    "    _9up: short 9\n"
    "Bundle\n"
    "  Options\n"
    "    _4: short 4\n"
    "    _16: short 16\n"
    "Quality\n"
    "  Options\n"
    "    _7: short 7\n"
    "SubForms\n"
    "  Options\n"
    "    Error: short 0\n"
    "    Prompt: short 2\n"
    "Edge\n"
    "  Options\n"
    "    Left\n"
    "    Right\n"
    "PosterSize\n"
    "  Options\n"
    "    _2x2\n"
    "    _3x3\n"
    "Layout\n"
    "  Options\n"
    "    Across\n"
    "    Down\n"
    "Fill\n"
    "  Options\n"
    "    Coarse\n"
    "    Fine\n"
    "Margins\n"
    "  Options\n"
    "    NoMargins\n"
    "    PrinterDefault\n"
    "Compress\n"
    "  Options\n"
    "    High\n"
    "    Low\n"
    "    None\n"
    "Binary\n"
    "  Options\n"
    "    TaggedBinary\n"
    "    ASCII85\n"
    "Flag: bool 0\n"
    "Memory: long 0\n";

// Puts `width` bytes together with the lowest byte first, so the bytes 01 01 read as 257. Going
// byte by byte avoids any need for alignment. The width must not exceed 4, the size of a DWORD.
DWORD Read(const BYTE* area, size_t offset, size_t width) {
  DWORD v = 0;
  for (size_t i = 0; i < width; ++i) v |= static_cast<DWORD>(area[offset + i]) << (8 * i);
  return v;
}

// Adds the selection tree to the base nodes. The tests often send a code about \Flag or \Memory
// instead of a node of its own, since a routine works on whatever node the request names.
class RoutinesTest : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    StartEngine(std::string(kBaseTree) + kSelectionTree);
  }
  // Both paths must exist; an option path that is not in the tree would clear the choice.
  void Choose(const char16_t* node, const char16_t* option) { At(node)->Value()->SetOption(At(option)); }
  void Flag(const char16_t* node, BYTE flag) { At(node)->Value()->SetBool(flag); }
};

TEST_F(RoutinesTest, SelectionRoutinesStoreTheChosenOptionAndSelectItBack) {
  // `offset` and `width` say where in the record the setting is kept. `mask` picks out its bits,
  // which matters for margins, compression and binary: they share the 32-bit word at 224, and the
  // rows run one after another on the same record.
  struct Row {
    const char* name;
    LONG code;
    const char16_t* node;
    const char16_t* option;
    size_t offset, width;
    DWORD mask, stored;
    const char* readBack;
  } rows[] = {
      {"orientation", 120, u"\\Orientation", u"\\Orientation\\Options\\Landscape", 76, 2, 0xFFFF, 2, "option Landscape"},
      {"duplex", 130, u"\\Duplex", u"\\Duplex\\Options\\Longedge", 94, 2, 0xFFFF, 2, "option Longedge"},
      {"paper size", 140, u"\\PageSize", u"\\PageSize\\Options\\Letter", 78, 2, 0xFFFF, 1, "option Letter"},
      {"paper source", 150, u"\\PaperSource", u"\\PaperSource\\Options\\Manual", 88, 2, 0xFFFF, 257, "option Manual"},
      {"print quality", 160, u"\\PrintQuality", u"\\PrintQuality\\Options\\_1200dpi", 90, 2, 0xFFFF, 1200,
       "option _1200dpi"},
      {"pages per sheet", 1050, u"\\MultiPage", u"\\MultiPage\\Options\\_9up", 408, 2, 0xFFFF, 5, "option _9up"},
      {"sheets per bundle", 1170, u"\\Bundle", u"\\Bundle\\Options\\_4", 1692, 2, 0xFFFF, 4, "option _4"},
      {"print-quality step", 1245, u"\\Quality", u"\\Quality\\Options\\_7", 1796, 4, ~0u, 7, "option _7"},
      {"form substitution", 1380, u"\\SubForms", u"\\SubForms\\Options\\Prompt", 236, 2, 0xFFFF, 2, "option Prompt"},
      {"binding edge", 1190, u"\\Edge", u"\\Edge\\Options\\Right", 1700, 2, 0xFFFF, 1, "option Right"},
      {"poster size", 1200, u"\\PosterSize", u"\\PosterSize\\Options\\_3x3", 1702, 2, 0xFFFF, 1, "option _3x3"},
      {"page order", 1080, u"\\Layout", u"\\Layout\\Options\\Down", 410, 1, 0xFF, 1, "option Down"},
      {"fill resolution", 1300, u"\\Fill", u"\\Fill\\Options\\Coarse", 1576, 4, ~0u, 1, "option Coarse"},
      {"margins", 1370, u"\\Margins", u"\\Margins\\Options\\NoMargins", 224, 4, 0x02000000, 0x02000000,
       "option NoMargins"},
      {"compression high", 1400, u"\\Compress", u"\\Compress\\Options\\High", 224, 4, 0x80000400, 0x400,
       "option High"},
      {"compression low", 1400, u"\\Compress", u"\\Compress\\Options\\Low", 224, 4, 0x80000400, 0x80000000,
       "option Low"},
      {"binary", 1460, u"\\Binary", u"\\Binary\\Options\\TaggedBinary", 224, 4, 0x40000, 0x40000,
       "option TaggedBinary"},
  };
  for (const auto& row : rows) {
    // Cleared for each row, because the mark left by the row before would otherwise satisfy the
    // check below.
    Flag(u"\\DeviceContext\\SettingsChanged", 0);
    Choose(row.node, row.option);
    ASSERT_EQ(Send(row.code, UIREQ_SET, row.node), 0) << row.name;
    EXPECT_EQ(Read(Record(), row.offset, row.width) & row.mask, row.stored) << row.name;
    EXPECT_EQ(ValueAt(u"\\DeviceContext\\SettingsChanged"), "bool 1") << row.name;
    // With the choice removed, the option found after the get must come from the stored setting.
    At(row.node)->Value()->SetOption(nullptr);
    EXPECT_EQ(Send(row.code, UIREQ_GET, row.node), 0) << row.name;
    EXPECT_EQ(ValueAt(row.node), row.readBack) << row.name;
    // Orientation, code 120, answers an unsupported direction with 1, where the others answer
    // E_INVALIDARG.
    EXPECT_EQ(Send(row.code, UIREQ_ACTION, row.node), row.code == 120 ? 1 : E_INVALIDARG) << row.name;
  }
  // The rows above also moved the PPD option bytes: Longedge chose 1 of Duplex, Manual 2 of
  // InputSlot and 1200 dpi 2 of Resolution. These would go stale if a set changed the public
  // record fields alone.
  EXPECT_EQ(DocumentOption("Duplex"), 1);
  EXPECT_EQ(DocumentOption("InputSlot"), 2);
  EXPECT_EQ(DocumentOption("Resolution"), 2);
}

TEST_F(RoutinesTest, ASetWithoutAChosenOptionAnswersOneAndStoresNothing) {
  for (LONG code : {120, 130, 140, 150, 160, 1050, 1080, 1380}) {
    // \Flag is a boolean and so has no chosen option. The copy is taken anew for each code, and
    // the comparison covers the whole record, so a stray write at any offset is caught.
    const PSDEVMODE before = ui_->devMode;
    EXPECT_EQ(Send(code, UIREQ_SET, u"\\Flag"), 1) << code;
    EXPECT_EQ(std::memcmp(&before, &ui_->devMode, sizeof(before)), 0) << code;
  }
  EXPECT_EQ(ValueAt(u"\\DeviceContext\\SettingsChanged"), "bool 0");
}

TEST_F(RoutinesTest, PagesPerSheetOutsideTheListAnswersOneAndKeepsTheIndex) {
  // Stores index 5 for 9 pages. The 5 checked at the end is this index being kept, not the count
  // of the refused _5up.
  Choose(u"\\MultiPage", u"\\MultiPage\\Options\\_9up");
  ASSERT_EQ(Send(1050, UIREQ_SET, u"\\MultiPage"), 0);
  Flag(u"\\DeviceContext\\SettingsChanged", 0);
  Choose(u"\\MultiPage", u"\\MultiPage\\Options\\_5up");
  EXPECT_EQ(Send(1050, UIREQ_SET, u"\\MultiPage"), 1);
  EXPECT_EQ(Read(Record(), 408, 2), 5u);
  EXPECT_EQ(ValueAt(u"\\DeviceContext\\SettingsChanged"), "bool 0");
}

TEST_F(RoutinesTest, AnUnknownPaperOrResolutionStillMarksAChange) {
  const DWORD paper = Read(Record(), 78, 2);
  // Unlike a page count outside the list, an unknown paper answers 0 and sets the changed mark,
  // although the stored paper stays as it was.
  Choose(u"\\PageSize", u"\\PageSize\\Options\\Unknown");
  EXPECT_EQ(Send(140, UIREQ_SET, u"\\PageSize"), 0);
  EXPECT_EQ(Read(Record(), 78, 2), paper);
  EXPECT_EQ(ValueAt(u"\\DeviceContext\\SettingsChanged"), "bool 1");
  Flag(u"\\DeviceContext\\SettingsChanged", 0);
  const DWORD quality = Read(Record(), 90, 2);
  Choose(u"\\PrintQuality", u"\\PrintQuality\\Options\\_300dpi");
  EXPECT_EQ(Send(160, UIREQ_SET, u"\\PrintQuality"), 0);
  EXPECT_EQ(Read(Record(), 90, 2), quality);
  EXPECT_EQ(ValueAt(u"\\DeviceContext\\SettingsChanged"), "bool 1");
}

TEST_F(RoutinesTest, APaperTheRecordDoesNotOfferSelectsTheDefaultOption) {
  // No option in the tree has the number 4444, so the get falls back on the name in the node's
  // Default entry, A4.
  ui_->devMode.dm.dmPaperSize = 4444;
  EXPECT_EQ(Send(140, UIREQ_GET, u"\\PageSize"), 0);
  EXPECT_EQ(ValueAt(u"\\PageSize"), "option A4");
}

TEST_F(RoutinesTest, AVariantResolutionSetsTheVariantBits) {
  // Both options carry 600, so the resolution alone cannot separate them. The variant shows in the
  // Resolution byte, 1 against 0, and in bit 0x4000 of the word at 224.
  Choose(u"\\PrintQuality", u"\\PrintQuality\\Options\\_600dpi2");
  ASSERT_EQ(Send(160, UIREQ_SET, u"\\PrintQuality"), 0);
  EXPECT_EQ(DocumentOption("Resolution"), 1);
  EXPECT_EQ(Read(Record(), 224, 4) & 0x4000, 0x4000u);
  EXPECT_EQ(Read(Record(), 228, 4) & 0x100, 0u);
  // Going back to the plain option has to clear the bit that the variant set, not merely leave it
  // unset.
  Choose(u"\\PrintQuality", u"\\PrintQuality\\Options\\_600dpi");
  ASSERT_EQ(Send(160, UIREQ_SET, u"\\PrintQuality"), 0);
  EXPECT_EQ(DocumentOption("Resolution"), 0);
  EXPECT_EQ(Read(Record(), 224, 4) & 0x4000, 0u);
  EXPECT_EQ(Read(Record(), 90, 2), 600u);
}

TEST_F(RoutinesTest, LastPageFirstSwitchesPrinterPagesPerSheetOffAndNotifiesOnlyThen) {
  // Set to on directly in the record, at byte 412, so that the request has something to switch off
  // and a reason to notify.
  ui_->devMode.printerNup = 1;
  Flag(u"\\Flag", 1);
  ASSERT_EQ(Send(1020, UIREQ_SET, u"\\Flag"), 0);
  EXPECT_EQ(Read(Record(), 1688, 4), 1u);
  EXPECT_EQ(Record()[412], 0);
  EXPECT_NE(Events().find("notify 7 \\PrivateDevmode\\MultiPage\\UsePrinterMultiPage\n"), std::string::npos);
  // Printer-side pages per sheet already off: no notification.
  const std::string before = Events();
  ASSERT_EQ(Send(1020, UIREQ_SET, u"\\Flag"), 0);
  // The event text keeps growing, so only the part added since `before` is searched; the first
  // notification is still in the earlier part.
  EXPECT_EQ(Events().substr(before.size()).find("notify"), std::string::npos);
  // The mirror image: printer-side pages per sheet on clears last page first.
  ASSERT_EQ(Send(1240, UIREQ_SET, u"\\Flag"), 0);
  EXPECT_EQ(Record()[412], 1);
  EXPECT_EQ(Read(Record(), 1688, 4), 0u);
  EXPECT_NE(Events().find("notify 7 \\PrivateDevmode\\LastPageFirst\n"), std::string::npos);
  EXPECT_EQ(Send(1240, UIREQ_GET, u"\\Flag"), 0);
  EXPECT_EQ(ValueAt(u"\\Flag"), "bool 1");
}

TEST_F(RoutinesTest, BookletAndPosterExcludeEachOther) {
  // Both settings live in one 16-bit field at 1684: 3 for a booklet, 4 for a poster, 0 for
  // neither. Storing one therefore replaces the other, and the routine also has to clear the
  // other's node to keep the tree in step.
  Flag(u"\\PSDevmode\\Poster", 1);
  Flag(u"\\Flag", 1);
  ASSERT_EQ(Send(1150, UIREQ_SET, u"\\Flag"), 0);
  EXPECT_EQ(Read(Record(), 1684, 2), 3u);
  EXPECT_EQ(ValueAt(u"\\PSDevmode\\Poster"), "bool 0");
  // Booklet off leaves poster alone.
  Flag(u"\\PSDevmode\\Poster", 1);
  Flag(u"\\Flag", 0);
  ASSERT_EQ(Send(1150, UIREQ_SET, u"\\Flag"), 0);
  EXPECT_EQ(Read(Record(), 1684, 2), 0u);
  EXPECT_EQ(ValueAt(u"\\PSDevmode\\Poster"), "bool 1");
  // Poster on clears the booklet node.
  Flag(u"\\PrivateDevmode\\Booklet", 1);
  Flag(u"\\Flag", 1);
  ASSERT_EQ(Send(1160, UIREQ_SET, u"\\Flag"), 0);
  EXPECT_EQ(Read(Record(), 1684, 2), 4u);
  EXPECT_EQ(ValueAt(u"\\PrivateDevmode\\Booklet"), "bool 0");
  // A booklet switched off while poster is chosen leaves the poster.
  Flag(u"\\Flag", 0);
  ASSERT_EQ(Send(1150, UIREQ_SET, u"\\Flag"), 0);
  // A booklet switched off takes back a stored 3 but not a stored 4.
  EXPECT_EQ(Read(Record(), 1684, 2), 4u);
  // An engine read error is the answer.
  At(u"\\Flag")->Value()->SetString(u"not a flag");
  EXPECT_NE(Send(1160, UIREQ_SET, u"\\Flag"), 0);
  EXPECT_NE(Send(1160, UIREQ_SET, u"\\Flag"), 1);
}

// Globals, because RecordResult is handed over as a bare function pointer and has no link to the
// running test. The test must set the count to 0 before it starts.
int gResultCalls = 0;
LPARAM gResultPage = 0;
LPARAM gResult = 0;

// Takes the place of the property sheet's function. It counts just the calls that set a result,
// keeps the last page and result, and answers 1 to any function code.
LONG_PTR CALLBACK RecordResult(HANDLE, UINT function, LPARAM page, LPARAM result) {
  if (function == CPSFUNC_SET_RESULT) {
    ++gResultCalls;
    gResultPage = page;
    gResult = result;
  }
  return 1;
}

TEST_F(RoutinesTest, ApplyClearsTheChangedMarkInsideAnUpdateBatch) {
  gResultCalls = 0;
  // The context's function pointer is swapped before the request, so that the result the handler
  // reports reaches RecordResult.
  ui_->comPropSheet = reinterpret_cast<PVOID>(RecordResult);
  ui_->comPropSheetHandle = reinterpret_cast<HANDLE>(0x1000);
  Flag(u"\\DeviceContext\\SettingsChanged", 1);
  // Starts at 1, as does the changed mark, so that both can be seen to drop when the settings are
  // applied.
  ui_->applyEnabled = 1;
  Flag(u"\\Flag", 1);
  const std::string before = Events();
  ASSERT_EQ(Send(1000, UIREQ_SET, u"\\Flag"), 0);
  // Compared as a whole, so the order counts and an extra event fails the test: the mark is
  // written between begin and end, and the refresh follows once the batch is closed.
  EXPECT_EQ(Events().substr(before.size()),
            "begin\nwrite \\DeviceContext\\SettingsChanged bool 0\nend\nrefresh\n");
  EXPECT_EQ(ui_->saveSettings, 1u);
  EXPECT_EQ(ui_->applyEnabled, 0u);
  EXPECT_EQ(gResultCalls, 1);
  EXPECT_EQ(gResultPage, 0x1001);
  EXPECT_EQ(gResult, CPSUI_OK);
  EXPECT_EQ(Send(1000, UIREQ_GET, u"\\Flag"), 0);
  EXPECT_EQ(ValueAt(u"\\Flag"), "bool 1");
  // Apply with false only clears the save flag.
  Flag(u"\\Flag", 0);
  ASSERT_EQ(Send(1000, UIREQ_SET, u"\\Flag"), 0);
  EXPECT_EQ(ui_->saveSettings, 0u);
  // Still 1 from the earlier apply: switching the flag off reports no result to the sheet.
  EXPECT_EQ(gResultCalls, 1);
  EXPECT_EQ(Send(1000, UIREQ_ACTION, u"\\Flag"), E_INVALIDARG);
}

TEST_F(RoutinesTest, InstalledMemoryFixesTheVirtualMemoryItShows) {
  // In printerData the installed memory is at 16, the virtual memory at 12 and the option bytes
  // from 48. A value of 128 chooses option 1, whose virtual memory is 8388608 bytes; the node
  // shows it in units of 1024 bytes, 8388608 / 1024 = 8192.
  At(u"\\Memory")->Value()->SetLong(128);
  ASSERT_EQ(Send(3090, UIREQ_SET, u"\\Memory"), 0);
  const BYTE* data = reinterpret_cast<const BYTE*>(&ui_->printerData);
  EXPECT_EQ(Read(data, 16, 4), 128u);
  EXPECT_EQ(Read(data, 12, 4), 8388608u);
  EXPECT_EQ(data[48 + ui_->ppd->predefined[UIGRP_VMOPTION]->classIndex], 1);
  EXPECT_EQ(ValueAt(u"\\PSDevmode\\VirtualMemory"), "long 8192");
  // Below the smallest option: option 0, and the value itself is kept.
  At(u"\\Memory")->Value()->SetLong(32);
  ASSERT_EQ(Send(3090, UIREQ_SET, u"\\Memory"), 0);
  EXPECT_EQ(Read(data, 16, 4), 32u);
  EXPECT_EQ(data[48 + ui_->ppd->predefined[UIGRP_VMOPTION]->classIndex], 0);
  EXPECT_EQ(ValueAt(u"\\PSDevmode\\VirtualMemory"), "long 4096");
  // The virtual memory on its own.
  At(u"\\Memory")->Value()->SetLong(5000);
  ASSERT_EQ(Send(1465, UIREQ_SET, u"\\Memory"), 0);
  EXPECT_EQ(Read(data, 12, 4), 5000u * 1024);
  EXPECT_EQ(Send(1465, UIREQ_GET, u"\\Memory"), 0);
  EXPECT_EQ(ValueAt(u"\\Memory"), "long 5000");
  At(u"\\Memory")->Value()->SetString(u"x");
  // A node of the wrong type gives the plain refusal 1 in both memory routines, where the poster
  // routine passes the engine's error back.
  EXPECT_EQ(Send(1465, UIREQ_SET, u"\\Memory"), 1);
  EXPECT_EQ(Send(3090, UIREQ_SET, u"\\Memory"), 1);
}

TEST_F(RoutinesTest, ReadingTheInstalledMemoryLeavesTheStoredValueAlone) {
  // The stored value falls in option 0 while the option byte chooses 1.
  ui_->printerData.installedMem = 64;
  const UIGROUP* group = ui_->ppd->predefined[UIGRP_VMOPTION];
  // The group is checked before its index is used below, since a PPD without this feature would
  // leave the pointer null.
  ASSERT_NE(group, nullptr);
  ui_->printerData.options[group->classIndex] = 1;
  EXPECT_EQ(Send(3090, UIREQ_GET, u"\\Memory"), 0);
  // The get goes by the option byte: option 1 stands for 128, so that is shown while 64 stays
  // stored. A get that saved what it shows would change the printer's data just by opening the
  // sheet.
  EXPECT_EQ(ValueAt(u"\\Memory"), "long 128");
  EXPECT_EQ(Read(reinterpret_cast<const BYTE*>(&ui_->printerData), 16, 4), 64u);
}

}  // namespace
