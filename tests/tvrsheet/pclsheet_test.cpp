// The sheet host over the PCL driver: --pcl on the command line, the model
// by name, and the PCL sheets opened through VJKEW2DA's entry points: the
// Paper page driven through its controls on two models, what OK after Apply
// stores (bytes read at their offsets), what Cancel stores, and the page
// saved as a picture.
#include <string>
#include <vector>

#include "picture.h"
#include "tools/tvrsheet/sheethost.h"
#include "tvrtest.h"
#include "win/gdi.h"
#include "win/plat.h"
#include "win/windows.h"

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

// The Paper page is the second document page; its paper-size list is 6287.
constexpr int kPaperPage = 2;
constexpr unsigned kPaperSizeList = 6287;

WORD Word16(const std::vector<unsigned char>& bytes, size_t at) {
  return static_cast<WORD>(bytes[at] | (bytes[at + 1] << 8));
}

std::string Hex(const std::vector<unsigned char>& bytes, size_t at, size_t count) {
  std::string text;
  char two[3];
  for (size_t i = 0; i < count; ++i) {
    std::snprintf(two, sizeof two, "%02x", bytes[at + i]);
    text += two;
  }
  return text;
}

// The per-user "CurrentDevmode" of printer "Tvr PCL Sheet"; empty when absent.
std::vector<unsigned char> UserCurrentDevmode() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers\\Tvr PCL Sheet", 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return {};
  std::vector<unsigned char> bytes(4096);
  DWORD size = static_cast<DWORD>(bytes.size());
  DWORD type = 0;
  const LONG read = RegQueryValueExA(key, "CurrentDevmode", nullptr, &type, bytes.data(), &size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS) return {};
  bytes.resize(size);
  return bytes;
}

SheetOptions PaperToA4(const char* model, bool ok) {
  SheetOptions options;
  options.pclModel = model;
  options.printer = "Tvr PCL Sheet";
  options.actions.push_back({SheetAction::kPage, kPaperPage, {}, 0, {}});
  options.actions.push_back({SheetAction::kSet, 0, {}, kPaperSizeList, "A4"});
  options.actions.push_back({SheetAction::kApply, 0, {}, 0, {}});
  options.actions.push_back({ok ? SheetAction::kOk : SheetAction::kCancel, 0, {}, 0, {}});
  return options;
}

// A4 chosen, applied and confirmed: the caller's DEVMODE, printer data
// "CurrentDevmode" and the per-user copy all carry dmPaperSize 9 at 78, the
// PCL header (dmSize 220 at 68, dmDriverExtra 1036 at 70, the signature
// 0xBC97A4E2 at 220) and no hold PIN at 849; "PrinterConfig" is 32 bytes of
// version 1 on the model with an option model of its own (the TL 1200's
// record word 34 is 255: no "PrinterConfig" at all).
TEST_F(PclSheetHostTest, PaperPageAppliedAndConfirmedOnTwoModels) {
  struct Row {
    const char* model;
    bool printerConfig;
  };
  for (const Row& row : {Row{"Torvane TL 1200", false}, Row{"Torvane TL 2400 XL", true}}) {
    const char* model = row.model;
    SCOPED_TRACE(model);
    PlatResetState();  // a fresh machine: no per-user copy of the last row
    SheetStored stored;
    std::string report, error;
    ASSERT_EQ(RunSheet(PaperToA4(model, true), report, error, &stored), kSheetExitOk) << error << "\n" << report;
    EXPECT_NE(report.find("answered 1 (IDOK)"), std::string::npos) << report;
    EXPECT_NE(report.find("DEVMODE dmPaperSize: 1 -> 9"), std::string::npos) << report;
    const std::vector<unsigned char>& returned = stored.after;
    const std::vector<unsigned char>& printerCopy = stored.printerData["CurrentDevmode"];
    const std::vector<unsigned char> userCopy = UserCurrentDevmode();
    const std::vector<unsigned char>* copies[] = {&returned, &printerCopy, &userCopy};
    for (const std::vector<unsigned char>* copy : copies) {
      ASSERT_EQ(copy->size(), 1256u);
      EXPECT_EQ(Hex(*copy, 68, 4), "dc000c04");  // dmSize 220, dmDriverExtra 1036
      EXPECT_EQ(Hex(*copy, 78, 2), "0900");      // dmPaperSize A4
      EXPECT_EQ(Hex(*copy, 220, 4), "e2a497bc");  // the PCL signature
      EXPECT_EQ(Hex(*copy, 849, 5), "0000000000");
    }
    EXPECT_EQ(Word16(printerCopy, 1224), Word16(returned, 1224)) << "the same check value";
    const std::vector<unsigned char>& config = stored.printerData["PrinterConfig"];
    if (!row.printerConfig) {
      EXPECT_TRUE(config.empty());
    } else {
      ASSERT_EQ(config.size(), 32u);
      EXPECT_EQ(Hex(config, 0, 4), "01000000");
    }
    EXPECT_EQ(stored.printerData["SWEnable"].size(), 1u);
  }
}

// The same choice applied and then cancelled still reaches the stores (Apply
// committed it); chosen and cancelled without Apply nothing but the
// status-window switch is written.
TEST_F(PclSheetHostTest, CancelWithoutApplyStoresNoSetting) {
  for (const char* model : {"Torvane TL 1200", "Torvane TL 2400 XL"}) {
    SCOPED_TRACE(model);
    PlatResetState();
    SheetOptions options = PaperToA4(model, false);
    options.actions.erase(options.actions.begin() + 2);  // no Apply
    SheetStored stored;
    std::string report, error;
    ASSERT_EQ(RunSheet(options, report, error, &stored), kSheetExitOk) << error << "\n" << report;
    EXPECT_NE(report.find("answered 2 (IDCANCEL)"), std::string::npos) << report;
    EXPECT_EQ(report.find("printer data CurrentDevmode"), std::string::npos) << report;
    EXPECT_EQ(report.find("printer data DefDrvCfgData"), std::string::npos) << report;
    EXPECT_EQ(report.find("printer data PrinterConfig"), std::string::npos) << report;
    EXPECT_EQ(Hex(stored.printerData["CurrentDevmode"], 78, 2), "0100");
    EXPECT_TRUE(UserCurrentDevmode().empty());

    SheetStored applied;
    ASSERT_EQ(RunSheet(PaperToA4(model, false), report, error, &applied), kSheetExitOk) << error << "\n" << report;
    EXPECT_EQ(Hex(applied.printerData["CurrentDevmode"], 78, 2), "0900") << report;
  }
}

// OK without Apply: the pages only mark the sheet's result and the unsaved
// change, the sheet's end saves; the caller is told IDOK and gets A4.
TEST_F(PclSheetHostTest, PaperPageConfirmedWithoutApply) {
  for (const char* model : {"Torvane TL 1200", "Torvane TL 2400 XL"}) {
    SCOPED_TRACE(model);
    PlatResetState();
    SheetOptions options = PaperToA4(model, true);
    options.actions.erase(options.actions.begin() + 2);  // no Apply
    SheetStored stored;
    std::string report, error;
    ASSERT_EQ(RunSheet(options, report, error, &stored), kSheetExitOk) << error << "\n" << report;
    EXPECT_NE(report.find("answered 1 (IDOK)"), std::string::npos) << report;
    EXPECT_EQ(Hex(stored.after, 78, 2), "0900");
    EXPECT_EQ(Hex(stored.printerData["CurrentDevmode"], 78, 2), "0900");
    EXPECT_EQ(Hex(UserCurrentDevmode(), 78, 2), "0900");
  }
}

// The Paper page's template is 252 x 218 dialog units, with base units 6 x 13
// 378 x 354 pixels. Between the columns (x 125 to 132 units) lies the page's
// face; the paper-size field (7,17, 118 units wide) is the window colour
// right of its text.
TEST_F(PclSheetHostTest, PaperPageSavedAsPng) {
  const std::string path = std::string(PlatStateDir()) + "/pclpaper.png";
  SheetOptions options;
  options.pclModel = "Torvane TL 2400 XL";
  options.printer = "Tvr PCL Sheet";
  options.actions.push_back({SheetAction::kPage, kPaperPage, path, 0, {}});
  options.actions.push_back({SheetAction::kCancel, 0, {}, 0, {}});
  std::string report, error;
  ASSERT_EQ(RunSheet(options, report, error), kSheetExitOk) << error << "\n" << report;
  EXPECT_NE(report.find("picture saved"), std::string::npos) << report;
  Picture picture;
  ASSERT_TRUE(ReadBack(path, picture));
  EXPECT_EQ(picture.width, 378u);
  EXPECT_EQ(picture.height, 354u);
  ASSERT_NE(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(picture.At(193, 60), GetSysColor(COLOR_BTNFACE)) << "face between the columns";
  EXPECT_EQ(picture.At(150, 34), GetSysColor(COLOR_WINDOW)) << "paper-size field";
}

}  // namespace
