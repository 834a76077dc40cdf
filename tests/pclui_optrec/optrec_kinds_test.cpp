// Tests of the option-record kinds (optrec_kinds.cpp): each kind's record
// for one type, built from a PCLDEVMODE filled by hand at the documented
// offsets, against bytes worked out by hand; the write-back of the types
// with their own rules; and the list bounds over tables of the test's own.
#include <cstring>

#include "byteorder.h"
#include "pclui/model/devmode/devmode.h"
#include "pclui/model/tables/modeldb.h"
#include "tests/pclui_optrec/optrectest.h"

namespace {

// Bytes to put at an offset of a PCLDEVMODE.
struct Poke {
  // Offsets count from the start of the structure. Those below 220 are the public DEVMODEW fields,
  // such as 78 paper size, 86 copies and 90 print quality. The hex is in memory order, so "0500"
  // is the word 5.
  size_t offset;
  const char* hex;
};

// One table entry with its input and result. Fields that are not poked keep the values
// MakeModelDevmode gave them for that model.
struct KindRow {
  const char* name;
  int model;                     // model record copied in (index)
  std::vector<int> entry;        // type, kind, minimum, maximum, tag
  std::vector<Poke> current;     // the working PCLDEVMODE
  std::vector<Poke> defaults;    // the default PCLDEVMODE
  std::string expected;          // the record's first bytes; the rest is zero
};

// Drives the record builder on a PCLUIDATA filled by hand. Build makes the list in `hand_`, the
// tests read it or write it back, and Reset frees it.
class KindTest : public SheetTest {
 protected:
  // Builds the one record of `entry` over the two devmodes; its bytes, or
  // empty when no record was made.
  std::vector<BYTE> Build(int model, const std::vector<int>& entry, const std::vector<Poke>& current,
                          const std::vector<Poke>& defaults, HMODULE tables = nullptr) {
    // Both structures start afresh from the model on each call, so no poke of an earlier row is
    // left over.
    working_ = MakeModelDevmode(module_, model);
    default_ = MakeModelDevmode(module_, model);
    Apply(working_, current);
    Apply(default_, defaults);
    hand_.self = hand_.selfEnd = &hand_;
    hand_.workingDevmode = reinterpret_cast<PCLDEVMODE*>(working_.data());
    hand_.defaultDevmode = reinterpret_cast<PCLDEVMODE*>(default_.data());
    // A module of the test's own can supply the tables; without one they come from the fixture's
    // module.
    hand_.pclUiModule = tables != nullptr ? tables : module_;
    // Lays out one ten-byte table entry: four 16-bit words, the tag byte and a zero byte.
    std::vector<BYTE> table = Words16({entry[0], entry[1], entry[2], entry[3]});
    table.push_back(static_cast<BYTE>(entry[4]));
    table.push_back(0);
    // The builder answers 0 even when the entry gives no record, so this check holds for the
    // rejected entries too.
    EXPECT_EQ(BuildOptRecListFromTable(&hand_, hand_.defaultDevmode, table.data(), 1), 0);
    // A record begins with its own size. If none was made, the end record stands here with size 0
    // and the returned vector is empty. The bytes are a copy, so they stay valid after Reset.
    const LPBYTE rec = hand_.optRecs + kOptHeaderSize;
    return std::vector<BYTE>(rec, rec + Get16Le(rec));
  }
  void TearDown() override {
    Reset();
    SheetTest::TearDown();
  }
  // Frees the blocks of the last build.
  void Reset() {
    // Clearing the structure after the frees drops the old handles, so the further Reset in
    // TearDown does not free a block twice.
    if (hand_.optRecs != nullptr) GlobalFree(hand_.optRecs);
    if (hand_.appliedOptRecs != nullptr) GlobalFree(hand_.appliedOptRecs);
    hand_ = PCLUIDATA{};
  }
  // Pokes are applied in order without a bounds check: each offset plus its byte count must stay
  // inside the structure.
  static void Apply(DevmodeBytes& dm, const std::vector<Poke>& pokes) {
    for (const Poke& p : pokes) {
      const std::vector<BYTE> bytes = Hex(p.hex);
      std::memcpy(dm.data() + p.offset, bytes.data(), bytes.size());
    }
  }
  // Aligned because these byte buffers are also accessed as PCLDEVMODE. `hand_` points into both,
  // so they live as long as it does.
  alignas(8) DevmodeBytes working_{};
  alignas(8) DevmodeBytes default_{};
  PCLUIDATA hand_{};
};

// Two hex digits stand for each byte, so Zeros(60) is 120 characters.
std::string Zeros(size_t bytes) { return std::string(2 * bytes, '0'); }

TEST_F(KindTest, RecordBytesOfEachKind) {
  // Eight sources of eight bytes. With the 12 bytes before them they fill 76 of the record's 0x64
  // = 100 bytes; the 24 left over must be zero.
  const std::string sources = "8000070000000000" "0100010001000000" "0400020002000000" "0800050005000000"
                              "2000040003000000" "4000060004000000" "0200020106000000" "1000030107000000";
  // Two 64-byte name fields, current (4 + 60 bytes) and default (2 + 62). With six bytes in front
  // and two behind, the record is 136 = 0x88 bytes.
  const std::string name = "41004200" + Zeros(60) + "4300" + Zeros(62);
  // Every record opens with size, type and tag words. For copies, "0e000300 0000" is 14 bytes,
  // type 3, tag 0, followed by current 5, default 1, minimum 1 and maximum 9999 (0x270f). The
  // range need not be the entry's: the memory row gives 0..0 and gets 16..272. The two paper rows
  // differ in one input bit, 0x80 of byte 397, which decides whether the user papers' range
  // 0x200..0x207 is filled in.
  const KindRow rows[] = {
      {"kind 1: copies", 1, {3, 1, 1, 9999, 0}, {{86, "0500"}}, {{86, "0100"}}, "0e000300 0000 0500 0100 0100 0f27"},
      {"kind 1: bytes 602 and 605", 1, {47, 1, 0, 7, 1}, {{602, "01"}, {605, "03"}}, {}, "0e002f00 0100 0301 0000 0000 0700"},
      {"kind 1: signed byte", 2, {31, 1, -100, 100, 0}, {{658, "fb"}}, {}, "0e001f00 0000 fbff 0000 9cff 6400"},
      {"kind 1: installed byte", 1, {51, 1, 0, 0, 0}, {{460, "01"}}, {}, "0e003300 0000 0200 0200 0100 0000"},
      {"kind 1: memory", 1, {20, 1, 0, 0, 0}, {{434, "2000"}}, {{434, "1000"}}, "0e001400 0000 2000 1000 1000 1001"},
      {"kind 1: constant", 1, {55, 1, 0, 1, 0}, {}, {}, "0e003700 0000 0100 0000 0000 0100"},
      {"kind 2: paper with user papers", 1, {2, 2, 0, 0, 0}, {{78, "0900"}, {396, "14ca"}, {229, "02"}},
       {{78, "0100"}}, "16000200 0000 0900 0100 0002 0702 b004 0003 8002 9f02"},
      {"kind 2: user papers not in PCL XL", 1, {2, 2, 0, 0, 0}, {{78, "0900"}, {396, "144a"}, {229, "02"}},
       {{78, "0100"}}, "16000200 0000 0900 0100 0000 0000 b004 0000 0000 0000"},
      {"kind 3: sources", 1, {4, 3, 0, 0, 0}, {{88, "0100"}}, {{88, "0700"}},
       ("64000400 0000 0100 0700 0000" + sources)},
      {"kind 4: TrueType", 1, {7, 4, 0, 0, 0}, {{98, "0200"}}, {{98, "0100"}}, "0e000700 0000 0200 0100 01 01 01 00"},
      {"kind 5: name", 1, {27, 5, 0, 0, 0}, {{468, "41004200"}, {467, "01"}}, {{468, "4300"}},
       ("88001b00 0000" + name + "0100")},
      {"kind 6: resolution", 1, {50, 6, 0, 0, 1}, {{90, "5802"}, {232, "01"}, {229, "02"}}, {{90, "2c01"}},
       "2c003200 0100 0200 0300 0000 0100 b0040400 0000 58020300 0000 58020300 0100 2c010200 0000 0000 0000 0000"},
      {"kind 7: graphics mode", 1, {13, 7, 0, 0, 1}, {{229, "02"}}, {{229, "00"}},
       "7c000d00 0100 0200 0000 000000000000 010000000000 020000000000 ffff"},
      {"kind 7: bins with their masks", 1, {57, 7, 0, 0, 0}, {{448, "01"}}, {},
       "7c003900 0000 0100 0000 000001000100 010002000200 020013001000 ffff"},
      {"kind 7: a missing table still ends its list", 0, {79, 7, 0, 0, 0}, {{231, "02"}, {234, "01"}},
       {{231, "03"}, {234, "04"}}, "7c004f00 0000 0700 0300 ffff"},
      {"kind 8: smoothing (16-byte entries, the first four words kept)", 1, {16, 8, 0, 0, 0}, {{233, "01"}}, {},
       "a2001000 0000 0100 0000 000000000000b004 010000000000b004 ffff"},
      {"kind 9: per-media blocks", 1, {29, 9, 0, 0, 0},
       {{606, "01000400"}, {628, "0002"}, {639, "0107"}}, {},
       ("2e051d00 0000 0100 0100 0100 ffff" + Zeros(112) + "0400 0700 0700 ffff")},
      {"kind 10: character sets", 1, {59, 10, 0, 0, 0}, {{816, "0100008002000000"}}, {{816, "0100000000000000"}},
       "18003b00 0000 0000 01000080 01000000 02000000 00000000"},
      {"kind 11: placement", 1, {62, 11, 0, 100, 0}, {{671, "01020304"}}, {{673, "05"}},
       "24003e00 0000 0000 6400 0300 0500 0400 0000 0000 01000000 00000000 02000000"},
      {"kind 12: colour plane", 2, {30, 12, 0, 0, 0}, {{654, "02"}}, {},
       "1a001e00 0000 0200 0000 00000000 01000100 02000200 ffff"},
      {"kind 14: 32-bit value", 1, {75, 14, 0, 0, 0}, {{1084, "78563412"}}, {{1084, "10000000"}},
       "10004b00 0000 0000 78563412 10000000"},
      {"kind 15: print and hold", 1, {77, 15, 0, 0, 0},
       {{650, "0201"}, {400, "0025"}, {824, "616e6e"}, {849, "3132333400"}}, {},
       ("2c004d00 0000 0200 0000 1000 616e6e" + Zeros(22) + "3132333400 01")},
      {"kind 16: profile identity", 1, {94, 16, 0, 0, 0},
       {{1100, "04000000"}, {1108, "0102030405060708090a0b0c0d0e0f10"}}, {{1100, "01000000"}},
       "30005e00 0000 0000 04000000 0102030405060708090a0b0c0d0e0f10 01000000"},
      {"kind 17: job accounting", 1, {95, 17, 0, 1, 1},
       {{1124, "01"}, {1125, "3432"}, {1142, "7063"}, {1183, "626f"}}, {},
       ("72005f00 0100 0100 0000 0000 0100 3432" + Zeros(15) + "7063" + Zeros(39) + "626f")},
  };
  // The expected text may be shorter than the record. The size check comes first because the last
  // comparison subtracts the two sizes, and everything past the expected bytes has to be zero.
  for (const KindRow& row : rows) {
    const std::vector<BYTE> rec = Build(row.model, row.entry, row.current, row.defaults);
    const std::vector<BYTE> expected = Hex(row.expected);
    ASSERT_GE(rec.size(), expected.size()) << row.name;
    EXPECT_EQ(ToHex(rec.data(), expected.size()), ToHex(expected.data(), expected.size())) << row.name;
    EXPECT_EQ(ToHex(rec.data() + expected.size(), rec.size() - expected.size()), Zeros(rec.size() - expected.size()))
        << row.name;
    Reset();
  }
}

// Covers kind 13, a kind that does not belong to the type (3 with 7, 5 with 1) and a type that is
// not known (200). Such an entry is skipped without an error, which leaves a list of header and
// end record.
TEST_F(KindTest, EntriesOfKind13OrOfAnotherKindGiveNoRecord) {
  for (const std::vector<int>& entry : {std::vector<int>{25, 13, 0, 0, 0}, std::vector<int>{3, 7, 0, 0, 0},
                                        std::vector<int>{5, 1, 0, 0, 0}, std::vector<int>{200, 1, 0, 0, 0}}) {
    Build(1, entry, {}, {});
    EXPECT_EQ(hand_.optRecsSize, static_cast<DWORD>(kOptHeaderSize + kOptEndSize)) << "type " << entry[0];
    EXPECT_EQ(Get16Le(hand_.optRecs + kOptHeaderSize), 0);
  }
}

// One record written back into a copy of its own PCLDEVMODE after its value
// was set; the DEVMODE bytes that the type's rule writes.
struct WriteRow {
  // `current` is the state before the write-back, and `expected` lists the fields checked
  // afterwards, including some that must not have changed.
  const char* name;
  int model;
  std::vector<int> entry;
  std::vector<Poke> current;
  // Offset 6 is the first word after size, type and tag, normally the current value. Type 51 uses
  // 10, the word that carries the installed byte, and type 77 uses 37, its second string: 12 bytes
  // plus a 25-byte first string.
  size_t recordOffset;   // where the new value goes in the record
  const char* newValue;  // bytes put there
  std::vector<Poke> expected;
};

TEST_F(KindTest, WriteBackRulesOfTheSpecialTypes) {
  // The values reverse the packing seen in the building test. For type 47 the record word 0x0104
  // puts 4 at 605 and 1 at 602. For type 77 five digits go into a five-byte field, so the last one
  // gives way to the NUL.
  const WriteRow rows[] = {
      {"79: 7 is darkness 2 with economy on", 4, {79, 7, 0, 0, 0}, {}, 6, "0700", {{231, "02"}, {234, "01"}}},
      {"79: 3 is darkness 3 with the printer's economy", 4, {79, 7, 0, 0, 0}, {}, 6, "0300", {{231, "03"}, {234, "04"}}},
      {"79: 0 is off", 4, {79, 7, 0, 0, 0}, {{234, "04"}}, 6, "0000", {{231, "00"}, {234, "00"}}},
      {"98: 2 is stored as 3", 2, {98, 1, 0, 2, 0}, {}, 6, "0200", {{670, "03"}, {232, "01"}}},
      {"98: 1 clears the quality", 2, {98, 1, 0, 2, 0}, {{232, "01"}}, 6, "0100", {{670, "01"}, {232, "00"}}},
      // 14040 and 21600 / 1200 inch in 0.1 mm: 2972 and 4572.
      {"2: the custom size takes the model's limits", 1, {2, 2, 0, 0, 0}, {{82, "0100"}}, 6, "0101",
       {{78, "0101"}, {82, "9c0b"}, {80, "dc11"}}},
      {"2: another paper clears the size", 1, {2, 2, 0, 0, 0}, {{80, "0100"}, {82, "0100"}}, 6, "0900",
       {{78, "0900"}, {80, "0000"}, {82, "0000"}}},
      {"51: only the installed byte travels", 1, {51, 1, 0, 0, 0}, {}, 10, "0100", {{460, "01"}, {402, "0200"}}},
      {"57: the bin's code goes with it", 1, {57, 7, 0, 0, 0}, {}, 6, "0200", {{448, "02"}, {1093, "0f"}}},
      {"50: an item sets dpi, quality and y resolution", 1, {50, 6, 0, 0, 0}, {{90, "5802"}}, 6, "0200",
       {{90, "5802"}, {232, "01"}, {96, "5802"}}},
      {"50: an absent item changes nothing", 1, {50, 6, 0, 0, 0}, {{90, "5802"}, {96, "5802"}}, 6, "0400",
       {{90, "5802"}, {232, "00"}, {96, "5802"}}},
      {"99: a 1..0 range keeps the DEVMODE value", 3, {99, 1, 1, 0, 0}, {{1226, "00"}}, 6, "0100", {{1226, "00"}}},
      {"17: a colour model keeps its economy at 235", 2, {17, 1, 0, 2, 0}, {}, 6, "0200", {{235, "02"}, {234, "00"}}},
      {"47: low byte to 605, high byte to 602", 1, {47, 1, 0, 7, 0}, {}, 6, "0401", {{605, "04"}, {602, "01"}}},
      {"77: strings are cut to their fields", 1, {77, 15, 0, 0, 0}, {}, 37, "3132333435", {{849, "3132333400"}}},
  };
  for (const WriteRow& row : rows) {
    Build(row.model, row.entry, row.current, {});
    LPBYTE rec = hand_.optRecs + kOptHeaderSize;
    const std::vector<BYTE> value = Hex(row.newValue);
    std::memcpy(rec + row.recordOffset, value.data(), value.size());
    // Starts as a copy of the devmode the record was built from, so a field that the type's rule
    // leaves alone shows its old value.
    alignas(8) DevmodeBytes out = working_;
    OptRecsToDevmode(hand_.optRecs, reinterpret_cast<PCLDEVMODE*>(out.data()));
    for (const Poke& p : row.expected) {
      const std::vector<BYTE> bytes = Hex(p.hex);
      EXPECT_EQ(ToHex(out.data() + p.offset, bytes.size()), ToHex(bytes.data(), bytes.size()))
          << row.name << " at " << p.offset;
    }
    // The write-back must also renew the checksum at 1224, which covers bytes 64 to 219. It is
    // worked out here from the finished output, so a stale one would show.
    EXPECT_EQ(Get16Le(out.data() + 1224), CalcDevmodeCRC(out.data() + 64, 156)) << row.name;
    Reset();
  }
}

// Tables of the test's own, longer than the records hold: 20 choices, and
// eleven trays each with a choice table of 20 entries. Lists keep 18 items
// and their end marker; the media record keeps ten blocks and a zero one.
TEST_F(KindTest, ListsStopAtTheirRoomAndEndWithTheirMarkers) {
  // Four header words, the first being the count, then 20 entries of four words numbered from 1.
  // Item 17 of a list is therefore number 18, and the slot after it would show 19 if the list did
  // not stop.
  std::vector<int> choices = {20, 1, 0, 0};
  for (int i = 0; i < 20; ++i) choices.insert(choices.end(), {i + 1, i, 0, 0});
  std::vector<int> wide = {20, 1, 0, 0};  // the smoothing table's 16-byte entries
  for (int i = 0; i < 20; ++i) wide.insert(wide.end(), {i + 1, i, 0, 0, 0, 0, 0, 0});
  // Eleven trays numbered 1 to 11, one more than the record has blocks for.
  std::vector<int> media = {11, 0, 0, 0};
  for (int k = 0; k < 11; ++k) media.insert(media.end(), {0, k + 1, 0, 1});
  // Turns each value into two bytes, low byte first, as the table resources store their words.
  auto words = [](const std::vector<int>& w) {
    std::vector<BYTE> bytes;
    for (int v : w) bytes.insert(bytes.end(), {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8)});
    return bytes;
  };
  CraftedModule tables({{262, 1, words(choices)}, {264, 1, words(wide)}, {266, 1, words(media)},
                        {267, 1, words(choices)}});
  std::vector<Poke> trays;
  // A Poke keeps a pointer to its text, so every tray needs a buffer of its own; one shared buffer
  // would give all of them the last number. Four digits and the NUL make five characters.
  static char ids[11][5];
  for (int k = 0; k < 11; ++k) {
    std::snprintf(ids[k], sizeof ids[k], "%02x00", k + 1);
    // The tray numbers are consecutive words from 606; the eleventh, "0b00", takes bytes 626 and
    // 627.
    trays.push_back({606 + 2 * static_cast<size_t>(k), ids[k]});
  }
  auto rec = Build(0, {13, 7, 0, 0, 0}, {}, {}, tables.module());
  // Kind 7 has room for 19 items of six bytes after ten bytes of head: 10 + 114 = 124 = 0x7c, the
  // size in the building test. The nineteenth place holds the end marker.
  EXPECT_EQ(Get16Le(rec.data() + kListItems + 6 * 17), 18);
  EXPECT_EQ(Get16Le(rec.data() + kListItems + 6 * 18), kListEnd);
  Reset();
  rec = Build(0, {16, 8, 0, 0, 0}, {}, {}, tables.module());
  // The same bound with eight-byte items: 10 + 19 * 8 = 162 = 0xa2.
  EXPECT_EQ(Get16Le(rec.data() + kListItems + 8 * 17), 18);
  EXPECT_EQ(Get16Le(rec.data() + kListItems + 8 * 18), kListEnd);
  Reset();
  rec = Build(0, {29, 9, 0, 0, 0}, trays, {}, tables.module());
  // Each block has its own choice list with the same limit of 18 and its own marker. A block is
  // six bytes of head and 19 * 6 bytes of list, 120 in all.
  for (int b = 0; b < kMediaBlockMax; ++b) {
    const BYTE* block = rec.data() + kMediaBlocks + kMediaBlockSize * b;
    EXPECT_EQ(Get16Le(block), b + 1) << "block " << b;
    EXPECT_EQ(Get16Le(block + kMediaChoices + 6 * 17), 18) << "block " << b;
    EXPECT_EQ(Get16Le(block + kMediaChoices + 6 * 18), kListEnd) << "block " << b;
  }
  // The eleventh block closes the record and must stay zero, so the eleventh tray is dropped
  // instead of overwriting it. The whole record is 6 + 11 * 120 = 1326 = 0x52e bytes.
  const BYTE* last = rec.data() + kMediaBlocks + kMediaBlockSize * kMediaBlockMax;
  EXPECT_EQ(ToHex(last, kMediaBlockSize), Zeros(kMediaBlockSize));
}

}  // namespace
