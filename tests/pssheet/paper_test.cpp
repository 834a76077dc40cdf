// Tests of the paper page's work on the working record: a paper picks the
// source its form reference names, sources become dmDefaultSource, the
// layout mode follows pages per sheet, and the form reference is written as
// a REG_DWORD named after the paper.
#include <memory>
#include <string>

#include "psui/core/commonui.h"
#include "psui/pages/paper.h"
#include "sheettest.h"

namespace {

// PSDEVMODE offsets.
constexpr size_t kDmFields = 72;
constexpr size_t kDmPaperSize = 78;
constexpr size_t kDmDefaultSource = 88;
constexpr size_t kDmDuplex = 94;
constexpr size_t kDmFormName = 102;
constexpr size_t kDocOptions = 1220;
constexpr size_t kQdfLayout = 1684;

// Fixture with a context whose paper and source lists are filled. The tests change ui_->devMode
// through the page's functions and mostly read it back at raw byte offsets, so a field that moved
// within the record fails even if its name still compiles.
class PaperTest : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    InstallWith("");
    ui_ = FillUiData(printer_, nullptr);
    ASSERT_NE(ui_, nullptr);
    PrepareDataForCommonUi(ui_);
    // The tests use papers 0 and 1 and sources up to index 3, so shorter lists must stop the test
    // here.
    ASSERT_GE(ui_->paperCount, 2u);
    ASSERT_EQ(ui_->sourceCount, 4u);
  }
  void TearDown() override {
    DestroyUiData(ui_);
    SheetTest::TearDown();
  }
  const BYTE* Record() const { return reinterpret_cast<const BYTE*>(&ui_->devMode); }
  // paperNames is an untyped block of rows of 64 characters each; `i` must be below paperCount.
  LPCWSTR PaperName(WORD i) const { return static_cast<const WCHAR(*)[64]>(ui_->paperNames)[i]; }
  // Answers the selected option's index for a predefined feature. The feature's classIndex picks
  // its byte in the option array at 1220, so a result of 3 for UIGRP_INPUTSLOT means the fourth
  // source.
  BYTE Slot(WORD predefined) const { return Record()[kDocOptions + ui_->ppd->predefined[predefined]->classIndex]; }
  UIDATA* ui_ = nullptr;
};

TEST_F(PaperTest, APaperTakesTheSourceOfItsFormReference) {
  // The form reference must be stored before the paper is chosen, because HandlePaperChange looks
  // it up under the paper's name and answers the source it took.
  PutDword(printer_, PaperName(1), 3);
  EXPECT_EQ(HandlePaperChange(ui_, 1), 3);
  EXPECT_EQ(Slot(UIGRP_INPUTSLOT), 3);
  // Later sources are numbered by position, 255 plus the index: source 3 gives 258 and source 2
  // gives 257. Source 0 is the exception and gives 15, DMBIN_FORMSOURCE.
  EXPECT_EQ(Le16(Record(), kDmDefaultSource), 258u);
  EXPECT_EQ(Le16(Record(), kDmPaperSize), static_cast<const WORD*>(ui_->paperNumbers)[1]);
  EXPECT_EQ(Slot(UIGRP_PAGESIZE), 1);
  const DWORD fields = Le32(Record(), kDmFields);
  EXPECT_NE(fields & DM_PAPERSIZE, 0u);
  EXPECT_NE(fields & DM_FORMNAME, 0u);
  EXPECT_NE(fields & DM_DEFAULTSOURCE, 0u);
  // An explicit length or width would override the paper number in a DEVMODE, so both bits have to
  // be off once a listed paper is chosen.
  EXPECT_EQ(fields & (DM_PAPERLENGTH | DM_PAPERWIDTH), 0u);
  EXPECT_EQ(WideAt(Record(), kDmFormName, 32), Narrow(PaperName(1)));
}

TEST_F(PaperTest, APaperNeverAppliedTakesTheFirstSource) {
  EXPECT_EQ(HandlePaperChange(ui_, 0), 0);
  EXPECT_EQ(Slot(UIGRP_INPUTSLOT), 0);
  EXPECT_EQ(Le16(Record(), kDmDefaultSource), 15u);
  // The count itself is one past the last valid index and is answered with 0xFFFF instead of a
  // source.
  EXPECT_EQ(HandlePaperChange(ui_, static_cast<WORD>(ui_->paperCount)), 0xFFFF);
}

TEST_F(PaperTest, SourcesAsDefaultSourceNumbers) {
  struct Row {
    const char* name;
    bool windowsBins;
    WORD source;
    WORD expected;
  };
  const Row rows[] = {
      {"first source", false, 0, 15},
      {"by position", false, 2, 257},
      {"first source with Windows bins", true, 0, 15},
      {"Tray 2 with Windows bins: a bin of its own", true, 1, 0},
  };
  for (const Row& row : rows) {
    // All rows share one record, so the bit is set or cleared explicitly for each and no row
    // depends on the one before.
    if (row.windowsBins)
      ui_->devMode.flags2 |= 0x4;
    else
      ui_->devMode.flags2 &= ~0x4u;
    HandleSourceChange(ui_, row.source);
    EXPECT_EQ(Slot(UIGRP_INPUTSLOT), row.source) << row.name;
    // An expected 0 stands for "no exact number": the bin must then differ from 15 and lie below
    // 256, where the positional numbers cannot reach.
    if (row.expected != 0) {
      EXPECT_EQ(Le16(Record(), kDmDefaultSource), row.expected) << row.name;
    } else {
      EXPECT_NE(Le16(Record(), kDmDefaultSource), 15u) << row.name;
      EXPECT_LT(Le16(Record(), kDmDefaultSource), 256u) << row.name;
    }
  }
}

TEST_F(PaperTest, TheListsShowTheRecordsPaperAndSource) {
  HandlePaperChange(ui_, 1);
  HandleSourceChange(ui_, 2);
  // The selections are found again from the record alone: 257 leads back to source 2, and looking
  // it up must not alter the stored number.
  PAPERSELECTION shown = SetFormNameAndSource(ui_);
  EXPECT_EQ(shown.paper, 1);
  EXPECT_EQ(shown.source, 2);
  EXPECT_EQ(Le16(Record(), kDmDefaultSource), 257u);
}

TEST_F(PaperTest, LayoutModeFollowsPagesPerSheet) {
  struct Row {
    const char* name;
    WORD layout;
    WORD nup;
    DWORD reverse;
    DWORD manualDuplexPpd;
    SHORT duplex;
    WORD expected;
  };
  // Two pages per sheet give mode 2 when reverse order is on, or when the PPD has manual duplex
  // and dmDuplex is not 1. The third row has the manual-duplex PPD but dmDuplex 1, so it stays at
  // mode 1. Modes 3 and 4 are kept whatever the other inputs say.
  const Row rows[] = {
      {"2 pages with reverse order", 0, 1, 1, 0, 1, 2},
      {"2 pages, duplex on a manual-duplex PPD", 0, 1, 0, 1, 2, 2},
      {"2 pages, neither", 0, 1, 0, 1, 1, 1},
      {"back to 1 page from 1", 1, 0, 0, 0, 1, 0},
      {"back to 1 page from 2", 2, 0, 1, 0, 1, 0},
      {"booklet stays", 3, 1, 1, 0, 1, 3},
      {"poster stays", 4, 0, 0, 0, 1, 4},
  };
  for (const Row& row : rows) {
    // UpdateLayoutMode writes its result into qdfLayout, which is also one of its inputs, so each
    // row sets all five inputs afresh.
    ui_->devMode.qdfLayout = row.layout;
    ui_->devMode.nupIndex = row.nup;
    ui_->devMode.reverseOrder = row.reverse;
    ui_->ppd->manualDuplex = row.manualDuplexPpd;
    ui_->devMode.dm.dmDuplex = row.duplex;
    UpdateLayoutMode(ui_);
    EXPECT_EQ(Le16(Record(), kQdfLayout), row.expected) << row.name;
  }
}

TEST_F(PaperTest, DuplexSetsTheFieldAndTheSelection) {
  SetDuplexMode(ui_, DMDUP_HORIZONTAL);
  EXPECT_EQ(Le16(Record(), kDmDuplex), 3u);
  // The selection is one below the dmDuplex value: DMDUP_HORIZONTAL is 3 and selects option 2.
  EXPECT_EQ(Slot(UIGRP_DUPLEX), 2);
  // A value outside the DMDUP range is ignored and the earlier 3 stays.
  SetDuplexMode(ui_, 7);
  EXPECT_EQ(Le16(Record(), kDmDuplex), 3u);
}

TEST_F(PaperTest, TheFormReferenceIsNamedAfterThePaper) {
  HandlePaperChange(ui_, 0);
  // The source is chosen after the paper because HandlePaperChange picks a source itself and would
  // replace this one.
  HandleSourceChange(ui_, 2);
  EXPECT_EQ(WriteCurrentFormReference(ui_), DWORD(ERROR_SUCCESS));
  bool present = false;
  std::vector<BYTE> value = GetData(printer_, PaperName(0), &present);
  ASSERT_TRUE(present);
  EXPECT_EQ(value, (std::vector<BYTE>{2, 0, 0, 0}));
  EXPECT_EQ(ReadFormReference(ui_, PaperName(0)), 2);
}

// After the conflicts dialog changed the selections, the record follows
// them: the paper of the PageSize selection (its number at 78, its name at
// 102) and dmDuplex (94) one above the Duplex selection; a PageSize
// selection of no paper leaves the paper alone.
TEST_F(PaperTest, TheRecordFollowsResolvedSelections) {
  struct Row {
    const char* name;
    BYTE paper;
    BYTE duplex;
    WORD paperSize;  // expected at 78
    const char* formName;
    WORD dmDuplex;  // expected at 94
  };
  // The fixture's PageSize options: US Letter (1), A4 (9), then the banner.
  const Row rows[] = {
      {"A4 and short edge", 1, 2, 9, "A4", 3},
      {"US Letter and no duplex", 0, 0, 1, "US Letter", 1},
      {"no paper selected keeps US Letter, long edge", 255, 1, 1, "US Letter", 2},
  };
  // The order of the rows matters: the last one selects no paper and expects the US Letter that
  // the row before it left in the record.
  for (const Row& row : rows) {
    ui_->devMode.docOptions[ui_->ppd->predefined[UIGRP_PAGESIZE]->classIndex] = row.paper;
    ui_->devMode.docOptions[ui_->ppd->predefined[UIGRP_DUPLEX]->classIndex] = row.duplex;
    TakeResolvedSelections(ui_);
    EXPECT_EQ(Le16(Record(), kDmPaperSize), row.paperSize) << row.name;
    EXPECT_EQ(WideAt(Record(), kDmFormName, 32), row.formName) << row.name;
    EXPECT_EQ(Le16(Record(), kDmDuplex), row.dmDuplex) << row.name;
  }
}

// The advanced paper dialog's copy replaces the working record only when the
// dialog ended with 1 and the copy differs.
TEST_F(PaperTest, TheAdvancedPaperCopyReplacesTheRecordOnlyWhenAcceptedAndChanged) {
  struct Row {
    const char* name;
    INT_PTR result;
    bool change;
    BOOL taken;
  };
  const Row rows[] = {
      {"accepted with a change", 1, true, TRUE},
      {"accepted without a change", 1, false, FALSE},
      {"cancelled with a change", 2, true, FALSE},
      {"not shown", -1, true, FALSE},
  };
  for (const Row& row : rows) {
    // An accepted copy leaves 7 in the record, so the count goes back to 1 before the next copy is
    // made.
    ui_->devMode.dm.dmCopies = 1;
    auto copy = std::make_unique<UIDATA>(*ui_);
    if (row.change) copy->devMode.dm.dmCopies = 7;
    EXPECT_EQ(TakeAdvancedPaperResult(ui_, copy.get(), row.result), row.taken) << row.name;
    // Offset 86 is dmCopies, which shows whether the copy's 7 or the original 1 survived.
    EXPECT_EQ(Le16(Record(), 86), row.taken ? 7u : 1u) << row.name;
  }
}

}  // namespace
