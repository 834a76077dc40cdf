// Tests of the option-record list (optrec.cpp): for every model the round
// trip DEVMODE to records to DEVMODE changes no byte, the block and its
// slots, the refresh from a loaded DEVMODE that keeps the printer scope, and
// a model without an option table.
#include <cstring>

#include "byteorder.h"
#include "pclui/model/devmode/devmode.h"
#include "tests/pclui_optrec/optrectest.h"

namespace {

using OptRecTest = SheetTest;

TEST_F(OptRecTest, RoundTripOfEveryModelChangesNoByte) {
  for (int model = 0; model < kModels; ++model) {
    std::u16string name = u"Tvr Round " + std::u16string(1, static_cast<char16_t>(u'A' + model));
    PCLUIDATA* context = Open(name.c_str(), model);
    ASSERT_NE(context, nullptr) << "model " << model;
    ASSERT_TRUE(BuildRecords(context)) << "model " << model;
    const PCLDEVMODE before = *context->workingDevmode;
    PCLDEVMODE after = before;
    OptRecsToDevmode(context->optRecs, &after);
    const BYTE* a = reinterpret_cast<const BYTE*>(&before);
    const BYTE* b = reinterpret_cast<const BYTE*>(&after);
    for (size_t i = 0; i < sizeof before; ++i) EXPECT_EQ(a[i], b[i]) << "model " << model << " byte " << i;
    // And back: a refresh from the same DEVMODE gives the same records.
    std::vector<BYTE> records(context->optRecs, context->optRecs + context->optRecsSize);
    DevmodeToOptRecs(context->optRecs, &after, context);
    EXPECT_EQ(ToHex(context->optRecs, context->optRecsSize), ToHex(records.data(), records.size()))
        << "model " << model;
  }
}

TEST_F(OptRecTest, BlocksHoldHeaderRecordsAndZeroEndAndAreIndexed) {
  PCLUIDATA* context = Open(u"Tvr Block", 1);
  ASSERT_NE(context, nullptr);
  ASSERT_TRUE(BuildRecords(context));
  LPBYTE list = context->optRecs;
  EXPECT_EQ(Get16Le(list), kOptHeaderSize);
  EXPECT_EQ(Get16Le(list + 2), kOptHeaderType);
  EXPECT_EQ(Get32Le(list + 8), static_cast<uint32_t>(reinterpret_cast<UINT_PTR>(context)));
  size_t sum = 0;
  LPBYTE rec = list;
  for (; Get16Le(rec) != 0; rec += Get16Le(rec)) sum += Get16Le(rec);
  EXPECT_EQ(sum + kOptEndSize, context->optRecsSize);
  EXPECT_EQ(ToHex(rec, kOptEndSize), std::string(2 * kOptEndSize, '0'));
  EXPECT_EQ(std::memcmp(context->optRecs, context->appliedOptRecs, context->optRecsSize), 0);
  EXPECT_EQ(reinterpret_cast<LPBYTE>(context->slots[kOptHeaderType]), list);
  EXPECT_EQ(reinterpret_cast<LPBYTE>(context->slots[50]), FindRec(list, 50));
  EXPECT_EQ(reinterpret_cast<LPBYTE>(context->appliedSlots[50]), FindRec(context->appliedOptRecs, 50));
  EXPECT_EQ(context->slots[42], nullptr);  // a colour type the model lacks
}

// A loaded DEVMODE changes the document settings, never the installed ones.
TEST_F(OptRecTest, RefreshFromADevmodeKeepsThePrinterScope) {
  PCLUIDATA* context = Open(u"Tvr Profile", 1);
  ASSERT_NE(context, nullptr);
  ASSERT_TRUE(BuildRecords(context));
  PCLDEVMODE loaded = *context->workingDevmode;
  loaded.dmPublic.dmCopies = 12;
  loaded.installedMemory = 64;
  loaded.graphicsMode = 0;
  loaded.printDarkness = 5;
  DevmodeToOptRecs(context->optRecs, &loaded, context);
  EXPECT_EQ(Get16Le(FindRec(context->optRecs, 3) + kOptValue), 12);
  EXPECT_EQ(Get16Le(FindRec(context->optRecs, 13) + kOptValue), 0);
  EXPECT_EQ(Get16Le(FindRec(context->optRecs, 15) + kOptValue), 5);
  EXPECT_EQ(Get16Le(FindRec(context->optRecs, 20) + kOptValue), 16);
}

TEST_F(OptRecTest, MissingOptionTableFailsTheBuild) {
  PCLUIDATA* context = Open(u"Tvr NoTable", 1);
  ASSERT_NE(context, nullptr);
  context->workingDevmode->modelRecord.optionTable = 40;
  EXPECT_NE(BuildOptRecList(context, *context->workingDevmode, printer_, 0, nullptr, 10, 1), 0);
  EXPECT_EQ(context->optRecs, nullptr);
}

}  // namespace
