// The Paper page driven through its controls in a real sheet on two models'
// option records: the lists it fills, the values a person's choices store
// (checked in the block handed to the commit, at the records' offsets), the
// protocol around it (changed state, Apply, OK, Cancel, help) and the page's
// pictures.
#include "pcldlg/paperdlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "byteorder.h"
#include "res_ids.h"
#include "sheetrig.h"
#include "spooltest.h"
#include "common/procaddr.h"
#include "win/spooler.h"
#include "tvrtest.h"
#include "win/compstui.h"
#include "win/controls.h"
#include "win/gdi.h"

namespace {

// The first model: sources Upper (1), Lower (2), Manual (4), automatic (7)
// and an uninstalled envelope feeder (5), paper types for the upper and
// lower trays, two standard bins and a mailbox that needs an option.
// Records and their offsets in the block: 1 at 0, 2 at 14, 4 at 36, 13 at
// 136, 24 at 260, 29 at 274, 57 at 1600, 81 at 1724, the end at 1738.
std::vector<RecordBytes> FirstModel() {
  // The order matters twice: the offsets above follow from it, and some tests replace records[2],
  // the sources, and records[5], the paper types, by index. The first word of a source entry is a
  // mask tested against record 24, so 0x10 & 0x0F = 0 hides source 5.
  return {RangeRecord(1, 1, 1),
          PaperRecord(1, 1),
          SourceRecord(1, 7, {{0x01, 1, 1}, {0x02, 2, 2}, {0x04, 4, 3}, {0x08, 7, 0}, {0x10, 5, 5}}),
          ListRecord(13, 1, 1, {{1, 0, 0}}),
          RangeRecord(24, 0x0F, 0x0F),
          PaperTypeRecord({{1, 1, {{1, 1}, {2, 2}, {12, 12}}}, {2, 1, {{1, 1}}}}),
          ListRecord(57, 1, 1, {{1, 1, 0}, {2, 2, 0}, {3, 5, 0x0004}}),
          RangeRecord(81, 0, 0)};
}
// These are the starts of records. The value lies 6 bytes further on, and any change to the
// model's records moves the offsets behind it.
constexpr size_t kFirstPaper = 14, kFirstSource = 36, kFirstTypes = 274, kFirstBin = 1600;

// The second model adds selection by paper type (53, tagged), installed
// finishing (82: 0x24), the output size (91) and the three finishing
// choices. Offsets: 1 at 0, 2 at 14, 4 at 36, 13 at 136, 24 at 260, 29 at
// 274, 53 at 1600, 57 at 1614, 58 at 1738, 78 at 1862, 81 at 1876, 82 at
// 1890, 91 at 1904, 101 at 1918, the end at 1932.
std::vector<RecordBytes> SecondModel() {
  // The value 0x24 of record 82 joins two installed options: 0x04 unlocks bin 3, and 0x20 shows
  // the finishing choices. The paper-type block for source 7 provides the list used with automatic
  // selection.
  return {RangeRecord(1, 2, 1),
          PaperRecord(1, 1),
          SourceRecord(1, 7, {{0x01, 1, 1}, {0x02, 2, 2}, {0x04, 4, 3}, {0x08, 7, 0}}),
          ListRecord(13, 1, 1, {{1, 0, 0}}),
          RangeRecord(24, 0x0F, 0x0F),
          PaperTypeRecord({{1, 1, {{1, 1}, {2, 2}, {12, 12}}}, {7, 1, {{1, 1}, {3, 3}}}}),
          RangeRecord(53, 0, 0, 1),
          ListRecord(57, 1, 1, {{1, 1, 0}, {2, 2, 0}, {3, 5, 0x0004}}),
          ListRecord(58, 0, 0, {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}),
          RangeRecord(78, 0, 0),
          RangeRecord(81, 0x08, 0),
          RangeRecord(82, 0x24, 0x24),
          RangeRecord(91, 0, 0),
          RangeRecord(101, 0, 0)};
}
constexpr size_t kSecondSource = 36, kSecondTypes = 274, kSecondMode = 1600, kSecondBin = 1614,
                 kSecondFinish = 1738, kSecondPunch = 1862, kSecondOutput = 1904;

std::string ItemText(HWND combo, int index) {
  // CB_GETLBTEXT takes no buffer size, so the array must hold the longest entry. The zeroed text
  // stays empty when the index is invalid, which is what Selected returns when nothing is
  // selected.
  char text[128] = {};
  SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return text;
}
std::vector<std::string> Items(HWND combo) {
  std::vector<std::string> items;
  const int count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) items.push_back(ItemText(combo, i));
  return items;
}
std::string Selected(HWND combo) {
  return ItemText(combo, static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0)));
}

class PaperPageTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    ResetServices();
    // The pages come from the loaded dialog DLL, while the services they call are those just
    // reset.
    dll_ = LoadDialogDll();
    ASSERT_NE(dll_, nullptr) << GetLastError();
  }
  void TearDown() override {
    if (dll_ != nullptr) FreeLibrary(dll_);
    PlatTest::TearDown();
  }
  // Runs the document sheet of `rig` with the Paper page shown.
  LONG RunPaper(SheetRig& rig, std::function<void(HANDLE, HWND)> person) {
    // Ten pages make the document sheet, with Paper at index 1. Its window exists only after it
    // has been shown, so it is asked for after the activation. An assertion inside the callback
    // leaves just the callback; the sheet's run then goes on.
    return RunSheet(dll_, rig, AllTemplates(), 10, [&](HANDLE sheet) {
      ASSERT_TRUE(PlatSheetActivate(sheet, 1));
      HWND page = PlatSheetPageWindow(sheet, 1);
      ASSERT_NE(page, nullptr);
      person(sheet, page);
    });
  }
  HMODULE dll_ = nullptr;
};

TEST_F(PaperPageTest, FirstModelListsAndApply) {
  SheetRig rig(FirstModel());
  rig.context.modelIndex = 1;
  const LONG answer = RunPaper(rig, [&](HANDLE sheet, HWND page) {
    // The handles stay valid throughout: choosing a source refills the type list but does not
    // recreate the control.
    HWND size = GetDlgItem(page, IDC_PAPER_SIZE);
    HWND source = GetDlgItem(page, IDC_PAPER_SOURCE);
    HWND type = GetDlgItem(page, IDC_PAPER_TYPE);
    HWND bin = GetDlgItem(page, IDC_PAPER_BIN);
    EXPECT_EQ(Items(size), (std::vector<std::string>{"Letter", "Legal", "A4", "Custom"}));
    EXPECT_EQ(Selected(size), "Letter");
    // The envelope feeder is not installed (mask 0x10 against 0x0F).
    EXPECT_EQ(Items(source),
              (std::vector<std::string>{"Upper Tray", "Lower Tray", "Manual Feed", "Automatically Select"}));
    EXPECT_EQ(Selected(source), "Upper Tray");
    // User type 12 has the printer's own name.
    EXPECT_EQ(Items(type), (std::vector<std::string>{"Plain Paper", "Preprinted", "Glossy Stock"}));
    EXPECT_TRUE(IsWindowEnabled(type));
    // The mailbox needs installed option 0x0004, and the model has no type 82.
    EXPECT_EQ(Items(bin), (std::vector<std::string>{"Upper Bin", "Lower Bin"}));
    // The model has neither record 91 for an output size nor record 82 for finishing, so their
    // controls are hidden.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, IDC_PAPER_OUTSIZE)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, IDC_PAPER_FINISH)));
    EXPECT_FALSE(PlatSheetApplyEnabled(sheet));

    ASSERT_TRUE(PlatChooseItem(size, 1));  // Legal
    EXPECT_TRUE(PlatSheetApplyEnabled(sheet));
    ASSERT_TRUE(PlatChooseItem(source, 1));  // Lower Tray: one paper type
    // The type list follows the selected source. The lower tray's block has a single type, and a
    // list with nothing to choose is disabled.
    EXPECT_EQ(Items(type), (std::vector<std::string>{"Plain Paper"}));
    EXPECT_FALSE(IsWindowEnabled(type));
    ASSERT_TRUE(PlatChooseItem(bin, 1));  // Lower Bin
    // Choices change only the current block; the services hear of them at Apply.
    EXPECT_EQ(Services().applies, 0);
    ASSERT_TRUE(PlatSheetPress(sheet, PLATSHEET_APPLY));
    EXPECT_EQ(Services().applies, 1);
    EXPECT_FALSE(PlatSheetApplyEnabled(sheet));
    ASSERT_TRUE(PlatSheetPress(sheet, PLATSHEET_CANCEL));
  });
  // Cancel decides the sheet's answer even after an Apply, while sheetResult and unsavedChanges
  // below keep the trace of what was applied.
  EXPECT_EQ(answer, CPSUI_CANCEL);
  const std::vector<BYTE>& block = Services().appliedBlock;
  // The end record starts at 1738 and takes 14 bytes, which makes 1752.
  ASSERT_EQ(block.size(), 1752u);
  // The word is little-endian: Legal is 5, stored as 05 00.
  EXPECT_EQ(block[kFirstPaper + 6], 0x05);  // paper size 5
  EXPECT_EQ(block[kFirstPaper + 7], 0x00);
  EXPECT_EQ(block[kFirstSource + 6], 0x02);  // source 2
  EXPECT_EQ(block[kFirstBin + 6], 0x02);     // bin 2
  // Each source has a block of 120 bytes in this record: its source number at 6 and chosen type at
  // 8, then 126 and 128 for the next source. Changing the source must not disturb the type stored
  // for another.
  EXPECT_EQ(block[kFirstTypes + 6], 0x01);   // the upper tray's block, its type unchanged
  EXPECT_EQ(block[kFirstTypes + 8], 0x01);
  EXPECT_EQ(block[kFirstTypes + 126], 0x02);  // the lower tray's block
  EXPECT_EQ(block[kFirstTypes + 128], 0x01);
  EXPECT_EQ(rig.context.sheetResult, 1u);
  EXPECT_EQ(rig.context.unsavedChanges, 1u);
}

TEST_F(PaperPageTest, SecondModelByTypeOutputSizeAndFinishing) {
  SheetRig rig(SecondModel());
  rig.context.modelIndex = 2;
  // The printer picture is there: the page keeps its highlighted tray and bin.
  rig.context.bitmapResourceDll = reinterpret_cast<HMODULE>(1);
  rig.context.paintPrinter = reinterpret_cast<FARPROC>(1);
  rig.context.managePalette = reinterpret_cast<FARPROC>(1);
  RunPaper(rig, [&](HANDLE sheet, HWND page) {
    HWND output = GetDlgItem(page, IDC_PAPER_OUTSIZE);
    EXPECT_EQ(Items(output), (std::vector<std::string>{"Selected Form Size", "Letter", "Legal", "A4"}));
    EXPECT_EQ(Selected(output), "Selected Form Size");
    // Scaling has a meaning only with an output size of its own, so the box stays hidden while
    // record 91 is 0 and appears once A4 is chosen.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, IDC_PAPER_SCALING_BOX)));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(page, IDC_PAPER_FINISH)));
    EXPECT_EQ(Items(GetDlgItem(page, IDC_PAPER_FINISH)), (std::vector<std::string>{"None", "Staple", "Staple Left"}));
    EXPECT_EQ(Items(GetDlgItem(page, IDC_PAPER_PUNCH)), (std::vector<std::string>{"None", "On", "3 Holes"}));
    EXPECT_EQ(Items(GetDlgItem(page, IDC_PAPER_FINISH3)), (std::vector<std::string>{"None", "On", "2 Holes"}));
    // Installed option 0x04 of type 82 shows the mailbox with its own name.
    EXPECT_EQ(Items(GetDlgItem(page, IDC_PAPER_BIN)),
              (std::vector<std::string>{"Upper Bin", "Lower Bin", "Mailbox Three"}));
    // Record 53 holds 0, selection by source. The source and type lists take turns: only the one
    // that matches the mode is visible.
    EXPECT_TRUE(IsDlgButtonChecked(page, IDC_PAPER_BY_SOURCE));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(page, IDC_PAPER_SOURCE)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, IDC_PAPER_TYPE)));

    ASSERT_TRUE(PlatChooseItem(GetDlgItem(page, IDC_PAPER_SOURCE), 2));  // Manual Feed
    // The low word is the highlighted tray of the printer picture. For Manual Feed, source 4, it
    // is 7, so it must not be read as a source number.
    EXPECT_EQ(rig.context.installedConfig[5] & 0xFFFF, 7u);
    // Opening the page may already have refreshed, so the count is taken just before the click and
    // only growth is expected.
    const int refreshes = Services().refreshes;
    ASSERT_TRUE(PlatClickWindow(GetDlgItem(page, IDC_PAPER_BY_TYPE)));
    EXPECT_EQ(rig.Value(53), 1);
    EXPECT_EQ(rig.Current(53)[5], 1);  // the tagged record is marked changed
    EXPECT_GT(Services().refreshes, refreshes);
    EXPECT_EQ(rig.Value(4), 7);  // selection by type forces automatic selection
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, IDC_PAPER_SOURCE)));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(page, IDC_PAPER_TYPE)));
    // Since the source is now 7, the types come from that source's block, which lists 1 and 3.
    EXPECT_EQ(Items(GetDlgItem(page, IDC_PAPER_TYPE)), (std::vector<std::string>{"Plain Paper", "Letterhead"}));
    ASSERT_TRUE(PlatChooseItem(GetDlgItem(page, IDC_PAPER_TYPE), 1));  // Letterhead for automatic selection
    ASSERT_TRUE(PlatChooseItem(output, 3));                             // A4
    EXPECT_EQ(rig.Value(91), 9);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(page, IDC_PAPER_SCALING_BOX)));
    // Index 2 of the list is bin 3; the stored value comes from the item's data, not from its
    // position.
    ASSERT_TRUE(PlatChooseItem(GetDlgItem(page, IDC_PAPER_BIN), 2));  // the mailbox
    EXPECT_EQ(rig.context.installedConfig[5] >> 16, 3u);             // bin 3 of the picture
    ASSERT_TRUE(PlatChooseItem(GetDlgItem(page, IDC_PAPER_FINISH), 2));
    ASSERT_TRUE(PlatChooseItem(GetDlgItem(page, IDC_PAPER_PUNCH), 1));
    // Apply is followed by OK with nothing changed between them, to show that OK on the document
    // sheet adds no second commit. The device sheet does commit again on OK.
    ASSERT_TRUE(PlatSheetPress(sheet, PLATSHEET_APPLY));
    ASSERT_TRUE(PlatSheetPress(sheet, PLATSHEET_OK));
  });
  EXPECT_EQ(Services().applies, 1);  // OK after Apply sets the flags only
  const std::vector<BYTE>& block = Services().appliedBlock;
  // The end record at 1932 adds its 14 bytes.
  ASSERT_EQ(block.size(), 1946u);
  EXPECT_EQ(block[kSecondMode + 6], 1);
  EXPECT_EQ(block[kSecondSource + 6], 7);
  // Letterhead has to land in the block of source 7. Manual Feed was chosen first, and its choice
  // must not decide which block is written.
  EXPECT_EQ(block[kSecondTypes + 126], 7);   // the block of automatic selection
  EXPECT_EQ(block[kSecondTypes + 128], 3);   // now Letterhead
  EXPECT_EQ(block[kSecondTypes + 8], 1);     // the upper tray's type unchanged
  EXPECT_EQ(block[kSecondOutput + 6], 9);
  EXPECT_EQ(block[kSecondBin + 6], 3);
  EXPECT_EQ(block[kSecondFinish + 6], 2);
  EXPECT_EQ(block[kSecondPunch + 6], 1);
}

TEST_F(PaperPageTest, CancelStoresNothing) {
  SheetRig rig(FirstModel());
  // A full copy taken before the sheet opens, so the comparison afterwards covers every record and
  // not just the two that were touched.
  const std::vector<BYTE> before = rig.applied;
  RunPaper(rig, [&](HANDLE sheet, HWND page) {
    ASSERT_TRUE(PlatChooseItem(GetDlgItem(page, IDC_PAPER_SIZE), 2));
    ASSERT_TRUE(PlatChooseItem(GetDlgItem(page, IDC_PAPER_BIN), 1));
    ASSERT_TRUE(PlatSheetPress(sheet, PLATSHEET_CANCEL));
  });
  EXPECT_EQ(Services().applies, 0);
  EXPECT_EQ(rig.applied, before);
  EXPECT_EQ(rig.context.sheetResult, 0u);
  EXPECT_EQ(rig.context.unsavedChanges, 0u);
}

TEST_F(PaperPageTest, OkSetsTheFlagsWithoutCommit) {
  SheetRig rig(FirstModel());
  RunPaper(rig, [&](HANDLE sheet, HWND page) {
    ASSERT_TRUE(PlatChooseItem(GetDlgItem(page, IDC_PAPER_SIZE), 2));  // A4
    ASSERT_TRUE(PlatSheetPress(sheet, PLATSHEET_OK));
  });
  // OK without Apply leaves the storing to the caller: the flags tell it that something changed,
  // and the new values wait in the current block.
  EXPECT_EQ(Services().applies, 0);
  EXPECT_EQ(rig.context.sheetResult, 1u);
  EXPECT_EQ(rig.context.unsavedChanges, 1u);
  EXPECT_EQ(rig.current[kFirstPaper + 6], 9);  // what VJKEW2DA then stores
}

TEST_F(PaperPageTest, ChangedStateFollowsTheAppliedBlock) {
  SheetRig rig(FirstModel());
  RunPaper(rig, [&](HANDLE sheet, HWND page) {
    HWND source = GetDlgItem(page, IDC_PAPER_SOURCE);
    ASSERT_TRUE(PlatChooseItem(source, 2));
    EXPECT_TRUE(PlatSheetApplyEnabled(sheet));
    ASSERT_TRUE(PlatChooseItem(source, 0));  // back to what was applied
    // The Apply button reflects a comparison of the current block with the applied one, not the
    // mere fact that a choice was made; returning to the first source makes them equal again.
    EXPECT_FALSE(PlatSheetApplyEnabled(sheet));
    ASSERT_TRUE(PlatSheetPress(sheet, PLATSHEET_CANCEL));
  });
}

TEST_F(PaperPageTest, ApplyCommitsOnceEveryOpenedPageApplied) {
  SheetRig rig(FirstModel());
  RunSheet(dll_, rig, AllTemplates(), 10, [&](HANDLE sheet) {
    ASSERT_EQ(PlatSheetPageCount(sheet), 10u);
    ASSERT_TRUE(PlatSheetActivate(sheet, 1));
    ASSERT_TRUE(PlatSheetActivate(sheet, 2));
    // The first page is created when the sheet opens, the other two by being shown. The remaining
    // seven never exist and must not be waited for.
    EXPECT_EQ(rig.context.documentPages, 3);  // the first page, Paper, Graphics
    HWND page = PlatSheetPageWindow(sheet, 1);
    ASSERT_TRUE(PlatSheetActivate(sheet, 1));
    ASSERT_TRUE(PlatChooseItem(GetDlgItem(page, IDC_PAPER_SIZE), 1));
    ASSERT_TRUE(PlatSheetPress(sheet, PLATSHEET_APPLY));
    EXPECT_EQ(Services().applies, 1);
    // The three pages each reported their Apply, and the third report made the commit and set the
    // count to 0. Without that reset the second Apply would not line up with the page count.
    EXPECT_EQ(rig.context.documentApplies, 0);
    ASSERT_TRUE(PlatChooseItem(GetDlgItem(page, IDC_PAPER_SIZE), 2));
    ASSERT_TRUE(PlatSheetPress(sheet, PLATSHEET_APPLY));
    EXPECT_EQ(Services().applies, 2);
    ASSERT_TRUE(PlatSheetPress(sheet, PLATSHEET_CANCEL));
  });
}

TEST_F(PaperPageTest, PermissionFlagDisablesButFills) {
  SheetRig rig(FirstModel());
  // Without permission the page still fills its lists, so the settings can be read, but no control
  // accepts a change.
  rig.context.mayChange = 0;
  RunPaper(rig, [&](HANDLE sheet, HWND page) {
    HWND size = GetDlgItem(page, IDC_PAPER_SIZE);
    EXPECT_EQ(Items(size).size(), 4u);
    for (int id : {IDC_PAPER_SIZE, IDC_PAPER_SOURCE, IDC_PAPER_BIN, IDC_PAPER_TYPE, IDC_PAPER_BY_TYPE})
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, id))) << id;
    // Choosing is refused because the control is disabled, as it would be for a person.
    EXPECT_FALSE(PlatChooseItem(size, 1));
    ASSERT_TRUE(PlatSheetPress(sheet, PLATSHEET_CANCEL));
  });
}

TEST_F(PaperPageTest, Help) {
  SheetRig rig(FirstModel());
  RunPaper(rig, [&](HANDLE sheet, HWND page) {
    PlatClearHelpCalls();
    HWND size = GetDlgItem(page, IDC_PAPER_SIZE);
    // Help is asked for in three ways: F1 on a control, a right click on one, and the sheet's Help
    // button. The first two lead to the topic of the control, the last to the help file's
    // contents.
    HELPINFO info{sizeof info, HELPINFO_WINDOW, IDC_PAPER_SIZE, size, 0, {0, 0}};
    SendMessageW(page, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    // WM_CONTEXTMENU names the clicked window in its first parameter.
    SendMessageW(page, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(GetDlgItem(page, IDC_PAPER_BIN)), 0);
    // A property sheet sends its Help button as a notification, with the sheet, the page's parent,
    // as sender.
    PSHNOTIFY notify{{GetParent(page), 0, PSN_HELP}, 0};
    SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
    const std::vector<PlatHelpCall> calls = PlatHelpCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].command, static_cast<UINT>(HELP_WM_HELP));
    EXPECT_EQ(calls[0].window, size);
    // Each control has a topic number of its own: 1100 for the size list, 1107 for the bin list.
    EXPECT_EQ(calls[0].context, 1100u);
    EXPECT_EQ(calls[1].command, static_cast<UINT>(HELP_CONTEXTMENU));
    EXPECT_EQ(calls[1].context, 1107u);
    EXPECT_EQ(calls[2].command, static_cast<UINT>(HELP_FINDER));
    EXPECT_EQ(calls[2].window, page);
    EXPECT_NE(calls[2].file.find("VJKEW2DA.HLP"), std::string::npos);
    ASSERT_TRUE(PlatSheetPress(sheet, PLATSHEET_CANCEL));
  });
  // Using help leaves a mark in the context that survives the Cancel.
  EXPECT_EQ(rig.context.helpUsed, 1u);
}

// The page's painting: the paper picture at the top-left corner of its
// placeholder, its green corners showing the page beneath, and the output
// paper's picture only while an output size is chosen.
TEST_F(PaperPageTest, PicturesOfThePaper) {
  SheetRig rig(SecondModel());
  RunPaper(rig, [&](HANDLE sheet, HWND page) {
    auto corner = [&](int id) {
      RECT rect{};
      GetWindowRect(GetDlgItem(page, id), &rect);
      // GetWindowRect answers in screen coordinates. Mapping from a null window converts them to
      // the page's client area, where the picture is sampled; the 2 treats the rectangle as its
      // two corner points.
      MapWindowPoints(nullptr, page, reinterpret_cast<LPPOINT>(&rect), 2);
      return POINT{rect.left, rect.top};
    };
    auto pixels = [&](std::vector<POINT> at) {
      // The picture of the window belongs to the caller, so it is deselected and then deleted once
      // the pixels are read.
      HBITMAP picture = PlatWindowPicture(page);
      EXPECT_NE(picture, nullptr);
      HDC dc = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(dc, picture);
      std::vector<COLORREF> colours;
      for (const POINT& p : at) colours.push_back(GetPixel(dc, p.x, p.y));
      SelectObject(dc, old);
      DeleteDC(dc);
      DeleteObject(picture);
      return colours;
    };
    // Record 1 of this model holds 2, landscape, which selects the wide picture.
    const POINT paper = corner(IDC_PAPER_PICTURE);
    const POINT output = corner(IDC_PAPER_OUT_PICTURE);
    // Letter in landscape (20 x 16): a green edge, a black edge inside it, white paper.
    const std::vector<COLORREF> before =
        pixels({{paper.x + 1, paper.y + 1}, {paper.x + 10, paper.y + 12}, {paper.x, paper.y}, {output.x + 1, output.y + 1}});
    // One pixel in from the corner is the black edge; 10,12 lies inside the sheet of paper.
    EXPECT_EQ(before[0], RGB(0, 0, 0));
    EXPECT_EQ(before[1], RGB(255, 255, 255));
    // The page's background colour is not fixed here, so the test only demands that the green has
    // not been drawn.
    EXPECT_NE(before[2], RGB(0, 255, 0));  // transparent
    EXPECT_NE(before[3], RGB(0, 0, 0));    // no output picture yet
    ASSERT_TRUE(PlatChooseItem(GetDlgItem(page, IDC_PAPER_OUTSIZE), 3));  // A4
    const std::vector<COLORREF> after = pixels({{output.x + 1, output.y + 1}, {output.x + 10, output.y + 12}});
    // The same point was not black before, so the picture appeared through the choice of A4. The
    // window is captured anew, because the first capture cannot show a later repaint.
    EXPECT_EQ(after[0], RGB(0, 0, 0));
    EXPECT_EQ(after[1], RGB(255, 255, 255));
    ASSERT_TRUE(PlatSheetPress(sheet, PLATSHEET_CANCEL));
  });
}

// The Paper page in the printing-preferences sheet that VJKEW2DA opens for a
// printer of a real model, through its DrvDocumentPropertySheets, compstui
// and the real CallBackAccess: what the person chose is stored in the
// printer's "CurrentDevmode", the per-user copy and the caller's DEVMODE.
class PaperPageOfTheDriverTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    // The library is loaded from the driver folder under its full path, so the sheet runs through
    // the installed driver instead of the counted services of the other fixture.
    pclUi_ = LoadLibraryA("C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\VJKEW2DA.DLL");
    ASSERT_NE(pclUi_, nullptr) << GetLastError();
  }
  void TearDown() override {
    // The printer is closed while the driver's module is still loaded.
    if (printer_ != nullptr) ClosePrinter(printer_);
    if (pclUi_ != nullptr) FreeLibrary(pclUi_);
    PlatTest::TearDown();
  }
  // Opens the sheet of a printer of `driver` with the Paper page shown and
  // runs `person`; the caller's DEVMODE comes back in out_.
  void Run(const char16_t* driver, std::function<void(HANDLE, HWND)> person) {
    printer_ = InstallTestPrinter(kPrinter, driver);
    ASSERT_NE(printer_, nullptr);
    DOCUMENTPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.hPrinter = printer_;
    header.pszPrinterName = const_cast<LPWSTR>(kPrinter);
    header.pdmOut = reinterpret_cast<DEVMODEW*>(out_.data());
    header.cbOut = static_cast<DWORD>(out_.size());
    // DM_UPDATE asks for the choices to be stored for the printer, DM_COPY for them to be written
    // to pdmOut; the tests check both places.
    header.fMode = DM_UPDATE | DM_COPY;
    host_ = std::move(person);
    // The host below is a plain function without captures, so it finds the fixture, and through it
    // `person`, by way of this static pointer. It must be set before the sheet is opened.
    self_ = this;
    PlatSheetSetHost(
        [](HANDLE sheet, void*) {
          ASSERT_GE(PlatSheetPageCount(sheet), 2u);
          ASSERT_TRUE(PlatSheetActivate(sheet, 1));
          HWND page = PlatSheetPageWindow(sheet, 1);
          ASSERT_NE(page, nullptr);
          // Finding the size list proves that page 1 really is the Paper page of this driver.
          ASSERT_NE(GetDlgItem(page, IDC_PAPER_SIZE), nullptr);
          self_->host_(sheet, page);
        },
        nullptr);
    auto sheetFunction = GetProcAs<PFNPROPSHEETUI>(pclUi_, "DrvDocumentPropertySheets");
    ASSERT_NE(sheetFunction, nullptr);
    DWORD result = 0;
    // The call returns only when the sheet has closed, so the host runs inside it. answer_ is what
    // the function returns, result_ what the sheet reports to its caller.
    answer_ = PlatCommonPropertySheetUI(nullptr, sheetFunction, reinterpret_cast<LPARAM>(&header), &result);
    result_ = result;
    // The host is removed at once: `person` refers to locals of the test, and a later sheet must
    // not call it.
    PlatSheetSetHost(nullptr, nullptr);
  }
  std::vector<BYTE> PrinterValue(const char* name) {
    // A value above 4096 bytes makes the read fail and comes back empty, just as a missing one
    // does.
    std::vector<BYTE> bytes(4096);
    DWORD type = 0;
    DWORD needed = 0;
    if (GetPrinterDataA(printer_, name, &type, bytes.data(), static_cast<DWORD>(bytes.size()), &needed) !=
        ERROR_SUCCESS)
      return {};
    bytes.resize(needed);
    return bytes;
  }
  std::vector<BYTE> UserDevmode() {
    HKEY key = nullptr;
    std::u16string path = u"Software\\Torvane\\Printers\\";
    path += kPrinter;
    // No key means that this user has no copy of the settings yet, which the Cancel test expects.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    std::vector<BYTE> bytes(4096);
    DWORD size = static_cast<DWORD>(bytes.size());
    DWORD type = 0;
    const LONG read = RegQueryValueExA(key, "CurrentDevmode", nullptr, &type, bytes.data(), &size);
    // The key is closed before the result is examined, so both ways out release it.
    RegCloseKey(key);
    if (read != ERROR_SUCCESS) return {};
    bytes.resize(size);
    return bytes;
  }
  // Chooses the entry of `combo` whose text is `text`; false when none is.
  static bool Choose(HWND combo, const char* text) {
    // The models list their papers and sources in different numbers and orders, so entries are
    // found by text and not by index.
    const int count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
      if (ItemText(combo, i) == text) return PlatChooseItem(combo, i);
    return false;
  }
  static constexpr const char16_t* kPrinter = u"Tvr PCL Paper";
  static PaperPageOfTheDriverTest* self_;
  std::function<void(HANDLE, HWND)> host_;
  HMODULE pclUi_ = nullptr;
  HANDLE printer_ = nullptr;
  // The zeros let the Cancel test see that the caller's buffer was not written.
  std::vector<BYTE> out_ = std::vector<BYTE>(1256, 0);
  // The start value -1 is neither CPSUI_OK nor CPSUI_CANCEL, so a sheet that never ran cannot pass
  // for either.
  LONG answer_ = -1;
  DWORD result_ = 0;  // the sheet's result as its caller hears it
};
PaperPageOfTheDriverTest* PaperPageOfTheDriverTest::self_ = nullptr;

TEST_F(PaperPageOfTheDriverTest, ChoicesStoredOnTwoModels) {
  // The offsets follow from DEVMODEW: 64 bytes of device name, four words, four bytes of field
  // flags and the orientation word give 64 + 8 + 4 + 2 = 78 for the paper size; five words later,
  // at 88, stands the source.
  struct Row {
    const char* name;
    const char16_t* driver;
    const char* paper;
    WORD paperId;   // DEVMODE paper size, bytes 78-79
    const char* source;
    WORD sourceId;  // DEVMODE default source, bytes 88-89
  };
  const Row rows[] = {
      {"TL 1200", u"Torvane TL 1200", "Legal", 5, "Manual Feed", 4},
      {"TL 2400 XL", u"Torvane TL 2400 XL", "A4", 9, "Manual Feed", 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Run installs a printer under the same name each time and overwrites the handle, so the old
    // printer is deleted and closed first. TearDown closes only the last.
    if (printer_ != nullptr) {
      DeletePrinter(printer_);
      ClosePrinter(printer_);
      printer_ = nullptr;
    }
    // The user's copy is removed as well, or the second model could pass on values stored by the
    // first.
    RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\Torvane");
    std::vector<std::string> papers, sources;
    Run(row.driver, [&](HANDLE sheet, HWND page) {
      // The lists are kept outside the callback to be printed if the answer is wrong, since a text
      // missing from a list is a likely cause.
      papers = Items(GetDlgItem(page, IDC_PAPER_SIZE));
      sources = Items(GetDlgItem(page, IDC_PAPER_SOURCE));
      EXPECT_TRUE(Choose(GetDlgItem(page, IDC_PAPER_SIZE), row.paper));
      EXPECT_TRUE(Choose(GetDlgItem(page, IDC_PAPER_SOURCE), row.source));
      EXPECT_TRUE(PlatSheetApplyEnabled(sheet));
      EXPECT_TRUE(PlatSheetPress(sheet, PLATSHEET_OK));
    });
    EXPECT_EQ(answer_, CPSUI_OK) << testing::PrintToString(papers) << testing::PrintToString(sources);
    EXPECT_EQ(result_, static_cast<DWORD>(CPSUI_OK));  // saved by the end of the sheet
    const std::vector<BYTE> stored = PrinterValue("CurrentDevmode");
    // The size is asserted before the fixed offsets are read.
    ASSERT_GE(stored.size(), 1256u);
    EXPECT_EQ(stored[78], row.paperId & 0xFF);
    EXPECT_EQ(stored[79], row.paperId >> 8);
    EXPECT_EQ(stored[88], row.sourceId & 0xFF);
    EXPECT_EQ(stored[89], row.sourceId >> 8);
    const std::vector<BYTE> user = UserDevmode();
    ASSERT_GE(user.size(), 1256u);
    EXPECT_EQ(user[78], row.paperId & 0xFF);
    EXPECT_EQ(user[88], row.sourceId & 0xFF);
    EXPECT_EQ(out_[78], row.paperId & 0xFF);
    EXPECT_EQ(out_[88], row.sourceId & 0xFF);
  }
}

TEST_F(PaperPageOfTheDriverTest, ApplyWritesPrinterConfigCancelStoresNothing) {
  Run(u"Torvane TL 2400 XL", [&](HANDLE sheet, HWND page) {
    // Legal is applied and A4 only chosen, so the stored paper size tells the two apart: 5 is
    // right, 9 would mean that the cancelled choice was saved.
    EXPECT_TRUE(Choose(GetDlgItem(page, IDC_PAPER_SIZE), "Legal"));
    ASSERT_TRUE(PlatSheetPress(sheet, PLATSHEET_APPLY));
    // "PrinterConfig": version word 1, two zero bytes, the 28-byte body.
    const std::vector<BYTE> config = PrinterValue("PrinterConfig");
    ASSERT_EQ(config.size(), 32u);
    EXPECT_EQ(config[0], 1);
    EXPECT_EQ(config[1], 0);
    EXPECT_EQ(config[2], 0);
    EXPECT_EQ(config[3], 0);
    EXPECT_TRUE(Choose(GetDlgItem(page, IDC_PAPER_SIZE), "A4"));
    ASSERT_TRUE(PlatSheetPress(sheet, PLATSHEET_CANCEL));
  });
  // The Apply reported OK to compstui, which saved what was applied; the A4
  // chosen after it and cancelled is not stored.
  const std::vector<BYTE> stored = PrinterValue("CurrentDevmode");
  // Cancel closed the sheet, but the applied state was saved for the printer and for the user,
  // exactly 1256 bytes each.
  ASSERT_EQ(stored.size(), 1256u);
  EXPECT_EQ(stored[78], 5);
  EXPECT_EQ(stored[79], 0);
  const std::vector<BYTE> user = UserDevmode();
  ASSERT_EQ(user.size(), 1256u);
  EXPECT_EQ(user[78], 5);
}

TEST_F(PaperPageOfTheDriverTest, CancelStoresNothing) {
  std::vector<BYTE> before;
  Run(u"Torvane TL 1200", [&](HANDLE sheet, HWND page) {
    // The printer exists only once Run has installed it, so its first value is read inside the
    // callback, before any choice.
    before = PrinterValue("CurrentDevmode");
    EXPECT_TRUE(Choose(GetDlgItem(page, IDC_PAPER_SIZE), "Legal"));
    EXPECT_TRUE(Choose(GetDlgItem(page, IDC_PAPER_SOURCE), "Manual Feed"));
    ASSERT_TRUE(PlatSheetPress(sheet, PLATSHEET_CANCEL));
  });
  EXPECT_EQ(answer_, CPSUI_CANCEL);
  // Not even an unchanged copy may be created for the user.
  EXPECT_TRUE(UserDevmode().empty());
  EXPECT_EQ(PrinterValue("CurrentDevmode"), before);
  EXPECT_EQ(out_, std::vector<BYTE>(1256, 0));
}

TEST_F(PaperPageTest, FinishingChoicesByInstalledOptions) {
  struct Row {
    const char* name;
    // False removes record 82 altogether, which is not the same as a value of 0: model 14 shows
    // the third choice with a 0 but not without the record.
    bool hasOutputs;
    WORD outputs;
    WORD model;
    bool shown;
    bool third;
  };
  // Option 0x10 counts only on some models: model 2 shows the choices with it, model 11 does not.
  // Options 0x20 and 0x0800 do show them on model 11. The third choice has a column of its own
  // because model 14 keeps it while hiding the other two.
  const Row rows[] = {
      {"no installed-finishing record", false, 0, 2, false, false},
      {"nothing installed", true, 0, 2, false, false},
      {"finisher 0x20", true, 0x20, 11, true, true},
      {"stapler 0x10", true, 0x10, 2, true, true},
      {"stapler 0x10 on a model without its choices", true, 0x10, 11, false, false},
      {"mailbox 0x0800", true, 0x0800, 11, true, true},
      {"bit 0x80", true, 0x80, 30, true, true},
      {"model 14 keeps the third choice", true, 0, 14, false, true},
      {"model 14 without the record", false, 0, 14, false, false},
  };
  for (const Row& row : rows) {
    std::vector<RecordBytes> records = SecondModel();
    if (!row.hasOutputs) {
      // Erasing moves the records behind it, so the fixed offsets no longer hold; this test looks
      // at windows only.
      records.erase(std::remove_if(records.begin(), records.end(), [](const RecordBytes& r) { return r.type == 82; }),
                    records.end());
    } else {
      for (RecordBytes& r : records)
        if (r.type == 82) r.words[0] = row.outputs;
    }
    SheetRig rig(records);
    rig.context.modelIndex = row.model;
    RunPaper(rig, [&](HANDLE sheet, HWND page) {
      // Each label has to appear and vanish together with its list.
      for (int id : {IDC_PAPER_FINISH_LABEL, IDC_PAPER_FINISH, IDC_PAPER_PUNCH_LABEL, IDC_PAPER_PUNCH})
        EXPECT_EQ(IsWindowVisible(GetDlgItem(page, id)) != FALSE, row.shown) << row.name << " " << id;
      for (int id : {IDC_PAPER_FINISH3_LABEL, IDC_PAPER_FINISH3})
        EXPECT_EQ(IsWindowVisible(GetDlgItem(page, id)) != FALSE, row.third) << row.name << " " << id;
      ASSERT_TRUE(PlatSheetPress(sheet, PLATSHEET_CANCEL));
    });
  }
}

TEST_F(PaperPageTest, CurrentValuesThatAreNotListed) {
  struct Row {
    const char* name;
    bool withAuto;
    WORD source;
    WORD expectedSource;
  };
  // Source 5 is masked out by record 24, so it is not in the list. Automatic selection, 7, is
  // preferred as the replacement; without it the first listed source, 1, is taken.
  const Row rows[] = {
      {"uninstalled source becomes automatic selection", true, 5, 7},
      {"uninstalled source without automatic selection becomes the first", false, 5, 1},
      {"installed source stays", true, 4, 4},
  };
  for (const Row& row : rows) {
    std::vector<std::array<WORD, 3>> sources = {{0x01, 1, 1}, {0x02, 2, 2}, {0x04, 4, 3}, {0x10, 5, 5}};
    if (row.withAuto) sources.push_back({0x08, 7, 0});
    std::vector<RecordBytes> records = FirstModel();
    records[2] = SourceRecord(row.source, 7, sources);
    SheetRig rig(records);
    // Nothing is chosen here: filling the page alone corrects the value. Cancel does not undo that
    // in the current block, which is where Value reads it.
    RunPaper(rig, [&](HANDLE sheet, HWND) { ASSERT_TRUE(PlatSheetPress(sheet, PLATSHEET_CANCEL)); });
    EXPECT_EQ(rig.Value(4), row.expectedSource) << row.name;
  }
  // A finishing value outside its list falls back to the default's item, or
  // to the first item when the default is not listed either.
  struct Fallback {
    const char* name;
    WORD value;
    WORD defaultValue;
    WORD expected;
  };
  // The value 6 is not among 0, 1 and 2. In the first case the default 2 is listed and taken; in
  // the second the default 9 is missing too, so the first item, 0, is.
  for (const Fallback& row : {Fallback{"default listed", 6, 2, 2}, Fallback{"default not listed", 6, 9, 0}}) {
    std::vector<RecordBytes> records = SecondModel();
    // The last argument tags the record. A tagged record that the page corrects is marked changed
    // in byte 5 and triggers a refresh, just as when a person changes it.
    for (RecordBytes& r : records)
      if (r.type == 58) r = ListRecord(58, row.value, row.defaultValue, {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}, 1);
    SheetRig rig(records);
    // The services are reset once for the test, so the second case would otherwise count the
    // refreshes of the first.
    const int refreshes = Services().refreshes;
    RunPaper(rig, [&](HANDLE sheet, HWND page) {
      // The item's data is compared instead of its index, because the stored value comes from the
      // data.
      EXPECT_EQ(static_cast<WORD>(SendDlgItemMessageA(page, IDC_PAPER_FINISH, CB_GETITEMDATA,
                                                      SendDlgItemMessageA(page, IDC_PAPER_FINISH, CB_GETCURSEL, 0, 0),
                                                      0)),
                row.expected)
          << row.name;
      ASSERT_TRUE(PlatSheetPress(sheet, PLATSHEET_CANCEL));
    });
    EXPECT_EQ(rig.Value(58), row.expected) << row.name;
    EXPECT_EQ(rig.Current(58)[5], 1) << row.name;  // tagged: marked and refreshed
    EXPECT_GT(Services().refreshes, refreshes) << row.name;
  }
}

TEST_F(PaperPageTest, PaperTypeNamesOfSomeModels) {
  struct Row {
    const char* name;
    WORD model;
    WORD modelWord;
    const char* shown;
  };
  // Paper type 17 is called User Type 6 unless the model has a name for it. Model 28 always shows
  // Heavy Paper here, while model 17 does so only when the context's dialogValue is 33; the same
  // 33 on model 2 has no effect.
  const Row rows[] = {{"model 17 with word 33", 17, 33, "Heavy Paper"},
                      {"model 17 with another word", 17, 32, "User Type 6"},
                      {"model 28", 28, 0, "Heavy Paper"},
                      {"model 2", 2, 33, "User Type 6"}};
  for (const Row& row : rows) {
    std::vector<RecordBytes> records = FirstModel();
    // The upper tray, the selected source, gets two types, so type 17 is at index 1 of the list.
    records[5] = PaperTypeRecord({{1, 1, {{1, 1}, {17, 17}}}});
    SheetRig rig(records);
    rig.context.modelIndex = row.model;
    rig.context.dialogValue = row.modelWord;
    RunPaper(rig, [&](HANDLE sheet, HWND page) {
      EXPECT_EQ(ItemText(GetDlgItem(page, IDC_PAPER_TYPE), 1), row.shown) << row.name;
      ASSERT_TRUE(PlatSheetPress(sheet, PLATSHEET_CANCEL));
    });
  }
}

TEST_F(PaperPageTest, WithoutCallBackAccessTheListsStayEmpty) {
  SheetRig rig(FirstModel());
  // Without the module the page cannot ask for the printer's paper sizes or its own type names.
  // Sources come from the option block and still fill their list.
  rig.context.pclUiModule = nullptr;
  RunPaper(rig, [&](HANDLE sheet, HWND page) {
    EXPECT_TRUE(Items(GetDlgItem(page, IDC_PAPER_SIZE)).empty());
    // The printer's own name falls back to the table's.
    EXPECT_EQ(Items(GetDlgItem(page, IDC_PAPER_TYPE)),
              (std::vector<std::string>{"Plain Paper", "Preprinted", "User Type 1"}));
    EXPECT_EQ(Items(GetDlgItem(page, IDC_PAPER_SOURCE)).size(), 4u);
    // The rest of the page keeps working: a bin can be chosen and applied even though the size
    // list is empty.
    ASSERT_TRUE(PlatChooseItem(GetDlgItem(page, IDC_PAPER_BIN), 1));
    ASSERT_TRUE(PlatSheetPress(sheet, PLATSHEET_APPLY));
    ASSERT_TRUE(PlatSheetPress(sheet, PLATSHEET_CANCEL));
  });
  // An empty size list must leave the stored paper alone and not overwrite it with a value from a
  // missing item.
  EXPECT_EQ(rig.Value(2), 1);
  EXPECT_EQ(rig.Applied(57)[6], 2);  // the commit still copies the block
}

// The lookup is a plain function of its two arguments, so it needs neither the fixture nor a
// loaded DLL.
TEST(PaperPictures, ByPaperAndOrientation) {
  struct Row {
    WORD paper;
    bool portrait;
    UINT id;
  };
  // In these rows portrait pictures have odd numbers and landscape ones even: Letter gives 5205
  // upright and 5204 turned. Papers 8 and 257 give 5199 and 5198, so different papers can lead to
  // neighbouring pictures.
  const Row rows[] = {{1, true, 5205},  {1, false, 5204}, {9, true, 5191},   {37, false, 5214},
                      {27, true, 5227}, {8, true, 5199},  {257, false, 5198}};
  for (const Row& row : rows) EXPECT_EQ(PaperPictureId(row.paper, row.portrait), row.id) << row.paper;
}

}  // namespace
