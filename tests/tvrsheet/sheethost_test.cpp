// Tests of the sheet host: the command line read into actions, the help,
// and whole runs over the fixture PPD: the pages of each sheet, Cancel that
// changes nothing, the printer properties' mark, and actions that cannot be
// done reported as such.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/tvrsheet/sheethost.h"
#include "tvrtest.h"

namespace {

int Parse(std::vector<const char*> args, SheetOptions& options, std::string& text, std::string& error) {
  args.insert(args.begin(), "tvrsheet");
  return ParseSheetArguments(static_cast<int>(args.size()), const_cast<char**>(args.data()), options, text, error);
}

std::string Fixture() { return TestSourceDir() + "/tests/data/ppd/VJKEW1P3.PPD"; }

TEST(SheetCommandLine, ActionsInTheirOrder) {
  SheetOptions options;
  std::string text, error;
  EXPECT_EQ(Parse({"--page", "2", "--png", "p.png", "--set", "2376=3", "--apply", "--ok", "x.ppd"}, options, text,
                  error),
            -1);
  ASSERT_EQ(options.actions.size(), 4u);
  EXPECT_EQ(options.actions[0].kind, SheetAction::kPage);
  EXPECT_EQ(options.actions[0].page, 2);
  EXPECT_EQ(options.actions[0].png, "p.png");
  EXPECT_EQ(options.actions[1].control, 2376u);
  EXPECT_EQ(options.actions[1].value, "3");
  EXPECT_EQ(options.actions[2].kind, SheetAction::kApply);
  EXPECT_EQ(options.actions[3].kind, SheetAction::kOk);
  EXPECT_EQ(options.ppd, "x.ppd");
}

TEST(SheetCommandLine, MistakesAndHelp) {
  struct Row {
    std::vector<const char*> args;
    int answer;
  };
  const Row rows[] = {
      {{"--help"}, kSheetExitOk},         {{}, kSheetExitUsage},
      {{"--page", "0", "x"}, kSheetExitUsage}, {{"--png", "a.png", "x"}, kSheetExitUsage},
      {{"--set", "abc", "x"}, kSheetExitUsage}, {{"--bogus", "x"}, kSheetExitUsage},
      {{"a", "b"}, kSheetExitUsage},      {{"--printer"}, kSheetExitUsage},
  };
  for (const Row& row : rows) {
    SheetOptions options;
    std::string text, error;
    EXPECT_EQ(Parse(row.args, options, text, error), row.answer) << (row.args.empty() ? "" : row.args[0]);
    if (row.answer == kSheetExitOk) {
      EXPECT_NE(text.find("--set ID=VALUE"), std::string::npos);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}

class SheetRunTest : public PlatTest {};

TEST_F(SheetRunTest, DocumentSheetCancelledChangesNothing) {
  SheetOptions options;
  options.ppd = Fixture();
  options.actions.push_back({SheetAction::kCancel, 0, {}, 0, {}});
  std::string report, error;
  ASSERT_EQ(RunSheet(options, report, error), kSheetExitOk) << error;
  EXPECT_NE(report.find("sheet of 10 pages"), std::string::npos) << report;
  EXPECT_NE(report.find("closed with Cancel"), std::string::npos) << report;
  EXPECT_NE(report.find("answered 2 (IDCANCEL)"), std::string::npos) << report;
  EXPECT_NE(report.find("DEVMODE: no change"), std::string::npos) << report;
  EXPECT_NE(report.find("printer data: no change"), std::string::npos) << report;
}

TEST_F(SheetRunTest, PrinterPropertiesMarkTheirAnswer) {
  SheetOptions options;
  options.ppd = Fixture();
  options.printerProperties = true;
  options.actions.push_back({SheetAction::kCancel, 0, {}, 0, {}});
  std::string report, error;
  ASSERT_EQ(RunSheet(options, report, error), kSheetExitOk) << error;
  EXPECT_NE(report.find("sheet of 3 pages"), std::string::npos) << report;
  EXPECT_NE(report.find("printer data DCDPrtPropOK: new, REG_DWORD 0"), std::string::npos) << report;
}

TEST_F(SheetRunTest, ActionsThatCannotBeDoneAreReported) {
  SheetOptions options;
  options.ppd = Fixture();
  options.actions.push_back({SheetAction::kPage, 12, {}, 0, {}});
  std::string report, error;
  EXPECT_EQ(RunSheet(options, report, error), kSheetExitAction);
  EXPECT_NE(error.find("no page 12"), std::string::npos) << error;
  options.ppd = "/nonexistent/file.ppd";
  EXPECT_EQ(RunSheet(options, report, error), kSheetExitSetup);
  EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

// Runs the document sheet: page 1 shown, the sets (ID=VALUE) done in order,
// then OK.
int RunPaperPage(const std::vector<std::string>& sets, SheetStored& stored, std::string& report,
                 std::string& error) {
  SheetOptions options;
  options.ppd = Fixture();
  options.actions.push_back({SheetAction::kPage, 1, {}, 0, {}});
  for (const std::string& set : sets) {
    const size_t eq = set.find('=');
    options.actions.push_back({SheetAction::kSet, 0, {}, unsigned(std::stoul(set.substr(0, eq))), set.substr(eq + 1)});
  }
  options.actions.push_back({SheetAction::kOk, 0, {}, 0, {}});
  return RunSheet(options, report, error, &stored);
}

// The paper page of the document sheet, made from the language DLL's own
// template and driven through its controls by id, closed with OK: each row
// sets controls and names the bytes of the PSDEVMODE that must then differ
// from what OK alone stores (at their offsets in the record,
// little-endian); every other byte is as OK alone left it. The printer's
// current defaults (printer data "CurDefPSDEVMODE") carry the same bytes.
TEST_F(SheetRunTest, PaperPageDrivenThroughItsControls) {
  struct Byte {
    size_t at;
    uint8_t value;
  };
  struct Row {
    const char* name;
    std::vector<std::string> sets;  // ID=VALUE
    std::vector<Byte> bytes;
  };
  // dmOrientation at 76, dmPaperSize at 78, dmFormName at 102 (UTF-16),
  // flags1 at 224 (mirror: bit 24, the low bit of byte 227; the defaults
  // hold 0x40060000 there).
  const Row rows[] = {
      {"landscape clicked", {"2360=1"}, {{76, 2}, {77, 0}}},
      {"mirror checked", {"2361=1"}, {{227, 0x41}}},
      // A4 (9) by its name; its size from the PPD's 595 x 842 points in
      // tenths of a millimetre, length 2970 (0x0B9A) at 80 and width 2099
      // (0x0833) at 82; no source remembered for it, so the form's own
      // (DMBIN_FORMSOURCE, 15) at 88; the PPD's choices at 1220: PageSize
      // A4 (its second option), and the slot that follows the form.
      {"paper chosen by name",
       {"2351=A4"},
       {{78, 9}, {79, 0}, {80, 0x9A}, {81, 0x0B}, {82, 0x33}, {83, 0x08}, {88, 15}, {89, 0}, {102, 'A'},
        {103, 0}, {104, '4'}, {105, 0}, {106, 0}, {107, 0}, {1220, 1}, {1221, 0}}},
      {"two controls", {"2361=1", "2360=1"}, {{227, 0x41}, {76, 2}, {77, 0}}},
      // Typed into the numeric field's edit: dmCopies at 86.
      {"copies typed", {"2376=3"}, {{86, 3}, {87, 0}}},
      {"copies of four digits", {"2376=9999"}, {{86, 0x0F}, {87, 0x27}}},
      // dmDuplex at 94; the Duplex choice (the fourth document feature) at
      // 1223 is dmDuplex minus 1.
      {"long edge clicked", {"2372=1"}, {{94, 2}, {95, 0}, {1223, 1}}},
      // The third source (the PPD's Manual option) by its name: dmDefaultSource
      // 255 + 2 = 257 (0x0101) at 88, the InputSlot choice 2 at 1221.
      {"source chosen by name", {"2353=Manual Feed"}, {{88, 0x01}, {89, 0x01}, {1221, 2}}},
      // Short edge from the manual feed breaks two of the PPD's constraints
      // (no duplex unit installed; no short edge from the manual feed); the
      // conflicts dialog cannot be shown, so what the person chose stays.
      {"short edge from the manual feed",
       {"2353=Manual Feed", "2373=1"},
       {{88, 0x01}, {89, 0x01}, {1221, 2}, {94, 3}, {95, 0}, {1223, 2}}},
  };
  SheetStored plain;
  std::string report, error;
  ASSERT_EQ(RunPaperPage({}, plain, report, error), kSheetExitOk) << error << "\n" << report;
  ASSERT_EQ(plain.after.size(), 1804u);
  // The user's list key (a handle at 596) is the open sheet's own: the
  // record that leaves the sheet holds none.
  for (size_t at = 596; at < 600; ++at) {
    EXPECT_EQ(plain.after[at], 0) << "byte " << at;
    EXPECT_EQ(plain.printerData["CurDefPSDEVMODE"].at(at), 0) << "printer data byte " << at;
  }
  for (const Row& row : rows) {
    PlatResetState();
    SheetStored stored;
    ASSERT_EQ(RunPaperPage(row.sets, stored, report, error), kSheetExitOk) << row.name << ": " << error << "\n"
                                                                           << report;
    EXPECT_NE(report.find("answered 1 (IDOK)"), std::string::npos) << row.name << "\n" << report;
    ASSERT_EQ(stored.after.size(), 1804u) << row.name;
    const std::vector<unsigned char>& current = stored.printerData["CurDefPSDEVMODE"];
    ASSERT_EQ(current.size(), 1804u) << row.name;
    std::vector<bool> named(stored.after.size(), false);
    for (const Byte& b : row.bytes) {
      EXPECT_EQ(stored.after[b.at], b.value) << row.name << " byte " << b.at;
      EXPECT_EQ(current[b.at], b.value) << row.name << " printer data byte " << b.at;
      named[b.at] = true;
    }
    for (size_t i = 0; i < stored.after.size(); ++i) {
      if (!named[i]) {
        EXPECT_EQ(stored.after[i], plain.after[i]) << row.name << " byte " << i;
      }
    }
  }
}

// Cancel after setting controls stores nothing: the entry point gives the
// defaults back and no printer data changes.
TEST_F(SheetRunTest, CancelAfterSettingStoresNothing) {
  SheetOptions options;
  options.ppd = Fixture();
  options.actions.push_back({SheetAction::kPage, 1, {}, 0, {}});
  options.actions.push_back({SheetAction::kSet, 0, {}, 2361, "1"});
  options.actions.push_back({SheetAction::kSet, 0, {}, 2360, "1"});
  options.actions.push_back({SheetAction::kCancel, 0, {}, 0, {}});
  std::string report, error;
  SheetStored stored;
  ASSERT_EQ(RunSheet(options, report, error, &stored), kSheetExitOk) << error << "\n" << report;
  EXPECT_NE(report.find("control 2361 set to 1"), std::string::npos) << report;
  EXPECT_NE(report.find("answered 2 (IDCANCEL)"), std::string::npos) << report;
  EXPECT_NE(report.find("DEVMODE: no change"), std::string::npos) << report;
  EXPECT_NE(report.find("printer data: no change"), std::string::npos) << report;
  EXPECT_EQ(stored.after, stored.before);
}

// Controls that cannot be set as asked are reported and the sheet is
// cancelled.
TEST_F(SheetRunTest, ControlsThatCannotBeSet) {
  struct Row {
    const char* name;
    unsigned id;
    const char* value;
    const char* message;
  };
  const Row rows[] = {
      {"no such control", 999, "1", "no control 999"},
      {"check box given 2", 2361, "2", "set it to 0 or 1"},
      {"no such list entry", 2351, "Tabloid", "has no entry Tabloid"},
      {"radio given 0", 2360, "0", "set it to 1"},
  };
  for (const Row& row : rows) {
    SheetOptions options;
    options.ppd = Fixture();
    options.actions.push_back({SheetAction::kPage, 1, {}, 0, {}});
    options.actions.push_back({SheetAction::kSet, 0, {}, row.id, row.value});
    options.actions.push_back({SheetAction::kOk, 0, {}, 0, {}});
    std::string report, error;
    EXPECT_EQ(RunSheet(options, report, error), kSheetExitAction) << row.name;
    EXPECT_NE(error.find(row.message), std::string::npos) << row.name << ": " << error;
    EXPECT_NE(report.find("DEVMODE: no change"), std::string::npos) << row.name << "\n" << report;
  }
}

}  // namespace
