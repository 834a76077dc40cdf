// Tests of the option-type table (optrec_table.cpp) against the model data:
// every entry of every model's option table names a type of its kind within
// the type's documented range, and every list it reads exists.
#include "byteorder.h"
#include "pclui/model/tables/modeldb.h"
#include "tests/pclui_optrec/optrectest.h"

namespace {

using TypeTableTest = SheetTest;

// Row t must sit at index t - 1, so type 1 is entry 0. Rows of kKindNone only hold their place:
// the loop checks their number but expects no lookup to find them.
TEST_F(TypeTableTest, RowsAreInTypeOrderWithTheirKindSizes) {
  for (WORD t = 1; t <= kOptTypeCount; ++t) {
    const OPTTYPEROW& row = kOptTypes[t - 1];
    EXPECT_EQ(row.type, t);
    if (row.kind != kKindNone) {
      EXPECT_EQ(FindOptType(t), &row);
    }
  }
  for (WORD t : {5, 9, 18, 54, 64, 65, 80, 89, 92, 96, 103}) EXPECT_EQ(FindOptType(t), nullptr) << "type " << t;
  EXPECT_EQ(FindOptType(0), nullptr);
  EXPECT_EQ(FindOptType(125), nullptr);
}

TEST_F(TypeTableTest, EveryModelsOptionTableFitsTheTypesAndHasItsLists) {
  for (int model = 0; model < kModels; ++model) {
    DevmodeBytes dm = MakeModelDevmode(module_, model);
    // The word at byte 414 is an index from 0 while resource ids start at 1, so index 0 names
    // table 1.
    const WORD tableId = Get16Le(dm.data() + 414) + 1;
    BYTE table[1242] = {};
    // 1242 bytes hold the count word and up to 124 entries of 10 bytes.
    const WORD size = LoadDeviceResource(module_, 283, tableId, table, sizeof table);
    ASSERT_GE(size, 2) << "model " << model;
    const WORD count = Get16Le(table);
    // The exact size keeps the entry reads below inside the loaded bytes; 3 entries must give 32.
    ASSERT_EQ(size, 2 + 10 * count) << "model " << model;
    for (WORD i = 0; i < count; ++i) {
      const BYTE* e = table + 2 + 10 * i;
      const WORD type = Get16Le(e);
      const OPTTYPEROW* row = FindOptType(type);
      ASSERT_NE(row, nullptr) << "model " << model << " type " << type;
      EXPECT_EQ(Get16Le(e + 2), row->kind) << "model " << model << " type " << type;
      if (row->kind == kKindRange || row->kind == kKindAccount) {
        // The low bound is read as signed, so 0xFFFF counts as -1, while the high bound stays
        // unsigned.
        EXPECT_GE(static_cast<SHORT>(Get16Le(e + 4)), row->rangeMin) << "model " << model << " type " << type;
        EXPECT_LE(Get16Le(e + 6), row->rangeMax) << "model " << model << " type " << type;
      }
      if (row->listType == 0 || row->special == kSpecialNoChoices) continue;
      // listWord is a byte offset into the DEVMODE, and the index found there gets the same step
      // of 1.
      const WORD list = Get16Le(dm.data() + row->listWord) + 1;
      EXPECT_GT(LoadDeviceResource(module_, row->listType, list, nullptr, 0), 0)
          << "model " << model << " type " << type << " table " << row->listType << "/" << list;
    }
  }
}

}  // namespace
