// The installed configuration through the printer-properties requests: the
// output-slot rules of every model as one table, the input sources, the
// duplex unit and the model options. The configuration words are written
// and read at their bits (slot s of 1-6 at word 0 bit 14 + 3(s - 1), 7-16 in
// word 1, 17-20 in word 2), the mirroring option records as bytes.
#include <array>
#include <cstring>
#include <string>

#include "pclui/request/routines1.h"
#include "tests/pclui_request/requestrig.h"

namespace {

// Drives printer-properties requests through the engine and compares three results: the node's
// option, the packed installed-configuration words and the option records that mirror them. Each
// test puts a starting state into the words and records, picks an option of the one node below
// with Choose, sends a code, then reads everything back. The fixture supplies blank records, so a
// test fills in just the words its rule depends on. Cases in a table share one context, so each
// row rewrites its state before sending. Option Kn carries pclid n, which lets a digit name the
// option, the unit kind and the expected text.
const char kTree[] =
    "DeviceContext\n"
    "  SettingsChanged: bool 0\n"
    "Unit: option K0\n"
    "  Options\n"
    "    K0\n"
    "      pclid: short 0\n"
    "    K1\n"
    "      pclid: short 1\n"
    "    K2\n"
    "      pclid: short 2\n"
    "    K3\n"
    "      pclid: short 3\n"
    "    K4\n"
    "      pclid: short 4\n";

// Slots as digits, slot 1 first ("12" = a stacker in slot 1, a mailbox in
// slot 2, the rest empty), into the three words.
void PutSlots(DWORD* config, const std::string& slots) {
  // The low 14 bits belong to the input sources and the duplex unit, so they survive. The slot
  // bits must be cleared first because the loop only ORs: "12" gives 1 << 14 | 2 << 17 = 0x44000.
  // Digits must be 0-7 and the string at most 20 long, which is not checked here.
  config[0] &= 0x3FFF;
  config[1] = 0;
  config[2] = 0;
  for (size_t i = 0; i < slots.size(); ++i) {
    const DWORD kind = static_cast<DWORD>(slots[i] - '0');
    const int s = static_cast<int>(i) + 1;
    if (s <= 6) config[0] |= kind << (14 + 3 * (s - 1));
    else if (s <= 16) config[1] |= kind << (3 * (s - 7));
    else config[2] |= kind << (3 * (s - 17));
  }
}

// The inverse of PutSlots. Trailing empty slots are dropped so that results compare with the short
// strings of the tables, while leading ones stay: a 2 in slot 2 alone reads "02", and an empty
// printer reads "".
std::string SlotsOf(const DWORD* config) {
  std::string slots;
  for (int s = 1; s <= 20; ++s) {
    DWORD kind = s <= 6 ? config[0] >> (14 + 3 * (s - 1)) : s <= 16 ? config[1] >> (3 * (s - 7)) : config[2] >> (3 * (s - 17));
    slots.push_back(static_cast<char>('0' + (kind & 7)));
  }
  while (!slots.empty() && slots.back() == '0') slots.pop_back();
  return slots;
}

// Replaces the model's own records of six types with zeroed ones before each test, so a result
// depends on what the test writes and not on the data set. A test may also null a slot to show the
// behaviour without that record.
class InstalledTest : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    OpenModel(1);
    StartEngine(kTree);
    // Records of their own for the mirroring types, so that every rule can
    // be shown whatever the data set's models carry.
    for (WORD type : {23, 24, 51, 52, 81, 82}) {
      // The remainders of the six types are 23, 24, 19, 20, 17 and 18, so no two share a buffer. A
      // new type must keep them distinct, or two slots would point at the same bytes.
      BYTE* record = records_[type % 32].data();
      std::memset(record, 0, 14);
      // Byte 0 holds the record's length and byte 2 its type; the value the tests use is the word
      // at byte 6. This runs after OpenModel so that these pointers are the ones left in the
      // slots.
      record[0] = 14;
      record[2] = static_cast<BYTE>(type);
      context_->slots[type] = reinterpret_cast<OPTRECHEAD*>(record);
      context_->appliedSlots[type] = nullptr;
    }
    std::memset(context_->installedConfig, 0, sizeof context_->installedConfig);
  }
  void Choose(int kind) {
    UINODE* node = At(u"\\Unit");
    // Builds the name from a single digit, so kind must be 0-4, the options the tree has.
    std::u16string option = u".\\Options\\K" + std::u16string(1, static_cast<char16_t>(u'0' + kind));
    ASSERT_EQ(node->Value()->SetOption(node->Find(option.c_str())), 0);
  }
  // Owned by the fixture because the context's slots point straight into it while a test runs.
  std::array<std::array<BYTE, 14>, 32> records_{};
};

// One set request with the state before and after it. The starting flags are given separately and
// not computed from the slots, so a new row must state both.
struct SlotRule {
  const char* what;
  // Placement depends on the model: 3600 on "4" ends as "422222" for model 0 but as "222224" for
  // 18, 25 and 31.
  WORD model;
  LONG code;
  int chosen;  // the option's pclid: nonzero turns the unit on
  const char* slots;
  WORD flags;
  const char* slotsAfter;
  WORD flagsAfter;
};

// Reading one row: on model 0, turning 3520 on with "4" pushes the unit from slot 1 to slot 2 and
// puts a 1 in front, giving "14", and the flags go from 0x0800 to 0x1001. On model 16 the unit
// stays in front, giving "41" and 0x0802. Rows whose before and after agree show requests that
// must leave the state alone.
const SlotRule kSlotRules[] = {
    // Output units of kinds 1, 2, 3, 6 (3500, 3520, 3530, 3560).
    {"stacker into an empty slot 1", 0, 3500, 1, "", 0x0000, "1", 0x0001},
    {"kind 3 behind a unit in slot 2", 0, 3530, 1, "12", 0x0000, "121", 0x0004},
    {"kind 6 behind a unit in slot 2", 0, 3560, 1, "12", 0x0000, "120001", 0x0200},
    {"kind 2 moves the unit of slot 1 up", 0, 3520, 1, "4", 0x0800, "14", 0x1001},
    {"kind 2 behind the unit in front", 16, 3520, 1, "4", 0x0800, "41", 0x0802},
    {"kind 2 behind a stacker", 0, 3520, 1, "1", 0x0001, "11", 0x0003},
    {"kind 3 with slot 2 empty and a stacker in 1", 0, 3530, 1, "1", 0x0001, "1", 0x0001},
    {"stacker off with mailboxes behind", 0, 3500, 0, "122222", 0x0601, "22222", 0x0011},
    {"stacker off with the unit behind", 0, 3500, 0, "14", 0x1001, "4", 0x0800},
    {"stacker off alone", 0, 3500, 0, "1", 0x0001, "", 0x0000},
    {"kind 6 off", 0, 3560, 0, "120001", 0x0200, "12", 0x0000},
    // Mailboxes of kinds 1, 2 (3600, 3610).
    {"mailbox into an empty printer", 0, 3600, 1, "", 0x0000, "22222", 0x0010},
    {"mailbox behind slot 2", 0, 3600, 1, "12", 0x0000, "1200022222", 0x0100},
    {"mailbox before the unit", 18, 3600, 1, "4", 0x0800, "222224", 0x2010},
    {"mailbox before the unit, model 25", 25, 3600, 1, "4", 0x0800, "222224", 0x2010},
    {"mailbox before the unit, model 31", 31, 3600, 1, "4", 0x0800, "222224", 0x2010},
    {"mailbox behind the unit", 0, 3600, 1, "4", 0x0800, "422222", 0x0C00},
    {"mailbox off from slots 6-10", 0, 3600, 0, "1200022222", 0x0100, "12", 0x0000},
    {"mailbox off from slots 2-6", 0, 3600, 0, "122222", 0x0400, "1", 0x0000},
    {"mailbox off before a stacker", 0, 3600, 0, "222221", 0x0210, "1", 0x0001},
    {"mailbox off before the unit", 0, 3600, 0, "222224", 0x2010, "4", 0x0800},
    {"mailbox off alone", 0, 3600, 0, "22222", 0x0010, "", 0x0000},
    {"kind 2 mailbox off keeps slots 1-5", 0, 3610, 0, "22222", 0x0010, "22222", 0x0010},
    // The high-capacity unit (3700).
    {"unit into an empty printer in front", 16, 3700, 4, "", 0x0000, "4", 0x0800},
    {"unit in front of a stacker", 16, 3700, 4, "1", 0x0001, "41", 0x0802},
    {"unit in front of mailboxes", 16, 3700, 4, "22222", 0x0010, "422222", 0x0C00},
    {"unit into an empty printer", 0, 3700, 4, "", 0x0000, "44", 0x1000},
    {"unit with a stacker", 0, 3700, 4, "1", 0x0001, "44", 0x1001},
    {"unit behind a finisher", 0, 3700, 4, "3", 0x0008, "300004", 0x2008},
    {"unit off from slot 6", 0, 3700, 0, "300004", 0x2008, "3", 0x0008},
    {"unit off before mailboxes", 0, 3700, 0, "422222", 0x0C00, "22222", 0x0010},
    {"unit off with slot 2 taken", 0, 3700, 0, "41", 0x1802, "", 0x0000},
    {"unit off alone", 0, 3700, 0, "4", 0x0800, "", 0x0000},
    // The finisher (3800).
    {"finisher into an empty printer", 0, 3800, 3, "", 0x0000, "3", 0x0008},
    {"finisher in front of a stacker", 16, 3800, 3, "1", 0x0001, "31", 0x000B},
    {"no finisher in front of a mailbox", 16, 3800, 3, "2", 0x0010, "2", 0x0010},
    {"finisher in front of anything", 0, 3800, 3, "2", 0x0010, "32", 0x001A},
    {"finisher off before a stacker", 0, 3800, 0, "31", 0x000B, "1", 0x0001},
    {"finisher off before a mailbox", 0, 3800, 0, "32", 0x001A, "02", 0x0012},
    {"finisher off without one", 0, 3800, 0, "1", 0x0001, "1", 0x0001},
};

TEST_F(InstalledTest, OutputSlotRulesOfEveryModel) {
  for (const SlotRule& rule : kSlotRules) {
    context_->modelIndex = rule.model;
    PutSlots(context_->installedConfig, rule.slots);
    PutRecWord(82, 6, rule.flags);
    Choose(rule.chosen);
    // The answer is 1 whether or not the slots change, so only the two comparisons below tell a
    // move from a request that did nothing.
    EXPECT_EQ(Send(rule.code, UIREQ_SET, u"\\Unit"), 1) << rule.what;
    EXPECT_EQ(SlotsOf(context_->installedConfig), rule.slotsAfter) << rule.what;
    EXPECT_EQ(RecWord(82, 6), rule.flagsAfter) << rule.what;
  }
}

TEST_F(InstalledTest, OutputUnitsShown) {
  struct Shown {
    LONG code;
    const char* slots;
    WORD flags;
    const char* option;
  };
  // The flags can decide the answer as well as the slots: 3610 on "222224" shows K0 with 0x400 and
  // K4 with 0. The long 3800 string puts the finisher in the third word, so the search has to go
  // past the first two.
  const Shown rows[] = {
      {3500, "1", 0, "option K1"},         {3520, "14", 0, "option K4"},   {3530, "121", 0, "option K1"},
      {3560, "120001", 0, "option K1"},    {3600, "422222", 0x400, "option K2"},
      {3600, "22222", 0, "option K2"},     {3600, "12", 0, "option K0"},   {3610, "222224", 0x400, "option K0"},
      {3610, "222224", 0, "option K4"},    {3700, "300004", 0, "option K4"}, {3700, "12", 0, "option K0"},
      {3800, "1000000000000000003", 0, "option K3"}, {3800, "4", 0, "option K0"},
  };
  for (const Shown& row : rows) {
    PutSlots(context_->installedConfig, row.slots);
    PutRecWord(82, 6, row.flags);
    EXPECT_EQ(Send(row.code, UIREQ_GET, u"\\Unit"), 0) << row.code << " " << row.slots;
    EXPECT_EQ(ValueAt(u"\\Unit"), row.option) << row.code << " " << row.slots;
  }
  // Without the output-unit record: shown as none, a set changes nothing.
  context_->slots[82] = nullptr;
  PutSlots(context_->installedConfig, "1");
  EXPECT_EQ(Send(3500, UIREQ_GET, u"\\Unit"), 0);
  EXPECT_EQ(ValueAt(u"\\Unit"), "option K0");
  Choose(0);
  // With the record present, this same request empties slot 1, as the "stacker off alone" rule
  // shows; here the stacker has to stay.
  EXPECT_EQ(Send(3500, UIREQ_SET, u"\\Unit"), 1);
  EXPECT_EQ(SlotsOf(context_->installedConfig), "1");
}

// The slot layout worked out by hand: slot 1 a stacker, slot 6 a mailbox,
// slot 7 a finisher, slot 17 the high-capacity unit.
TEST_F(InstalledTest, SlotWordsByHand) {
  // Literal words are used instead of PutSlots and SlotsOf, so a mistake in those helpers cannot
  // hide one in the accessors. Bit 14 is a 1 in slot 1, and bit 30 is a 2 in slot 6, whose field
  // starts at bit 29.
  context_->installedConfig[0] = 0x40004000;
  context_->installedConfig[1] = 0x00000003;
  context_->installedConfig[2] = 0x00000004;
  EXPECT_EQ(GetOutputSlot(context_->installedConfig, 1), 1u);
  EXPECT_EQ(GetOutputSlot(context_->installedConfig, 6), 2u);
  EXPECT_EQ(GetOutputSlot(context_->installedConfig, 7), 3u);
  EXPECT_EQ(GetOutputSlot(context_->installedConfig, 17), 4u);
  SetOutputSlot(context_->installedConfig, 20, 7);
  SetOutputSlot(context_->installedConfig, 16, 5);
  SetOutputSlot(context_->installedConfig, 1, 0);
  // Clearing slot 1 removes 0x4000 and keeps slot 6. Slot 16 adds 5 << 27 = 0x28000000 and slot 20
  // adds 7 << 9 = 0xE00, each beside the value already in its word.
  EXPECT_EQ(context_->installedConfig[0], 0x40000000u);
  EXPECT_EQ(context_->installedConfig[1], 0x28000003u);
  EXPECT_EQ(context_->installedConfig[2], 0x00000E04u);
}

TEST_F(InstalledTest, InputSources) {
  struct Input {
    LONG code;
    DWORD bits;    // the source's bits in word 0
    WORD mirror;   // its bit in the type-24 value
    int state;     // the chosen state
  };
  const Input rows[] = {
      {3000, 0x000000C0, 0x0004, 3}, {3010, 0x00000030, 0x0002, 2}, {3020, 0x0000000C, 0x0100, 1},
      {3030, 0x00000003, 0x0200, 3}, {3045, 0x00000800, 0x0010, 1}, {3046, 0x00003000, 0x0008, 2},
  };
  for (const Input& row : rows) {
    // All bits outside the field start as ones and the mirror word starts with an unrelated bit,
    // so a set that disturbs a neighbour shows up.
    context_->installedConfig[0] = 0xFFFFFFFF & ~row.bits;
    PutRecWord(24, 6, static_cast<WORD>(0x8000));
    Choose(row.state);
    EXPECT_EQ(Send(row.code, UIREQ_SET, u"\\Unit"), 1) << row.code;
    // Multiplying by the lowest bit shifts the state into place. For 3046, 0x3000 gives 0x1000,
    // and state 2 becomes 0x2000.
    const DWORD low = row.bits & (~row.bits + 1);  // the lowest bit of the field
    EXPECT_EQ(context_->installedConfig[0], (0xFFFFFFFF & ~row.bits) | ((static_cast<DWORD>(row.state) * low) & row.bits))
        << row.code;
    EXPECT_EQ(RecWord(24, 6), 0x8000 | row.mirror) << row.code;
    // Moves the node off the stored state, so the get has to bring it back from the configuration
    // word.
    Choose(0);
    EXPECT_EQ(Send(row.code, UIREQ_GET, u"\\Unit"), 0) << row.code;
    EXPECT_EQ(ValueAt(u"\\Unit"), "option K" + std::to_string(row.state)) << row.code;
    Choose(0);
    EXPECT_EQ(Send(row.code, UIREQ_SET, u"\\Unit"), 1) << row.code;
    EXPECT_EQ(context_->installedConfig[0], 0xFFFFFFFF & ~row.bits) << row.code;
    EXPECT_EQ(RecWord(24, 6), 0x8000) << row.code;
  }
  // Kind 6 has no field: it neither reads nor writes anything.
  const std::string before = Events();
  context_->installedConfig[0] = 0x12345678;
  EXPECT_EQ(Send(3040, UIREQ_GET, u"\\Unit"), 0);
  Choose(3);
  EXPECT_EQ(Send(3040, UIREQ_SET, u"\\Unit"), 0);
  EXPECT_EQ(context_->installedConfig[0], 0x12345678u);
  EXPECT_EQ(ValueAt(u"\\Unit"), "option K3");
  // Without the type-24 record an input shows 0 and a set changes nothing.
  context_->slots[24] = nullptr;
  // The word still holds 0x40 under the mask 0xC0, which is state 1, so K0 comes from the missing
  // record and not from an empty field.
  EXPECT_EQ(Send(3000, UIREQ_GET, u"\\Unit"), 0);
  EXPECT_EQ(ValueAt(u"\\Unit"), "option K0");
  Choose(3);
  EXPECT_EQ(Send(3000, UIREQ_SET, u"\\Unit"), 1);
  EXPECT_EQ(context_->installedConfig[0], 0x12345678u);
}

TEST_F(InstalledTest, DuplexUnitAndModelOptions) {
  PutRecWord(81, 6, 0x0007);
  PutRecWord(23, 6, 0);
  context_->installedConfig[0] = 0;
  Choose(1);
  EXPECT_EQ(Send(3050, UIREQ_SET, u"\\Unit"), 0);
  // Turning the unit on copies 0x0007 & 3 = 3 into the type-23 record and sets bit 10 of word 0;
  // turning it off clears both.
  EXPECT_EQ(RecWord(23, 6), 3) << "the capability word's low two bits";
  EXPECT_EQ(context_->installedConfig[0], 0x00000400u);
  Choose(0);
  EXPECT_EQ(Send(3050, UIREQ_SET, u"\\Unit"), 0);
  EXPECT_EQ(RecWord(23, 6), 0);
  EXPECT_EQ(context_->installedConfig[0], 0u);
  // The configuration bit is off at this point, so K2 shows that the get takes its value from the
  // type-23 record.
  PutRecWord(23, 6, 2);
  EXPECT_EQ(Send(3050, UIREQ_GET, u"\\Unit"), 0);
  EXPECT_EQ(ValueAt(u"\\Unit"), "option K2");
  // The type-23 record still holds 2, yet the answer drops to K0.
  context_->slots[81] = nullptr;
  EXPECT_EQ(Send(3050, UIREQ_GET, u"\\Unit"), 0);
  EXPECT_EQ(ValueAt(u"\\Unit"), "option K0") << "without the capability record";

  for (const auto& [code, type] : {std::pair<LONG, WORD>{3060, 51}, std::pair<LONG, WORD>{3070, 52}}) {
    PutRecWord(type, 6, 5);
    EXPECT_EQ(Send(code, UIREQ_GET, u"\\Unit"), 0);
    EXPECT_EQ(ValueAt(u"\\Unit"), "option K1") << code;
    // A choice of 2 is stored as 1: these options keep on or off, not the chosen number.
    Choose(2);
    EXPECT_EQ(Send(code, UIREQ_SET, u"\\Unit"), 0);
    EXPECT_EQ(RecWord(type, 6), 1) << code;
    Choose(0);
    EXPECT_EQ(Send(code, UIREQ_SET, u"\\Unit"), 0);
    EXPECT_EQ(RecWord(type, 6), 0) << code;
  }
  EXPECT_EQ(Send(3060, UIREQ_ACTION, u"\\Unit"), E_INVALIDARG);
}

}  // namespace
