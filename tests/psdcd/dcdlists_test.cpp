// The DCD list items: text stamps, overlays, the Type 1 download table, user
// forms and the user names of media types, each written from its store and
// read back into it; names and texts are read as long as the stores keep
// them; the machine-wide text-stamp list is copied, never moved.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "../psdevmode/dmtest.h"
#include "dcd_ids.h"
#include "psui/core/dcd/dcdcntrl.h"
#include "psui/core/dcdlists.h"
#include "psui/core/dcdstore.h"
#include "psui/core/devmode.h"
#include "psui/core/forms.h"
#include "psui/core/stamp.h"
#include "tests/support/dcdtest.h"

namespace {

// Takes the source root from TestSourceDir or, if that is empty, from this file's own path cut
// before its last "/tests/": /src/tests/psdcd/dcdlists_test.cpp gives /src. A file that cannot be
// opened yields an empty string.
std::string FeaturePpdText() {
  std::string root = TestSourceDir();
  if (root.empty()) root = std::string(__FILE__).substr(0, std::string(__FILE__).rfind("/tests/"));
  std::ifstream file(root + "/tests/data/ppd/dcdfeat.ppd", std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// dm_ and pd_ are the unchanged starting settings. Generate and Apply work on copies of them, so
// what one step leaves for the next lies in the printer's stores and the registry, and that is
// what the tests read back.
class DcdListsTest : public DmTest {
 protected:
  void SetUp() override {
    DmTest::SetUp();
    // Names are UTF-16 in the stores and single bytes in the blocks. The code page is set because
    // the expected bytes carry it beside each name: e4040000 is 0x4E4, or 1252.
    ASSERT_TRUE(PlatSetACP(1252));
    InstallWith(FeaturePpdText());
    SetDefaultDevMode(&dm_, kPrinterName, ppd_, FALSE);
    PRINTERDATA* pd = DefaultPrinterProperties(printer_, ppd_);
    ASSERT_NE(pd, nullptr);
    pd_ = *pd;
    GlobalFree(pd);
  }
  // Returns the block for the item types in mask, or nothing if the control could not be made or
  // no block was generated. The bytes are copied out before the control is freed, since the block
  // is reached through it.
  Bytes Generate(DWORD mask) {
    PSDEVMODE dm = dm_;
    PRINTERDATA pd = pd_;
    CreateCfgDataCntrl* dcd = InitCreateCfgDataCntrl(printer_, &dm, &pd);
    Bytes block;
    if (dcd != nullptr && GenerateDrvCfgDataBlockByType(dcd, mask)) block.assign(dcd->block, dcd->block + dcd->blockSize);
    FreeCreateCfgDataCntrl(dcd);
    return block;
  }
  // The changed settings are dropped on return, so a test can see just what the block wrote to the
  // stores.
  void Apply(const Bytes& block) {
    PSDEVMODE dm = dm_;
    PRINTERDATA pd = pd_;
    ASSERT_TRUE(ApplyDcdBlock(printer_, &dm, &pd, block.data(), static_cast<DWORD>(block.size())));
  }
  // Keeps the low byte of each UTF-16 unit and stops at the first zero unit, which is enough for
  // the plain ASCII names used here.
  std::string Wide(const char16_t* name) {
    Bytes b = GetData(printer_, name);
    std::string s;
    for (size_t i = 0; i + 1 < b.size() && (b[i] | b[i + 1]) != 0; i += 2) s.push_back(static_cast<char>(b[i]));
    return s;
  }
  PSDEVMODE dm_;
  PRINTERDATA pd_;
};

// A block of one item: the root around the item's bytes.
Bytes Block(const std::string& itemHex) {
  Bytes item = Hex(itemHex);
  Bytes block = Hex("01000000 00000000");
  // The length in the root counts its own eight bytes: an item of 0x83 bytes gives 0x8b.
  Put32Le(block.data() + 4, static_cast<DWORD>(8 + item.size()));
  block.insert(block.end(), item.begin(), item.end());
  return block;
}

TEST_F(DcdListsTest, OverlaysWrittenAndFoundAgainIgnoringCase) {
  EXPECT_TRUE(Generate(kDcdBlockOverlays).empty()) << "no overlays: no item and no block";
  // The overlays are numbered from 1, and the count has to agree with the highest number.
  PutDword(printer_, u"Number of Macros", 2);
  PutData(printer_, u"Macro1", REG_SZ, WideBytes(u"Letterhead"));
  PutData(printer_, u"Macro2", REG_SZ, WideBytes(u"Back"));
  // Lengths nest without padding. "Letterhead" and its zero take 11 bytes, so its child is 8 + 11
  // = 0x13. With the 12-byte code page that makes 8 + 19 + 12 = 0x27, and one more header gives
  // 0x2f.
  Bytes block = Generate(kDcdBlockOverlays);
  EXPECT_EQ(block, Hex("01000000 90000000  01000100 88000000"
                       "  00000100 43000000"
                       "    01000000 2f000000 01000000 27000000 01000000 13000000 4c657474657268656164 00"
                       "      02000000 0c000000 e4040000"
                       "    02000000 0c000000 01000000"
                       "  00000100 3d000000"
                       "    01000000 29000000 01000000 21000000 01000000 0d000000 4261636b 00"
                       "      02000000 0c000000 e4040000"
                       "    02000000 0c000000 01000000"));
  // A repeat naming the second overlay in capitals, and one of 30 characters.
  std::string longName = "Quarterly Report Cover Sheet A";
  std::string hexName;
  for (char c : longName) {
    char two[3];
    // The cast keeps a byte above 0x7f from being sign-extended, which would print more than two
    // digits and be cut by the three-byte buffer.
    snprintf(two, sizeof(two), "%02x", static_cast<unsigned char>(c));
    hexName += two;
  }
  // "BACK" comes without a closing zero, its child being 8 + 4 = 0x0c, and with code page 0. The
  // reader must therefore take the name's end from the child's length. The second name has its
  // zero.
  Bytes in = Block("01000100 83000000"
                   "  00000100 30000000 01000000 28000000 01000000 20000000 01000000 0c000000 4241434b"
                   "    02000000 0c000000 00000000"
                   "  00000100 4b000000 01000000 43000000 01000000 3b000000 01000000 27000000 " +
                   hexName + "00 02000000 0c000000 e4040000");
  // The hand-worked lengths: the second repeat holds a name of 31 bytes.
  ASSERT_EQ(in.size(), 8u + 0x83u);
  Apply(in);
  // The match ignores case but the block's spelling is stored, and no entry is added for it. That
  // is why the count ends at 3 and not at 4.
  EXPECT_EQ(Wide(u"Macro2"), "BACK") << "rewritten where the name was found";
  EXPECT_EQ(Wide(u"Macro3"), longName) << "a new overlay, its name whole";
  EXPECT_EQ(Get32Le(GetData(printer_, u"Number of Macros").data()), 3u);
}

TEST_F(DcdListsTest, DownloadTableGainsOnlyNewNames) {
  Bytes alpha = WideBytes(u"Alpha");
  // Two further zero bytes after the last name close the table.
  alpha.push_back(0), alpha.push_back(0);
  ASSERT_TRUE(SaveType1DownloadTable(printer_, alpha.data(), static_cast<DWORD>(alpha.size())));
  Bytes block = Generate(kDcdBlockFonts);
  EXPECT_EQ(block, Hex("01000000 42000000  01020100 3a000000  00000100 32000000  01000000 2a000000"
                       "  01000000 22000000 01000000 0e000000 416c706861 00 02000000 0c000000 e4040000"));
  // "Alpha" is already in the table, while "Beta" is new and has no closing zero in the block.
  Bytes in = Block("01020100 6a000000"
                   "  00000100 32000000 01000000 2a000000 01000000 22000000 01000000 0e000000 416c70686100"
                   "    02000000 0c000000 e4040000"
                   "  00000100 30000000 01000000 28000000 01000000 20000000 01000000 0c000000 42657461"
                   "    02000000 0c000000 00000000");
  Apply(in);
  // "Alpha" stays single, "Beta" goes behind it, and the closing zeros move past the new name.
  // Zeros left between the two would end the list early and hide "Beta".
  Bytes expected = WideBytes(u"Alpha");
  Bytes beta = WideBytes(u"Beta");
  expected.insert(expected.end(), beta.begin(), beta.end());
  expected.push_back(0), expected.push_back(0);
  EXPECT_EQ(GetData(printer_, u"DLFontTable"), expected);
}

TEST_F(DcdListsTest, UserFormsAreAddedWithTheirWholeName) {
  std::string name = "Coupon Strip Twenty Four";  // 24 characters
  std::string hex;
  for (char c : name) {
    char two[3];
    snprintf(two, sizeof(two), "%02x", static_cast<unsigned char>(c));
    hex += two;
  }
  // Width 400 and height 200 hundredths of an inch.
  Bytes in = Block("09000000 85000000  00000100 7d000000"
                   "  01000000 3d000000 01000000 35000000 01000000 21000000 " + hex +
                   "00 02000000 0c000000 e4040000"
                   "  02000000 1c000000 14000000 90010000 fe000000 48000000 23000000"
                   "  03000000 1c000000 14000000 c8000000 fe000000 48000000 23000000");
  ASSERT_EQ(in.size(), 8u + 0x85u);
  Apply(in);
  DWORD count = 0;
  FORM_INFO_1W* forms = GetDatabaseForms(printer_, &count);
  ASSERT_NE(forms, nullptr);
  bool found = false;
  for (DWORD i = 0; i < count; ++i) {
    // The null check comes first because a u16string cannot be built from a null pointer.
    if (forms[i].pName == nullptr || std::u16string(forms[i].pName) != u"Coupon Strip Twenty Four") continue;
    found = true;
    // Form sizes are in thousandths of a millimetre, and a hundredth of an inch is 254 of them.
    // The block's width 0x190 = 400 thus becomes 101600, which is 101.6 mm or four inches.
    EXPECT_EQ(forms[i].Size.cx, 400 * 254);
    EXPECT_EQ(forms[i].Size.cy, 200 * 254);
  }
  GlobalFree(forms);
  EXPECT_TRUE(found);
  // The form is now in the printer's database, so generating the user papers has to bring its full
  // name out again.
  Bytes out = Generate(kDcdBlockUserPapers);
  ASSERT_FALSE(out.empty());
  EXPECT_NE(std::search(out.begin(), out.end(), name.begin(), name.end()), out.end()) << "and written again";
}

TEST_F(DcdListsTest, TextStampsKeepTheirWholeText) {
  // The empty braces zero the record. The copies below leave out the terminators, for instance 24
  // bytes for the twelve characters of "Review Stamp", and rely on those zeros to end the strings.
  SIMPLETEXTINFO record{};
  std::u16string text = u"Confidential - for internal review only";  // 39 characters
  memcpy(record.text, text.c_str(), text.size() * 2);
  memcpy(record.name, u"Review Stamp", 24);
  memcpy(record.face, u"Arial", 10);
  record.store = 1, record.size = 480, record.style = 3, record.angle = 45, record.intensity = 50, record.underline = 1;
  ASSERT_TRUE(AddSimpleTextInfoToReg(printer_, &dm_, &record, TRUE));
  Bytes block = Generate(kDcdBlockTextStamps);
  ASSERT_FALSE(block.empty());
  // With the stamp removed, the lookup after Apply can only find what the block brought back. Both
  // the removal and the lookup go by the stamp's text, not by its name.
  ASSERT_TRUE(DeleteSimpleTextInfoFromReg(printer_, &dm_, text.c_str(), TRUE));
  Apply(block);
  // The record belongs to the caller and is released with FreeSimpleTextInfoEx once its fields
  // have been compared.
  SIMPLETEXTINFO* read = GetSimpleTextEx(printer_, &dm_, text.c_str());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(std::u16string(read->text), text);
  EXPECT_EQ(std::u16string(read->face), u"Arial");
  EXPECT_EQ(read->style, 3u);
  EXPECT_EQ(read->size, 480u);
  EXPECT_EQ(read->angle, 45u);
  EXPECT_EQ(read->intensity, 50);
  EXPECT_EQ(read->underline, 1);
  EXPECT_EQ(read->store, 1u);
  FreeSimpleTextInfoEx(read);
}

TEST_F(DcdListsTest, TheMachineWideStampListIsCopiedAndKept) {
  HKEY machine = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Torvane\\Printers", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &machine, nullptr),
            ERROR_SUCCESS);
  DWORD one = 1;
  RegSetValueExW(machine, u"Number of Watermark Strings", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4);
  // Twelve bytes are the five characters of "Draft" and a terminator, at two bytes each.
  RegSetValueExW(machine, u"Watermark1", 0, REG_SZ, WideBytes(u"Draft").data(), 12);
  RegCloseKey(machine);
  ASSERT_TRUE(RegCompatibility());
  // The user's key must now hold the list, and the machine's key must still hold it, so that other
  // users can get their copy too.
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(root, u"SOFTWARE\\Torvane\\Printers", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD type = 0, count = 0, size = 4;
    EXPECT_EQ(RegQueryValueExW(key, u"Number of Watermark Strings", nullptr, &type, reinterpret_cast<BYTE*>(&count), &size),
              ERROR_SUCCESS)
        << (root == HKEY_CURRENT_USER ? "user" : "machine");
    EXPECT_EQ(count, 1u);
    RegCloseKey(key);
  }
}

TEST_F(DcdListsTest, UserNamesOfMediaTypes) {
  ASSERT_EQ(SetPrinterDataA(printer_, "UserMediaName_Heavy", REG_SZ, reinterpret_cast<const BYTE*>("Board"), 6),
            ERROR_SUCCESS);
  // The block does not contain the word Heavy. The media type appears as the number 7 in child 1
  // and its user name as child 2, so reading it back has to turn 7 into Heavy to find the value's
  // name.
  Bytes block = Generate(kDcdBlockPrinter);
  Bytes expected = Hex("04000000 46000000  00000100 3e000000 01000000 0c000000 07000000"
                       "  02000000 2a000000 01000000 22000000 01000000 0e000000 426f61726400"
                       "    02000000 0c000000 e4040000");
  EXPECT_NE(std::search(block.begin(), block.end(), expected.begin(), expected.end()), block.end());
  // The old value is deleted so that "Card" cannot be a leftover. This block again leaves the code
  // page at 0.
  DeletePrinterDataW(printer_, u"UserMediaName_Heavy");
  Apply(Block("04000000 45000000  00000100 3d000000 01000000 0c000000 07000000"
              "  02000000 29000000 01000000 21000000 01000000 0d000000 4361726400"
              "    02000000 0c000000 00000000"));
  EXPECT_EQ(Wide(u"UserMediaName_Heavy"), "Card");
}

}  // namespace
