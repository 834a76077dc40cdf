// The sheet host over the PCL driver: --pcl on the command line, the model
// by name, and the PCL sheets opened through VJKEW2DA's entry points with
// what a cancelled sheet stores.
#include <string>
#include <vector>

#include "tools/tvrsheet/sheethost.h"
#include "tvrtest.h"
#include "win/plat.h"

namespace {

class PclSheetHostTest : public PlatTest {};

int Parse(std::vector<std::string> args, SheetOptions& options, std::string& error) {
  std::vector<char*> argv;
  static std::string program = "tvrsheet";
  argv.push_back(program.data());
  for (std::string& a : args) argv.push_back(a.data());
  std::string text;
  return ParseSheetArguments(static_cast<int>(argv.size()), argv.data(), options, text, error);
}

TEST_F(PclSheetHostTest, CommandLine) {
  struct Row {
    const char* name;
    std::vector<std::string> args;
    int rc;
    const char* printer;
    const char* model;
  };
  const Row rows[] = {
      {"a model, the PCL default name", {"--pcl", "Torvane TL 1200", "--ok"}, -1, "Tvr PCL Sheet", "Torvane TL 1200"},
      {"a name of its own", {"--printer", "Office", "--pcl", "torvane tl 1200"}, -1, "Office", "torvane tl 1200"},
      {"--pcl without a model", {"--pcl"}, kSheetExitUsage, "", ""},
      {"a PPD and --pcl", {"a.ppd", "--pcl", "Torvane TL 1200"}, kSheetExitUsage, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SheetOptions options;
    std::string error;
    EXPECT_EQ(Parse(row.args, options, error), row.rc) << error;
    if (row.rc != -1) continue;
    EXPECT_EQ(options.printer, row.printer);
    EXPECT_EQ(options.pclModel, row.model);
  }
}

TEST_F(PclSheetHostTest, UnknownModelListsTheModels) {
  SheetOptions options;
  options.pclModel = "Torvane TL 9999";
  options.printer = "Tvr PCL Sheet";
  std::string report, error;
  EXPECT_EQ(RunSheet(options, report, error), kSheetExitUsage);
  EXPECT_NE(error.find("Torvane TL 2400 XL"), std::string::npos) << error;
}

// The document sheet of a model opened and cancelled: its pages are the
// dialog DLL's, the answer IDCANCEL, and of the settings nothing is stored
// (the status-window switch is its write test).
TEST_F(PclSheetHostTest, CancelledDocumentSheetStoresNoSettings) {
  for (const char* model : {"Torvane TL 1200", "torvane tl 2400 xl"}) {
    SCOPED_TRACE(model);
    SheetOptions options;
    options.pclModel = model;
    options.printer = "Tvr PCL Sheet";
    options.actions.push_back({SheetAction::kCancel, 0, {}, 0, {}});
    std::string report, error;
    SheetStored stored;
    ASSERT_EQ(RunSheet(options, report, error, &stored), kSheetExitOk) << error << "\n" << report;
    EXPECT_NE(report.find("document properties"), std::string::npos) << report;
    EXPECT_NE(report.find("sheet of "), std::string::npos) << report;
    EXPECT_EQ(report.find("sheet of 0 pages"), std::string::npos) << report;
    EXPECT_NE(report.find("answered 2 (IDCANCEL)"), std::string::npos) << report;
    EXPECT_NE(report.find("DEVMODE: no change"), std::string::npos) << report;
    EXPECT_EQ(report.find("printer data CurrentDevmode"), std::string::npos) << report;
    EXPECT_EQ(stored.before.size(), 1256u);
    EXPECT_EQ(stored.after, stored.before);
  }
}

}  // namespace
