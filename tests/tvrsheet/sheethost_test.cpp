// Tests of the sheet host: the command line read into actions, the help,
// and whole runs over the fixture PPD: the pages of each sheet, Cancel that
// changes nothing, the printer properties' mark, and actions that cannot be
// done reported as such.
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

}  // namespace
