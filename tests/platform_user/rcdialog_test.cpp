// The resource compiler's dialog, bitmap and icon statements, read back
// through the module's resources (dialogs.tvrc) and compared with bytes
// worked out by hand from the template layouts.
#include <vector>

#include "tvrtest.h"
#include "win/module.h"

namespace {

class RcDialogTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    module_ = PlatRegisterModule(u"C:\\WINNT\\System32\\TESTUI.DLL", _tvr_resources, _tvr_resource_count);
    ASSERT_NE(module_, nullptr);
  }
  std::vector<BYTE> Bytes(LPCWSTR name, LPCWSTR type) {
    HRSRC found = FindResourceW(module_, name, type);
    if (found == nullptr) return {};
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(module_, found)));
    return std::vector<BYTE>(data, data + SizeofResource(module_, found));
  }
  HMODULE module_ = nullptr;
};

TEST_F(RcDialogTest, PlainTemplateHasTheDocumentedBytes) {
  const std::vector<BYTE> expected = {
      0x40, 0x00, 0xC0, 0x80,  // style WS_POPUP | WS_CAPTION | DS_SETFONT
      0x00, 0x00, 0x00, 0x00,  // extended style
      0x01, 0x00,              // one item
      0x0A, 0x00, 0x14, 0x00, 0xC8, 0x00, 0x64, 0x00,  // 10, 20, 200, 100
      0x00, 0x00,              // no menu
      0x00, 0x00,              // the dialog class
      'H', 0, 'i', 0, 0, 0,    // caption
      0x08, 0x00,              // 8 points
      'A', 0, 0, 0,            // typeface
      0x00, 0x00,              // to the item's 4-byte boundary (36)
      0x00, 0x00, 0x01, 0x50,  // WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON
      0x00, 0x00, 0x00, 0x00,  // extended style
      0x05, 0x00, 0x06, 0x00, 0x32, 0x00, 0x0E, 0x00,  // 5, 6, 50, 14
      0x01, 0x00,              // IDOK
      0xFF, 0xFF, 0x80, 0x00,  // the button class by ordinal
      'O', 0, 'K', 0, 0, 0,    // text
      0x00, 0x00,              // no creation data
  };
  EXPECT_EQ(Bytes(MAKEINTRESOURCEW(100), RT_DIALOG), expected);
}

TEST_F(RcDialogTest, ExtendedTemplateHasTheDocumentedBytes) {
  const std::vector<BYTE> expected = {
      0x01, 0x00, 0xFF, 0xFF,  // version 1, signature
      0x00, 0x00, 0x00, 0x00,  // help id
      0x00, 0x00, 0x00, 0x00,  // extended style
      0x40, 0x04, 0x00, 0x40,  // DS_CONTROL | WS_CHILD | DS_SETFONT
      0x01, 0x00,              // one item
      0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0x32, 0x00,  // 0, 0, 100, 50
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00,              // menu, class, caption
      0x09, 0x00, 0xBC, 0x02, 0x01, 0x02,              // 9 points, weight 700, italic, charset 2
      'B', 0, 0, 0,            // typeface (ends at 42)
      0x00, 0x00,              // to 44
      0x07, 0x00, 0x00, 0x00,  // help id 7
      0x00, 0x02, 0x00, 0x00,  // WS_EX_CLIENTEDGE
      0x00, 0x00, 0x01, 0x50,  // WS_CHILD | WS_VISIBLE | WS_TABSTOP
      0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00,  // 1, 2, 3, 4
      0x2A, 0x00, 0x00, 0x00,  // id 42, 32 bits
      'T', 0, 'v', 0, 'r', 0, 'P', 0, 'a', 0, 'p', 0, 'e', 0, 'r', 0, 0, 0,  // class by name
      0x00, 0x00,              // empty text
      0x00, 0x00,              // no creation data
  };
  EXPECT_EQ(Bytes(MAKEINTRESOURCEW(101), RT_DIALOG), expected);
}

TEST_F(RcDialogTest, StylesAddToTheControlDefaultsAndNotTakesAway) {
  const std::vector<BYTE> t = Bytes(MAKEINTRESOURCEW(200), RT_DIALOG);
  ASSERT_GE(t.size(), 40u);
  // Header 18 bytes, no menu or class (4), "Test" (10): the first item at 32.
  auto style = [&](size_t at) { return DWORD(t[at] | t[at + 1] << 8 | t[at + 2] << 16 | DWORD(t[at + 3]) << 24); };
  EXPECT_EQ(style(32), 0x50030000u);  // WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP
}

TEST_F(RcDialogTest, BitmapLosesItsFileHeader) {
  const std::vector<BYTE> expected = {
      40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 8, 0, 0, 0,  // header to biSizeImage
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                          // resolution, colours
      0, 0, 255, 255, 255, 255, 0, 0,                                           // red, white, padding
  };
  EXPECT_EQ(Bytes(MAKEINTRESOURCEW(300), RT_BITMAP), expected);
  EXPECT_EQ(Bytes(u"named", RT_BITMAP), expected);
}

TEST_F(RcDialogTest, IconBecomesImageAndGroupDirectory) {
  EXPECT_EQ(Bytes(MAKEINTRESOURCEW(1), RT_ICON), (std::vector<BYTE>{0xDE, 0xAD, 0xBE, 0xEF}));
  const std::vector<BYTE> group = {
      0, 0, 1, 0, 1, 0,                    // reserved, type icon, one image
      16, 16, 0, 0, 1, 0, 32, 0, 4, 0, 0, 0,  // 16 x 16, planes 1, 32 bits, 4 bytes
      1, 0,                                // the image's id
  };
  EXPECT_EQ(Bytes(MAKEINTRESOURCEW(400), RT_GROUP_ICON), group);
}

}  // namespace
