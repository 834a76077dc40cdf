// Tests of the generic routines over the request table's accessor rows: each
// row's set is checked at the bytes of the record that hold the setting
// (offsets and bits as the record layout gives them), then its get is read
// back from the tree.
#include <string>

#include "requesttest.h"

namespace {

// Sends requests through the engine's tree and checks that a setting reaches the right bytes of
// the record and comes back unchanged. A table row names the request code, the node, the value to
// put there and the offset, width and mask where it must appear; one loop takes the rows through
// set, byte check, scramble and get. The rows work on the same record one after another, so an
// earlier row can affect a later one. The other tests cover options that don't match, the helpers
// that choose an option, and the apply flag in a tree without a changed mark.
const char kGenericTree[] =
    "Flag: bool 0\n"
    "Number: short 0\n"
    "Text: string\n"
    "OutputFormat\n"
    "  Options\n"
    "    Printer\n"
    "      psId: short 0\n"
    "    Overlay\n"
    "      psId: short 8\n"
    "    Encapsulated\n"
    "      psId: short 2\n"
    "Correction\n"
    "  Options\n"
    "    Off\n"
    "      psId: short 0\n"
    "    Vivid\n"
    "      psId: short 3\n"
    "Intent\n"
    "  Options\n"
    "    Pictures: short 2\n"
    "    Match: short 3\n";

// Decides which kind of value Put and Scramble write, and so which of `number` and `text` a row
// uses. A mismatch with the type of the node's request would test the wrong conversion.
enum class Input { kBool, kShort, kString, kOption };
// Picks the memory that a row's offset counts from: the working record or the copy of the printer
// properties.
enum class Where { kDevmode, kPrinterData };

// One case of the table. For example, "rotate 180" puts true into \Flag, sends code 1030 and
// expects bit 0x00200000 in the four bytes at offset 224. Settings without a node of their own
// share \Flag, \Number or \Text, which works because a row overwrites the node before it sends its
// request.
struct Row {
  const char* name;
  LONG code;
  const char16_t* node;
  Input input;
  LONG number;              // kBool, kShort
  const char16_t* text;     // kString; the option's path for kOption
  Where where;
  size_t offset;
  size_t width;             // 1, 2 or 4 bytes, little-endian; 0: compare `bytes`
  // Limits the comparison to the setting's own bits, as many flags share the word at 224 and
  // earlier rows leave theirs set. Fields that belong to one setting use a full mask.
  DWORD mask;
  DWORD stored;             // the masked field after the set
  std::string bytes;        // width 0: the bytes at the offset
  // Includes the type in front of the value, so a get that stores the right number under the wrong
  // type fails too.
  const char* readBack;     // the node's value after a get
};

class GenericTest : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    // The base tree is needed as well: it holds \DeviceContext\SettingsChanged, which the loop
    // clears and checks for each row.
    StartEngine(std::string(kBaseTree) + kGenericTree);
  }
  // Writes to the node alone. The record changes when the set request is sent, so a failed byte
  // check points to the request and not to this step.
  void Put(const Row& row) {
    UIVALUE* value = At(row.node)->Value();
    switch (row.input) {
      case Input::kBool: value->SetBool(static_cast<BYTE>(row.number)); break;
      // The cast keeps the sign: -5 stays -5 and is later found as 0xFFFB in a two-byte field.
      case Input::kShort: value->SetShort(static_cast<SHORT>(row.number)); break;
      case Input::kString: value->SetString(row.text); break;
      // An option value refers to another node, so `text` must be the full path of an option in
      // the tree.
      case Input::kOption: value->SetOption(At(row.text)); break;
    }
  }
  // Puts a value the get must overwrite.
  void Scramble(const Row& row) {
    UIVALUE* value = At(row.node)->Value();
    switch (row.input) {
      // A boolean has no spare value to serve as a marker, so it is flipped: a row that put 1
      // finds 0 here and needs the get to restore it.
      case Input::kBool: value->SetBool(row.number != 0 ? 0 : 1); break;
      // No row uses -999, so it can't pass for a correct answer.
      case Input::kShort: value->SetShort(-999); break;
      case Input::kString: value->SetString(u"scrambled"); break;
      case Input::kOption: value->SetOption(nullptr); break;
    }
  }
  const BYTE* Area(Where where) const {
    return where == Where::kDevmode ? Record() : reinterpret_cast<const BYTE*>(&ui_->printerData);
  }
};

// Puts the value together byte by byte, lowest first, so neither alignment nor the byte order of
// the machine matters. For width 2, the bytes FB FF give 0xFFFB. Width 0 would give 0, which is
// why such rows are compared as strings instead.
DWORD Read(const BYTE* area, size_t offset, size_t width) {
  DWORD v = 0;
  // The cast comes before the shift so that a top byte of 0x80 or more isn't shifted into the sign
  // of an int.
  for (size_t i = 0; i < width; ++i) v |= static_cast<DWORD>(area[offset + i]) << (8 * i);
  return v;
}

using std::string_literals::operator""s;

TEST_F(GenericTest, EachRowStoresItsSettingWhereTheRecordKeepsIt) {
  // With 3 here, switching colour matching on must store 3 at offset 188 and switching it off 1,
  // so the two rows can't be confused.
  ui_->devMode.icmMethod = 3;  // the colour-matching method that colour matching switches on
  // Starts without a hold user, so the name found at 1520 must come from the row that stores
  // "alice".
  ui_->devMode.holdUser[0] = 0;
  // The order matters where rows touch the same bits. Fax follows "keep duplicates" and expects
  // exactly 0x10 in the low ten bits, which shows that 0x200 was cleared. The PIN row follows the
  // hold-user row and relies on the name stored there. Expected strings carry the `s` suffix
  // because they contain zero bytes; a plain literal would end at the first one, leaving "a" of
  // "alice".
  const Row rows[] = {
      // Booleans.
      {"collate", 110, u"\\Flag", Input::kBool, 1, nullptr, Where::kDevmode, 100, 2, 0xFFFF, 1, "", "bool 1"},
      {"collate off", 110, u"\\Flag", Input::kBool, 0, nullptr, Where::kDevmode, 100, 2, 0xFFFF, 0, "", "bool 0"},
      {"rotate 180", 1030, u"\\Flag", Input::kBool, 1, nullptr, Where::kDevmode, 224, 4, 0x00200000, 0x00200000, "", "bool 1"},
      {"mirror", 1035, u"\\Flag", Input::kBool, 1, nullptr, Where::kDevmode, 224, 4, 0x01000000, 0x01000000, "", "bool 1"},
      {"manual duplex", 1040, u"\\Flag", Input::kBool, 1, nullptr, Where::kDevmode, 228, 4, 0x20, 0x20, "", "bool 1"},
      {"page border", 1070, u"\\Flag", Input::kBool, 1, nullptr, Where::kDevmode, 411, 1, 0xFF, 1, "", "bool 1"},
      {"black and white", 1130, u"\\Flag", Input::kBool, 1, nullptr, Where::kDevmode, 1004, 4, ~0u, 0, "", "bool 1"},
      {"black and white: dmColor", 1130, u"\\Flag", Input::kBool, 1, nullptr, Where::kDevmode, 92, 2, 0xFFFF, 1, "", "bool 1"},
      {"colour", 1130, u"\\Flag", Input::kBool, 0, nullptr, Where::kDevmode, 92, 2, 0xFFFF, 2, "", "bool 0"},
      {"fold mark", 1180, u"\\Flag", Input::kBool, 1, nullptr, Where::kDevmode, 1696, 4, ~0u, 1, "", "bool 1"},
      {"crop marks", 1210, u"\\Flag", Input::kBool, 1, nullptr, Where::kDevmode, 1704, 4, ~0u, 1, "", "bool 1"},
      {"manual duplex instructions", 1250, u"\\Flag", Input::kBool, 1, nullptr, Where::kDevmode, 228, 4, 0x40, 0x40, "", "bool 1"},
      {"negative", 1310, u"\\Flag", Input::kBool, 1, nullptr, Where::kDevmode, 224, 4, 0x10000000, 0x10000000, "", "bool 1"},
      {"all black", 1320, u"\\Flag", Input::kBool, 1, nullptr, Where::kDevmode, 224, 4, 0x08000000, 0x08000000, "", "bool 1"},
      {"image smoothing", 1330, u"\\Flag", Input::kBool, 1, nullptr, Where::kDevmode, 224, 4, 0x20000000, 0x20000000, "", "bool 1"},
      {"custom halftone", 1340, u"\\Flag", Input::kBool, 1, nullptr, Where::kDevmode, 224, 4, 0x00100000, 0x00100000, "", "bool 1"},
      {"error information", 1410, u"\\Flag", Input::kBool, 1, nullptr, Where::kDevmode, 224, 4, 0x00800000, 0x00800000, "", "bool 1"},
      {"clear memory", 1420, u"\\Flag", Input::kBool, 1, nullptr, Where::kDevmode, 224, 4, 0x1000, 0x1000, "", "bool 1"},
      {"Ctrl-D before", 1430, u"\\Flag", Input::kBool, 1, nullptr, Where::kDevmode, 224, 4, 0x8000, 0x8000, "", "bool 1"},
      {"Ctrl-D after", 1440, u"\\Flag", Input::kBool, 1, nullptr, Where::kDevmode, 224, 4, 0x10000, 0x10000, "", "bool 1"},
      {"no passthrough", 1450, u"\\Flag", Input::kBool, 1, nullptr, Where::kDevmode, 228, 4, 0x1, 0x1, "", "bool 1"},
      {"colour matching on", 1580, u"\\Flag", Input::kBool, 1, nullptr, Where::kDevmode, 188, 4, ~0u, 3, "", "bool 1"},
      {"colour matching off", 1580, u"\\Flag", Input::kBool, 0, nullptr, Where::kDevmode, 188, 4, ~0u, 1, "", "bool 0"},
      {"keep duplicates", 1605, u"\\Flag", Input::kBool, 1, nullptr, Where::kDevmode, 224, 4, 0x200, 0x200, "", "bool 1"},
      {"job accounting", 1630, u"\\Flag", Input::kBool, 1, nullptr, Where::kDevmode, 1580, 4, ~0u, 1, "", "bool 1"},
      {"grey correction", 1703, u"\\Flag", Input::kBool, 1, nullptr, Where::kDevmode, 1784, 4, ~0u, 1, "", "bool 1"},
      {"fine lines", 1704, u"\\Flag", Input::kBool, 1, nullptr, Where::kDevmode, 1788, 4, ~0u, 1, "", "bool 1"},
      {"fax", 1805, u"\\Flag", Input::kBool, 1, nullptr, Where::kDevmode, 224, 4, 0x3FF, 0x10, "", "bool 1"},
      {"fax message", 1806, u"\\Flag", Input::kBool, 1, nullptr, Where::kDevmode, 1768, 4, ~0u, 1, "", "bool 1"},
      {"accounting message", 1807, u"\\Flag", Input::kBool, 1, nullptr, Where::kDevmode, 1760, 4, ~0u, 1, "", "bool 1"},
      {"job-summary message", 1808, u"\\Flag", Input::kBool, 1, nullptr, Where::kDevmode, 1764, 4, ~0u, 1, "", "bool 1"},
      {"font substitution", 2072, u"\\Flag", Input::kBool, 1, nullptr, Where::kDevmode, 224, 4, 0x40000000, 0x40000000, "", "bool 1"},
      {"printer widths off sets the bit", 2076, u"\\Flag", Input::kBool, 0, nullptr, Where::kDevmode, 224, 4, 0x04000000, 0x04000000, "", "bool 0"},
      {"printer widths on clears it", 2076, u"\\Flag", Input::kBool, 1, nullptr, Where::kDevmode, 224, 4, 0x04000000, 0, "", "bool 1"},
      {"device fonts", 2078, u"\\Flag", Input::kBool, 1, nullptr, Where::kDevmode, 224, 4, 0x800, 0x800, "", "bool 1"},
      {"bidirectional update", 2095, u"\\Flag", Input::kBool, 1, nullptr, Where::kPrinterData, 8, 4, 0x400000, 0x400000, "", "bool 1"},
      {"printer collation", 2110, u"\\Flag", Input::kBool, 1, nullptr, Where::kPrinterData, 8, 4, 0x20, 0x20, "", "bool 1"},
      // Numbers.
      {"copies", 100, u"\\Number", Input::kShort, 7, nullptr, Where::kDevmode, 86, 2, 0xFFFF, 7, "", "short 7"},
      {"poster overlap", 1220, u"\\Number", Input::kShort, 25, nullptr, Where::kDevmode, 1708, 2, 0xFFFF, 25, "", "short 25"},
      {"scaling", 1260, u"\\Number", Input::kShort, 150, nullptr, Where::kDevmode, 84, 2, 0xFFFF, 150, "", "short 150"},
      {"cyan", 1540, u"\\Number", Input::kShort, -5, nullptr, Where::kDevmode, 1752, 2, 0xFFFF, 0xFFFB, "", "short -5"},
      {"magenta", 1550, u"\\Number", Input::kShort, 6, nullptr, Where::kDevmode, 1754, 2, 0xFFFF, 6, "", "short 6"},
      {"yellow", 1560, u"\\Number", Input::kShort, 7, nullptr, Where::kDevmode, 1756, 2, 0xFFFF, 7, "", "short 7"},
      {"black", 1570, u"\\Number", Input::kShort, -8, nullptr, Where::kDevmode, 1758, 2, 0xFFFF, 0xFFF8, "", "short -8"},
      {"contrast, sign-extended", 1700, u"\\Number", Input::kShort, -3, nullptr, Where::kDevmode, 1772, 4, ~0u, 0xFFFFFFFD, "", "short -3"},
      {"brightness", 1701, u"\\Number", Input::kShort, 4, nullptr, Where::kDevmode, 1776, 4, ~0u, 4, "", "short 4"},
      {"saturation", 1702, u"\\Number", Input::kShort, 5, nullptr, Where::kDevmode, 1780, 4, ~0u, 5, "", "short 5"},
      // Strings.
      {"hold user", 1610, u"\\Text", Input::kString, 0, u"alice", Where::kDevmode, 1520, 0, 0, 0,
       "a\0l\0i\0c\0e\0\0\0"s, "string alice"},
      {"PIN right-aligned", 1620, u"\\Text", Input::kString, 0, u"42", Where::kDevmode, 1570, 0, 0, 0, "0042\0"s,
       "string "},
      {"accounting computer", 1640, u"\\Text", Input::kString, 0, u"HOST-7", Where::kDevmode, 1601, 0, 0, 0,
       "HOST-7\0"s, "string HOST-7"},
      {"accounting user", 1650, u"\\Text", Input::kString, 0, u"bob", Where::kDevmode, 1642, 0, 0, 0, "bob\0"s,
       "string bob"},
      // Options by psId and by value.
      {"output format overlay", 1395, u"\\OutputFormat", Input::kOption, 0, u"\\OutputFormat\\Options\\Overlay",
       Where::kDevmode, 224, 4, 0x3FF, 14, "", "option Overlay"},
      {"output format encapsulated", 1395, u"\\OutputFormat", Input::kOption, 0,
       u"\\OutputFormat\\Options\\Encapsulated", Where::kDevmode, 224, 4, 0x3FF, 6, "", "option Encapsulated"},
      {"RGB images", 1480, u"\\Correction", Input::kOption, 0, u"\\Correction\\Options\\Vivid", Where::kDevmode, 1748,
       2, 0xFFFF, 3, "", "option Vivid"},
      {"RGB text", 1490, u"\\Correction", Input::kOption, 0, u"\\Correction\\Options\\Vivid", Where::kDevmode, 1744, 2,
       0xFFFF, 3, "", "option Vivid"},
      {"RGB graphics", 1500, u"\\Correction", Input::kOption, 0, u"\\Correction\\Options\\Vivid", Where::kDevmode,
       1746, 2, 0xFFFF, 3, "", "option Vivid"},
      {"CMYK correction", 1510, u"\\Correction", Input::kOption, 0, u"\\Correction\\Options\\Vivid", Where::kDevmode,
       1750, 2, 0xFFFF, 3, "", "option Vivid"},
      {"colour intent", 1590, u"\\Intent", Input::kOption, 0, u"\\Intent\\Options\\Match", Where::kDevmode, 192, 4,
       ~0u, 3, "", "option Match"},
  };
  for (const Row& row : rows) {
    // Clears the mark and the apply flag for each row; otherwise the first successful set would
    // satisfy the checks of the rows after it.
    At(u"\\DeviceContext\\SettingsChanged")->Value()->SetBool(0);
    ui_->applyEnabled = 0;
    Put(row);
    // Stops the test when a set fails, since the checks below would then look at what earlier rows
    // left behind. The row name in the message tells which case it was.
    ASSERT_EQ(Send(row.code, UIREQ_SET, row.node), 0) << row.name;
    const BYTE* area = Area(row.where);
    // Some expected values aren't the number that was put. Black and white stores 0 at 1004 but 1
    // in dmColor, and switching printer widths on clears its bit. Contrast -3 fills four bytes as
    // 0xFFFFFFFD, while cyan -5 takes two as 0xFFFB.
    if (row.width != 0)
      EXPECT_EQ(Read(area, row.offset, row.width) & row.mask, row.stored) << row.name;
    else
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(area + row.offset), row.bytes.size()), row.bytes)
          << row.name;
    // A set must also mark the settings as changed in the tree and enable Apply in the context,
    // whichever setting it was.
    EXPECT_EQ(ValueAt(u"\\DeviceContext\\SettingsChanged"), "bool 1") << row.name;
    EXPECT_EQ(ui_->applyEnabled, 1u) << row.name;
    // Without this the node would still hold what Put wrote, and a get that did nothing would
    // pass.
    Scramble(row);
    EXPECT_EQ(Send(row.code, UIREQ_GET, row.node), 0) << row.name;
    // The PIN row expects an empty string: the hold user is "alice" by then, and a PIN is given
    // out just to the user it is held for.
    EXPECT_EQ(ValueAt(row.node), row.readBack) << row.name;
  }
}

TEST_F(GenericTest, AnOptionRowWithoutAMatchingOptionAnswersOne) {
  // 77 matches neither psId of the list, 0 or 3, so the get has no option to select and answers 1.
  ui_->devMode.rgbImages = 77;
  EXPECT_EQ(Send(1480, UIREQ_GET, u"\\Correction"), 1);
  // The Options node itself serves as a value without a psId. The set answers 1 and must leave the
  // 77 in place.
  At(u"\\Correction")->Value()->SetOption(At(u"\\Correction\\Options"));  // an option without psId
  EXPECT_EQ(Send(1480, UIREQ_SET, u"\\Correction"), 1);
  EXPECT_EQ(ui_->devMode.rgbImages, 77);
  // Option rows take get and set. An action, or an enumeration on the row chosen by value, answers
  // E_INVALIDARG instead of the 1 used for a missing match.
  EXPECT_EQ(Send(1480, UIREQ_ACTION, u"\\Correction"), E_INVALIDARG);
  EXPECT_EQ(Send(1590, UIREQ_ENUMERATE, u"\\Intent"), E_INVALIDARG);
}

TEST_F(GenericTest, OptionHelpersFindTheDefaultOrTheFirstOption) {
  // Starts the engine again with lists for the three outcomes: a default that exists, a default
  // that names no option, and a list without options.
  StartEngine(std::string(kBaseTree) +
              "Named\n"
              "  Default: string Second\n"
              "  Options\n"
              "    First: short 1\n"
              "    Second: short 2\n"
              "Missing\n"
              "  Default: string Gone\n"
              "  Options\n"
              "    Only: short 1\n"
              "Empty\n"
              "  Default: string Gone\n"
              "  Options\n");
  EXPECT_EQ(getOptionListDefault(At(u"\\Named")), At(u"\\Named\\Options\\Second"));
  // "Gone" isn't in the list, so the first option is taken. With an empty list there is nothing to
  // fall back on and the result is null, as it is for a null node.
  EXPECT_EQ(getOptionListDefault(At(u"\\Missing")), At(u"\\Missing\\Options\\Only"));
  EXPECT_EQ(getOptionListDefault(At(u"\\Empty")), nullptr);
  EXPECT_EQ(getOptionListDefault(nullptr), nullptr);
  // Here 0 means success and 1 that no such option exists, the reverse of most setters on the
  // context.
  EXPECT_EQ(setOption(At(u"\\Named"), u"First"), 0);
  EXPECT_EQ(ValueAt(u"\\Named"), "option First");
  EXPECT_EQ(setOption(At(u"\\Named"), u"Third"), 1);
  // The failed choice of "Third" must keep the earlier selection instead of clearing it.
  EXPECT_EQ(ValueAt(u"\\Named"), "option First");
}

TEST_F(GenericTest, ApplyWithoutTheChangedMarkStillSetsTheApplyFlag) {
  // Leaves out the base tree on purpose, so there is no SettingsChanged node to mark.
  StartEngine("Flag: bool 0\n");
  // Built by hand because setApply is called directly: code, direction, context and node, in that
  // order.
  UIREQUEST request{110, UIREQ_SET, ui_, At(u"\\Flag")};
  EXPECT_EQ(setApply(&request, 1), 1);
  EXPECT_EQ(ui_->applyEnabled, 1u);
  // Answers 1 for switching off as well, so the result reports that the call was handled, not the
  // new state of the flag.
  EXPECT_EQ(setApply(&request, 0), 1);
  EXPECT_EQ(ui_->applyEnabled, 0u);
}

}  // namespace
