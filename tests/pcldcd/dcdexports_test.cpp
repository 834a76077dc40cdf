// The configuration-utility exports: the support record by version, the
// callback's match, a printer's DEVMODE as a block (with its refusals and
// the block handed out whole), and a block forced into a printer. Records
// are byte arrays filled at their offsets, pointers 4 bytes wide.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "byteorder.h"
#include "pclui/model/dcd/dcdexports.h"
#include "pclui/model/dcd/drvcfg.h"
#include "pclui/model/devmode/devmode.h"
#include "pclui/model/devmode/pclenv.h"
#include "tests/pcldcd/dcdrig.h"
#include "win/plat.h"

namespace {

// The tests fill request records at fixed offsets, call the exports, and check the returned
// status, the fields written back and the settings stored for the printer. Set and At handle the
// 32-bit fields and PutPtr the pointers; a pointer of another width would overwrite the
// neighbouring field, which this assertion rules out. ConvertTest and ForceTest each prepare a
// request that is accepted, and their tests then change single parts of it to reach the refusals.
// Records hold addresses, not copies, so whatever they point to must outlive the call.
static_assert(sizeof(void*) == 4, "the records are laid out for the 32-bit build");

using DcdExportsTest = DcdTest;

// Stores the address itself, so a vector that is reassigned afterwards needs its pointer put in
// again.
void PutPtr(Bytes& record, size_t offset, const void* pointer) {
  std::memcpy(record.data() + offset, &pointer, sizeof pointer);
}
DWORD At(const Bytes& record, size_t offset) { return Get32Le(record.data() + offset); }
void Set(Bytes& record, size_t offset, DWORD value) { Put32Le(record.data() + offset, value); }

TEST_F(DcdExportsTest, SupportRecordByVersion) {
  EXPECT_EQ(EnumDrvCfgSupport(nullptr), 1u);
  // The 0xEE fill makes untouched fields recognisable: a field that still reads 0xEEEEEEEE was not
  // written by the call.
  Bytes record(1204, 0xEE);
  Set(record, 0, 1);
  Set(record, 4, 1);
  // Clears bytes 180 to 1203, the rest of the record, so that apart from the model name at 692
  // this area reads as empty text instead of the fill.
  std::memset(record.data() + 180, 0, 1024);
  std::strcpy(reinterpret_cast<char*>(record.data() + 692), "Torvane TL 2400 XL");
  EXPECT_EQ(EnumDrvCfgSupport(record.data()), 0u);
  EXPECT_EQ(At(record, 8), 128u);
  EXPECT_EQ(At(record, 12), 1u);
  EXPECT_EQ(At(record, 16), 2u);
  EXPECT_STREQ(reinterpret_cast<const char*>(record.data() + 20), "1.0");
  EXPECT_EQ(At(record, 148), 7u);
  EXPECT_EQ(At(record, 152), 5u);
  EXPECT_EQ(At(record, 156), 0u);
  EXPECT_EQ(At(record, 160), 0u);
  EXPECT_EQ(At(record, 164), 0x13Eu);
  EXPECT_EQ(At(record, 168), 0x41u);
  EXPECT_EQ(At(record, 172), 0xEEEEEEEEu) << "version 1 fills no access flags";
  EXPECT_EQ(At(record, 176), 0xEEEEEEEEu);
  // From here the record asks as version 3, which also fills the fields at 172 and 176 that
  // version 1 left alone.
  Set(record, 4, 3);
  std::strcpy(reinterpret_cast<char*>(record.data() + 692), "Torvane TC 3500");
  EXPECT_EQ(EnumDrvCfgSupport(record.data()), 0u);
  EXPECT_EQ(At(record, 164), 0x2u) << "model word 40 AND 0x13E";
  // The mask 0x65 has bits 0, 2, 5 and 6; the result 0x25 lacks bit 6, so this model's word does
  // not have it set.
  EXPECT_EQ(At(record, 168), 0x25u) << "model word 39 AND 0x65";
  EXPECT_EQ(At(record, 172), 2u) << "no printer named";
  EXPECT_EQ(At(record, 176), 2u);
  std::strcpy(reinterpret_cast<char*>(record.data() + 692), "Other printer");
  EXPECT_EQ(EnumDrvCfgSupport(record.data()), 0u);
  EXPECT_EQ(At(record, 176), 3u);
  // An unknown model name is no error: the call still returns 0 and gives the unreduced mask
  // 0x13E, where the TC 3500 got 0x2.
  EXPECT_EQ(At(record, 164), 0x13Eu) << "not a model of this driver";
}

TEST_F(DcdExportsTest, CallbackStoresTheValueOfAMatchingConfiguration) {
  PCLDEVMODE dm = Defaults(kModels[1]);
  Bytes context(8, 0);
  PutPtr(context, 0, &dm);
  Bytes config(64, 0);
  Set(config, 8, 0x80);
  Set(config, 12, 0x1);
  Set(config, 16, 0x2);
  Set(config, 44, 77);
  // Driver and model are spelled in different case from each other, and both must still match, so
  // the comparison has to ignore case.
  char driver[] = "torvane tl 2400 xl";
  char model[] = "TORVANE TL 2400 XL";
  PutPtr(config, 52, driver);
  PutPtr(config, 56, model);
  EXPECT_EQ(EnumSpecificDrvCfgCallBack(context.data(), config.data()), 0u);
  EXPECT_EQ(At(context, 4), 77u);
  // The callback returns 0 whether or not it matches, so the result slot is cleared first; only a
  // value left at 0 shows that nothing was stored.
  Set(context, 4, 0);
  Set(config, 16, 0);
  EXPECT_EQ(EnumSpecificDrvCfgCallBack(context.data(), config.data()), 0u);
  EXPECT_EQ(At(context, 4), 0u) << "a flag missing";
}

class ConvertTest : public DcdExportsTest {
 protected:
  void SetUp() override {
    DcdExportsTest::SetUp();
    ASSERT_NE(Install(u"Tvr Convert", kModels[1]), nullptr);
    dm_ = Defaults(kModels[1]);
    request_.assign(1724, 0);
    Set(request_, 0, 1724);
    Set(request_, 4, 1);
    // Copies of request_ carry this same address, so a change to dm_ shows through all of them.
    PutPtr(request_, 8, &dm_);
    Set(request_, 12, 1256);
    Set(request_, 16, 0x1);
    std::strcpy(reinterpret_cast<char*>(request_.data() + 20), "Tvr Convert");
  }
  PCLDEVMODE dm_{};
  Bytes request_;
};

TEST_F(ConvertTest, RefusesBadRequestsAndWritesNothing) {
  struct Row {
    const char* name;
    size_t offset;
    DWORD value;
  } rows[] = {{"DEVMODE of 1255 bytes", 12, 1255}, {"record below 1724", 0, 1723}, {"version 0", 4, 0},
              {"null DEVMODE", 8, 0}};
  for (const Row& row : rows) {
    Bytes request = request_;
    Set(request, row.offset, row.value);
    const Bytes before = request;
    EXPECT_EQ(ConvertPrtIntoDCD(request.data()), 1u) << row.name;
    EXPECT_EQ(request, before) << row.name;
  }
  // The request itself stays well formed; only the DEVMODE it points to loses its signature.
  dm_.signature2 = 0;
  const Bytes before = request_;
  EXPECT_EQ(ConvertPrtIntoDCD(request_.data()), 1u) << "not a PCLDEVMODE";
  EXPECT_EQ(request_, before);
  EXPECT_EQ(ConvertPrtIntoDCD(nullptr), 1u);
}

TEST_F(ConvertTest, BuildsTheBlockAndTheRecordsConstants) {
  ASSERT_EQ(ConvertPrtIntoDCD(request_.data()), 0u);
  EXPECT_EQ(At(request_, 4), 1u);
  EXPECT_STREQ(reinterpret_cast<const char*>(request_.data() + 1044), "Torvane TL 2400 XL");
  EXPECT_EQ(At(request_, 1556), 128u);
  EXPECT_EQ(At(request_, 1568), 7u);
  EXPECT_EQ(At(request_, 1572), 5u);
  EXPECT_EQ(At(request_, 1576), 0u);
  EXPECT_STREQ(reinterpret_cast<const char*>(request_.data() + 1584), "1.0");
  EXPECT_EQ(At(request_, 1720), 0x10001u);
  LPBYTE block = nullptr;
  std::memcpy(&block, request_.data() + 1712, 4);
  const DWORD size = At(request_, 1716);
  ASSERT_NE(block, nullptr);
  // Decoding works on a copy, so the tree does not depend on the block that is freed below.
  const TreeNode root = Decode(Bytes(block, block + size));
  EXPECT_NE(Child(root, 18), nullptr);
  EXPECT_EQ(Child(root, 259), nullptr) << "document items only";
  // The block handed out in the record belongs to the caller, who releases it with GlobalFree.
  GlobalFree(block);
  // Overlays on a printer without overlays: nothing to write.
  Set(request_, 16, 0x10);
  EXPECT_EQ(ConvertPrtIntoDCD(request_.data()), 24u);
  // The size left by the first call must be overwritten with 0, or the record would still describe
  // the block already freed.
  EXPECT_EQ(At(request_, 1716), 0u);
}

class ForceTest : public DcdExportsTest {
 protected:
  void SetUp() override {
    DcdExportsTest::SetUp();
    ASSERT_NE(Install(u"Tvr Force", kModels[1]), nullptr);
    // Child 1 of item 18 carries the copies, so applying this block must leave dmCopies at 5, the
    // value the tests look for.
    block_ = Block({Node(18, {Num(1, 5)}), Node(259, {Num(1, 65536)})});
    request_.assign(80, 0);
    // The record points into the fixture's character arrays, so a test can change a name with
    // strcpy without touching the record.
    PutPtr(request_, 8, printerNameA_);
    PutPtr(request_, 12, driverA_);
    Set(request_, 24, 0x3);
    PutPtr(request_, 36, modelA_);
    Set(request_, 40, 0x80);
    Set(request_, 44, 0x1);
    Set(request_, 48, 0x2);
    PutPtr(request_, 72, block_.data());
    Set(request_, 76, DWORD(block_.size()));
  }
  // Reads the settings back from the printer's data. The structure starts zeroed and the read's
  // status is not checked, so callers judge by the field values.
  PCLDEVMODE Stored() {
    PCLDEVMODE dm{};
    DWORD type = 0, needed = 0;
    GetPrinterDataA(printer_, "CurrentDevmode", &type, reinterpret_cast<LPBYTE>(&dm), sizeof dm, &needed);
    return dm;
  }
  char printerNameA_[16] = "Tvr Force";
  char driverA_[32] = "TORVANE TL 2400 XL";
  // An empty model name is accepted; a name that is given must match the printer's model.
  char modelA_[32] = "";
  Bytes block_;
  Bytes request_;
};

TEST_F(ForceTest, AppliesTheBlockToThePrintersSettings) {
  const Bytes caller = block_;
  EXPECT_EQ(Kvn2DrvForceDCDIntoPrtObj(request_.data()), 0u);
  EXPECT_EQ(block_, caller) << "the caller's block is neither changed nor freed";
  const PCLDEVMODE stored = Stored();
  EXPECT_TRUE(IsValidPclDevmode(&stored.dmPublic));
  EXPECT_EQ(stored.dmPublic.dmCopies, 5);
  // The check value has to be computed again after the block changes the settings, otherwise it
  // would not agree with the stored bytes.
  EXPECT_EQ(stored.checkValue, PclDevmodeCRC(&stored));
  bool exists = false;
  Value("DefDrvCfgData", &exists);
  EXPECT_TRUE(exists);
  PCLDEVMODE env{};
  // Building the environment afresh shows that the forced copies reach whoever later asks for the
  // printer's settings.
  ASSERT_EQ(MakePclEnvironment(printer_, module_, &env, nullptr, nullptr, 2), 1);
  EXPECT_EQ(env.dmPublic.dmCopies, 5);
}

TEST_F(ForceTest, RefusesRequestsThatDoNotFitThePrinter) {
  struct Row {
    const char* name;
    size_t offset;
    DWORD value;
    DWORD result;
  } rows[] = {{"a flag missing", 44, 0, 1}, {"no block", 72, 0, 1}, {"block size 0", 76, 0, 1}};
  for (const Row& row : rows) {
    Bytes request = request_;
    Set(request, row.offset, row.value);
    EXPECT_EQ(Kvn2DrvForceDCDIntoPrtObj(request.data()), row.result) << row.name;
  }
  std::strcpy(modelA_, "Torvane TC 3500");
  EXPECT_EQ(Kvn2DrvForceDCDIntoPrtObj(request_.data()), 1u) << "another model";
  // A matching model is put back first, so that the next refusal comes from the driver name.
  std::strcpy(modelA_, "torvane tl 2400 xl");
  std::strcpy(driverA_, "Torvane TL 1200");
  EXPECT_EQ(Kvn2DrvForceDCDIntoPrtObj(request_.data()), 1u) << "another driver";
  printerNameA_[0] = '\0';
  EXPECT_EQ(Kvn2DrvForceDCDIntoPrtObj(request_.data()), 1u) << "no printer name";
  EXPECT_EQ(Kvn2DrvForceDCDIntoPrtObj(nullptr), 1u);
  EXPECT_NE(Stored().dmPublic.dmCopies, 5) << "nothing was applied";
  // This name has 15 characters and with its terminator exactly fills the 16-byte array. The
  // driver name is still the wrong one, so result 2 instead of 1 shows that an unknown printer is
  // reported ahead of that mismatch.
  std::strcpy(printerNameA_, "No Such Printer");
  EXPECT_EQ(Kvn2DrvForceDCDIntoPrtObj(request_.data()), 2u);
  // A block that applies nothing.
  std::strcpy(printerNameA_, "Tvr Force");
  std::strcpy(driverA_, "Torvane TL 2400 XL");
  block_ = Block({Node(9999, {Num(1, 1)})});
  // The new block may lie at another address and have another length, so both fields are set
  // again.
  PutPtr(request_, 72, block_.data());
  Set(request_, 76, DWORD(block_.size()));
  // Result 3 means the request was accepted but no item in the block could be applied.
  EXPECT_EQ(Kvn2DrvForceDCDIntoPrtObj(request_.data()), 3u);
}

TEST_F(ForceTest, CopyOfTheBlockHasOneOwner) {
  // Applied, applied nothing, refused: every block the call made is gone
  // afterwards, each freed once.
  EXPECT_EQ(Kvn2DrvForceDCDIntoPrtObj(request_.data()), 0u);  // first use of the printer stored
  const Bytes nothing = Block({Node(9999, {Num(1, 1)})});
  struct Row {
    const char* name;
    const Bytes* block;
    const char* model;
    DWORD result;
  } rows[] = {{"applied", &block_, "", 0}, {"nothing applied", &nothing, "", 3},
              {"another model", &block_, "Torvane TC 3500", 1}};
  for (const Row& row : rows) {
    PutPtr(request_, 72, row.block->data());
    Set(request_, 76, DWORD(row.block->size()));
    std::strcpy(modelA_, row.model);
    // Counted anew for each row, so a block leaked by one case is not charged to the next.
    const int before = PlatLiveGlobalBlocks();
    EXPECT_EQ(Kvn2DrvForceDCDIntoPrtObj(request_.data()), row.result) << row.name;
    EXPECT_EQ(PlatLiveGlobalBlocks(), before) << row.name;
  }
  // A block handed to DCDBlockToDevmode is its own, also when it is refused.
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, 16);
  auto* block = static_cast<LPBYTE>(GlobalLock(handle));
  std::memset(block, 0, 16);
  // Counted after the allocation, so one fewer afterwards means the callee freed the block even
  // though it returned FALSE. The test must not free it again.
  const int before = PlatLiveGlobalBlocks();
  EXPECT_FALSE(DCDBlockToDevmode("Tvr Force", block, 16, 0x3, nullptr, printer_, FALSE));
  EXPECT_EQ(PlatLiveGlobalBlocks(), before - 1);
}

}  // namespace
