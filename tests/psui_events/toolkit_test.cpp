// Tests of the toolkit bridge: the request lists as bytes worked out by hand,
// the toolkit's call through the stand-in VJKEW1TE (which records what it is
// handed) and its absence, the one-step overlay download after a job, and
// the installed-option and download-target answers.
#include "psui/events/toolkit.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "evtest.h"
#include "psui/core/ppd/ppdobj.h"
#include "psui/events/devdata.h"
#include "tests/support/driverfolder.h"

namespace {

// One string record: id, length (text + 6), the text, its NUL, the spare byte.
void Str(std::vector<BYTE>& b, BYTE id, const std::string& s) {
  const size_t length = s.size() + 6;
  // The length is split into two bytes, low one first, so a text may be longer than 249
  // characters.
  b.insert(b.end(), {id, 0, static_cast<BYTE>(length), static_cast<BYTE>(length >> 8)});
  b.insert(b.end(), s.begin(), s.end());
  b.insert(b.end(), {0, 0});
}
// The value's high byte is fixed at 0, so this suits values up to 255. The length of 7 is the
// head's 4, the value's 2 and the spare byte.
void Word(std::vector<BYTE>& b, BYTE id, BYTE value) { b.insert(b.end(), {id, 0, 7, 0, value, 0, 0}); }

constexpr char kDllPath[] = "C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\VJKEW1DA.DLL";

std::string Hex(const std::vector<BYTE>& bytes) {
  std::string out;
  char two[4];
  for (BYTE b : bytes) {
    std::snprintf(two, sizeof two, "%02x", b);
    out += two;
  }
  return out;
}

// Only the used bytes are copied, and the memory is unlocked again before the list is freed by the
// test.
std::vector<BYTE> Bytes(const TAGLIST& list) {
  const auto* p = static_cast<const BYTE*>(GlobalLock(list.handle));
  std::vector<BYTE> out(p, p + list.used);
  GlobalUnlock(list.handle);
  return out;
}

// The fixture PPD with installable hard disk and flash groups.
std::string PpdWithStorage() {
  std::string text = FixturePpdText();
  // The order of the choices matters to the tests below: 8MB comes second under Flash, so it is
  // selected by option 1, while the default stays at 0MB.
  const std::string groups =
      "*OpenUI *HardDisk/Printer Hard Disk: Boolean\n*DefaultHardDisk: True\n*HardDisk False/Not Installed: \"\"\n"
      "*HardDisk True/Installed: \"\"\n*CloseUI: *HardDisk\n"
      "*OpenUI *Flash/Flash Memory: PickOne\n*DefaultFlash: 0MB\n*Flash 0MB/None: \"\"\n*Flash 8MB/8 MB: \"\"\n"
      "*CloseUI: *Flash\n";
  // The text goes in just before the group closes, so that both new options count as installable
  // ones. If the marker weren't found the text would come back unchanged, and the check for the
  // Flash slot would fail.
  const size_t at = text.find("*CloseGroup: InstallableOptions");
  if (at != std::string::npos) text.insert(at, groups);
  return text;
}

class ToolkitTest : public EventTest {
 protected:
  void SetUp() override {
    EventTest::SetUp();
    InstallWith("");
    // This needs the printer from InstallWith, so it can't come earlier.
    uidata_ = FillUiData(printer_, nullptr);
    ASSERT_NE(uidata_, nullptr);
  }
  void TearDown() override {
    // TearDown also runs when the assertion in SetUp has failed, and the pointer is null then.
    if (uidata_ != nullptr) DestroyUiData(uidata_);
    EventTest::TearDown();
  }
  UIDATA* uidata_ = nullptr;
};

TEST_F(ToolkitTest, ListUpdateRequestAsBytes) {
  PutDword(printer_, u"Number of Macros", 2);
  PutData(printer_, u"Macro1", REG_SZ, WideBytes(u"A"));
  PutData(printer_, u"Macro2", REG_SZ, WideBytes(u"BB"));
  std::vector<BYTE> expected;
  // The update request has 4 in its first record. Each overlay name gets a record 9 of its own, in
  // stored order, just before the end record.
  Word(expected, 1, 4);
  Word(expected, 2, 3);
  Str(expected, 4, "Tvr PS Props");
  Str(expected, 5, kDllPath);
  Str(expected, 6, "LPT1:");
  Str(expected, 9, "A");
  Str(expected, 9, "BB");
  expected.insert(expected.end(), {0, 0, 6, 0, 0, 0});
  TAGLIST list{};
  ASSERT_TRUE(CreateTagList(TOOLKIT_UPDATE_LIST, ppd_, uidata_, "LPT1:", &list));
  EXPECT_EQ(Bytes(list), expected);
  FreeTagList(&list);
}

TEST_F(ToolkitTest, DownloadRequestsAsBytes) {
  // The temporary file's name is kept in the device mode, and the one-step request below must
  // carry it in record 7.
  PutWideField(&uidata_->devMode, 238, u"C:\\~OVR0001.TMP", 40);
  // Both commands give the same list, first record 3, except that the one-step form adds record 7.
  for (DWORD command : {TOOLKIT_ONESTEP_DOWNLOAD, TOOLKIT_DOWNLOAD}) {
    std::vector<BYTE> expected;
    Word(expected, 1, 3);
    Word(expected, 2, 3);
    Word(expected, 3, 1);
    Str(expected, 4, "Tvr PS Props");
    Str(expected, 5, kDllPath);
    Str(expected, 6, "LPT1:,LPT2:");
    if (command == TOOLKIT_ONESTEP_DOWNLOAD) Str(expected, 7, "C:\\~OVR0001.TMP");
    Word(expected, 11, 0);
    Word(expected, 12, 0);
    Word(expected, 13, 0);
    expected.insert(expected.end(), {0, 0, 6, 0, 0, 0});
    TAGLIST list{};
    ASSERT_TRUE(CreateTagList(command, ppd_, uidata_, "LPT1:,LPT2:", &list)) << command;
    EXPECT_EQ(Bytes(list), expected) << command;
    FreeTagList(&list);
  }
  TAGLIST list{};
  EXPECT_FALSE(CreateTagList(4, ppd_, uidata_, "LPT1:", &list));
  // A refused command must leave no memory behind, since nothing here frees the list afterwards.
  EXPECT_EQ(list.handle, nullptr);
}

TEST_F(ToolkitTest, WithoutTheToolkitBox510IsShownAndNothingSent) {
  // Cleared first, so the count of one below covers this call alone.
  PlatClearMessageBoxes();
  EXPECT_FALSE(CallToolKit(nullptr, TOOLKIT_UPDATE_LIST, ppd_, uidata_, "LPT1:"));
  const auto boxes = PlatMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Printer settings");
  EXPECT_EQ(boxes[0].text, "The overlay toolkit is not installed.");
  // An empty log shows that the request never reached a toolkit.
  EXPECT_EQ(ReadStateFile("vjkew1te.txt"), "");
}

TEST_F(ToolkitTest, TheToolkitIsHandedTheRequestList) {
  ASSERT_TRUE(CopyBuilt(folder_, "VJKEW1TE.so", BuiltIn::kOutsideExtra));
  ASSERT_TRUE(CallToolKit(nullptr, TOOLKIT_UPDATE_LIST, ppd_, uidata_, "LPT1:"));
  std::vector<BYTE> expected;
  Word(expected, 1, 4);
  Word(expected, 2, 3);
  Str(expected, 4, "Tvr PS Props");
  Str(expected, 5, kDllPath);
  Str(expected, 6, "LPT1:");
  // No overlays are stored in this test, so there is no record 9 before the end.
  expected.insert(expected.end(), {0, 0, 6, 0, 0, 0});
  const std::string log = ReadStateFile("vjkew1te.txt");
  // The log is searched rather than compared whole, so other lines in it don't matter.
  EXPECT_NE(log.find("VZToolKit\t" + Hex(expected)), std::string::npos) << log;
}

TEST_F(ToolkitTest, APagesRequestsCarryThePrintersPorts) {
  ASSERT_TRUE(CopyBuilt(folder_, "VJKEW1TE.so", BuiltIn::kOutsideExtra));
  ASSERT_TRUE(CallUpdateList(nullptr, uidata_));
  ASSERT_TRUE(CallDownloadOverlay(nullptr, uidata_));
  std::vector<BYTE> update;
  Word(update, 1, 4);
  Word(update, 2, 3);
  Str(update, 4, "Tvr PS Props");
  Str(update, 5, kDllPath);
  Str(update, 6, "LPT1:");
  update.insert(update.end(), {0, 0, 6, 0, 0, 0});
  const std::string log = ReadStateFile("vjkew1te.txt");
  EXPECT_NE(log.find("VZToolKit\t" + Hex(update)), std::string::npos) << log;
  // These digits are just the first record: id 1, length 7, value 3 and the spare byte. The update
  // request differs from it there, with 4.
  EXPECT_NE(log.find("VZToolKit\t01000700030000"), std::string::npos) << "the download request: action 3";
  EXPECT_FALSE(CallUpdateList(nullptr, nullptr));
}

TEST_F(ToolkitTest, OneStepDownloadDeletesTheOverlayFileOnlyAfterTheDownload) {
  const std::u16string file = u"C:\\~OVR0001.TMP";
  // The block is built by hand: zeroed, with the device mode 4 bytes in and the printer handle at
  // its own offset.
  std::vector<BYTE> devdata(kDevDataLeast, 0);
  auto* job = reinterpret_cast<PSDEVMODE*>(devdata.data() + 4);
  *job = uidata_->devMode;
  // The mask clears the old output kind before 14 is set, so no bits of the two mix. With this
  // kind the job counts as one that wrote an overlay.
  job->flags1 = (job->flags1 & ~kOutputKindMask) | 14;
  PutWideField(job, 238, file, 40);
  // Copying the bytes avoids assuming that the offset is aligned for a handle.
  std::memcpy(devdata.data() + kDevDataPrinter, &printer_, sizeof printer_);
  auto makeFile = [&] {
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
  };
  makeFile();
  PlatClearMessageBoxes();
  // The toolkit is not in the folder yet, so the download fails and the answer is 0.
  EXPECT_EQ(OneStepDloadOverlay(devdata.data()), 0);
  EXPECT_NE(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES) << "kept when the toolkit is missing";
  ASSERT_TRUE(CopyBuilt(folder_, "VJKEW1TE.so", BuiltIn::kOutsideExtra));
  // The same block is used again; only the toolkit's presence has changed, and now the file must
  // go.
  EXPECT_EQ(OneStepDloadOverlay(devdata.data()), 1);
  EXPECT_EQ(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(ReadStateFile("vjkew1te.txt").find("VZToolKit"), std::string::npos);
  // A job that wrote no overlay sends nothing.
  makeFile();
  // The file was made anew because the last call deleted it, so finding it afterwards shows that
  // this call left it alone.
  job->flags1 &= ~kOutputKindMask;
  EXPECT_EQ(OneStepDloadOverlay(devdata.data()), 0);
  EXPECT_NE(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
  // A missing block answers -1, apart from the 0 that means nothing was downloaded.
  EXPECT_EQ(OneStepDloadOverlay(nullptr), -1);
}

class InstalledOptionTest : public EventTest {};

TEST_F(InstalledOptionTest, OptionsAndDownloadTargets) {
  InstallWith(PpdWithStorage());
  PRINTERDATA* props = DefaultPrinterProperties(printer_, ppd_);
  ASSERT_NE(props, nullptr);
  // The result points into the options of props, so subtracting the start of that array gives an
  // index that also works on copies. A keyword that isn't an installable group gives null.
  auto slot = [&](const char* keyword) -> BYTE* {
    for (UIGROUP* g = ppd_->groups; g != nullptr; g = reinterpret_cast<UIGROUP*>(g->head.link)) {
      if (g->installable != 0 && std::strcmp(g->head.keyword, keyword) == 0) return &props->options[g->classIndex];
    }
    return nullptr;
  };
  ASSERT_NE(slot("Option1"), nullptr);
  ASSERT_NE(slot("Flash"), nullptr);
  struct Row {
    const char* name;
    const char* keyword;
    BYTE option;  // 255: the default
    BOOL installed;
  };
  // With 255 the printer's default decides: 64MB of memory and the hard disk count as installed,
  // but 0MB of flash doesn't. Duplex exists in the PPD, yet must answer FALSE because it isn't an
  // installable option.
  const Row rows[] = {
      {"a boolean left False", "Option1", 255, FALSE},
      {"a boolean set True", "Option1", 1, TRUE},
      {"the memory, 64MB by default", "VMOption", 255, TRUE},
      {"a size of 0", "Flash", 255, FALSE},
      {"a size of 8", "Flash", 1, TRUE},
      {"a hard disk installed", "HardDisk", 255, TRUE},
      {"a document group is no option", "Duplex", 255, FALSE},
      {"an unknown keyword", "Tray9", 255, FALSE},
  };
  for (const Row& row : rows) {
    // Each row changes a copy, so one row's option can't carry over to the next.
    PRINTERDATA copy = *props;
    if (row.option != 255) {
      BYTE* s = slot(row.keyword);
      ASSERT_NE(s, nullptr) << row.name;
      copy.options[s - props->options] = row.option;
    }
    EXPECT_EQ(IsOptionInstalled(ppd_, &copy, row.keyword), row.installed) << row.name;
  }
  UIDATA* uidata = FillUiData(printer_, nullptr);
  ASSERT_NE(uidata, nullptr);
  // The defaults replace whatever settings were loaded, which makes the expected targets depend on
  // the PPD alone.
  uidata->printerData = *props;
  EXPECT_EQ(GetDownloadDevices(ppd_, uidata, "LPT1:"), kDownloadDisk);
  // Option 1 is 8MB, so flash joins the disk, which is True by default; the answer is a set of
  // bits.
  uidata->printerData.options[slot("Flash") - props->options] = 1;
  EXPECT_EQ(GetDownloadDevices(ppd_, uidata, "LPT1:"), kDownloadDisk | kDownloadFlash);
  DestroyUiData(uidata);
  // Freed last, because slot reads props up to this point.
  GlobalFree(props);
}

}  // namespace
