// The document routines that are more than one field: print quality, pages
// per sheet and their order, black and white, booklet, print and hold, the
// engine's save and the access flags. Record bytes are written and read at
// their offsets.
#include <cstring>
#include <string>

#include "tests/pclui_request/requestrig.h"

namespace {

// Switch and Text belong to no single setting: the request number picks the routine, and the path
// only says which node carries the value. Among the qualities, two options share 600 and differ in
// their IET child, and a plain _300dpi is left out on purpose for the failing read.
const char kTree[] =
    "DeviceContext\n"
    "  SettingsChanged: bool 1\n"
    "Quality: option _600dpi\n"
    "  Options\n"
    "    _600dpi: short 600\n"
    "      IET: bool 0\n"
    "    _600dpi2: short 600\n"
    "      IET: bool 1\n"
    "    _1200dpi4: short 1200\n"
    "      IETYPE: short 4\n"
    "    _300dpi2: short 300\n"
    "      IET: bool 1\n"
    "Pages: option One\n"
    "  Options\n"
    "    One: short 1\n"
    "    Four: short 4\n"
    "    Five: short 5\n"
    "    Nine: short 9\n"
    "Order: option Across\n"
    "  Options\n"
    "    Across: short 0\n"
    "    Down: short 2\n"
    "Switch: bool 0\n"
    "Text: string\n"
    "PrivateDevmode\n"
    "  Poster: bool 1\n"
    "  PrintHold\n"
    "    UserName: string\n";

// Needs a model that has all five records, since the tests write straight into their bytes. The
// tree is loaded after the model is open.
class DocumentTest : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    ASSERT_TRUE(OpenModelWith({45, 47, 50, 72, 77})) << "no model carries the records of these routines";
    StartEngine(kTree);
  }
  // Selects the option in the tree only; the record follows when the test sends the SET request.
  // The path starts with a dot, so it is looked up from the given node.
  void Choose(const char16_t* path, const char16_t* name) {
    UINODE* node = At(path);
    std::u16string option = std::u16string(u".\\Options\\") + name;
    ASSERT_EQ(node->Value()->SetOption(node->Find(option.c_str())), 0);
  }
  void SetText(const char16_t* text) { ASSERT_EQ(At(u"\\Text")->Value()->SetString(text), 0); }
  void SetSwitch(bool on) { ASSERT_EQ(At(u"\\Switch")->Value()->SetBool(on ? 1 : 0), 0); }
};

TEST_F(DocumentTest, PrintQualityNamesAndKinds) {
  // Five entries {dpi, 0, kind} from byte 14 of the resolution record.
  BYTE* record = Rec(50);
  // Each entry takes six bytes, low byte first: 0x58, 0x02 is 0x0258 = 600, 0xB0, 0x04 is 0x04B0 =
  // 1200 and 0x2C, 0x01 is 0x012C = 300.
  const BYTE entries[30] = {0x58, 0x02, 0, 0, 1, 0,   // 600 dpi, kind 1
                            0x58, 0x02, 0, 0, 0, 0,   // 600 dpi, kind 0
                            0xB0, 0x04, 0, 0, 4, 0,   // 1200 dpi, kind 4
                            0x2C, 0x01, 0, 0, 0, 0,   // 300 dpi, kind 0
                            0xFF, 0xFF, 0, 0, 0, 0};
  std::memcpy(record + 14, entries, sizeof entries);
  struct GetRow {
    WORD index;
    const char* option;
  };
  // Word 6 of the record is an index into the entries. Dpi and kind together choose the option:
  // entry 0 is 600 with kind 1 and gives _600dpi2, entry 1 has kind 0 and gives the name without a
  // suffix.
  for (const GetRow& row : {GetRow{0, "_600dpi2"}, GetRow{1, "_600dpi"}, GetRow{2, "_1200dpi4"}}) {
    PutRecWord(50, 6, row.index);
    EXPECT_EQ(Send(160, UIREQ_GET, u"\\Quality"), 0);
    EXPECT_EQ(ValueAt(u"\\Quality"), std::string("option ") + row.option) << row.index;
  }
  // An option of a name the tree lacks ("_300dpi").
  PutRecWord(50, 6, 3);
  EXPECT_EQ(Send(160, UIREQ_GET, u"\\Quality"), 1);
  struct SetRow {
    const char16_t* option;
    HRESULT answer;
    WORD index;
  };
  // Starts from an index that no row expects, so the first set has to move it.
  PutRecWord(50, 6, 3);
  // The rows build on each other. The last one asks for 300 dpi with IET on, but the only 300
  // entry is of kind 0, so the answer is 1 and the index stays at the 0 of the row before.
  for (const SetRow& row : {SetRow{u"_1200dpi4", 0, 2}, SetRow{u"_600dpi", 0, 1}, SetRow{u"_600dpi2", 0, 0},
                            SetRow{u"_300dpi2", 1, 0}}) {
    Choose(u"\\Quality", row.option);
    EXPECT_EQ(Send(160, UIREQ_SET, u"\\Quality"), row.answer) << Narrow(row.option);
    EXPECT_EQ(RecWord(50, 6), row.index) << Narrow(row.option);
  }
}

TEST_F(DocumentTest, PagesPerSheetAndOrder) {
  // One word holds two settings: the low byte is a code for the pages, the high byte the order.
  // Code 3 means 4 pages and code 5 means 9, so the code is not the page count.
  PutRecWord(47, 6, 0x0203);  // 4 pages, order 2
  EXPECT_EQ(Send(1050, UIREQ_GET, u"\\Pages"), 0);
  EXPECT_EQ(ValueAt(u"\\Pages"), "option Four");
  EXPECT_EQ(Send(1080, UIREQ_GET, u"\\Order"), 0);
  EXPECT_EQ(ValueAt(u"\\Order"), "option Down");
  Choose(u"\\Pages", u"Five");
  EXPECT_EQ(Send(1050, UIREQ_SET, u"\\Pages"), 1);
  EXPECT_EQ(RecWord(47, 6), 0x0203) << "5 pages per sheet is no choice";
  Choose(u"\\Pages", u"Nine");
  EXPECT_EQ(Send(1050, UIREQ_SET, u"\\Pages"), 0);
  // Only the low byte moved, from 3 to 5; the order 2 in the high byte has to survive a change of
  // the pages.
  EXPECT_EQ(RecWord(47, 6), 0x0205);
  Choose(u"\\Order", u"Across");
  EXPECT_EQ(Send(1080, UIREQ_SET, u"\\Order"), 0);
  // The reverse case: the order becomes 0 and the pages code 5 stays.
  EXPECT_EQ(RecWord(47, 6), 0x0005);
}

TEST_F(DocumentTest, BlackAndWhiteAndBooklet) {
  // In this record black and white is 1 and its opposite is 2, not 0, so the switch cannot be
  // copied into the word as it is.
  PutRecWord(45, 6, 1);
  EXPECT_EQ(Send(1130, UIREQ_GET, u"\\Switch"), 0);
  EXPECT_EQ(ValueAt(u"\\Switch"), "bool 1");
  PutRecWord(45, 6, 2);
  EXPECT_EQ(Send(1130, UIREQ_GET, u"\\Switch"), 0);
  EXPECT_EQ(ValueAt(u"\\Switch"), "bool 0");
  SetSwitch(true);
  // This routine answers 1 even though the value was stored, so the record is what has to be
  // checked.
  EXPECT_EQ(Send(1130, UIREQ_SET, u"\\Switch"), 1);
  EXPECT_EQ(RecWord(45, 6), 1);
  SetSwitch(false);
  EXPECT_EQ(Send(1130, UIREQ_SET, u"\\Switch"), 1);
  EXPECT_EQ(RecWord(45, 6), 2);

  // Off is tested first, while the poster node still holds the 1 from the tree. Turning booklet on
  // then clears that node, after which an unwanted write by the off case could no longer be seen.
  SetSwitch(false);
  EXPECT_EQ(Send(1150, UIREQ_SET, u"\\Switch"), 0);
  EXPECT_EQ(RecWord(72, 6), 0);
  EXPECT_EQ(ValueAt(u"\\PrivateDevmode\\Poster"), "bool 1") << "turning booklet off leaves the poster alone";
  SetSwitch(true);
  EXPECT_EQ(Send(1150, UIREQ_SET, u"\\Switch"), 0);
  EXPECT_EQ(RecWord(72, 6), 1);
  EXPECT_EQ(ValueAt(u"\\PrivateDevmode\\Poster"), "bool 0");
  EXPECT_EQ(Send(1150, UIREQ_GET, u"\\Switch"), 0);
  EXPECT_EQ(ValueAt(u"\\Switch"), "bool 1");
}

TEST_F(DocumentTest, PrintAndHold) {
  BYTE* hold = Rec(77);
  // Clears bytes 12 to 42: 25 for the name with its terminator, 5 for the PIN with its terminator
  // and 1 for the keep duplicates flag.
  std::memset(hold + 12, 0, 31);
  // Keep duplicates at 42.
  hold[42] = 1;
  EXPECT_EQ(Send(1605, UIREQ_GET, u"\\Switch"), 0);
  EXPECT_EQ(ValueAt(u"\\Switch"), "bool 1");
  SetSwitch(false);
  EXPECT_EQ(Send(1605, UIREQ_SET, u"\\Switch"), 0);
  EXPECT_EQ(hold[42], 0);

  // An empty hold name takes the Windows user's, cut to 24 characters.
  char user[257] = {};
  // GetUserNameA takes the buffer size here and replaces it with the length it wrote, terminator
  // included.
  DWORD size = sizeof user;
  ASSERT_TRUE(GetUserNameA(user, &size));
  EXPECT_EQ(Send(1610, UIREQ_GET, u"\\Text"), 0);
  const std::string expected = std::string(user).substr(0, 24);
  EXPECT_EQ(ValueAt(u"\\Text"), "string " + expected);
  // The read also stores the name in the record, so a GET can change the hold record here.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(hold + 12)), expected);
  // Thirty characters, of which 24 fit; byte 36 has to remain the terminator, right before the
  // PIN.
  SetText(u"abcdefghijklmnopqrstuvwxyz0123");
  EXPECT_EQ(Send(1610, UIREQ_SET, u"\\Text"), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(hold + 12), 24), "abcdefghijklmnopqrstuvwx");
  EXPECT_EQ(hold[36], 0);

  // The PIN at 37 is never handed to the engine, even for the hold name's
  // own user; a set stores at most four characters and the terminator.
  std::memcpy(hold + 37, "4711", 5);
  // Makes the stored name equal to the user's, as the user name node is below. A short name is
  // copied with its terminator; a longer one is cut to 24 and ends at byte 36, which is already 0.
  std::memcpy(hold + 12, user, std::strlen(user) < 24 ? std::strlen(user) + 1 : 24);
  std::u16string wideUser;
  // The cast to unsigned char keeps bytes from 0x80 up from being sign extended into wrong UTF-16
  // units.
  for (const char* c = user; *c != 0; ++c) wideUser.push_back(static_cast<unsigned char>(*c));
  At(u"\\PrivateDevmode\\PrintHold\\UserName")->Value()->SetString(wideUser.c_str());
  // A text that is not empty, so the empty answer must have been written by the request and is not
  // just what the node held before.
  SetText(u"x");
  EXPECT_EQ(Send(1620, UIREQ_GET, u"\\Text"), 0);
  EXPECT_EQ(ValueAt(u"\\Text"), "string ");
  // Without the limit the six digits would fill bytes 37 to 42 and the last would land on the keep
  // duplicates flag. Cut to four they are 31 32 33 34, followed by the terminator 00.
  SetText(u"123456");
  EXPECT_EQ(Send(1620, UIREQ_SET, u"\\Text"), 0);
  EXPECT_EQ(ToHex(hold + 37, 5), "3132333400");
  EXPECT_EQ(hold[42], 0) << "the PIN stays inside its five bytes";
}

TEST_F(DocumentTest, SaveAndAccessFlags) {
  // Both fields start at 0, so the save below is seen to set them.
  context_->sheetResult = 0;
  context_->unsavedChanges = 0;
  EXPECT_EQ(Send(1000, UIREQ_GET, u"\\Switch"), 0);
  EXPECT_EQ(ValueAt(u"\\Switch"), "bool 0");
  // Setting the save switch to off is accepted with the answer 1 but saves nothing: no result is
  // set and the changed node is not written.
  SetSwitch(false);
  EXPECT_EQ(Send(1000, UIREQ_SET, u"\\Switch"), 1);
  EXPECT_EQ(context_->sheetResult, 0u);
  EXPECT_EQ(Events().find("SettingsChanged"), std::string::npos);
  // A save: the current records become the applied ones.
  PutRecWord(3, 6, static_cast<WORD>(RecWord(3, 6) + 1));
  SetSwitch(true);
  EXPECT_EQ(Send(1000, UIREQ_SET, u"\\Switch"), 1);
  EXPECT_EQ(context_->sheetResult, 1u);
  EXPECT_EQ(context_->unsavedChanges, 1u);
  EXPECT_EQ(std::memcmp(context_->appliedOptRecs, context_->optRecs, context_->optRecsSize), 0);
  EXPECT_EQ(ValueAt(u"\\DeviceContext\\SettingsChanged"), "bool 0");
  // The node has to be written between begin and end, as one closed group of changes.
  EXPECT_NE(Events().find("begin\nwrite \\DeviceContext\\SettingsChanged bool 0\nend"), std::string::npos)
      << Events();
  EXPECT_EQ(Send(1000, UIREQ_GET, u"\\Switch"), 0);
  EXPECT_EQ(ValueAt(u"\\Switch"), "bool 1");

  struct Row {
    DWORD administrator;
    DWORD readOnly;
    const char* shown;
  };
  // Request 1010 shows 1 only for an administrator whose printer data can be written; either
  // condition failing gives 0.
  for (const Row& row : {Row{1, 0, "bool 1"}, Row{1, 1, "bool 0"}, Row{0, 0, "bool 0"}}) {
    context_->administrator = row.administrator;
    context_->printerDataReadOnly = row.readOnly;
    EXPECT_EQ(Send(1010, UIREQ_GET, u"\\Switch"), 0);
    EXPECT_EQ(ValueAt(u"\\Switch"), row.shown);
  }
  EXPECT_EQ(Send(1010, UIREQ_SET, u"\\Switch"), 1);
  // Request 1011 follows mayChange alone: the administrator field is still 0 from the last row,
  // and the switch shows 1.
  context_->mayChange = 1;
  EXPECT_EQ(Send(1011, UIREQ_GET, u"\\Switch"), 0);
  EXPECT_EQ(ValueAt(u"\\Switch"), "bool 1");
  context_->mayChange = 0;
  EXPECT_EQ(Send(1011, UIREQ_GET, u"\\Switch"), 0);
  EXPECT_EQ(ValueAt(u"\\Switch"), "bool 0");
  EXPECT_EQ(Send(1011, UIREQ_SET, u"\\Switch"), 1);
}

}  // namespace

namespace {

// The save of the printer-properties sheet applies with the directory
// service's values only when the engine flag says the settings changed; a
// memory size that changed is then published under "DsDriver".
TEST_F(RequestTest, SaveOfThePrinterSheet) {
  ASSERT_TRUE(OpenModelWith({20})) << "no model carries the memory record";
  StartEngine("DeviceContext\n  SettingsChanged: bool 1\nSave: bool 1\n");
  // Gives -1 when the value cannot be read, which keeps a value never published apart from a
  // published 0.
  auto published = [this]() {
    DWORD type = 0;
    DWORD value = 0;
    DWORD needed = 0;
    const DWORD read = GetPrinterDataExW(printer_, u"DsDriver", u"printMemory", &type,
                                         reinterpret_cast<LPBYTE>(&value), sizeof value, &needed);
    return read == ERROR_SUCCESS ? static_cast<long>(value) : -1L;
  };
  // Marks the context as a printer-properties sheet, so the same request 1000 takes the path that
  // can publish.
  context_->deviceSheet = 1;
  struct Row {
    DWORD engineFlag;
    WORD memory;
    long published;
  };
  // The order of the rows matters: once published, the value stays with the printer, so the row
  // that expects none has to come first. The memory is published times 1024: 32 becomes 32768.
  for (const Row& row : {Row{0, 16, -1}, Row{1, 32, 32 * 1024}}) {
    PutRecWord(20, 6, row.memory);
    context_->engineFlag = row.engineFlag;
    EXPECT_EQ(Send(1000, UIREQ_SET, u"\\Save"), 1);
    EXPECT_EQ(published(), row.published) << "engine flag " << row.engineFlag;
    // Both rows end alike: the flag is used up by the save, and the records are applied even when
    // nothing was published.
    EXPECT_EQ(context_->engineFlag, 0u);
    EXPECT_EQ(std::memcmp(context_->appliedOptRecs, context_->optRecs, context_->optRecsSize), 0);
  }
}

}  // namespace
