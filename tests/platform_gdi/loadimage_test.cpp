// Bitmaps loaded as images: the pixels of LoadBitmapW, and the colour table
// a DIB section keeps for a palette of its own.
#include "tvrtest.h"
#include "win/gdi.h"
#include "win/windows.h"

// Loads bitmaps by number from a module registered over the linked resource table, then selects
// them into a memory context to read pixels and colour tables. The fixture registers the module
// and makes the context before each test. GetDIBColorTable answers for the bitmap selected at that
// moment, so selection comes before the query and is undone before the bitmap is deleted.
extern "C" const PLATRESOURCE _tvr_resources[];
extern "C" const DWORD _tvr_resource_count;

namespace {

class LoadImageTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    module_ = PlatRegisterModule(u"C:\\WINNT\\System32\\PICS.DLL", _tvr_resources, _tvr_resource_count);
    // A failure here skips the test body and leaves dc_ null, though TearDown still runs.
    ASSERT_NE(module_, nullptr);
    dc_ = CreateCompatibleDC(nullptr);
  }
  void TearDown() override {
    DeleteDC(dc_);
    PlatTest::TearDown();
  }
  HMODULE module_ = nullptr;
  HDC dc_ = nullptr;
};

TEST_F(LoadImageTest, EightBitSectionKeepsItsColourTable) {
  auto* bitmap = static_cast<HBITMAP>(LoadImageW(module_, MAKEINTRESOURCEW(302), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  ASSERT_NE(bitmap, nullptr);
  BITMAP bm{};
  ASSERT_NE(GetObjectW(bitmap, sizeof bm, &bm), 0);
  EXPECT_EQ(bm.bmWidth, 2);
  EXPECT_EQ(bm.bmHeight, 1);
  HGDIOBJ old = SelectObject(dc_, bitmap);
  // The pixels index the table in reverse: pixel 0 has the colour of entry 1, pixel 1 that of
  // entry 0.
  EXPECT_EQ(GetPixel(dc_, 0, 0), RGB(50, 100, 200));
  EXPECT_EQ(GetPixel(dc_, 1, 0), RGB(30, 20, 10));
  RGBQUAD table[4] = {};
  ASSERT_EQ(GetDIBColorTable(dc_, 0, 4, table), 2u);
  EXPECT_EQ(table[0].rgbRed, 30);
  EXPECT_EQ(table[0].rgbGreen, 20);
  EXPECT_EQ(table[0].rgbBlue, 10);
  EXPECT_EQ(table[1].rgbRed, 50);
  EXPECT_EQ(table[1].rgbBlue, 200);
  // Entries are counted from the start index and clipped to the table: of two, one is left from
  // index 1, and it lands in table[0]. From index 2 none are left.
  EXPECT_EQ(GetDIBColorTable(dc_, 1, 4, table), 1u);
  EXPECT_EQ(table[0].rgbRed, 50);
  EXPECT_EQ(GetDIBColorTable(dc_, 2, 4, table), 0u);
  SelectObject(dc_, old);
  DeleteObject(bitmap);
}

TEST_F(LoadImageTest, TablesOnlyForSectionsOfPalettedBitmaps) {
  struct Row {
    const char* name;
    WORD id;
    UINT flags;
    UINT entries;
  };
  // A table needs both a paletted bitmap and LR_CREATEDIBSECTION; dropping either gives 0 entries.
  const Row rows[] = {
      {"eight bits as a section", 302, LR_CREATEDIBSECTION, 2},
      {"eight bits as a device bitmap", 302, 0, 0},
      {"24 bits as a section", 303, LR_CREATEDIBSECTION, 0},
  };
  for (const Row& row : rows) {
    auto* bitmap = static_cast<HBITMAP>(LoadImageW(module_, MAKEINTRESOURCEW(row.id), IMAGE_BITMAP, 0, 0, row.flags));
    ASSERT_NE(bitmap, nullptr) << row.name;
    HGDIOBJ old = SelectObject(dc_, bitmap);
    RGBQUAD table[4] = {};
    EXPECT_EQ(GetDIBColorTable(dc_, 0, 4, table), row.entries) << row.name;
    SelectObject(dc_, old);
    DeleteObject(bitmap);
  }
}

TEST_F(LoadImageTest, RefusalsSayWhy) {
  struct Row {
    const char* name;
    WORD id;
    UINT type;
    int width;
    DWORD error;
  };
  const Row rows[] = {
      {"missing bitmap", 999, IMAGE_BITMAP, 0, ERROR_RESOURCE_NAME_NOT_FOUND},
      {"an icon", 302, IMAGE_ICON, 0, ERROR_INVALID_PARAMETER},
      {"a size asked for", 302, IMAGE_BITMAP, 16, ERROR_INVALID_PARAMETER},
  };
  for (const Row& row : rows) {
    // Cleared so that an error left by the row before cannot pass for this one's.
    SetLastError(0);
    EXPECT_EQ(LoadImageW(module_, MAKEINTRESOURCEW(row.id), row.type, row.width, 0, LR_CREATEDIBSECTION), nullptr)
        << row.name;
    EXPECT_EQ(GetLastError(), row.error) << row.name;
  }
  RGBQUAD table[1];
  EXPECT_EQ(GetDIBColorTable(nullptr, 0, 1, table), 0u);
}

}  // namespace
