// Tests of the bitmap control: pictures loaded from its module or its own
// instance, painted through its palette, recoloured by transfers that each
// start from the first-built palette, and the click reported to the page.
#include "controltest.h"
#include "win/module.h"

namespace {

constexpr WORD kPictureId = 30;
constexpr WORD kAdminId = 31;

// 2 x 2, one bit a pixel: blue and red over red and blue (rows bottom-up,
// index 0 red, index 1 blue).
alignas(4) const BYTE kPicture[] = {40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 8, 0, 0, 0,
                                    0,  0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0,
                                    0, 0, 255, 0, 255, 0, 0, 0,  // red, blue
                                    0x40, 0, 0, 0, 0x80, 0, 0, 0};
// An info header's size with nothing after it.
alignas(4) const BYTE kCut[] = {40, 0, 0, 0, 2, 0, 0, 0};
// The picture's header and colour table without its two rows.
const PLATRESOURCE kPictures[] = {{nullptr, 2, 0, u"PICTURE", 0, 0, kPicture, sizeof kPicture},
                                  {nullptr, 2, 0, u"CUT", 0, 0, kCut, sizeof kCut},
                                  {nullptr, 2, 0, u"ROWLESS", 0, 0, kPicture, 48}};

constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);

DWORD SwapRedAndBlue(DWORD rgb) { return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF); }
DWORD Invert(DWORD rgb) { return ~rgb & 0xFFFFFF; }

class BitmapControlTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    pictures_ = PlatRegisterModule(u"C:\\WINNT\\System32\\CTLPICS.DLL", kPictures, 3);
    ASSERT_NE(pictures_, nullptr);
    dialog_ = MakeDialog({{u"TvrBmp", u"", kPictureId, 0, 8, 8, 8, 8},
                          {u"TvrBmp", u"ADMIN1", kAdminId, 0, 40, 8, 16, 16}});
    ASSERT_NE(dialog_, nullptr);
    picture_ = GetDlgItem(dialog_, kPictureId);
    ASSERT_NE(picture_, nullptr);
  }
  void TearDown() override {
    if (dialog_ != nullptr) DestroyWindow(dialog_);
    ControlTest::TearDown();
  }
  void LoadPicture() {
    SendMessageW(picture_, WM_USER + 2, 0, reinterpret_cast<LPARAM>(pictures_));
    ASSERT_EQ(SendMessageW(picture_, WM_USER + 1, 0, reinterpret_cast<LPARAM>(u"PICTURE")), 0);
  }
  // The four quarters of the 12 x 13 control, top left first.
  std::vector<COLORREF> Quarters() const {
    return {PixelOf(picture_, 2, 2), PixelOf(picture_, 9, 2), PixelOf(picture_, 2, 10), PixelOf(picture_, 9, 10)};
  }
  HMODULE pictures_ = nullptr;
  HWND dialog_ = nullptr, picture_ = nullptr;
};

TEST_F(BitmapControlTest, APictureIsStretchedOverTheControl) {
  LoadPicture();
  EXPECT_EQ(Quarters(), (std::vector<COLORREF>{kBlue, kRed, kRed, kBlue}));
}

TEST_F(BitmapControlTest, TheTemplatesTextLoadsFromTheControlsInstance) {
  // ADMIN1 of the language DLL, 16 x 16 over 24 x 26 pixels: gold where the
  // mark is, black around it.
  HWND admin = GetDlgItem(dialog_, kAdminId);
  ASSERT_NE(admin, nullptr);
  RECT r{};
  GetClientRect(admin, &r);
  ASSERT_EQ(r.right, 24);  // 16 dialog units, 1.5 pixels each, for 16 columns
  ASSERT_EQ(r.bottom, 26);
  // Pixel (9, 7) shows column 6 of row 4, (1, 1) column 0 of row 0.
  EXPECT_EQ(PixelOf(admin, 9, 7), RGB(255, 192, 0));
  EXPECT_EQ(PixelOf(admin, 1, 1), RGB(0, 0, 0));
}

TEST_F(BitmapControlTest, AMissingPictureIsRefusedAndTheOldOneStays) {
  LoadPicture();
  EXPECT_EQ(SendMessageW(picture_, WM_USER + 1, 0, reinterpret_cast<LPARAM>(u"NOSUCH")), -1);
  EXPECT_EQ(SendMessageW(picture_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"NOSUCH")), -1);
  EXPECT_EQ(SendMessageW(picture_, WM_USER + 1, 0, reinterpret_cast<LPARAM>(u"CUT")), -1);
  EXPECT_EQ(Quarters(), (std::vector<COLORREF>{kBlue, kRed, kRed, kBlue}));
  EXPECT_EQ(SendMessageW(picture_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"PICTURE")), TRUE);
  WCHAR text[16] = {};
  GetWindowTextW(picture_, text, 16);
  EXPECT_EQ(std::u16string(text), u"PICTURE");
}

// Painting reads every row the header claims: a resource that ends before
// them is refused, and the picture before it stays.
TEST_F(BitmapControlTest, APictureWithoutItsRowsIsRefused) {
  LoadPicture();
  EXPECT_EQ(SendMessageW(picture_, WM_USER + 1, 0, reinterpret_cast<LPARAM>(u"ROWLESS")), -1);
  EXPECT_EQ(Quarters(), (std::vector<COLORREF>{kBlue, kRed, kRed, kBlue}));
}

TEST_F(BitmapControlTest, EachTransferStartsFromTheFirstBuiltPalette) {
  LoadPicture();
  ASSERT_EQ(SendMessageW(picture_, WM_USER, 0, reinterpret_cast<LPARAM>(SwapRedAndBlue)), 0);
  EXPECT_EQ(Quarters(), (std::vector<COLORREF>{kRed, kBlue, kBlue, kRed}));
  // Swapping again starts from red and blue, not from the swapped colours.
  SendMessageW(picture_, WM_USER, 0, reinterpret_cast<LPARAM>(SwapRedAndBlue));
  EXPECT_EQ(Quarters(), (std::vector<COLORREF>{kRed, kBlue, kBlue, kRed}));
  SendMessageW(picture_, WM_USER, 0, reinterpret_cast<LPARAM>(Invert));
  const COLORREF yellow = RGB(255, 255, 0), cyan = RGB(0, 255, 255);
  EXPECT_EQ(Quarters(), (std::vector<COLORREF>{yellow, cyan, cyan, yellow}));
}

TEST_F(BitmapControlTest, AClickIsReportedToThePage) {
  ASSERT_TRUE(PlatClickWindow(picture_));
  const std::vector<Notice> expected = {{kPictureId, 0, picture_}};
  EXPECT_EQ(notices, expected);
}

TEST_F(BitmapControlTest, PaletteMessagesAnswerWhetherColoursChanged) {
  LoadPicture();
  // The headless screen has no palette: realising changes nothing.
  EXPECT_EQ(SendMessageW(picture_, WM_QUERYNEWPALETTE, 0, 0), 0);
  EXPECT_EQ(SendMessageW(picture_, WM_ACTIVATE, 1, 0), 0);
  EXPECT_EQ(SendMessageW(picture_, WM_PALETTECHANGED, 0, 0), 0);
  EXPECT_EQ(Quarters(), (std::vector<COLORREF>{kBlue, kRed, kRed, kBlue}));
}

}  // namespace
