// Whole recorded jobs through the document and page hooks: golden streams
// worked out by hand from the record layouts, the page table found from the
// end, the page records' sizes and items, long jobs and the job's end when
// the spooler refuses a write or the stream would pass 4 GiB.
#include <gtest/gtest.h>

#include "byteorder.h"
#include "pclescape.h"
#include "pclrender/record/temfdoc.h"
#include "temfrig.h"

namespace {

// The nine state records of every page start, 116 bytes.
Bytes StateRecords() {
  return Words({18, 12, 1, 20, 12, 13, 19, 12, 1, 21, 12, 1, 22, 12, 24, 25, 12, 0xFFFFFF, 24, 12, 0, 75, 20, 0, 5,
                0, 58, 12, 0x41200000});
}

// Record 106 of a PCL XL page of the test DEVMODE (Letter at 600 dpi,
// printable 4800 x 6400 from (150, 100), source 7, no source by media type).
Bytes XlPageSetup(DWORD page) {
  return Words({106, 152, page, 132, 20,  1,    12,   1, 2, 12, 1, 3, 24, 150, 100, 4950, 6500, 4, 24, 0, 0,
                5100, 6600, 5, 12, 1, 6, 12, 7, 7, 12, 600, 21, 12, 1, 0, 12, 0});
}

// The job ticket of the test model 0 in PCL XL for a document "Pages".
Bytes XlJobTicket() {
  Bytes t = Words({112, 253, 2, 1, 0, 0});
  AppendText(&t, "Torvane TL 1200", 32);
  Append(&t, Words({189, 64}));
  Append(&t, Words({15, 12, 0, 10, 12, 0, 37, 12, 0, 31, 12, 0, 39, 12, 0, 45, 12, 0}));
  Append(&t, Words({41, 14}));
  AppendText(&t, "Pages", 6);
  Append(&t, Words({40, 11}));
  Append(&t, Bytes{0, 0, 0});
  Append(&t, Words({5, 12, 1, 16, 12, 0, 36, 12, 1}));
  Append(&t, Words({14, 44, 8, 4 | 28 << 16, 4 | 40 << 16, 4 | 52 << 16, 4 | 64 << 16, 4 | 76 << 16, 4 | 88 << 16,
                    4 | 100 << 16, 4 | 112 << 16}));
  Append(&t, Words({0, 12, 0}));
  return t;
}

Bytes XlJobLimits() { return Words({116, 52, 36, 16, 5, 12, 9999, 47, 12, 0xFFFFFFFF, 0, 12, 0}); }

// A page end with the eight columns of an empty monochrome page of
// `records` records and `bytes` bytes.
Bytes PageEnd(DWORD records, DWORD bytes) {
  return Words({115, 128, 108, 16, 28, 12, 0, 32, 12, 0, 33, 12, 1, 34, 12, 4800 * 6400, 35, 12, 0, 42, 12, bytes,
                43, 12, records, 44, 12, 0, 0, 12, 0, 128});
}

TEST_F(RecorderTest, JobWithoutPagesIsSignatureAndEmptyTable) {
  PCLDEVMODE dm = Recorded(0, kPdlPclXl);
  ASSERT_TRUE(Begin(&dm));
  const Bytes stream = Finish();
  EXPECT_TRUE(endDocResult_);
  Bytes want = {'T', 'E', 'M', 'F'};
  Append(&want, Words({14, 16, 0 | 36 << 16, 16}));
  EXPECT_EQ(stream, want);
}

TEST_F(RecorderTest, OneEmptyPageGoldenStream) {
  PCLDEVMODE dm = Recorded(0, kPdlPclXl);
  ASSERT_TRUE(Begin(&dm));
  ASSERT_EQ(pdev_->wFitPaper, 0);
  ASSERT_TRUE(DrvStartPage(&so_));
  ASSERT_TRUE(DrvSendPage(&so_));
  const Bytes stream = Finish();
  Bytes want = {'T', 'E', 'M', 'F'};
  Append(&want, XlJobTicket());
  Append(&want, XlJobLimits());
  const DWORD pageAt = static_cast<DWORD>(want.size());
  EXPECT_EQ(pageAt, 309u);
  Append(&want, Words({117, 8}));
  Append(&want, XlPageSetup(1));
  Append(&want, StateRecords());
  Append(&want, PageEnd(9, 116));
  Append(&want, Words({14, 52, 1 | 36 << 16, pageAt, 0, 0, 1, 4800 * 6400, 0, 116, 9, 0, 52}));
  EXPECT_EQ(stream, want);
  const temfwalk::Walk walk = temfwalk::WalkStream(stream);
  EXPECT_TRUE(walk.Ok()) << walk.error;
}

// A page that is only sent still takes its place: the job records, 106 and
// the state records, but no page end.
TEST_F(RecorderTest, PageOnlySentHasNoPageEnd) {
  PCLDEVMODE dm = Recorded(0, kPdlPclXl);
  ASSERT_TRUE(Begin(&dm));
  ASSERT_TRUE(DrvSendPage(&so_));
  const temfwalk::Walk walk = FinishAndWalk();
  const std::vector<std::string> listing = temfwalk::Listing(walk);
  const std::vector<std::string> want = {
      "TEMFR_JOBTICKET 253",        "TEMFR_JOBLIMITS 52",   "TEMFR_OPTIONRECORDS 8", "TEMFR_PAGESETUP 152",
      "EMR_SETBKMODE 12",           "EMR_SETROP2 12",       "EMR_SETPOLYFILLMODE 12", "EMR_SETSTRETCHBLTMODE 12",
      "EMR_SETTEXTALIGN 12",        "EMR_SETBKCOLOR 12",    "EMR_SETTEXTCOLOR 12",   "EMR_EXTSELECTCLIPRGN 20",
      "EMR_SETMITERLIMIT 12",       "TEMFR_PAGETABLE 52"};
  EXPECT_EQ(listing, want);
  ASSERT_EQ(walk.pages.size(), 1u);
  EXPECT_EQ(walk.pages[0].offset, 309u);
}

TEST_F(RecorderTest, SecondStartDocFails) {
  PCLDEVMODE dm = Recorded(0, kPdlPclXl);
  ASSERT_TRUE(Begin(&dm));
  EXPECT_FALSE(DrvStartDoc(&so_, nullptr, job_));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_SPOOL_SPACE));
  FinishAndWalk();
}

// The page set-up record's size follows its items: 152 bytes without a
// source by media type, 164 with two tray entries that choose by media type,
// 296 in the metafile language.
TEST_F(RecorderTest, PageSetupSizesFollowTheirItems) {
  struct Case {
    const char* name;
    BYTE pdl;
    int trays;
    DWORD size;
  };
  const Case cases[] = {{"PCL XL, by source", kPdlPclXl, -1, 152},
                        {"PCL XL, one tray by media", kPdlPclXl, 1, 152},
                        {"PCL XL, two trays by media", kPdlPclXl, 2, 164},
                        {"metafile language", kPdlMetafile, -1, 296}};
  for (const Case& c : cases) {
    PCLDEVMODE dm = Recorded(0, c.pdl);
    if (c.trays >= 0) {
      dm.autoSelectSource = 1;
      for (int i = 0; i < c.trays; ++i) SetDevmodeTray(&dm, 2 + i, 7, static_cast<BYTE>(i), static_cast<BYTE>(20 + i));
      SetDevmodeTray(&dm, 5, 7, 11, 30);  // a tray code of 11 or more chooses nothing
    }
    ASSERT_TRUE(Begin(&dm)) << c.name;
    ASSERT_TRUE(DrvStartPage(&so_));
    ASSERT_TRUE(DrvSendPage(&so_));
    const temfwalk::Walk walk = FinishAndWalk();
    const std::vector<temfwalk::Record> setups = walk.OfType(106);
    ASSERT_EQ(setups.size(), 1u) << c.name;
    EXPECT_EQ(setups[0].size, c.size) << c.name;
    EXPECT_EQ(setups[0].Word(12), c.size - 20) << c.name;
    const temfwalk::Items items = temfwalk::ReadItems(setups[0]);
    const std::vector<temfwalk::Item> media = items.All(11);
    if (c.trays > 0) {
      ASSERT_EQ(media.size(), static_cast<size_t>(c.trays)) << c.name;
      EXPECT_EQ(media[0].Word(0), 20u);
      EXPECT_FALSE(items.Has(6)) << "the source is chosen by media type";
    }
  }
}

// In the metafile language item 14 of the ticket says where the page-end
// values lie in record 106: the value fields of its first eight items.
TEST_F(RecorderTest, MetafilePageEndOffsetsPointIntoPageSetup) {
  PCLDEVMODE dm = Recorded(0, kPdlMetafile);
  ASSERT_TRUE(Begin(&dm));
  ASSERT_TRUE(DrvStartPage(&so_));
  ASSERT_TRUE(DrvSendPage(&so_));
  const temfwalk::Walk walk = FinishAndWalk();
  const temfwalk::Items ticket = temfwalk::ReadItems(walk.OfType(112).at(0));
  const temfwalk::Item offsets = ticket.First(14);
  ASSERT_EQ(offsets.size, 44u);
  EXPECT_EQ(offsets.Word(0), 8u);
  const temfwalk::Record setup = walk.OfType(106).at(0);
  const temfwalk::Items items = temfwalk::ReadItems(setup);
  const DWORD ids[] = {28, 32, 33, 34, 35, 42, 43, 44};
  for (int i = 0; i < 8; ++i) {
    const DWORD pair = offsets.Word(1 + i);
    EXPECT_EQ(pair & 0xFFFF, 4u);
    const DWORD at = pair >> 16;
    EXPECT_EQ(setup.Word(at - 8), ids[i]) << "the item's id lies 8 bytes before its value";
    EXPECT_EQ(items.items[i].offset + 8, at);
  }
  EXPECT_TRUE(walk.OfType(117).empty()) << "no option records in the metafile language";
}

// Item 27 comes twice in the ticket with different contents: the first,
// with the n-up items 12 and 17, carries the resolution code; the second,
// with item 19, the page layout. A reader tells them apart by position.
TEST_F(RecorderTest, JobTicketKeepsBothItems27InTheirPlaces) {
  PCLDEVMODE dm = Recorded(0, kPdlPclXl);
  dm.pagesPerSheetIndex = 3;  // 4 pages per sheet
  dm.nupBorders = 1;
  dm.pageLayout = 1;
  dm.sheetsPerBundle = 5;
  dm.foldMark = 1;
  dm.bindingEdge = 1;
  dm.posterSize = 2;
  dm.posterSub4 = 3;
  dm.posterSub6 = 70000;
  ASSERT_TRUE(Begin(&dm));
  ASSERT_EQ(pdev_->bPagesPerSheet, 4);
  ASSERT_TRUE(DrvStartPage(&so_));
  ASSERT_TRUE(DrvSendPage(&so_));
  const temfwalk::Walk walk = FinishAndWalk();
  const temfwalk::Items ticket = temfwalk::ReadItems(walk.OfType(112).at(0));
  ASSERT_TRUE(ticket.error.empty()) << ticket.error;
  std::vector<DWORD> ids;
  for (const temfwalk::Item& item : ticket.items) ids.push_back(item.id);
  const std::vector<DWORD> head(ids.begin(), ids.begin() + 8);
  EXPECT_EQ(head, (std::vector<DWORD>{27, 12, 17, 18, 26, 27, 19, 15}));
  const std::vector<temfwalk::Item> layouts = ticket.All(27);
  ASSERT_EQ(layouts.size(), 2u);
  EXPECT_EQ(layouts[0].value, Words({4, 0, 0})) << "600 dpi n-up";
  EXPECT_EQ(layouts[1].value, Words({2, 0, 1})) << "page layout";
  EXPECT_EQ(ticket.First(17).value, Words({4, 2, 2, 0, 1}));
  EXPECT_EQ(ticket.First(18).value, Words({3, 3, 0x3E800000, 3}));
  EXPECT_EQ(ticket.First(26).value, Words({9, 70000}));
  EXPECT_EQ(ticket.First(19).value, Words({5, 1 | 7 << 16}));
}

// Jobs past the 1,819 entries of the first page-table block: the table grows
// and every page is found.
TEST_F(RecorderTest, TwoThousandPagesAreAllFound) {
  PCLDEVMODE dm = Recorded(0, kPdlPclXl);
  const Bytes stream = PrintEmptyPages(&dm, 2000);
  ASSERT_FALSE(stream.empty());
  const temfwalk::Walk walk = temfwalk::WalkStream(stream);
  ASSERT_TRUE(walk.Ok()) << walk.error;
  ASSERT_EQ(walk.pages.size(), 2000u);
  EXPECT_EQ(walk.OfType(106).size(), 2000u);
  EXPECT_EQ(walk.records[static_cast<size_t>(walk.IndexAt(walk.pages[1999].offset))].Word(8), 2000u);
  EXPECT_EQ(Get32Le(stream.data() + stream.size() - 4), 16u + 36u * 2000u);
}

// A write the spooler refuses ends the job's output: the page hooks answer
// FALSE and no later record follows the hole.
TEST_F(RecorderTest, RefusedWriteEndsTheOutput) {
  PCLDEVMODE dm = Recorded(0, kPdlPclXl);
  ASSERT_TRUE(Begin(&dm));
  ASSERT_TRUE(DrvStartPage(&so_));
  PlatFailCall("WritePrinter", ERROR_NOT_ENOUGH_MEMORY, 1, 0);
  const Bytes in = {3, 0, 'a', 'b', 'c'};
  EXPECT_EQ(static_cast<LONG>(Escape(PASSTHROUGH, in, nullptr)), -1);
  EXPECT_LE(pdev_->sOutputState, 0);
  EXPECT_FALSE(DrvSendPage(&so_));
  EXPECT_FALSE(DrvStartPage(&so_));
  PlatClearFailures();
  const Bytes stream = Finish();
  EXPECT_TRUE(stream.empty()) << "nothing was handed over before the refusal";
}

// The page table's offsets are 32-bit: a stream that would pass 4 GiB fails
// the job with ERROR_NO_SPOOL_SPACE instead of writing offsets that wrap.
TEST_F(RecorderTest, StreamPastFourGigabytesFailsTheJob) {
  PCLDEVMODE dm = Recorded(0, kPdlPclXl);
  ASSERT_TRUE(Begin(&dm));
  ASSERT_TRUE(DrvStartPage(&so_));
  pdev_->cbStream = 0xFFFFFFF0;
  EXPECT_FALSE(DrvSendPage(&so_));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_SPOOL_SPACE));
  EXPECT_EQ(pdev_->sOutputState, 0);
  EXPECT_FALSE(DrvStartPage(&so_));
  Finish();
}

// A reset between pages goes on with the same stream in the new PDEV.
TEST_F(RecorderTest, ResetBetweenPagesContinuesTheStream) {
  PCLDEVMODE dm = Recorded(0, kPdlPclXl);
  ASSERT_TRUE(Begin(&dm));
  ASSERT_TRUE(DrvStartPage(&so_));
  ASSERT_TRUE(DrvSendPage(&so_));
  PCLDEVMODE second = Recorded(0, kPdlPclXl);
  second.dmPublic.dmCopies = 2;
  PDEV* next = Enable(&second);
  ASSERT_NE(next, nullptr);
  ASSERT_TRUE(DrvResetPDEV(reinterpret_cast<DHPDEV>(pdev_), reinterpret_cast<DHPDEV>(next)));
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev_));
  pdev_ = next;
  so_.dhpdev = reinterpret_cast<DHPDEV>(pdev_);
  ASSERT_TRUE(DrvStartPage(&so_));
  ASSERT_TRUE(DrvSendPage(&so_));
  const temfwalk::Walk walk = FinishAndWalk();
  ASSERT_EQ(walk.pages.size(), 2u);
  const std::vector<temfwalk::Record> setups = walk.OfType(106);
  ASSERT_EQ(setups.size(), 2u);
  EXPECT_EQ(setups[1].Word(8), 2u);
  EXPECT_EQ(temfwalk::ReadItems(setups[1]).First(5).Word(0), 2u) << "the new PDEV's copies";
  EXPECT_EQ(walk.OfType(112).size(), 1u) << "the job records once";
}

}  // namespace
