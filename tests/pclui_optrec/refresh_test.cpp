// Tests of RefreshProc (refresh.cpp): its dependency rules as one table of
// (change, expected changes) over the records of a TL 2400 XL sheet, and
// which changes clear the profile identity.
#include <cstring>

#include "byteorder.h"
#include "tests/pclui_optrec/optrectest.h"

namespace {

// A word at an offset of the record of a type.
struct RecWord {
  WORD type;
  size_t offset;
  WORD value;
};
// A changed record: its new value and its changed flag.
struct Change {
  WORD type;
  WORD value;
};

// The setup words go in without a changed flag, so RefreshProc meets them as existing state; only
// the entries of changes are flagged. The expected words are compared after the call, and a word
// that is not listed is not checked.
struct RefreshRow {
  const char* name;
  std::vector<RecWord> setup;
  std::vector<Change> changes;
  bool documentAccounting;  // job accounting not kept by the printer
  std::vector<RecWord> expected;
  bool identityCleared;
};

using RefreshTest = SheetTest;

TEST_F(RefreshTest, DependencyRules) {
  const std::vector<RecWord> userPapers = {{2, 10, 512}, {2, 12, 519}, {2, 16, 768}, {2, 18, 640}, {2, 20, 671}};
  // Takes the base list by value, so userPapers itself stays as it is and each row that uses it
  // gets its own copy.
  auto with = [](std::vector<RecWord> a, std::initializer_list<RecWord> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // The first three rows separate two bits of word 6 in record 81: 0x4000 has bit 14 alone, 0x8000
  // bit 15 alone, 0xC000 both. Only with both do the words at 10, 12 and 16 stay filled.
  const RefreshRow rows[] = {
      {"PCL XL without bit 15 drops the user papers, keeps the forms", with(userPapers, {{81, 6, 0x4000}}),
       {{13, 2}}, false, {{2, 10, 0}, {2, 12, 0}, {2, 16, 0}, {2, 18, 640}, {2, 20, 671}}, true},
      {"PCL XL with bit 15 keeps the user papers", with({}, {{81, 6, 0xC000}}), {{13, 2}}, false,
       {{2, 10, 512}, {2, 12, 519}, {2, 16, 768}}, true},
      {"no user papers without bit 14", with(userPapers, {{81, 6, 0x8000}}), {{13, 0}}, false,
       {{2, 10, 0}, {2, 12, 0}, {2, 16, 0}}, true},
      {"n-up turns TrueType 2 into 4", {{7, 6, 2}}, {{47, 3}}, false, {{7, 6, 4}, {7, 10, 0x0001}}, true},
      {"no n-up marks the TrueType record", {{7, 6, 2}}, {{47, 0}}, false, {{7, 6, 2}, {7, 10, 0x0101}}, true},
      {"the resolution flag follows word 10", {{50, 10, 1}}, {{50, 1}}, false, {{50, 12, 1}}, true},
      {"selection by media type forces the automatic source", {{4, 6, 1}}, {{53, 1}}, false, {{4, 6, 7}}, true},
      {"selection by source leaves the source", {{4, 6, 1}}, {{53, 0}}, false, {{4, 6, 1}}, true},
      {"two changes apply both rules", {{4, 6, 1}, {7, 6, 2}}, {{53, 1}, {47, 1}}, false, {{4, 6, 7}, {7, 6, 4}},
       true},
      {"installed memory is no document change", {}, {{20, 32}}, false, {{20, 6, 32}}, false},
      {"accounting kept by the printer is no document change", {}, {{95, 1}}, false, {}, false},
      {"accounting of the document is a change", {}, {{95, 1}}, true, {}, true},
      {"an accounting message stays outside profiles", {}, {{112, 1}}, false, {}, false},
      {"copies are a document change", {}, {{3, 2}}, false, {{3, 6, 2}}, true},
  };
  PCLUIDATA* context = Open(u"Tvr Refresh", 1);
  ASSERT_NE(context, nullptr);
  for (const RefreshRow& row : rows) {
    context->workingDevmode->modelRecord.jobCaps = row.documentAccounting ? 0 : 0x0004;
    // The records are built again for each row, so changed values and flags of one row do not
    // reach the next. The accounting bit is set before this.
    ASSERT_TRUE(BuildRecords(context)) << row.name;
    LPBYTE list = context->optRecs;
    LPBYTE profile = FindRec(list, 94);
    ASSERT_NE(profile, nullptr);
    // Fills the identity with values that are not zero, so that both a clear and a wrongly missing
    // clear show up below.
    Put32Le(profile + 8, 4);
    std::memset(profile + 12, 0x5A, 16);
    for (const RecWord& w : row.setup) Put16Le(FindRec(list, w.type) + w.offset, w.value);
    for (const Change& c : row.changes) {
      LPBYTE rec = FindRec(list, c.type);
      ASSERT_NE(rec, nullptr) << row.name << " type " << c.type;
      Put16Le(rec + kOptValue, c.value);
      // Byte 5 is the changed flag. Without it the new value would look like setup.
      rec[5] = 1;
    }
    const LONG result = RefreshProc(list);
    for (const RecWord& w : row.expected)
      EXPECT_EQ(Get16Le(FindRec(list, w.type) + w.offset), w.value) << row.name << ": type " << w.type << " at "
                                                                     << w.offset;
    // The first word of a record is its length, which leads to the next one; a length of 0 ends
    // the list. RefreshProc must have reset every changed flag.
    for (LPBYTE rec = list; Get16Le(rec) != 0; rec += Get16Le(rec))
      EXPECT_EQ(rec[5], 0) << row.name << ": type " << Get16Le(rec + 2);
    EXPECT_EQ(Get32Le(profile + 8), row.identityCleared ? 0u : 4u) << row.name;
    EXPECT_EQ(profile[12], row.identityCleared ? 0 : 0x5A) << row.name;
    // The answer is the reverse of the clearing: 0 when the identity was cleared, 1 when it was
    // kept.
    EXPECT_EQ(result, row.identityCleared ? 0 : 1) << row.name;
  }
}

TEST_F(RefreshTest, EmptyListAnswersZero) {
  // The length word of the first record is already 0, so the list ends before any record.
  BYTE empty[14] = {};
  EXPECT_EQ(RefreshProc(empty), 0);
  EXPECT_EQ(RefreshProc(nullptr), 0);
}

}  // namespace
