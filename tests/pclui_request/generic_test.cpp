// The generic rows of the request table: each code with its option type and
// field, through the engine's get and set, against record bytes written and
// read at their offsets; the settings-changed notice that follows a set.
#include <cstring>
#include <iterator>
#include <set>
#include <string>

#include "tests/pclui_request/requestrig.h"

namespace {

enum class Form { kShort, kBool, kByValue, kByPclId, kMemory };

struct GenericRow {
  LONG code;
  WORD type;
  size_t at;
  Form form;
};

// Every generic row of the table: the code, the option type, the byte of the
// field and the accessor's form.
const GenericRow kRows[] = {
    {100, 3, 6, Form::kShort},     {1540, 120, 6, Form::kShort},  {1550, 121, 6, Form::kShort},
    {1560, 122, 6, Form::kShort},  {1570, 123, 6, Form::kShort},  {1700, 118, 6, Form::kShort},
    {1701, 117, 6, Form::kShort},  {1702, 116, 6, Form::kShort},  {1720, 31, 6, Form::kShort},
    {1730, 32, 6, Form::kShort},   {1740, 33, 6, Form::kShort},   {1750, 35, 6, Form::kShort},
    {1760, 36, 6, Form::kShort},   {1770, 37, 6, Form::kShort},   {1780, 39, 6, Form::kShort},
    {1790, 40, 6, Form::kShort},   {1800, 41, 6, Form::kShort},
    {110, 8, 6, Form::kBool},      {1020, 68, 6, Form::kBool},    {1030, 19, 6, Form::kBool},
    {1040, 109, 6, Form::kBool},   {1070, 71, 6, Form::kBool},    {1180, 110, 6, Form::kBool},
    {1250, 83, 6, Form::kBool},    {1630, 95, 6, Form::kBool},    {1690, 88, 6, Form::kBool},
    {1703, 114, 6, Form::kBool},   {1704, 115, 6, Form::kBool},   {1807, 112, 6, Form::kBool},
    {2072, 12, 6, Form::kBool},    {2078, 60, 6, Form::kBool},    {2095, 113, 6, Form::kBool},
    {2100, 11, 6, Form::kBool},    {2110, 108, 6, Form::kBool},
    {120, 1, 6, Form::kByValue},   {130, 6, 6, Form::kByValue},   {140, 2, 6, Form::kByValue},
    {1170, 90, 6, Form::kByValue}, {1190, 111, 6, Form::kByValue}, {1390, 91, 6, Form::kByValue},
    {1670, 13, 6, Form::kByValue}, {1680, 87, 6, Form::kByValue}, {1710, 10, 6, Form::kByValue},
    {1840, 62, 28, Form::kByValue},
    {150, 4, 6, Form::kByPclId},   {1090, 57, 6, Form::kByPclId}, {1100, 78, 6, Form::kByPclId},
    {1110, 58, 6, Form::kByPclId}, {1120, 101, 6, Form::kByPclId}, {1230, 124, 6, Form::kByPclId},
    {1235, 85, 6, Form::kByPclId}, {1470, 42, 6, Form::kByPclId}, {1480, 106, 6, Form::kByPclId},
    {1490, 104, 6, Form::kByPclId}, {1500, 105, 6, Form::kByPclId}, {1530, 119, 6, Form::kByPclId},
    {1600, 77, 6, Form::kByPclId}, {2070, 7, 6, Form::kByPclId},  {1085, 29, 8, Form::kByPclId},
    {1140, 79, 6, Form::kByPclId},
    {3090, 20, 6, Form::kMemory},
};

// One node of each form; the option nodes carry three options, the last
// one named by "Options\Default".
const char kTree[] =
    "DeviceContext\n"
    "  SettingsChanged: bool 0\n"
    "Number: short 0\n"
    "Switch: bool 0\n"
    "Memory: long 0\n"
    "Choice: option A\n"
    "  Options\n"
    "    A: short 1\n"
    "    B: short 2\n"
    "    C: short 3\n"
    "    Default: string \\Choice\\Options\\C\n"
    "Feature: option A\n"
    "  Options\n"
    "    A\n"
    "      pclid: short 0\n"
    "    B\n"
    "      pclid: short 2\n"
    "    C\n"
    "      pclid: short 5\n"
    "    Default: string \\Feature\\Options\\C\n";

const char16_t* NodeOf(Form form) {
  switch (form) {
    case Form::kShort: return u"\\Number";
    case Form::kBool: return u"\\Switch";
    case Form::kByValue: return u"\\Choice";
    case Form::kByPclId: return u"\\Feature";
    case Form::kMemory: return u"\\Memory";
  }
  return u"";
}

class GenericTest : public RequestTest {
 protected:
  // Selects option `name` of the node at `path`, as the user would.
  void Choose(const char16_t* path, const char16_t* name) {
    UINODE* node = At(path);
    ASSERT_NE(node, nullptr);
    std::u16string option = std::u16string(u".\\Options\\") + name;
    ASSERT_EQ(node->Value()->SetOption(node->Find(option.c_str())), 0);
  }
  // A get with `stored` in the field shows `shown`.
  void ExpectGet(const GenericRow& row, WORD stored, const std::string& shown) {
    PutRecWord(row.type, row.at, stored);
    EXPECT_EQ(Send(row.code, UIREQ_GET, NodeOf(row.form)), 0) << row.code;
    EXPECT_EQ(ValueAt(NodeOf(row.form)), shown) << row.code << " with " << stored;
  }
  // A set of the node's value stores `expected` in the field.
  void ExpectSet(const GenericRow& row, WORD expected) {
    EXPECT_EQ(Send(row.code, UIREQ_SET, NodeOf(row.form)), 0) << row.code;
    EXPECT_EQ(RecWord(row.type, row.at), expected) << row.code;
  }
  // The checks of one row on the open model.
  void Check(const GenericRow& row) {
    const char16_t* path = NodeOf(row.form);
    UIVALUE* value = At(path)->Value();
    switch (row.form) {
      case Form::kShort:
        ExpectGet(row, 517, "short 517");
        value->SetShort(-3);
        ExpectSet(row, 0xFFFD);
        break;
      case Form::kBool:
        ExpectGet(row, 5, "bool 1");
        ExpectGet(row, 0, "bool 0");
        value->SetBool(1);
        ExpectSet(row, 1);
        value->SetBool(0);
        ExpectSet(row, 0);
        break;
      case Form::kByValue:
        ExpectGet(row, 2, "option B");
        ExpectGet(row, 9, "option C");  // no option carries 9: the default
        Choose(path, u"A");
        ExpectSet(row, 1);
        break;
      case Form::kByPclId:
        ExpectGet(row, 2, "option B");
        ExpectGet(row, 4, "option C");  // no option carries 4: the default
        Choose(path, u"A");
        ExpectSet(row, 0);
        Choose(path, u"C");
        ExpectSet(row, 5);
        break;
      case Form::kMemory:
        ExpectGet(row, 0xFFFE, "long -2");
        value->SetLong(0x12345);
        ExpectSet(row, 0x2345);
        break;
    }
    EXPECT_EQ(Send(row.code, UIREQ_ACTION, path), E_INVALIDARG) << row.code;
  }
};

// Each row on the first model of the data set that carries its record.
TEST_F(GenericTest, EveryGenericRowMovesItsField) {
  std::set<LONG> done;
  for (int model = 0; model < kModels; ++model) {
    OpenModel(model);
    StartEngine(kTree);
    for (const GenericRow& row : kRows) {
      if (done.count(row.code) != 0 || Rec(row.type) == nullptr || WordAt(Rec(row.type), 0) < row.at + 2) continue;
      Check(row);
      done.insert(row.code);
    }
  }
  // A type that no model of the data set carries (83, the manual-duplex
  // instructions) is shown on a record of its own.
  OpenModel(0);
  StartEngine(kTree);
  BYTE crafted[14] = {14, 0};
  for (const GenericRow& row : kRows) {
    if (done.count(row.code) != 0) continue;
    std::memset(crafted, 0, sizeof crafted);
    crafted[0] = sizeof crafted;
    crafted[2] = static_cast<BYTE>(row.type);
    context_->slots[row.type] = reinterpret_cast<OPTRECHEAD*>(crafted);
    Check(row);
    context_->slots[row.type] = nullptr;
    done.insert(row.code);
  }
  EXPECT_EQ(done.size(), std::size(kRows));
}

// Without the record a generic row answers 1 and writes nothing; 1140 shows
// a zero value instead.
TEST_F(GenericTest, MissingRecord) {
  OpenModel(0);
  StartEngine(kTree);
  context_->slots[3] = nullptr;
  EXPECT_EQ(Send(100, UIREQ_GET, u"\\Number"), 1);
  EXPECT_EQ(Send(100, UIREQ_SET, u"\\Number"), 1);
  context_->slots[79] = nullptr;
  EXPECT_EQ(Send(1140, UIREQ_GET, u"\\Feature"), 0);
  EXPECT_EQ(ValueAt(u"\\Feature"), "option A");
  Choose(u"\\Feature", u"B");
  EXPECT_EQ(Send(1140, UIREQ_SET, u"\\Feature"), 0);
  EXPECT_EQ(Events().find("write \\DeviceContext\\SettingsChanged") != std::string::npos, true);
}

// The first character-set mask: 32 bits at byte 8 of the record of type 59.
TEST_F(GenericTest, CharacterSetBits) {
  bool found = false;
  for (int model = 0; model < kModels && !found; ++model) {
    OpenModel(model);
    found = Rec(59) != nullptr;
  }
  ASSERT_TRUE(found) << "no model of the data set carries the character-set record";
  StartEngine(kTree);
  const struct {
    LONG code;
    BYTE byte0;
  } bits[] = {{2080, 1}, {2081, 2}, {2082, 4}, {2083, 8}, {2084, 16}, {2085, 128}};
  for (const auto& bit : bits) {
    BYTE* mask = Rec(59) + 8;
    std::memcpy(mask, "\x00\x11\x22\x33", 4);
    EXPECT_EQ(Send(bit.code, UIREQ_GET, u"\\Switch"), 0);
    EXPECT_EQ(ValueAt(u"\\Switch"), "bool 0") << bit.code;
    At(u"\\Switch")->Value()->SetBool(1);
    EXPECT_EQ(Send(bit.code, UIREQ_SET, u"\\Switch"), 0);
    EXPECT_EQ(ToHex(mask, 4), ToHex(std::vector<BYTE>{bit.byte0, 0x11, 0x22, 0x33}.data(), 4)) << bit.code;
    EXPECT_EQ(Send(bit.code, UIREQ_GET, u"\\Switch"), 0);
    EXPECT_EQ(ValueAt(u"\\Switch"), "bool 1") << bit.code;
    At(u"\\Switch")->Value()->SetBool(0);
    EXPECT_EQ(Send(bit.code, UIREQ_SET, u"\\Switch"), 0);
    EXPECT_EQ(ToHex(mask, 4), "00112233") << bit.code;
  }
  // A node whose value cannot be read as a boolean.
  EXPECT_EQ(Send(2080, UIREQ_SET, u"\\Choice"), 1);
}

// After a stored value the engine learns whether the settings differ from
// the applied ones, and the context's engine flag says the same.
TEST_F(GenericTest, SettingsChangedFollowsEverySet) {
  OpenModel(1);
  StartEngine(kTree);
  std::memcpy(context_->appliedOptRecs, context_->optRecs, context_->optRecsSize);
  std::memcpy(context_->appliedConfig, context_->installedConfig, sizeof context_->appliedConfig);
  const WORD copies = RecWord(3, 6);
  At(u"\\Number")->Value()->SetShort(static_cast<SHORT>(copies + 1));
  EXPECT_EQ(Send(100, UIREQ_SET, u"\\Number"), 0);
  EXPECT_EQ(ValueAt(u"\\DeviceContext\\SettingsChanged"), "bool 1");
  EXPECT_EQ(context_->engineFlag, 1u);
  At(u"\\Number")->Value()->SetShort(static_cast<SHORT>(copies));
  EXPECT_EQ(Send(100, UIREQ_SET, u"\\Number"), 0);
  EXPECT_EQ(ValueAt(u"\\DeviceContext\\SettingsChanged"), "bool 0");
  EXPECT_EQ(context_->engineFlag, 0u);
  // Without the node the flag is still kept and the set answers 1.
  StartEngine("Number: short 4\n");
  EXPECT_EQ(Send(100, UIREQ_SET, u"\\Number"), 1);
  EXPECT_EQ(RecWord(3, 6), 4);
  EXPECT_EQ(context_->engineFlag, 1u);
}

}  // namespace
