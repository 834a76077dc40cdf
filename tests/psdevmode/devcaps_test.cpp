// Tests of the device capabilities: every DC_ query against the fixture PPD
// with its size query and the list builders' edge cases (one real PPD of the
// corpus in devcaps_corpus_test.cpp).
#include <cstring>

#include "dmtest.h"
#include "psui/core/devcaps.h"
#include "psui/core/devmode.h"
#include "psui/core/ppd/ppdobj.h"

namespace {

// Asks DrvDeviceCapabilities about an installed test printer and compares the numbers and lists it
// returns with values that follow from the PPD text. InstallWith has to run first in a test,
// because it opens printer_ and loads ppd_, and Cap passes that handle on. Tests that need a
// different device edit the PPD text before installing it. The media-ready list is also built
// directly from hand-made tray bytes, which needs ppd_ but no answer from a printer.
class DevCapsTest : public DmTest {
 protected:
  // With the defaults, output is null and the call returns just a number or a list's entry count.
  // A caller that passes a buffer must size it for the whole list, since no length goes with it. A
  // null dm leaves the answer to the printer's own settings.
  DWORD Cap(WORD capability, PVOID output = nullptr, DEVMODEW* dm = nullptr) {
    return DrvDeviceCapabilities(printer_, const_cast<LPWSTR>(kPrinterName), capability, output, dm);
  }
  std::string Name(const WCHAR* text, size_t units) { return WideAt(text, 0, units); }
};

// An extent packs the width into the low word and the height into the high word, and the two axes
// are judged separately: the minimum 2099 by 2794 joins two different papers. Printer memory is
// answered in kilobytes, so 4194304 / 1024 gives 4096.
TEST_F(DevCapsTest, NumbersOfTheFixture) {
  InstallWith("");
  struct Row {
    const char* name;
    WORD capability;
    DWORD answer;
  } rows[] = {
      {"fields", DC_FIELDS, 0x181DF13},
      {"min extent", DC_MINEXTENT, 2099u | 2794u << 16},  // A4 width, Letter height (tenths of a mm)
      {"max extent", DC_MAXEXTENT, 2159u | 7055u << 16},  // Letter width, Banner height (705.56 mm cut)
      {"duplex: the PPD declares manual duplex", DC_DUPLEX, 1},
      {"size", DC_SIZE, 220},
      {"extra", DC_EXTRA, 1584},
      {"version", DC_VERSION, 0x0401},
      {"driver", DC_DRIVER, 0x0100},
      {"file dependencies", DC_FILEDEPENDENCIES, 0},
      {"TrueType", DC_TRUETYPE, 6},
      {"orientation: Minus90", DC_ORIENTATION, 270},
      {"copies", DC_COPIES, 9999},
      {"collate", DC_COLLATE, 1},
      {"personality", DC_PERSONALITY, 1},
      {"print rate", DC_PRINTRATE, 40},
      {"print rate ppm", DC_PRINTRATEPPM, 40},
      {"print rate unit", DC_PRINTRATEUNIT, 1},
      {"printer memory: 64MB option, VMOption 4194304", DC_PRINTERMEM, 4096},
      {"staple: no StapleLocation group", DC_STAPLE, 0},
      {"colour device", DC_COLORDEVICE, 1},
      {"n-up", DC_NUP, 8},
      {"unknown 19", 19, GDI_ERROR},
      {"unknown 99", 99, GDI_ERROR},
  };
  for (const Row& row : rows) EXPECT_EQ(Cap(row.capability), row.answer) << row.name;
}

TEST_F(DevCapsTest, ListsOfTheFixture) {
  InstallWith("");
  // Asserted rather than expected, because the fixed arrays of three below would be overrun by a
  // longer list.
  ASSERT_EQ(Cap(DC_PAPERS), 3u);
  WORD papers[3] = {};
  EXPECT_EQ(Cap(DC_PAPERS, papers), 3u);
  EXPECT_EQ(std::vector<WORD>(papers, papers + 3), (std::vector<WORD>{1, 9, 260}));
  POINT sizes[3] = {};
  // Sizes are in tenths of a millimetre and in the same order as the paper numbers, so entry 1 is
  // A4 at 2099 by 2970.
  EXPECT_EQ(Cap(DC_PAPERSIZE, sizes), 3u);
  EXPECT_EQ(sizes[0].x, 2159);
  EXPECT_EQ(sizes[0].y, 2794);
  EXPECT_EQ(sizes[1].x, 2099);
  EXPECT_EQ(sizes[1].y, 2970);
  // Windows fixes the slot width of these lists: 64 units for a paper name and 24 for a bin name
  // further down. Entry i starts at i times that width.
  WCHAR names[3][64] = {};
  EXPECT_EQ(Cap(DC_PAPERNAMES, names), 3u);
  EXPECT_EQ(Name(names[0], 64), "US Letter");
  EXPECT_EQ(Name(names[2], 64), "Banner");

  // Tray1, Tray2, Manual, then the manual-feed invocation.
  EXPECT_EQ(Cap(DC_BINS), 4u);
  WORD bins[4] = {};
  EXPECT_EQ(Cap(DC_BINS, bins), 4u);
  // The first slot answers 15 and the later ones 255 plus their option index, so Manual at index 2
  // gives 257. The closing 4 is DMBIN_MANUAL.
  EXPECT_EQ(std::vector<WORD>(bins, bins + 4), (std::vector<WORD>{15, 256, 257, 4}));
  WCHAR binNames[4][24] = {};
  EXPECT_EQ(Cap(DC_BINNAMES, binNames), 4u);
  EXPECT_EQ(Name(binNames[0], 24), "Tray 1");
  EXPECT_EQ(Name(binNames[2], 24), "Manual Feed");
  EXPECT_EQ(Name(binNames[3], 24), "Manual Feed");

  // 600dpi2 ends in 2 and is left out.
  EXPECT_EQ(Cap(DC_ENUMRESOLUTIONS), 2u);
  // The count is in resolutions, but each takes two LONGs, x then y, so two resolutions fill all
  // four elements.
  LONG res[4] = {};
  EXPECT_EQ(Cap(DC_ENUMRESOLUTIONS, res), 2u);
  EXPECT_EQ(std::vector<LONG>(res, res + 4), (std::vector<LONG>{600, 600, 1200, 1200}));

  WCHAR ready[3][64] = {};
  EXPECT_EQ(Cap(DC_MEDIAREADY, ready), 3u);  // the printer cannot be asked: every PageSize option
  EXPECT_EQ(Name(ready[1], 64), "A4");

  WCHAR personality[32] = {};
  EXPECT_EQ(Cap(DC_PERSONALITY, personality), 1u);
  EXPECT_EQ(Name(personality, 32), "Postscript");
  // The return value counts the entries, not the largest layout: eight values, ending at 16 pages
  // a sheet.
  DWORD nup[8] = {};
  EXPECT_EQ(Cap(DC_NUP, nup), 8u);
  EXPECT_EQ(std::vector<DWORD>(nup, nup + 8), (std::vector<DWORD>{1, 2, 3, 4, 6, 9, 12, 16}));
  // Filled with x beforehand so that the zero checked below must have been written by the call: an
  // empty dependency list still ends its first name.
  WCHAR deps[4] = {u'x', u'x'};
  EXPECT_EQ(Cap(DC_FILEDEPENDENCIES, deps), 0u);
  EXPECT_EQ(deps[0], 0);
}

TEST_F(DevCapsTest, FourSlotsAndManualFeedGiveFiveBins) {
  std::string text = FixturePpdText();
  // The new slot goes in ahead of Manual, so Tray3 takes 257 and Manual moves from 257 to 258. The
  // manual-feed entry 4 stays last.
  size_t at = text.find("*InputSlot Manual/");
  ASSERT_NE(at, std::string::npos);
  text.insert(at, "*InputSlot Tray3/Tray 3: \"<</MediaPosition 3>> setpagedevice\"\n");
  InstallWith(text);
  WORD bins[5] = {};
  EXPECT_EQ(Cap(DC_BINS, bins), 5u);
  EXPECT_EQ(std::vector<WORD>(bins, bins + 5), (std::vector<WORD>{15, 256, 257, 258, 4}));
}

TEST_F(DevCapsTest, AnswersFollowTheCallersRecord) {
  InstallWith("");
  PSDEVMODE dm;
  SetDefaultDevMode(&dm, kPrinterName, ppd_, FALSE);
  // Both changes are made in the record passed in, not in the printer's settings, so a changed
  // answer shows that the caller's record was used. Clearing the Minus90 flag turns 270 into 90.
  dm.flags2 |= PSDM2_WIN_BIN_INDEX;
  dm.flags1 &= ~PSDM1_LANDSCAPE_MINUS90;
  WORD bins[4] = {};
  EXPECT_EQ(Cap(DC_BINS, bins, &dm.dm), 4u);
  EXPECT_EQ(bins[0], 15);
  EXPECT_NE(bins[1], 256);  // the Windows bin number of Tray2
  EXPECT_EQ(Cap(DC_ORIENTATION, nullptr, &dm.dm), 90u);
}

TEST_F(DevCapsTest, FailsWithoutPpdOrName) {
  InstallWith("");
  EXPECT_EQ(DrvDeviceCapabilities(nullptr, const_cast<LPWSTR>(kPrinterName), DC_SIZE, nullptr, nullptr), GDI_ERROR);
  EXPECT_EQ(DrvDeviceCapabilities(printer_, nullptr, DC_SIZE, nullptr, nullptr), GDI_ERROR);
}

TEST_F(DevCapsTest, MediaReadyFromTheTrayRecords) {
  InstallWith("");
  // 64-byte tray records with the paper codes at byte 38: 22 (A4), 22
  // again, 1 (Letter), 99 (not in the code table).
  BYTE trays[4][64] = {};
  const WORD codes[] = {22, 22, 1, 99};
  for (int i = 0; i < 4; i++) trays[i][38] = BYTE(codes[i]);
  WCHAR ready[3][64] = {};
  // Four trays give two names: the second 22 is a duplicate and 99 has no paper. The names come in
  // tray order, A4 before US Letter, although the PPD lists Letter first.
  EXPECT_EQ(MediaReadyFromTrays(trays, 4, ppd_, ready), 2u);
  EXPECT_EQ(Name(ready[0], 64), "A4");
  EXPECT_EQ(Name(ready[1], 64), "US Letter");
  // A null output still drops duplicates and unknown codes, so the count matches the filled list.
  EXPECT_EQ(MediaReadyFromTrays(trays, 4, ppd_, nullptr), 2u);
  EXPECT_EQ(MediaReadyFromTrays(trays, 0, ppd_, ready), 0u);
}

TEST_F(DevCapsTest, DuplexUnitAndStaple) {
  std::string text = FixturePpdText();
  // Manual duplex alone makes DC_DUPLEX answer 1, as in the fixture's table. These entries have to
  // go, or the Duplexer check below would prove nothing.
  for (const char* cut : {"*QKManualDuplexFront", "*QKManualDuplexBack"}) {
    size_t at = text.find(cut);
    ASSERT_NE(at, std::string::npos);
    // The + 1 takes the newline too, so no blank line is left behind.
    text.erase(at, text.find('\n', at) - at + 1);
  }
  // Inserted before the group closes, which makes Duplexer an installable option of the printer
  // rather than a document choice.
  size_t at = text.find("*CloseGroup: InstallableOptions");
  text.insert(at,
              "*OpenUI *Duplexer/Duplex Unit: Boolean\n*DefaultDuplexer: True\n*Duplexer True/Installed: \"\"\n"
              "*Duplexer False/Not Installed: \"\"\n*CloseUI: *Duplexer\n");
  at = text.find("*OpenUI *MediaType");
  text.insert(at,
              "*OpenUI *StapleLocation/Staple: PickOne\n*DefaultStapleLocation: None\n"
              "*StapleLocation None/Off: \"\"\n*StapleLocation Top/Top: \"\"\n*CloseUI: *StapleLocation\n");
  // Both defaults, Duplexer True and StapleLocation None, meet in this constraint. The staple
  // answer is therefore 0 although the group now exists.
  text += "*UIConstraints: *Duplexer True *StapleLocation None\n";
  InstallWith(text);
  EXPECT_EQ(Cap(DC_DUPLEX), 1u);    // the Duplexer option is installed
  EXPECT_EQ(Cap(DC_STAPLE), 0u);    // its current choice is in conflict
}

}  // namespace
