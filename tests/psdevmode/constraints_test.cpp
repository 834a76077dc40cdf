// Tests of the sheet context and of the options that the current selections
// forbid: FillUiData's record, the constraint walk with its callback and its
// tray placeholders, and DC_STAPLE answered through a context.
#include <cstring>
#include <string>
#include <vector>

#include "dmtest.h"
#include "psui/core/devcaps.h"
#include "psui/core/devmode.h"
#include "psui/core/ppd/ppdobj.h"
#include "psui/core/uidata.h"
#include "psui/pages/constraints.h"

namespace {

class ConstraintTest : public DmTest {
 protected:
  void TearDown() override {
    if (ui_ != nullptr) DestroyUiData(ui_);
    DmTest::TearDown();
  }
  // The fixture with a StapleLocation group (None, Top, Bottom) before
  // MediaType, `installable` at the start of the installable options and
  // `constraints` appended; then a context for the printer.
  void Install(const std::string& installable, const std::string& constraints) {
    std::string text = FixturePpdText();
    size_t at = text.find("*OpenUI *MediaType");
    ASSERT_NE(at, std::string::npos);
    text.insert(at,
                "*OpenUI *StapleLocation/Staple: PickOne\n*DefaultStapleLocation: None\n"
                "*StapleLocation None/Off: \"\"\n*StapleLocation Top/Top: \"\"\n"
                "*StapleLocation Bottom/Bottom: \"\"\n*CloseUI: *StapleLocation\n");
    at = text.find("*OpenUI *InstalledMemory");
    ASSERT_NE(at, std::string::npos);
    text.insert(at, installable);
    text += constraints;
    InstallWith(text);
    ui_ = FillUiData(printer_, nullptr);
    ASSERT_NE(ui_, nullptr);
  }
  UIGROUP* Group(const char* keyword) {
    for (UIGROUP* g = ui_->ppd->groups; g != nullptr; g = reinterpret_cast<UIGROUP*>(g->head.link))
      if (g->head.keyword != nullptr && strcmp(g->head.keyword, keyword) == 0) return g;
    ADD_FAILURE() << keyword;
    return nullptr;
  }
  // Selects option `index` of a document group in the context's record, or
  // of an installable group in its printer properties.
  void Select(const char* keyword, BYTE index) {
    UIGROUP* g = Group(keyword);
    if (g == nullptr) return;
    if (g->installable)
      ui_->printerData.options[g->classIndex] = index;
    else
      ui_->devMode.docOptions[g->classIndex] = index;
  }
  // The forbidden options of StapleLocation as "forbidding group/option>option".
  std::vector<std::string> Forbidden(int stopAfter = 100) {
    struct Seen {
      std::vector<std::string> lines;
      int left;
    } seen{{}, stopAfter};
    auto record = [](UIGROUP* fg, UIOPTION* fo, UIGROUP*, UIOPTION* o, PVOID context) -> BOOL {
      auto* s = static_cast<Seen*>(context);
      s->lines.push_back(std::string(fg->head.keyword) + "/" + (fo != nullptr ? fo->head.keyword : "*") + ">" +
                         o->head.keyword);
      return --s->left > 0;
    };
    DWORD n = EnumConstraintConflictsForOptFeat(Group("StapleLocation"), ui_, &ui_->devMode, record, &seen);
    EXPECT_EQ(n, seen.lines.size());
    return seen.lines;
  }
  UIDATA* ui_ = nullptr;
};

TEST_F(ConstraintTest, ContextRecordIsValidAndOnItsHeap) {
  Install("", "");
  const BYTE* bytes = reinterpret_cast<const BYTE*>(ui_);
  UIDATA* self = nullptr;
  memcpy(&self, bytes, 4);
  EXPECT_EQ(self, ui_);
  memcpy(&self, bytes + 2000, 4);
  EXPECT_EQ(self, ui_);
  HANDLE printer = nullptr;
  memcpy(&printer, bytes + 16, 4);
  EXPECT_EQ(printer, printer_);
  EXPECT_EQ(Le16(bytes, 40), 0x0100u);  // the printer properties' version
  EXPECT_EQ(Le16(bytes, 42), 116u);
  EXPECT_EQ(Le32(bytes, 160 + 220), 43u);  // the working record's first signature
  EXPECT_EQ(Le32(bytes, 160 + 72) & (DM_PAPERSIZE | DM_FORMNAME), DWORD(DM_PAPERSIZE | DM_FORMNAME));
  EXPECT_EQ(std::u16string(ui_->printerName), kPrinterName);
  EXPECT_EQ(std::u16string(ui_->driverName), u"Torvane PS Test");
  EXPECT_TRUE(IsValidUiData(ui_));
  ui_->selfAgain = nullptr;
  EXPECT_FALSE(IsValidUiData(ui_));
  ui_->selfAgain = ui_;
}

TEST_F(ConstraintTest, NoContextWithoutHeapOrPrinter) {
  Install("", "");
  PlatFailCall("HeapCreate", ERROR_NOT_ENOUGH_MEMORY, -1, 0);
  EXPECT_EQ(FillUiData(printer_, nullptr), nullptr);
  PlatClearFailures();
  EXPECT_EQ(FillUiData(nullptr, nullptr), nullptr);
}

TEST_F(ConstraintTest, ForbiddenOptionsOfTheCurrentSelections) {
  Install("",
          "*UIConstraints: *Duplex DuplexTumble *StapleLocation Top\n"
          "*UIConstraints: *Option1 True *StapleLocation\n"
          "*UIConstraints: *MediaType *StapleLocation Bottom\n");
  Select("MediaType", 0);  // Plain: forbids Bottom (any choice but None or False)
  EXPECT_EQ(Forbidden(), (std::vector<std::string>{"MediaType/*>Bottom"}));
  Select("Duplex", 2);   // DuplexTumble forbids Top
  Select("Option1", 1);  // the unit installed: every choice but None
  EXPECT_EQ(Forbidden(), (std::vector<std::string>{"Duplex/DuplexTumble>Top", "Option1/True>Top", "Option1/True>Bottom",
                                                   "MediaType/*>Bottom"}));
  EXPECT_EQ(Forbidden(2), (std::vector<std::string>{"Duplex/DuplexTumble>Top", "Option1/True>Top"}));
  EXPECT_EQ(EnumConstraintConflictsForOptFeat(Group("StapleLocation"), ui_, &ui_->devMode, nullptr, nullptr), 4u);
}

TEST_F(ConstraintTest, TrayPlaceholderResolvesAgainstTheInstalledTray) {
  // The lower tray with 250 sheets installed makes Replaceable250 stand for Tray2.
  Install("*OpenUI *LowerTray/Lower Tray: PickOne\n*DefaultLowerTray: Tray250\n*LowerTray None/None: \"\"\n"
          "*LowerTray Tray250/250 Sheets: \"\"\n*CloseUI: *LowerTray\n",
          "*UIConstraints: *InputSlot Replaceable250 *StapleLocation Top\n");
  Select("InputSlot", 0);
  EXPECT_TRUE(Forbidden().empty());
  CONSTRAINTENTRY* entry = ConstraintEntries(ui_->ppd->constraints) + ui_->ppd->constraints->count - 1;
  EXPECT_EQ(entry->option1, 1);  // resolved once: Tray2
  Select("InputSlot", 1);
  EXPECT_EQ(Forbidden(), (std::vector<std::string>{"InputSlot/Tray2>Top"}));
}

TEST_F(ConstraintTest, TrayPlaceholderWithoutTrayDisablesItsEntry) {
  Install("", "*UIConstraints: *InputSlot Replaceable250 *StapleLocation Top\n");
  CONSTRAINTENTRY* entry = ConstraintEntries(ui_->ppd->constraints) + ui_->ppd->constraints->count - 1;
  EXPECT_EQ(entry->option1, 4095 + 250);
  Select("InputSlot", 1);
  EXPECT_TRUE(Forbidden().empty());
  EXPECT_EQ(entry->group1, 0xFFFF);
}

TEST_F(ConstraintTest, StapleCapabilityThroughAContext) {
  Install("", "*UIConstraints: *Option1 True *StapleLocation\n");
  PSDEVMODE dm;
  SetDefaultDevMode(&dm, kPrinterName, ui_->ppd, FALSE);
  UIGROUP* staple = Group("StapleLocation");
  ASSERT_NE(staple, nullptr);
  PRINTERDATA* stored = DefaultPrinterProperties(printer_, ui_->ppd);
  ASSERT_NE(stored, nullptr);
  stored->options[Group("Option1")->classIndex] = 1;  // the unit installed: Top and Bottom forbidden
  ASSERT_TRUE(SavePrinterProperties(printer_, ui_->ppd, stored, PRINTERDATA_SIZE));
  GlobalFree(stored);
  struct Row {
    const char* name;
    BYTE choice;
    bool failHeap;
    DWORD answer;
  } rows[] = {
      {"None is allowed", 0, false, 1},
      {"Top is forbidden", 1, false, 0},
      {"no context", 1, true, GDI_ERROR},
  };
  for (const Row& row : rows) {
    PSDEVMODE job = dm;
    job.docOptions[staple->classIndex] = row.choice;
    if (row.failHeap) PlatFailCall("HeapCreate", ERROR_NOT_ENOUGH_MEMORY, -1, 0);
    EXPECT_EQ(DrvDeviceCapabilities(printer_, const_cast<LPWSTR>(kPrinterName), DC_STAPLE, nullptr, &job.dm),
              row.answer)
        << row.name;
    PlatClearFailures();
  }
}

// The constraints the current selections violate, each as
// "first/option>second/option", over the fixture's own constraints: the
// duplex unit not installed forbids every duplex mode but None, and the
// manual feed forbids short-edge duplex.
TEST_F(ConstraintTest, ViolatedConstraintsOfTheCurrentSelections) {
  struct Row {
    const char* name;
    BYTE duplex;
    BYTE slot;
    DWORD sheetKind;
    int stopAfter;
    std::vector<std::string> lines;
    DWORD total;  // the count without a callback
  };
  const Row rows[] = {
      {"duplex off violates nothing", 0, 1, UIDATA_DOCUMENT_SHEET, 100, {}, 0},
      {"long edge without the unit", 1, 1, UIDATA_DOCUMENT_SHEET, 100, {"Option1/False>Duplex/DuplexNoTumble"}, 1},
      {"short edge from the manual feed",
       2,
       2,
       UIDATA_DOCUMENT_SHEET,
       100,
       {"Option1/False>Duplex/DuplexTumble", "InputSlot/Manual>Duplex/DuplexTumble"},
       2},
      {"the callback stops the walk", 2, 2, UIDATA_DOCUMENT_SHEET, 1, {"Option1/False>Duplex/DuplexTumble"}, 2},
      {"the device sheet skips document features", 2, 2, UIDATA_DEVICE_SHEET, 100, {}, 0},
  };
  Install("", "");
  for (const Row& row : rows) {
    Select("Duplex", row.duplex);
    Select("InputSlot", row.slot);
    ui_->sheetKind = row.sheetKind;
    struct Seen {
      std::vector<std::string> lines;
      int left;
    } seen{{}, row.stopAfter};
    auto record = [](UIGROUP* g1, UIOPTION* o1, UIGROUP* g2, UIOPTION* o2, PVOID context) -> BOOL {
      auto* s = static_cast<Seen*>(context);
      s->lines.push_back(std::string(g1->head.keyword) + "/" + o1->head.keyword + ">" + g2->head.keyword + "/" +
                         o2->head.keyword);
      return --s->left > 0;
    };
    EXPECT_EQ(EnumConstraintConflicts(ui_, &ui_->devMode, record, &seen), row.lines.size()) << row.name;
    EXPECT_EQ(seen.lines, row.lines) << row.name;
    EXPECT_EQ(EnumConstraintConflicts(ui_, &ui_->devMode, nullptr, nullptr), row.total) << row.name;
  }
  ui_->sheetKind = UIDATA_DOCUMENT_SHEET;
  // Both sides of an entry must hold, and an unusable entry never does.
  CONSTRAINTENTRY entry{ConstraintGroupIndex(ui_->ppd, Group("InputSlot")), 2,
                        ConstraintGroupIndex(ui_->ppd, Group("Duplex")), 2};
  EXPECT_TRUE(CheckConstraint(&entry, ui_, &ui_->devMode));
  Select("Duplex", 1);
  EXPECT_FALSE(CheckConstraint(&entry, ui_, &ui_->devMode));
  entry.option2 = 255;
  EXPECT_TRUE(CheckConstraint(&entry, ui_, &ui_->devMode));
  Select("Duplex", 0);
  EXPECT_FALSE(CheckConstraint(&entry, ui_, &ui_->devMode));
  entry.group1 = 0xFFFF;
  Select("Duplex", 2);
  EXPECT_FALSE(CheckConstraint(&entry, ui_, &ui_->devMode));
  EXPECT_EQ(ConstraintGroupIndex(ui_->ppd, nullptr), 0xFFFF);
}

}  // namespace
