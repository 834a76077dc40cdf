// Blocks between the drivers: a block laid out as the PostScript driver
// writes it (ps_settings_block.hex) applied here, and the PCL writer's form
// of the items both drivers know (pcl_settings_items.hex, for the
// PostScript driver's reader).
#include <gtest/gtest.h>

#include <cstring>

#include "tests/pcldcd/dcdrig.h"

namespace {

using DcdCrossTest = DcdTest;

TEST_F(DcdCrossTest, PostScriptBlockAppliesTheItemsBothKnow) {
  ASSERT_NE(Install(u"Tvr Cross", kModels[1]), nullptr);
  PCLDEVMODE dm = Defaults(kModels[1]);
  dm.mirror = 1;
  dm.bidiUpdate = 0;
  dm.printerCollation = 0;
  dm.dmPublic.dmColor = 2;
  dm.dmPublic.dmPrintQuality = 1200;
  const PCLDEVMODE before = dm;
  ASSERT_EQ(Apply(Fixture("ps_settings_block.hex"), &dm), 1);
  EXPECT_EQ(dm.dmPublic.dmCopies, 3);
  EXPECT_EQ(dm.dmPublic.dmOrientation, 2);
  EXPECT_EQ(dm.pagesPerSheetIndex, 3);
  EXPECT_EQ(dm.nupOrder, 1);
  EXPECT_EQ(dm.nupBorders, 1);
  EXPECT_EQ(dm.dmPublic.dmPaperSize, 9);
  EXPECT_EQ(dm.holdType, 2);
  EXPECT_STREQ(dm.holdJobName, "Kim") << "the NUL that came with the text is dropped";
  EXPECT_EQ(dm.dmPublic.dmColor, 1);
  EXPECT_EQ(dm.charSetMask1, 0x1u);
  EXPECT_EQ(dm.reverseOrder, 1);
  EXPECT_EQ(dm.grayCorrection, 1);
  EXPECT_EQ(dm.bidiUpdate, 1);
  // The PostScript driver's rotation switch (its child 3) is this driver's
  // mirror child: off clears the mirror.
  EXPECT_EQ(dm.mirror, 0);
  // Items whose encodings differ between the drivers leave the fields as
  // they were: collation under child 1 (here child 31) and the resolution
  // in 16.16 fixed point.
  EXPECT_EQ(dm.printerCollation, before.printerCollation);
  EXPECT_EQ(dm.dmPublic.dmPrintQuality, before.dmPublic.dmPrintQuality);
}

TEST_F(DcdCrossTest, PclWriterLaysOutTheItemsBothKnowAsTheFixture) {
  ASSERT_NE(Install(u"Tvr Cross", kModels[1]), nullptr);
  PCLDEVMODE dm = Defaults(kModels[1]);
  dm.dmPublic.dmCopies = 3;
  dm.dmPublic.dmOrientation = 2;
  dm.noRotate180 = 0;
  dm.mirror = 0;
  dm.pagesPerSheetIndex = 3;
  dm.nupOrder = 1;
  dm.nupBorders = 1;
  dm.holdType = 2;
  dm.holdSecondary = 0;
  std::strcpy(dm.holdJobName, "Kim");
  dm.dmPublic.dmColor = 1;
  dm.reverseOrder = 1;
  dm.grayCorrection = 1;
  const TreeNode root = Decode(Write(dm, 0x1, nullptr, TRUE));
  std::vector<TreeNode> items;
  for (DWORD id : {18u, 11u, 19u, 20u, 352u, 25u, 481u}) {
    const TreeNode* item = Child(root, id);
    ASSERT_NE(item, nullptr) << id;
    items.push_back(*item);
  }
  EXPECT_EQ(Block(items), Fixture("pcl_settings_items.hex"));
  // And this driver reads its own form back.
  PCLDEVMODE back = Defaults(kModels[1]);
  ASSERT_EQ(Apply(Fixture("pcl_settings_items.hex"), &back), 1);
  EXPECT_EQ(back.dmPublic.dmCopies, 3);
  EXPECT_EQ(back.pagesPerSheetIndex, 3);
  EXPECT_STREQ(back.holdJobName, "Kim");
}

}  // namespace
