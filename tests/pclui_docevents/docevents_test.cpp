// Each document event on a printer DC of the built renderer: the escapes it
// sends (and the renderer's answers), its effect on the job DEVMODE the
// renderer holds, and its result; the renderer check that deletes the DC.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "byteorder.h"
#include "docrig.h"
#include "pclescape.h"
#include "pclui/events/docevents.h"
#include "win/files.h"
#include "win/user.h"

namespace {

using Names = std::vector<std::string>;

// Byte offsets of the job DEVMODE.
constexpr size_t kSpoolMode = 227;
// The next field starts at 1183, so this one is 41 bytes wide: 40 characters and a NUL. The tests
// therefore cut the expected names to 40.
constexpr size_t kComputerName = 1142;
constexpr size_t kUserName = 1183;
constexpr size_t kJobAccounting = 1124;

std::string ComputerName() {
  // Zeroed first, so a call that writes nothing yields an empty string.
  char name[64] = {};
  DWORD size = sizeof name;
  GetComputerNameA(name, &size);
  return name;
}

std::string UserName() {
  char name[64] = {};
  DWORD size = sizeof name;
  GetUserNameA(name, &size);
  return name;
}

// Keeps the job DEVMODE as raw bytes, so that tests can set single fields by offset. Changes have
// to be made before OpenDc, which hands the bytes to the renderer when it enables the PDEV.
class EventTableTest : public DocEventsTest {
 protected:
  // A DC for a fresh job DEVMODE, recorded (spool choice 1) or direct (0).
  void Open(bool recorded) {
    job_ = PrepareDevmode(nullptr);
    // PrepareDevmode returns an empty vector when the PRE event fails, which this catches before
    // the byte below is written.
    ASSERT_EQ(job_.size(), 1256u);
    job_[kSpoolMode] = recorded ? 1 : 0;
    ASSERT_TRUE(OpenDc(job_));
  }
  std::vector<BYTE> job_;
};

TEST_F(EventTableTest, EachEventSendsItsEscapes) {
  struct Row {
    const char* name;
    bool recorded;
    int event;
    int result;
    Names sent;
    // Compared only for the two POST events, where the live blocks are counted; the other rows
    // leave it at 0.
    int kept = 0;  // blocks the renderer keeps (its copies of the font names and option records)
  };
  // A name with a question mark is a query whether the renderer supports that escape; the bare
  // number is the escape itself. Here both queries come before both escapes.
  const Names checkDirect = {"?5008", "?5010", "5008", "5010"};
  const Names checkRecorded = {"?5008", "?5010", "5008", "5010", "?5011", "5011"};
  auto join = [](Names a, const Names& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // The direct rows show that a job without recording is never asked about the font names, and
  // that an unanswered query ends its exchange: ?5015 has no 5015 after it. At the end of a
  // recorded document all three queries are answered, and the instruction query is then sent.
  const Row rows[] = {
      {"CREATEDCPOST direct: the check, no font names", false, DOCUMENTEVENT_CREATEDCPOST, 1, checkDirect},
      {"CREATEDCPOST recorded: the check and the font names", true, DOCUMENTEVENT_CREATEDCPOST, 1, checkRecorded,
       1},
      {"RESETDCPOST direct: no option records either", false, DOCUMENTEVENT_RESETDCPOST, 1,
       join(checkDirect, {"?5015", "?5016"})},
      {"RESETDCPOST recorded: the option records and their write", true, DOCUMENTEVENT_RESETDCPOST, 1,
       join(checkRecorded, {"?5015", "5015", "?5016", "5016"}), 2},
      {"STARTPAGE direct, first page: PDEV, DEVMODE out and in, watermark requests", false, DOCUMENTEVENT_STARTPAGE,
       1, {"5012", "5013", "5013", "?5015", "?5000", "?5001", "5000", "?5004", "?5005", "5004"}},
      {"STARTPAGE recorded, first page: the option records too", true, DOCUMENTEVENT_STARTPAGE, 1,
       {"5012", "5013", "5013", "?5015", "5015", "?5000", "?5001", "5000", "?5004", "?5005", "5004"}},
      {"ENDPAGE: the two requests over the page", false, DOCUMENTEVENT_ENDPAGE, 1,
       {"?5002", "?5003", "5002", "?5006", "?5007", "5006"}},
      {"ENDDOC direct: the instruction query is not answered", false, DOCUMENTEVENT_ENDDOC, 1, {"?0x7FFFFFF8"}},
      {"ENDDOC recorded, no pages: the query answers 0", true, DOCUMENTEVENT_ENDDOC, 1,
       {"?0x7FFFFFF8", "?0x7FFFFFF7", "?0x7FFFFFF6", "0x7FFFFFF8"}},
      {"ABORTDOC", false, DOCUMENTEVENT_ABORTDOC, 0, {}},
      {"DELETEDC", false, DOCUMENTEVENT_DELETEDC, 1, {}},
      {"an unknown event", false, 99, 0, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row gets a new DC and PDEV, which is why the start-page rows can expect the first-page
    // sequence every time.
    Open(row.recorded);
    int result = 0;
    if (row.event == DOCUMENTEVENT_CREATEDCPOST || row.event == DOCUMENTEVENT_RESETDCPOST) {
      // The POST event frees the block of its PRE event.
      auto* block = static_cast<PCLDEVMODE*>(GlobalAlloc(GMEM_FIXED, sizeof(PCLDEVMODE)));
      ASSERT_NE(block, nullptr);
      // The event frees the block, so it gets a copy and job_ stays usable.
      std::memcpy(block, job_.data(), sizeof *block);
      // Counted with the block already allocated. A recorded RESETDCPOST frees that one and keeps
      // two, so the count ends at before - 1 + 2, one higher than here.
      const int before = PlatLiveGlobalBlocks();
      // The input is the address of the pointer, so the size given is that of a pointer and not of
      // the DEVMODE.
      result = Event(row.event, sizeof block, &block);
      EXPECT_EQ(PlatLiveGlobalBlocks(), before - 1 + row.kept) << "the job DEVMODE is freed";
    } else {
      result = Event(row.event);
    }
    EXPECT_EQ(result, row.result);
    EXPECT_EQ(rdc_.Names(), row.sent);
    // Clears the list of escapes and disables the PDEV, so the next row starts from nothing.
    CloseDc();
  }
}

TEST_F(EventTableTest, FirstPageHandsTheRendererTheSubmitter) {
  Open(false);
  ASSERT_EQ(Event(DOCUMENTEVENT_STARTPAGE), 1);
  // 5013 is sent twice, first to fetch the DEVMODE and then to hand it back. Last finds the
  // second, which has input and no output.
  const SentEscape* set = rdc_.Last("5013");
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->inSize, 1256);
  EXPECT_EQ(set->outSize, 0);
  // Reads what the renderer now holds, so the names are checked after their way through the escape
  // and not just in the bytes sent.
  const std::vector<BYTE> held = RendererDevmode();
  ASSERT_EQ(held.size(), 1256u);
  EXPECT_EQ(TextAt(held, kComputerName, 41), ComputerName().substr(0, 40));
  EXPECT_EQ(TextAt(held, kUserName, 41), UserName().substr(0, 40));
  const SentEscape* pdev = rdc_.Last("5012");
  ASSERT_NE(pdev, nullptr);
  EXPECT_EQ(pdev->outSize, 2076);
  EXPECT_EQ(pdev->inSize, 0);
}

TEST_F(EventTableTest, ARefusedAccountPromptSuppressesTheJob) {
  // A job with accounting on, on a printer whose dialog DLL refuses the prompt.
  job_ = PrepareDevmode(nullptr);
  ASSERT_EQ(job_.size(), 1256u);
  job_[kJobAccounting] = 1;
  ASSERT_TRUE(OpenDc(job_));
  // The driver folder again, with the refusing dialog DLL in place of VJKEW2DU.
  namespace fs = std::filesystem;
  const char* drivers = std::getenv("TVR_DRIVER_DIR");
  ASSERT_NE(drivers, nullptr);
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("tvr-refusing-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  // Links every file of the driver folder except the dialog DLL, so the substitute folder differs
  // in that one file.
  for (const fs::directory_entry& entry : fs::directory_iterator(drivers)) {
    if (entry.path().filename() != "VJKEW2DU.so") fs::create_symlink(entry.path(), folder / entry.path().filename());
  }
  fs::create_symlink(fs::path(REFUSING_DIR) / "VJKEW2DU.so", folder / "VJKEW2DU.so");
  constexpr char kDriverFolder[] = "C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3";
  // From here until the second mount the driver folder's path leads to the substitute.
  ASSERT_TRUE(PlatMount(kDriverFolder, folder.c_str()));
  // The result is held back and checked only after the folder is restored, so a failed check
  // cannot leave the substitute mounted.
  const int result = Event(DOCUMENTEVENT_STARTPAGE);
  EXPECT_TRUE(PlatMount(kDriverFolder, drivers));
  fs::remove_all(folder);
  EXPECT_EQ(result, 1);
  // The DEVMODE still goes back, then 5014 carries 1; no watermark is asked for.
  const Names sent = rdc_.Names();
  const Names head = {"5012", "5013", "5013", "?5014", "5014"};
  // Has to hold before the range below is built, which would otherwise run past the end of the
  // list.
  ASSERT_GE(sent.size(), head.size());
  EXPECT_EQ(Names(sent.begin(), sent.begin() + static_cast<long>(head.size())), head);
  // Matches 5000 to 5009 with or without the question mark, so queries are ruled out as well as
  // requests. None of the names in the expected head contains 500.
  for (const std::string& name : sent) EXPECT_EQ(name.find("500"), std::string::npos) << name;
  const SentEscape* refuse = rdc_.Last("5014");
  ASSERT_NE(refuse, nullptr);
  ASSERT_EQ(refuse->inSize, 4);
  EXPECT_EQ(DwordAt(refuse->in, 0), 1u);
  // The refused job carries no submitter names.
  const std::vector<BYTE> held = RendererDevmode();
  ASSERT_EQ(held.size(), 1256u);
  EXPECT_EQ(held[kComputerName], 0);
  EXPECT_EQ(held[kUserName], 0);
}

TEST_F(EventTableTest, FontNamesAreSixtyFourByteSlots) {
  // Recorded, because a direct job does not send the font names at all.
  Open(true);
  auto* block = static_cast<PCLDEVMODE*>(GlobalAlloc(GMEM_FIXED, sizeof(PCLDEVMODE)));
  std::memcpy(block, job_.data(), sizeof *block);
  ASSERT_EQ(Event(DOCUMENTEVENT_CREATEDCPOST, sizeof block, &block), 1);
  const SentEscape* names = rdc_.Last("5011");
  ASSERT_NE(names, nullptr);
  ASSERT_GT(names->inSize, 0);
  EXPECT_EQ(names->inSize % 64, 0);
  int families = 0;
  // A null family name lists one font for each family. The callback returns 1 to go on and counts
  // through the pointer passed as its last argument.
  EnumFontFamiliesW(rdc_.dc, nullptr,
                    [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM count) {
                      ++*reinterpret_cast<int*>(count);
                      return 1;
                    },
                    reinterpret_cast<LPARAM>(&families));
  EXPECT_EQ(names->inSize, families * 64);
  // Each slot: a face name of wide characters, NUL-padded to 32.
  for (int slot = 0; slot < names->inSize / 64; ++slot) {
    // A slot is 32 characters of two bytes. The first must not be zero, so the name is not empty,
    // and the last, at byte 62, must be zero, so it is terminated.
    const BYTE* at = names->in.data() + slot * 64;
    EXPECT_NE(Get16Le(at), 0) << "slot " << slot;
    EXPECT_EQ(Get16Le(at + 62), 0) << "slot " << slot;
  }
}

TEST(FontFamilyEnumProcTest, DeviceFontsThatAreNotTrueTypeDoNotCount) {
  LOGFONTW font{};
  std::memcpy(font.lfFaceName, u"Face", 10);
  struct Row {
    const char* name;
    DWORD type;
    DWORD counted;
  };
  // The device bit alone excludes a font; together with the TrueType bit it is counted, and so is
  // a font with neither.
  const Row rows[] = {
      {"TrueType", TRUETYPE_FONTTYPE, 1},
      {"raster", RASTER_FONTTYPE, 1},
      {"device TrueType", DEVICE_FONTTYPE | TRUETYPE_FONTTYPE, 1},
      {"device only", DEVICE_FONTTYPE, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    BYTE slots[64];
    std::memset(slots, 0xEE, sizeof slots);
    // Without slots the procedure only counts. The second context has a buffer and starts again at
    // 0, so the name lands in the first slot.
    FONTENUMCTX counting{0, nullptr};
    // Answers 1 for a skipped font too, since 0 would stop the enumeration before the remaining
    // fonts.
    EXPECT_EQ(FontFamilyEnumProc(&font, nullptr, row.type, reinterpret_cast<LPARAM>(&counting)), 1);
    EXPECT_EQ(counting.count, row.counted);
    FONTENUMCTX filling{0, slots};
    FontFamilyEnumProc(&font, nullptr, row.type, reinterpret_cast<LPARAM>(&filling));
    if (row.counted != 0) {
      const BYTE expected[10] = {'F', 0, 'a', 0, 'c', 0, 'e', 0, 0, 0};
      EXPECT_EQ(std::memcmp(slots, expected, sizeof expected), 0);
      EXPECT_EQ(slots[63], 0) << "padded with NULs";
    } else {
      EXPECT_EQ(slots[0], 0xEE) << "nothing written";
    }
  }
}

class RendererCheckTest : public EventTableTest {};

TEST_F(RendererCheckTest, AnOlderRendererGetsTheMessageAndTheDcIsDeleted) {
  struct Row {
    const char* name;
    DWORD level;
    bool passes;
  };
  // The limit is tested from both sides: 559 fails and 560 passes.
  const Row rows[] = {{"559 is too old", 559, false}, {"560 is the least", 560, true}, {"566", 566, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Closing the DC does not clear the message boxes, so without this a box of an earlier row
    // would be counted again.
    PlatClearMessageBoxes();
    Open(false);
    // A recorded answer of the renderer's check, as an older renderer gives.
    const DWORD level = row.level;
    // Replaces only the answer to the check itself. Returning false passes every other code,
    // including the query whether the check is supported, on to the real renderer.
    rdc_.override = [level](int code, ULONG, int outSize, char* out, int* answer) {
      if (code != static_cast<int>(PCLESC_CHECK_RENDERER) || outSize < 4) return false;
      Put32Le(reinterpret_cast<BYTE*>(out), level);
      *answer = 1;
      return true;
    };
    auto* block = static_cast<PCLDEVMODE*>(GlobalAlloc(GMEM_FIXED, sizeof(PCLDEVMODE)));
    std::memcpy(block, job_.data(), sizeof *block);
    const int before = PlatLiveGlobalBlocks();
    EXPECT_EQ(Event(DOCUMENTEVENT_CREATEDCPOST, sizeof block, &block), row.passes ? 1 : -1) << "a failed check fails the event";
    EXPECT_EQ(PlatLiveGlobalBlocks(), before - 1) << "the job DEVMODE is freed either way";
    // GetObjectType answers 0 for a handle that has been deleted.
    EXPECT_EQ(GetObjectType(rdc_.dc) != 0, row.passes) << "the DC lives only when the check passes";
    const auto boxes = PlatMessageBoxes();
    ASSERT_EQ(boxes.size(), row.passes ? 0u : 1u);
    if (!row.passes) {
      EXPECT_FALSE(boxes[0].text.empty());
      EXPECT_FALSE(boxes[0].caption.empty());
      EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK));
    }
    CloseDc();
  }
}

TEST_F(RendererCheckTest, AMetafileJobNeedsARendererThatRecords) {
  struct Row {
    const char* name;
    BYTE language;
    bool passes;
  };
  const Row rows[] = {{"the recorded metafile language", 4, false}, {"PCL 5", 0, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PlatClearMessageBoxes();
    Open(false);
    // A renderer that does not answer 5010.
    rdc_.override = [](int code, ULONG asked, int, char*, int* answer) {
      if (code != QUERYESCSUPPORT || asked != PCLESC_QUERY_RECORDING) return false;
      *answer = 0;
      return true;
    };
    auto* block = static_cast<PCLDEVMODE*>(GlobalAlloc(GMEM_FIXED, sizeof(PCLDEVMODE)));
    std::memcpy(block, job_.data(), sizeof *block);
    // Only the event's block is changed, after the renderer was opened with the unchanged bytes,
    // so the outcome follows from the DEVMODE passed to the event.
    reinterpret_cast<BYTE*>(block)[229] = row.language;
    EXPECT_EQ(Event(DOCUMENTEVENT_CREATEDCPOST, sizeof block, &block), row.passes ? 1 : -1);
    EXPECT_EQ(GetObjectType(rdc_.dc) != 0, row.passes);
    EXPECT_EQ(PlatMessageBoxes().size(), row.passes ? 0u : 1u);
    CloseDc();
  }
}

TEST_F(RendererCheckTest, PostEventsWithoutInputFailAndFreeNothing) {
  Open(false);
  const int before = PlatLiveGlobalBlocks();
  // The failure comes before any escape is sent, as the empty list below shows, and the DC is not
  // used.
  EXPECT_EQ(Event(DOCUMENTEVENT_CREATEDCPOST, 0, nullptr), -1);
  EXPECT_EQ(Event(DOCUMENTEVENT_RESETDCPOST, 0, nullptr), -1);
  EXPECT_EQ(PlatLiveGlobalBlocks(), before);
  EXPECT_TRUE(rdc_.sent.empty());
}

TEST_F(RendererCheckTest, AnEscapeOtherThan5021ChangesNothing) {
  Open(false);
  // The input of an escape event: the code, the size of its data and the data. Here 5009 stands
  // for a code that the event does not handle, with no data.
  struct {
    int code;
    int inSize;
    LPCSTR in;
  } block{5009, 0, nullptr};
  EXPECT_EQ(Event(DOCUMENTEVENT_ESCAPE, sizeof block, &block), 1);
  EXPECT_TRUE(rdc_.sent.empty());
}

}  // namespace
