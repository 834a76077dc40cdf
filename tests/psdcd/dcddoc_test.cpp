// The DCD items of the driver's own records: every setting written to a block
// and read back into fresh defaults (with the documented losses), items of a
// written block against bytes worked out by hand, the output item's mended
// rules, and a block laid out as the PCL driver writes it.
#include <functional>
#include <string>

#include "../psdevmode/dmtest.h"
#include "dcd_ids.h"
#include "psui/core/dcd/dcdcntrl.h"
#include "psui/core/dcditems.h"
#include "psui/core/dcdstore.h"
#include "psui/core/devmode.h"
#include "psui/core/prtdata.h"
#include "tests/support/dcdtest.h"

namespace {

// Checks how the driver's document and printer records travel through a configuration block. SetUp
// builds one pair of default records; the tests change copies of them, turn records into a block
// with Generate and read a block into records with Apply. A block is a tree: its root, its items
// and their sub-items each begin with a little-endian id and a length that counts the eight bytes
// of this head. ItemOf and ItemIds walk the top level of that tree, so that tests can compare
// single items or their order. The remaining tests feed hand-made or damaged blocks to the reader.
class DcdDocTest : public DmTest {
 protected:
  void SetUp() override {
    DmTest::SetUp();
    // Strings in a block carry their code page, so it is fixed here; the expected bytes below hold
    // 1252 as e4040000.
    ASSERT_TRUE(PlatSetACP(1252));
    InstallWith("");
    SetDefaultDevMode(&dm_, kPrinterName, ppd_, FALSE);
    PRINTERDATA* pd = DefaultPrinterProperties(printer_, ppd_);
    ASSERT_NE(pd, nullptr);
    // The record is copied by value, so the returned memory can be freed at once and pd_ needs no
    // cleanup.
    pd_ = *pd;
    GlobalFree(pd);
  }
  // The block of the settings for `mask`.
  Bytes Generate(const PSDEVMODE& dm, const PRINTERDATA& pd, DWORD mask) {
    // The generator takes pointers to records it could change, so it gets copies and the caller's
    // records stay as they were.
    PSDEVMODE d = dm;
    PRINTERDATA p = pd;
    CreateCfgDataCntrl* dcd = InitCreateCfgDataCntrl(printer_, &d, &p);
    EXPECT_NE(dcd, nullptr);
    if (dcd == nullptr) return {};
    Bytes block;
    // The bytes are copied out before the control that holds them is freed. If the generator
    // reports failure the result stays empty, which the text-stamp test relies on.
    if (GenerateDrvCfgDataBlockByType(dcd, mask)) block.assign(dcd->block, dcd->block + dcd->blockSize);
    FreeCreateCfgDataCntrl(dcd);
    return block;
  }
  // Applies `block` to the records.
  void Apply(const Bytes& block, PSDEVMODE* dm, PRINTERDATA* pd) {
    // A failed ASSERT in a helper leaves only the helper; the calling test goes on with the
    // records as they are.
    ASSERT_TRUE(ApplyDcdBlock(printer_, dm, pd, block.data(), static_cast<DWORD>(block.size())));
  }
  PSDEVMODE dm_;
  PRINTERDATA pd_;
};

// The bytes of the first item `id` of a block, head included; empty when the
// block has none.
Bytes ItemOf(const Bytes& block, DWORD id) {
  // The first 8 bytes are the root's own head, so items start at offset 8. The loop goes on only
  // while a whole head is left.
  for (size_t at = 8; at + 8 <= block.size();) {
    DWORD length = Get32Le(&block[at + 4]);
    // A length below 8 would not even cover the head, and 0 would keep the loop in place for ever;
    // a length past the end would copy bytes outside the block.
    if (length < 8 || at + length > block.size()) break;
    if (Get32Le(&block[at]) == id) return Bytes(block.begin() + at, block.begin() + at + length);
    at += length;
  }
  return {};
}

// The ids of the items of a block, in order.
std::string ItemIds(const Bytes& block) {
  std::string ids;
  for (size_t at = 8; at + 8 <= block.size();) {
    DWORD length = Get32Le(&block[at + 4]);
    // Only heads are read here, so a check against standing still is enough; the loop condition
    // keeps the reads inside the block.
    if (length < 8) break;
    ids += std::to_string(Get32Le(&block[at])) + " ";
    at += length;
  }
  return ids;
}

void SetWide(WCHAR* field, size_t units, const std::u16string& text) {
  // The rest of the field is zeroed, so no tail of a longer old text remains. A text of `units`
  // characters or more is cut and gets no closing zero.
  for (size_t i = 0; i < units; ++i) field[i] = i < text.size() ? text[i] : 0;
}

// Both records together, since a row may change or read either of them.
struct Settings {
  PSDEVMODE dm;
  PRINTERDATA pd;
};

// One setting of the round trip: `set` changes it and `get` renders it as text, so that several
// fields of different types can be compared at once.
struct RoundRow {
  const char* name;
  std::function<void(Settings&)> set;
  std::function<std::string(const Settings&)> get;
  bool lost;  // the documented losses: the setting comes back as the default
  // Rows that give no mask write both groups. The first free-memory row asks for the document
  // group alone, because the installed memory of the printer group would replace its value.
  DWORD mask = kDcdBlockDocument | kDcdBlockPrinter;
};

std::string N(long long v) { return std::to_string(v); }

// Many setters flip bits with ^= or use 1 - x, so they differ from the default whichever value it
// has. Setters that assign a number or set a bit rely on the default being different, which the
// test checks for rows that are not lost.
std::vector<RoundRow> RoundRows() {
  return {
      {"copies", [](Settings& s) { s.dm.dm.dmCopies = 37; }, [](const Settings& s) { return N(s.dm.dm.dmCopies); }, false},
      {"scale", [](Settings& s) { s.dm.dm.dmScale = 250; }, [](const Settings& s) { return N(s.dm.dm.dmScale); }, false},
      {"landscape", [](Settings& s) { s.dm.dm.dmOrientation = 2; },
       [](const Settings& s) { return N(s.dm.dm.dmOrientation); }, false},
      {"rotate and mirror", [](Settings& s) { s.dm.flags1 |= 0x00200000 | 0x01000000; },
       [](const Settings& s) { return N(s.dm.flags1 & 0x01200000); }, false},
      {"pages per sheet and their order",
       [](Settings& s) { s.dm.nupIndex = 5, s.dm.nupOrder = 1, s.dm.nupBorders = 1, s.dm.printerNup = 1, s.dm.printerNup2 = 1; },
       [](const Settings& s) {
         // The numbers are joined without separators; the row above gives "51111".
         return N(s.dm.nupIndex) + N(s.dm.nupOrder) + N(s.dm.nupBorders) + N(s.dm.printerNup) + N(s.dm.printerNup2);
       },
       false},
      {"output to a file", [](Settings& s) { s.dm.flags1 |= 0x04; }, [](const Settings& s) { return N(s.dm.flags1 & 0x1FF); },
       false},
      {"print and hold", [](Settings& s) { s.dm.flags1 |= 0x100; SetWide(s.dm.holdUser, 25, u"Mara Lind"); },
       [](const Settings& s) { return N(s.dm.flags1 & 0x1FF) + WideAt(&s.dm, 1520, 25); }, false},
      {"fax with the KDD bit", [](Settings& s) { s.dm.flags1 |= 0x10 | 0x200; },
       [](const Settings& s) { return N(s.dm.flags1 & 0x3FF); }, false},
      {"a long output file string whole",
       [](Settings& s) {
         std::u16string text = u"C:\\Documents\\Reports\\Quarterly\\north.prn";
         // The size counts 16-bit units and the closing zero: 40 characters make (40 + 1) * 2 = 82
         // bytes.
         memcpy(s.dm.outputToFile, text.c_str(), (text.size() + 1) * 2);
       },
       [](const Settings& s) { return WideAt(&s.dm, 740, 132); }, false},
      {"margins, binary, negative, black, error handler", [](Settings& s) { s.dm.flags1 |= 0x02000000 | 0x00040000 | 0x10000000 | 0x08000000 | 0x00800000; },
       [](const Settings& s) { return N(s.dm.flags1 & 0x1A840000); }, false},
      {"low compression", [](Settings& s) { s.dm.flags1 = (s.dm.flags1 & ~0x400u) | 0x80000000u; },
       [](const Settings& s) { return N(s.dm.flags1 & 0x80000400u); }, false},
      {"no compression", [](Settings& s) { s.dm.flags1 &= ~(0x80000000u | 0x400u); },
       [](const Settings& s) { return N(s.dm.flags1 & 0x80000400u); }, false},
      {"custom halftone", [](Settings& s) { s.dm.flags1 |= 0x00100000; },
       [](const Settings& s) { return N(s.dm.flags1 & 0x00100000); }, false},
      {"coarse fill", [](Settings& s) { s.dm.fillCoarse = 1 - s.dm.fillCoarse; },
       [](const Settings& s) { return N(s.dm.fillCoarse); }, false},
      {"memory per page, Ctrl-D, printer fonts, widths",
       [](Settings& s) { s.dm.flags1 ^= 0x1000 | 0x8000 | 0x00010000 | 0x800 | 0x04000000; },
       [](const Settings& s) { return N(s.dm.flags1 & 0x04019800); }, false},
      {"image smoothing without its PPD group", [](Settings& s) { s.dm.flags1 ^= 0x20000000; },
       [](const Settings& s) { return N(s.dm.flags1 & 0x20000000); }, false},
      {"character sets", [](Settings& s) { s.dm.charSets ^= 0x95; }, [](const Settings& s) { return N(s.dm.charSets); }, false},
      {"free printer memory in a document block", [](Settings& s) { s.pd.freeMem = 5000 * 1024; },
       [](const Settings& s) { return N(s.pd.freeMem); }, false, kDcdBlockDocument},
      // The installed memory, read after it, sets the free memory of its
      // memory option (64 MB: 4194304 bytes).
      {"free printer memory is that of the memory option with the printer group",
       [](Settings& s) { s.pd.freeMem = 5000 * 1024; }, [](const Settings& s) { return N(s.pd.freeMem); }, true},
      {"colour", [](Settings& s) { s.dm.printColor = 1 - s.dm.printColor; },
       [](const Settings& s) { return N(s.dm.printColor); }, false},
      {"job time-out", [](Settings& s) { s.pd.jobTimeout = 77; }, [](const Settings& s) { return N(s.pd.jobTimeout); }, false},
      {"bidirectional update and printer collation", [](Settings& s) { s.pd.flags ^= PDF_BIDI_UPDATE | PDF_PRINTER_COLLATE; },
       [](const Settings& s) { return N(s.pd.flags & (PDF_BIDI_UPDATE | PDF_PRINTER_COLLATE)); }, false},
      {"text-stamp selection",
       [](Settings& s) {
         SetWide(s.dm.stampFirst, 40, u"Draft");
         SetWide(s.dm.stampOther, 40, u"Copy");
         s.dm.stampFirstStore = 1, s.dm.stampOtherStore = 0, s.dm.stampOddEven = 1, s.dm.stampOver = 1;
       },
       [](const Settings& s) {
         // WideAt takes a byte offset and a length in characters. The first name fills 40 * 2 = 80
         // bytes from 420, so the second begins at 500; a moved field in the record would show up
         // here too.
         return WideAt(&s.dm, 420, 40) + "/" + WideAt(&s.dm, 500, 40) + N(s.dm.stampFirstStore) +
                N(s.dm.stampOtherStore) + N(s.dm.stampOddEven) + N(s.dm.stampOver);
       },
       false},
      {"overlay selection",
       [](Settings& s) {
         // The overlay names are 8-bit strings, unlike the 16-bit stamp names of the row before,
         // so strcpy fits here and SetWide does not.
         strcpy(s.dm.overlayFirst, "Letterhead");
         strcpy(s.dm.overlayOther, "Form B");
         s.dm.overlayOddEven = 1, s.dm.overlayPlacement = 1;
       },
       [](const Settings& s) {
         // The first name is made a std::string so that + joins text; a character array plus "/"
         // would not compile.
         return std::string(s.dm.overlayFirst) + "/" + s.dm.overlayOther + N(s.dm.overlayOddEven) + N(s.dm.overlayPlacement);
       },
       false},
      {"TrueType as Type 42", [](Settings& s) { s.dm.downloadFormat = 4; },
       [](const Settings& s) { return N(s.dm.downloadFormat); }, false},
      {"TrueType as bitmaps", [](Settings& s) { s.dm.downloadFormat = 1; },
       [](const Settings& s) { return N(s.dm.downloadFormat); }, false},
      {"download word 8 is lost", [](Settings& s) { s.dm.downloadFormat = 8; },
       [](const Settings& s) { return N(s.dm.downloadFormat); }, true},
      {"font substitution", [](Settings& s) { s.dm.flags1 ^= 0x40000000; s.dm.dm.dmTTOption = (s.dm.flags1 & 0x40000000) ? 3 : 2; },
       [](const Settings& s) { return N(s.dm.flags1 & 0x40000000) + N(s.dm.dm.dmTTOption); }, false},
      {"pass-through off", [](Settings& s) { s.dm.flags2 ^= 0x01; }, [](const Settings& s) { return N(s.dm.flags2 & 1); }, false},
      {"account tracking and the three notices",
       [](Settings& s) { s.dm.accountTracking = 1, s.dm.noAccountMsg = 1, s.dm.noJobMsg = 1, s.dm.noFaxMsg = 1; },
       [](const Settings& s) { return N(s.dm.accountTracking) + N(s.dm.noAccountMsg) + N(s.dm.noJobMsg) + N(s.dm.noFaxMsg); },
       false},
      {"print-quality numbers",
       [](Settings& s) { s.dm.punchHoles = 3, s.dm.saturation = DWORD(-20), s.dm.brightness = 15, s.dm.contrast = 99, s.dm.pqMagic = DWORD(-100); },
       [](const Settings& s) {
         // These fields are unsigned but hold signed numbers. Without the cast, -20 would read as
         // 4294967276.
         return N(LONG(s.dm.punchHoles)) + N(LONG(s.dm.saturation)) + N(LONG(s.dm.brightness)) + N(LONG(s.dm.contrast)) +
                N(LONG(s.dm.pqMagic));
       },
       false},
      {"grey correction and fine lines", [](Settings& s) { s.dm.grayCorrection = 1, s.dm.fineLines = 1; },
       [](const Settings& s) { return N(s.dm.grayCorrection) + N(s.dm.fineLines); }, false},
      {"form substitution", [](Settings& s) { s.dm.formSubstitution = 6; },
       [](const Settings& s) { return N(s.dm.formSubstitution); }, false},
      {"colour matching by the device",
       [](Settings& s) { s.dm.icmMethod = 4, s.dm.dm.dmICMMethod = 4, s.dm.dm.dmICMIntent = 3; },
       [](const Settings& s) { return N(s.dm.icmMethod) + N(s.dm.dm.dmICMMethod) + N(s.dm.dm.dmICMIntent); }, false},
      {"booklet", [](Settings& s) { s.dm.bindingEdge = 1, s.dm.foldMarks = 1, s.dm.sheetsPerBundle = 12; },
       [](const Settings& s) { return N(s.dm.bindingEdge) + N(s.dm.foldMarks) + N(s.dm.sheetsPerBundle); }, false},
      {"poster in millimetres", [](Settings& s) { s.dm.posterSize = 3, s.dm.cropMarks = 1, s.dm.overlap = 150, s.dm.overlapMetric = 1; },
       [](const Settings& s) { return N(s.dm.posterSize) + N(s.dm.cropMarks) + N(s.dm.overlap) + N(s.dm.overlapMetric); }, false},
      {"poster in inches", [](Settings& s) { s.dm.overlap = 25, s.dm.overlapMetric = 0; },
       [](const Settings& s) { return N(s.dm.overlap) + N(s.dm.overlapMetric); }, false},
      {"last page first", [](Settings& s) { s.dm.reverseOrder = 1; },
       [](const Settings& s) { return N(s.dm.reverseOrder); }, false},
      {"page layout without QDF is not written", [](Settings& s) { s.dm.qdfLayout = 3; },
       [](const Settings& s) { return N(s.dm.qdfLayout); }, true},
      {"the PIN is never written",
       [](Settings& s) { memcpy(s.dm.holdPin, "4711", 5); },
       [](const Settings& s) { return std::string(s.dm.holdPin, 4); }, true},
      {"installed memory selects its memory option",
       [](Settings& s) { s.pd.installedMem = 128, s.pd.freeMem = 8388608; },
       [](const Settings& s) { return N(s.pd.installedMem) + "/" + N(s.pd.freeMem); }, false},
  };
}

TEST_F(DcdDocTest, SettingsToBlockToFreshDefaults) {
  for (const RoundRow& row : RoundRows()) {
    // Each row starts from the same defaults, so no row can depend on what another one changed.
    Settings fresh{dm_, pd_};
    Settings changed = fresh;
    row.set(changed);
    Bytes block = Generate(changed.dm, changed.pd, row.mask);
    ASSERT_FALSE(block.empty()) << row.name;
    // The block is read into unchanged defaults, so a changed value can come only from the block.
    Settings read = fresh;
    Apply(block, &read.dm, &read.pd);
    // A lost setting must come back as the default: download word 8 is set, but the value read has
    // to equal that of the fresh record.
    std::string expected = row.lost ? row.get(fresh) : row.get(changed);
    EXPECT_EQ(row.get(read), expected) << row.name;
    if (!row.lost) {
      // If the setter left the default in place, the row would pass even with its item missing
      // from the block.
      EXPECT_NE(row.get(fresh), row.get(changed)) << row.name << ": the row changes nothing";
    }
  }
}

TEST_F(DcdDocTest, RegistrySwitchesTravelInTheBlock) {
  // The job-summary switch lives per user, the status window in printer data.
  HKEY key = nullptr;
  ASSERT_TRUE(GetPrtObjUserRegHandle(printer_, HKEY_CURRENT_USER, &key, TRUE));
  DWORD on = 1;
  // This switch is stored as four bytes, SWEnable below as a single byte; in the block both become
  // a 32-bit number.
  RegSetValueExW(key, u"EnableSummary", 0, REG_BINARY, reinterpret_cast<BYTE*>(&on), 4);
  RegCloseKey(key);
  PutData(printer_, u"SWEnable", REG_BINARY, {1});
  Bytes block = Generate(dm_, pd_, kDcdBlockDocument);
  // Item 130 (0x82) is 20 bytes long (0x14): 8 for its head and 12 for sub-item 1, which holds the
  // value 1.
  EXPECT_EQ(ItemOf(block, kDcdSummaryDlg), Hex("82000000 14000000 01000000 0c000000 01000000"));
  EXPECT_EQ(ItemOf(block, kDcdStatusWindow), Hex("83000000 14000000 01000000 0c000000 01000000"));
  // Both switches are turned off after the block was made. Otherwise the values set at the start
  // would satisfy the checks even if Apply wrote nothing.
  on = 0;
  ASSERT_TRUE(GetPrtObjUserRegHandle(printer_, HKEY_CURRENT_USER, &key, TRUE));
  RegSetValueExW(key, u"EnableSummary", 0, REG_BINARY, reinterpret_cast<BYTE*>(&on), 4);
  RegCloseKey(key);
  PutData(printer_, u"SWEnable", REG_BINARY, {0});
  PSDEVMODE dm = dm_;
  PRINTERDATA pd = pd_;
  Apply(block, &dm, &pd);
  // Each switch has to return in its own stored form: one byte here, four bytes for EnableSummary.
  EXPECT_EQ(GetData(printer_, u"SWEnable"), Bytes{1});
  DWORD size = 0;
  PBYTE value = GetPtrObjUserRegKeyValue(printer_, HKEY_CURRENT_USER, nullptr, &size, u"EnableSummary");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(Bytes(value, value + size), Hex("01000000"));
  // The value comes back in memory that the caller has to free.
  GlobalFree(value);
}

TEST_F(DcdDocTest, ItemsOfEachGroupAgainstHandWorkedBytes) {
  PSDEVMODE dm = dm_;
  PRINTERDATA pd = pd_;
  dm.dm.dmCopies = 3;
  dm.dm.dmOrientation = 2;
  // The mask clears the low nine bits, which the output rows above read, and the four bits from
  // 0x00200000 to 0x01000000. The mirror bit 0x01000000 is thus off, whatever the default was, and
  // item 11 ends with sub-item 4 = 2.
  dm.flags1 = (dm.flags1 & ~0x01E001FFu) | 0x04 | 0x00200000;  // to a file, rotated
  dm.nupIndex = 3, dm.nupBorders = 1, dm.nupOrder = 1, dm.printerNup = 0, dm.printerNup2 = 0;
  SetWide(dm.holdUser, 25, u"Ann");
  // Zeroed first so that nothing of a default string can follow the short one. The 10 bytes copied
  // next are four characters and the closing zero, two bytes each.
  memset(dm.outputToFile, 0, sizeof(dm.outputToFile));
  memcpy(dm.outputToFile, u"C:\\a", 10);
  // A PIN is set on purpose: the expected item 20 has sub-items 1 to 4 and none for the PIN, which
  // proves something only if there is one to leave out.
  memcpy(dm.holdPin, "1234", 5);
  dm.downloadFormat = 8;
  dm.formSubstitution = 2;
  // An overlap of 300 appears in item 29 as 2c010000, since 300 is 0x12C.
  dm.posterSize = 1, dm.cropMarks = 0, dm.overlap = 300, dm.overlapMetric = 0;
  // 128 is 0x80, the last number expected in item 259.
  pd.installedMem = 128;
  Bytes block = Generate(dm, pd, kDcdBlockDocument | kDcdBlockPrinter);
  // Expected items in hex. Lengths are exact and not rounded up: "C:\a" with its closing zero is 5
  // bytes, so its string sub-item is 13 (0x0d), the wrapper with the 12-byte code page 33 (0x21),
  // and the outer one 41 (0x29). Item 20 adds up to 8 + 12 + 12 + 40 + 41 = 113 (0x71).
  struct Row {
    const char* name;
    DWORD id;
    const char* hex;
  } rows[] = {
      {"copies", 18, "12000000 14000000  01000000 0c000000 03000000"},
      {"orientation: landscape, rotated, not mirrored",
       11, "0b000000 2c000000  01000000 0c000000 02000000  03000000 0c000000 01000000  04000000 0c000000 02000000"},
      {"four pages a sheet, down, with borders", 19,
       "13000000 44000000  01000000 0c000000 04000000  02000000 0c000000 01000000  03000000 0c000000 0c000000"
       "  04000000 0c000000 02000000  05000000 0c000000 02000000"},
      {"to a file, user and file string, no PIN", 20,
       "14000000 71000000  01000000 0c000000 02000000  02000000 0c000000 01000000"
       "  04000000 28000000 01000000 20000000 01000000 0c000000 416e6e00 02000000 0c000000 e4040000"
       "  03000000 29000000 01000000 21000000 01000000 0d000000 433a5c6100 02000000 0c000000 e4040000"},
      {"download word 8 as 1", 416, "a0010000 14000000  01000000 0c000000 01000000"},
      {"form substitution 2 as 258", 8, "08000000 14000000  01000000 0c000000 02010000"},
      {"poster in inches, QDF absent", 29,
       "1d000000 54000000  01000000 0c000000 03000000  02000000 0c000000 03000000  03000000 0c000000 00000000"
       "  04000000 0c000000 02000000  05000000 1c000000 14000000 2c010000 64000000 48000000 25000000"},
      {"installed memory", 259, "03010000 14000000  01000000 0c000000 80000000"},
  };
  // Whole items are compared, so an extra, missing or reordered sub-item fails as well as a wrong
  // value.
  for (const Row& row : rows) EXPECT_EQ(ItemOf(block, row.id), Hex(row.hex)) << row.name;
  EXPECT_EQ(ItemOf(block, kDcdPageLayout), Bytes{}) << "no page layout without QDF";
  // The fixture's current input slot (Tray2) carries DrvCfg numbers: item 2
  // comes first, from the PPD features.
  EXPECT_EQ(ItemIds(block),
            "2 18 17 11 19 20 10 65 64 65568 81 70 66 68 183 448 69 72 73 65600 352 80 128 289 65538 416 418 419 "
            "65604 75 464 465 466 467 496 480 481 482 483 8 423 31 353 130 131 28 29 25 259 ")
      << "the PPD features, the document items, the QDF items, then the printer group";
  // The second number of the root is the length of the whole block, its own head included.
  EXPECT_EQ(Get32Le(block.data() + 4), block.size());
}

TEST_F(DcdDocTest, TextStampsAloneMakeNoBlockWhileTheirGroupIsEmpty) {
  // With nothing to write, the generator yields no block at all, not a bare root. The next line
  // uses the same records with another mask, so the empty result comes from the mask and not from
  // the set-up.
  EXPECT_TRUE(Generate(dm_, pd_, kDcdBlockTextStamps).empty());
  EXPECT_FALSE(Generate(dm_, pd_, kDcdBlockDocument).empty());
}

// Item 20 as the PCL driver or another writer may send it.
TEST_F(DcdDocTest, OutputItemRules) {
  // flagsBefore and flagsAfter cover the low ten bits of flags1. A row with a pin also checks the
  // stored PIN and what is written back afterwards.
  struct Row {
    const char* name;
    DWORD flagsBefore;
    const char* item;
    DWORD flagsAfter;
    std::string pin;
  } rows[] = {
      {"kind 3 without sub 1 sets no destination bit, keeps KDD", 0x200 | 0x10,
       "14000000 14000000 02000000 0c000000 03000000", 0x200, ""},
      {"kind 3 with sub 1 = 1", 0, "14000000 20000000 01000000 0c000000 01000000 02000000 0c000000 03000000", 0x0E, ""},
      {"file and kind 3", 0x200, "14000000 20000000 01000000 0c000000 02000000 02000000 0c000000 03000000", 0x206, ""},
      {"a PIN of four digits is kept as the record keeps it", 0,
       "14000000 3c000000 02000000 0c000000 08000000"
       "  05000000 28000000 01000000 20000000 01000000 0c000000 31323334 02000000 0c000000 00000000",
       0x100, std::string("1234\0", 5)},
  };
  for (const Row& row : rows) {
    PSDEVMODE dm = dm_;
    PRINTERDATA pd = pd_;
    // Only the low ten bits are replaced, so the other flags keep their defaults.
    dm.flags1 = (dm.flags1 & ~0x3FFu) | row.flagsBefore;
    // The filler 0x55 is neither a digit nor zero, so a reader that left out the PIN or its
    // closing zero would be noticed.
    memset(dm.holdPin, 0x55, sizeof(dm.holdPin));
    Bytes item = Hex(row.item);
    Bytes block = Hex("01000000");
    Bytes length(4);
    // The root's length counts its own head: a 20-byte item makes a block of 28.
    Put32Le(length.data(), static_cast<DWORD>(8 + item.size()));
    block.insert(block.end(), length.begin(), length.end());
    block.insert(block.end(), item.begin(), item.end());
    Apply(block, &dm, &pd);
    EXPECT_EQ(dm.flags1 & 0x3FF, row.flagsAfter) << row.name;
    if (!row.pin.empty()) {
      // Five characters are compared, so the closing zero after the four digits is checked too.
      EXPECT_EQ(std::string(dm.holdPin, 5), row.pin) << row.name;
      Bytes out = Generate(dm, pd, kDcdBlockDocument);
      Bytes outTo = ItemOf(out, kDcdOutputTo);
      // The item now has only its destination and its kind, 8 + 12 + 12 = 32 bytes (0x20). The
      // record still holds the PIN at this point, so the writer must have left it out.
      EXPECT_EQ(Hex("14000000 20000000 01000000 0c000000 01000000 02000000 0c000000 08000000"), outTo)
          << row.name << ": the PIN is not written back";
    }
  }
}

// A block laid out as the PCL driver's tag stream writes it: strings without
// NUL and with code 0, a direct value (item 184), PCL-only items.
TEST_F(DcdDocTest, BlockLaidOutByThePclWriter) {
  Bytes block = Fixture("pcl_doc_block.hex");
  PSDEVMODE dm = dm_;
  PRINTERDATA pd = pd_;
  // Bit 0x200 is set before reading to show that the output item leaves it alone: with 0x100 for
  // print and hold the result is 0x300.
  dm.flags1 |= 0x200;
  Apply(block, &dm, &pd);
  EXPECT_EQ(dm.dm.dmCopies, 5);
  EXPECT_EQ(dm.nupIndex, 3);
  EXPECT_EQ(dm.nupOrder, 1);
  EXPECT_EQ(dm.nupBorders, 1);
  EXPECT_EQ(dm.flags1 & 0x3FF, 0x300u) << "print and hold, KDD kept";
  EXPECT_EQ(WideAt(&dm, 1520, 25), "Ann");
  EXPECT_EQ(dm.reverseOrder, 1u);
  EXPECT_EQ(dm.printColor, 1u);
  // The colour setting reaches two fields, the driver's own and the public one, and both have to
  // agree.
  EXPECT_EQ(dm.dm.dmColor, 2);
}

// The items that the PCL driver's reader takes from a block of this driver:
// the writer makes exactly the items of ps_doc_items.hex.
TEST_F(DcdDocTest, ItemsForThePclReader) {
  PSDEVMODE dm = dm_;
  // Each setting that enters the compared items is given a fixed value here, so the fixture does
  // not depend on the printer's defaults.
  dm.dm.dmCopies = 2;
  dm.nupIndex = 1, dm.nupBorders = 0, dm.nupOrder = 0, dm.printerNup = 0, dm.printerNup2 = 0;
  dm.printColor = 0;
  dm.reverseOrder = 1;
  Bytes block = Generate(dm, pd_, kDcdBlockDocument);
  Bytes fixture = Fixture("ps_doc_items.hex");
  Bytes items = Hex("01000000");
  Bytes parts;
  // The order is part of the comparison; it is also the order in which these ids stand in a full
  // block.
  for (DWORD id : {18u, 19u, 352u, 25u}) {
    // An item missing from the block gives no bytes, so it shows up below as a difference from the
    // fixture.
    Bytes item = ItemOf(block, id);
    parts.insert(parts.end(), item.begin(), item.end());
  }
  Bytes length(4);
  // The length has to be worked out anew, because the new root holds four items and not the whole
  // block.
  Put32Le(length.data(), static_cast<DWORD>(8 + parts.size()));
  items.insert(items.end(), length.begin(), length.end());
  items.insert(items.end(), parts.begin(), parts.end());
  EXPECT_EQ(items, fixture);
}

}  // namespace

namespace {

// Malformed blocks through the driver's whole reader: what lies before the
// fault is applied, the rest of its parent is skipped, later items still are.
TEST_F(DcdDocTest, MalformedBlocksThroughTheWholeReader) {
  // The numbers in each row are the copies and the scale expected after reading. In the row with a
  // child of length 0, the 7 copies before it are kept and the rest of item 18 is skipped by the
  // item's own length of 32 bytes, so item 17 still sets the scale to 50 (0x32).
  struct Row {
    const char* name;
    const char* block;
    SHORT copies;
    SHORT scale;
  } rows[] = {
      {"a child longer than its item, then a good item",
       "01000000 30000000  12000000 14000000 01000000 40000000 07000000  11000000 14000000 01000000 0c000000 32000000",
       1, 50},
      {"a child of length 0 ends its item only",
       "01000000 3c000000  12000000 20000000 01000000 0c000000 07000000 01000000 00000000 09000000"
       "  11000000 14000000 01000000 0c000000 32000000",
       7, 50},
      {"a number of two bytes is ignored", "01000000 1a000000  12000000 12000000 01000000 0a000000 0700", 1, 100},
      {"a string whose wrapper passes its end",
       "01000000 30000000  14000000 28000000 04000000 20000000 01000000 40000000 01000000 0c000000 41424300"
       "    02000000",
       1, 100},
      {"a halftone repeat cut short",
       "01000000 24000000  20000100 1c000000 00000100 14000000 01000000 0c000000 58020000", 1, 100},
      {"a root shorter than its length", "01000000 40000000  12000000 14000000 01000000 0c000000 07000000", 1, 100},
      {"a root of another id", "02000000 1c000000  12000000 14000000 01000000 0c000000 07000000", 1, 100},
  };
  for (const Row& row : rows) {
    PSDEVMODE dm = dm_;
    PRINTERDATA pd = pd_;
    // The blocks carry 7 copies and a scale of 50, so a 1 or 100 left at the end means that the
    // number was not taken from the block.
    dm.dm.dmCopies = 1;
    dm.dm.dmScale = 100;
    Bytes block = Hex(row.block);
    // The reader is told the real number of bytes. In the row with a short root, the root claims
    // 64 bytes while 28 are there, and nothing is applied.
    ParseCfgDataCntrl* dcd = InitParseCfgDataCntrl(printer_, &dm, &pd, block.data(), static_cast<DWORD>(block.size()));
    ASSERT_NE(dcd, nullptr) << row.name;
    // A malformed block still counts as read: the call returns true even where no setting was
    // changed, so the records have to be checked one by one.
    EXPECT_TRUE(RestoreDrvCfgDataBlockToCurSet(dcd)) << row.name;
    // The results are in dm and pd, so the control can be freed before they are checked.
    FreeParseCfgDataCntrl(dcd);
    EXPECT_EQ(dm.dm.dmCopies, row.copies) << row.name;
    EXPECT_EQ(dm.dm.dmScale, row.scale) << row.name;
  }
}

}  // namespace
