// The escapes in recorded mode through DrvEscape: what they answer and what
// they write into the stream (PASSTHROUGH, SETCOPYCOUNT, the option records,
// the watermark requests, the instruction page).
#include <gtest/gtest.h>

#include "byteorder.h"
#include "pclescape.h"
#include "pclrender/record/temfdoc.h"
#include "temfrig.h"

namespace {

constexpr ULONG kFailed = static_cast<ULONG>(-1);

Bytes Code(DWORD code) { return Words({code}); }

TEST_F(RecorderTest, QueryEscSupportInRecordedMode) {
  struct Case {
    const char* name;
    BYTE pdl;
    DWORD code;
    ULONG answer;
  };
  const Case cases[] = {
      {"option records", kPdlPclXl, PCLESC_OPTION_RECORDS, 1},
      {"write option records", kPdlPclXl, PCLESC_WRITE_OPTION_RECORDS, 1},
      {"instruction query", kPdlPclXl, PCLESC_INSTRUCTION_PAGE_QUERY, 1},
      {"instruction bitmap", kPdlMetafile, PCLESC_INSTRUCTION_BITMAP, 1},
      {"16376 whatever the language", kPdlMetafile, 16376, 1},
      {"16377 only in the metafile language", kPdlPclXl, 16377, 0},
      {"16377 in the metafile language", kPdlMetafile, 16377, 1},
      {"16380 in PCL XL", kPdlPclXl, 16380, 0},
      {"watermark", kPdlPclXl, PCLESC_WATERMARK_START, 1},
      {"past the private codes", kPdlPclXl, 5022, 0},
      {"a 32-bit code, not its low word", kPdlPclXl, 0x10000 + PCLESC_WATERMARK_START, 0},
  };
  for (const Case& c : cases) {
    PCLDEVMODE dm = Recorded(0, c.pdl);
    ASSERT_TRUE(Begin(&dm)) << c.name;
    EXPECT_EQ(Escape(QUERYESCSUPPORT, Code(c.code), nullptr), c.answer) << c.name;
    Finish();
  }
  // 16376 is announced in the metafile language but answers 0 there.
  PCLDEVMODE dm = Recorded(0, kPdlMetafile);
  ASSERT_TRUE(Begin(&dm));
  Bytes devmode(sizeof(PCLDEVMODE));
  Bytes out(32, 0xEE);
  EXPECT_EQ(Escape(16376, devmode, &out), 0u);
  EXPECT_EQ(out, Bytes(32, 0xEE));
}

TEST_F(RecorderTest, TechnologyAndPlainAnswers) {
  PCLDEVMODE dm = Recorded(0, kPdlPclXl);
  ASSERT_TRUE(Begin(&dm));
  Bytes out(7, 0);
  EXPECT_EQ(Escape(GETTECHNOLOGY, {}, &out), 1u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out.data())), "PCL XL");
  Bytes shortOut(6, 0);
  EXPECT_EQ(Escape(GETTECHNOLOGY, {}, &shortOut), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  Bytes word(4, 0);
  EXPECT_EQ(Escape(PCLESC_QUERY_RECORDING, {}, &word), 1u);
  EXPECT_EQ(Get32Le(word.data()), 1u);
  EXPECT_EQ(Escape(PCLESC_CHECK_RENDERER, {}, &word), 1u);
  EXPECT_EQ(Get32Le(word.data()), 566u);
  EXPECT_EQ(Escape(PCLESC_CHECK_RENDERER, {}, nullptr), kFailed);
  EXPECT_EQ(Escape(PCLESC_QUERY_METAFILE_PDL, {}, &word), 1u);
  EXPECT_EQ(Get32Le(word.data()), 0u);
  EXPECT_EQ(Escape(16378, {}, nullptr), 0u);
  FinishAndWalk();
}

// A 3-byte PASSTHROUGH is a 23-byte record 107; the next record starts 3
// bytes past a 4-byte boundary. It counts as a record of the page, without
// its bytes.
TEST_F(RecorderTest, PassThroughRecord) {
  PCLDEVMODE dm = Recorded(0, kPdlPclXl);
  ASSERT_TRUE(Begin(&dm));
  ASSERT_TRUE(DrvStartPage(&so_));
  const Bytes in = {3, 0, 'a', 'b', 'c'};
  EXPECT_EQ(Escape(PASSTHROUGH, in, nullptr), 3u);
  ASSERT_TRUE(DrvSendPage(&so_));
  const temfwalk::Walk walk = FinishAndWalk();
  const std::vector<temfwalk::Record> passed = walk.OfType(107);
  ASSERT_EQ(passed.size(), 1u);
  Bytes want = Words({107, 23, 19, 5, 0});
  Append(&want, Bytes{'a', 'b', 'c'});
  EXPECT_EQ(Bytes(passed[0].bytes.begin(), passed[0].bytes.end()), want);
  const temfwalk::Record end = walk.OfType(115).at(0);
  EXPECT_EQ(end.offset, passed[0].offset + 23) << "the next record starts 3 bytes past a multiple of 4 from it";
  EXPECT_EQ(walk.pages[0].columns[6], 10u) << "nine state records and the pass-through";
  EXPECT_EQ(walk.pages[0].columns[5], 116u) << "its bytes are not counted";
}

TEST_F(RecorderTest, PassThroughOutsideADocumentAndEmpty) {
  PCLDEVMODE dm = Recorded(0, kPdlPclXl);
  pdev_ = Enable(&dm);
  ASSERT_NE(pdev_, nullptr);
  so_.dhpdev = reinterpret_cast<DHPDEV>(pdev_);
  EXPECT_EQ(Escape(PASSTHROUGH, Bytes{3, 0, 'a', 'b', 'c'}, nullptr), 3u) << "before StartDoc: the count, nothing written";
  EXPECT_EQ(pdev_->cbStream, 0u);
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev_));
  pdev_ = nullptr;
  ASSERT_TRUE(Begin(&dm, nullptr));
  EXPECT_EQ(Escape(PASSTHROUGH, Bytes{0, 0}, nullptr), kFailed);
  EXPECT_EQ(Escape(PASSTHROUGH, {}, nullptr), kFailed);
  // A count larger than the bytes given passes only what was given.
  EXPECT_EQ(Escape(PASSTHROUGH, Bytes{9, 0, 'x'}, nullptr), 1u);
}

// SETCOPYCOUNT with 20000 stores 9999 and answers it; the changed count
// writes the option records; the same count again writes nothing.
TEST_F(RecorderTest, SetCopyCountLimitsAndWritesOptionRecords) {
  PCLDEVMODE dm = Recorded(0, kPdlPclXl);
  ASSERT_TRUE(Begin(&dm));
  // Option records: a copies record (kind 1, type 3) after a 1532-byte header.
  Bytes options(1532, 0);
  Put16Le(options.data(), 1532);
  Put16Le(options.data() + 2, 65);
  Bytes copies(14, 0);
  Put16Le(copies.data(), 14);
  Put16Le(copies.data() + 2, 3);
  Put16Le(copies.data() + 6, 1);
  Append(&options, copies);
  Append(&options, Bytes(14, 0));
  EXPECT_EQ(Escape(PCLESC_OPTION_RECORDS, options, nullptr), 1u);
  ASSERT_TRUE(DrvStartPage(&so_));
  Bytes out(4, 0);
  EXPECT_EQ(Escape(SETCOPYCOUNT, Bytes{0x20, 0x4E}, &out), 1u);  // 20000
  EXPECT_EQ(Get32Le(out.data()), 9999u);
  EXPECT_EQ(pdev_->pDevmode->dmPublic.dmCopies, 9999);
  EXPECT_EQ(Escape(SETCOPYCOUNT, Bytes{0x0F, 0x27}, &out), 1u);  // 9999 again
  EXPECT_EQ(Escape(SETCOPYCOUNT, {}, nullptr), kFailed);
  ASSERT_TRUE(DrvSendPage(&so_));
  const temfwalk::Walk walk = FinishAndWalk();
  const std::vector<temfwalk::Record> kept = walk.OfType(117);
  ASSERT_EQ(kept.size(), 2u) << "the first page's and the changed count's";
  EXPECT_EQ(kept[0].size, 8u + options.size());
  EXPECT_EQ(Get16Le(kept[0].bytes.data() + 8 + 1532 + 6), 1u) << "the copies as handed over";
  EXPECT_EQ(Get16Le(kept[1].bytes.data() + 8 + 1532 + 6), 9999u) << "option 3 set to the new count";
}

// 5016 gives the option records to the page being recorded, or to the next
// one when the current page already has its place.
TEST_F(RecorderTest, WriteOptionRecordsMarksTheNextPage) {
  PCLDEVMODE dm = Recorded(0, kPdlPclXl);
  ASSERT_TRUE(Begin(&dm));
  ASSERT_TRUE(DrvStartPage(&so_));
  ASSERT_TRUE(DrvSendPage(&so_));
  const DWORD at = pdev_->cbStream;
  EXPECT_EQ(Escape(PCLESC_WRITE_OPTION_RECORDS, {}, nullptr), 1u);
  ASSERT_TRUE(DrvStartPage(&so_));
  ASSERT_TRUE(DrvSendPage(&so_));
  const temfwalk::Walk walk = FinishAndWalk();
  ASSERT_EQ(walk.pages.size(), 2u);
  EXPECT_EQ(walk.pages[1].offset, at) << "page 2 begins with the option records";
  EXPECT_EQ(walk.records[static_cast<size_t>(walk.IndexAt(at))].Number(), 117u);
}

// Page-start requests are for the page that comes: page 3 of an odd-and-even
// job gets watermark A before it starts; while page 2 is open, B.
TEST_F(RecorderTest, WatermarkRequestsNumberTheComingPage) {
  PCLDEVMODE dm = Recorded(0, kPdlPclXl);
  dm.watermarkOptions[0] = 1;
  dm.watermarkOptions[1] = 2;
  dm.watermarkOptions[2] = 3;
  dm.watermarkOptions[3] = 4;
  Bytes req(sizeof(WATERMARKREQ), 0xEE);
  pdev_ = Enable(&dm);
  ASSERT_NE(pdev_, nullptr);
  so_.dhpdev = reinterpret_cast<DHPDEV>(pdev_);
  EXPECT_EQ(Escape(PCLESC_WATERMARK_START, {}, &req), kFailed) << "no document";
  pdev_ = nullptr;
  DrvDisablePDEV(so_.dhpdev);
  ASSERT_TRUE(Begin(&dm));
  ASSERT_TRUE(DrvStartPage(&so_));
  ASSERT_TRUE(DrvSendPage(&so_));
  ASSERT_TRUE(DrvStartPage(&so_));
  EXPECT_EQ(Escape(PCLESC_WATERMARK_START, {}, &req), 1u);
  EXPECT_EQ(Get16Le(req.data()), 4u) << "page 2 is open";
  EXPECT_EQ(Get32Le(req.data() + 4), 2400u);
  EXPECT_EQ(Get32Le(req.data() + 32), 0x4023D70Au);
  EXPECT_EQ(pdev_->fDeferredPageStart, 1);
  EXPECT_EQ(Escape(PCLESC_WATERMARK_START_DRAWN, {}, nullptr), 1u);
  EXPECT_EQ(pdev_->fDeferredPageStart, 0);
  ASSERT_TRUE(DrvSendPage(&so_));
  EXPECT_EQ(Escape(PCLESC_WATERMARK_START, {}, &req), 1u);
  EXPECT_EQ(Get16Le(req.data()), 3u) << "page 3 comes";
  EXPECT_EQ(pdev_->wPageCount, 2) << "no page is started";
  // Layer 0 (over the page only): the start request answers nothing, and
  // in recorded mode writes only the id.
  pdev_->watermarkOptions[1] = 0;
  Bytes none(sizeof(WATERMARKREQ), 0xEE);
  EXPECT_EQ(Escape(PCLESC_WATERMARK_START, {}, &none), 1u);
  Bytes wantNone(sizeof(WATERMARKREQ), 0xEE);
  wantNone[0] = 0;
  wantNone[1] = 0;
  EXPECT_EQ(none, wantNone);
  FinishAndWalk();
}

// A manual-duplex job of one page gets no instruction page; one of two
// pages gets a page with the picture as a stretched bitmap.
TEST_F(RecorderTest, InstructionPageOfAHandDuplexJob) {
  // A 16 x 2 1-bit picture, bottom row first: a black row over a white one.
  Bytes picture = Words({40, 16, 2, 1 | 1 << 16, 0, 0, 0, 0, 0, 0});
  Append(&picture, Words({0x000000, 0xFFFFFF}));
  Append(&picture, Bytes{0xFF, 0xFF, 0, 0, 0x00, 0x00, 0, 0});
  for (int pages : {1, 2}) {
    PCLDEVMODE dm = Recorded(1, kPdlPclXl);  // a model that prints duplex by hand
    dm.dmPublic.dmDuplex = 2;
    dm.manualDuplexInstructions = 1;
    ASSERT_TRUE(Begin(&dm));
    for (int i = 0; i < pages; ++i) {
      ASSERT_TRUE(DrvStartPage(&so_));
      ASSERT_TRUE(DrvSendPage(&so_));
    }
    Bytes answer(16, 0);
    const ULONG query = Escape(PCLESC_INSTRUCTION_PAGE_QUERY, {}, &answer);
    const ULONG added = Escape(PCLESC_INSTRUCTION_BITMAP, picture, nullptr);
    const temfwalk::Walk walk = FinishAndWalk();
    if (pages == 1) {
      EXPECT_EQ(query, 0u);
      EXPECT_EQ(added, 0u);
      EXPECT_EQ(walk.pages.size(), 1u);
      continue;
    }
    EXPECT_EQ(query, 2u);
    EXPECT_EQ(answer, Words({600, 5100, 6600, 1}));
    EXPECT_EQ(added, 1u);
    ASSERT_EQ(walk.pages.size(), 3u);
    const std::vector<temfwalk::Record> pictures = walk.OfType(81);
    ASSERT_EQ(pictures.size(), 1u);
    const temfwalk::Record& r = pictures[0];
    EXPECT_EQ(r.Word(0), 81u) << "never compressed";
    EXPECT_EQ(r.Word(64), 0u);
    EXPECT_EQ(r.Word(76), 600u) << "one inch wide";
    EXPECT_EQ(r.Word(80), 75u) << "2 x 600 / 16 rows high";
    EXPECT_EQ(r.Word(24), (4800u - 600u) / 2);
    EXPECT_EQ(r.Word(28), (4800u - 75u) / 4);
    EXPECT_EQ(r.Word(72), 0xCCu);
    const temfwalk::Bitmap bitmap = temfwalk::ReadBitmap(r);
    ASSERT_TRUE(bitmap.error.empty()) << bitmap.error;
    EXPECT_EQ(bitmap.Pixel(0, 0), 0u) << "top row black";
    EXPECT_EQ(bitmap.Pixel(15, 1), 0xFFFFFFu) << "bottom row white";
    EXPECT_EQ(walk.pages[2].columns[6], 10u) << "nine state records and the picture";
  }
}

// A landscape job's instruction page is turned to portrait: its page
// set-up says portrait with the sizes swapped, and the option records
// written before it carry orientation 1 and one copy, the kept ones
// restored after the write.
TEST_F(RecorderTest, InstructionPageOfALandscapeJobIsTurned) {
  PCLDEVMODE dm = Recorded(1, kPdlPclXl);
  dm.dmPublic.dmDuplex = 2;
  dm.manualDuplexInstructions = 1;
  dm.pageFormats[0].orientation = 2;  // the page format of a landscape page
  ASSERT_TRUE(Begin(&dm));
  Bytes options(1532, 0);
  Put16Le(options.data(), 1532);
  Put16Le(options.data() + 2, 65);
  for (WORD type : {WORD{1}, WORD{3}}) {
    Bytes record(14, 0);
    Put16Le(record.data(), 14);
    Put16Le(record.data() + 2, type);
    Put16Le(record.data() + 6, type == 1 ? 2 : 5);
    Append(&options, record);
  }
  Append(&options, Bytes(14, 0));
  ASSERT_EQ(Escape(PCLESC_OPTION_RECORDS, options, nullptr), 1u);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(DrvStartPage(&so_));
    ASSERT_TRUE(DrvSendPage(&so_));
  }
  Bytes picture = Words({40, 8, 1, 1 | 1 << 16, 0, 0, 0, 0, 0, 0});
  Append(&picture, Words({0, 0xFFFFFF, 0xFF000000}));
  ASSERT_EQ(Escape(PCLESC_INSTRUCTION_BITMAP, picture, nullptr), 1u);
  EXPECT_EQ(Bytes(static_cast<BYTE*>(pdev_->pOptRecs), static_cast<BYTE*>(pdev_->pOptRecs) + options.size()), options)
      << "the kept option records are restored";
  const temfwalk::Walk walk = FinishAndWalk();
  ASSERT_EQ(walk.pages.size(), 3u);
  const temfwalk::Record first = walk.records[static_cast<size_t>(walk.IndexAt(walk.pages[2].offset))];
  ASSERT_EQ(first.Number(), 117u) << "the instruction page begins with its option records";
  EXPECT_EQ(Get16Le(first.bytes.data() + 8 + 1532 + 6), 1u) << "portrait";
  EXPECT_EQ(Get16Le(first.bytes.data() + 8 + 1532 + 14 + 6), 1u) << "one copy";
  const temfwalk::Items setup = temfwalk::ReadItems(walk.OfType(106).at(2));
  EXPECT_EQ(setup.First(1).Word(0), 1u);
  EXPECT_EQ(setup.First(4).value, Words({0, 0, 6600, 5100}));
  EXPECT_EQ(setup.First(3).value, Words({100, 150, 6500, 4950}));
  EXPECT_EQ(setup.First(5).Word(0), 1u);
  EXPECT_EQ(temfwalk::ReadItems(walk.OfType(106).at(0)).First(1).Word(0), 2u) << "the job's own pages stay landscape";
}

}  // namespace
