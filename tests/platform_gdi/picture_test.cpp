// The composed picture of a dialog and its controls, saved as PNG and read
// back: a few pixels where the layout fixes them.
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tvrtest.h"
#include "win/gdi.h"
#include "win/module.h"

namespace {

struct Png {
  int width = 0, height = 0;
  std::vector<png_byte> rgb;
  COLORREF At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return RGB(rgb[i], rgb[i + 1], rgb[i + 2]);
  }
};

// Reads an 8-bit RGB PNG as PlatSaveBitmapPng writes it.
bool ReadPng(const std::string& path, Png* out) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  bool ok = false;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_read_info(png, info);
    out->width = static_cast<int>(png_get_image_width(png, info));
    out->height = static_cast<int>(png_get_image_height(png, info));
    ok = png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB && png_get_bit_depth(png, info) == 8;
    out->rgb.resize(static_cast<size_t>(out->width) * static_cast<size_t>(out->height) * 3);
    for (int y = 0; ok && y < out->height; ++y) png_read_row(png, out->rgb.data() + static_cast<size_t>(y) * out->width * 3, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return ok;
}

INT_PTR CALLBACK Quiet(HWND, UINT m, WPARAM, LPARAM) { return m == WM_INITDIALOG; }

class PictureTest : public PlatTest {};

TEST_F(PictureTest, DialogAndControlsComposeIntoOnePng) {
  HMODULE m = PlatRegisterModule(u"C:\\WINNT\\System32\\PICS.DLL", _tvr_resources, _tvr_resource_count);
  HWND d = CreateDialogParamW(m, MAKEINTRESOURCEW(300), nullptr, Quiet, 0);
  ASSERT_NE(d, nullptr);
  CheckDlgButton(d, 10, BST_CHECKED);
  HBITMAP picture = PlatWindowPicture(d);
  ASSERT_NE(picture, nullptr);
  const std::string path = std::string(PlatStateDir()) + "/dialog.png";
  ASSERT_TRUE(PlatSaveBitmapPng(picture, path.c_str()));
  Png png;
  ASSERT_TRUE(ReadPng(path, &png));
  EXPECT_EQ(png.width, 150);   // 100 dialog units * 6 / 4
  EXPECT_EQ(png.height, 97);   // 60 * 13 / 8
  // The dialog's face; the check box at (12, 13), 19 high: its box from
  // (12, 16) to (25, 29), the mark 3 pixels inside; the black rectangle
  // static at (105, 48) to (135, 65).
  EXPECT_EQ(png.At(2, 2), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(png.At(14, 18), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(png.At(18, 22), GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(png.At(110, 55), GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_EQ(png.At(104, 55), GetSysColor(COLOR_BTNFACE));
  // Unchecked, the box is empty.
  CheckDlgButton(d, 10, BST_UNCHECKED);
  HBITMAP again = PlatWindowPicture(d);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, again);
  EXPECT_EQ(GetPixel(dc, 18, 22), GetSysColor(COLOR_WINDOW));
  DeleteDC(dc);
  DeleteObject(picture);
  DeleteObject(again);
}

}  // namespace

// A window far larger than any screen (as a damaged template makes one) is
// painted and composed in its top left part, and a child in the part of its
// parent it can show; no picture of the whole window is made.
TEST_F(PictureTest, WindowLargerThanAnyScreenKeepsItsTopLeftPart) {
  HWND big = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | SS_BLACKRECT, 0, 0, 60000, 50000, nullptr, nullptr,
                             nullptr, nullptr);
  ASSERT_NE(big, nullptr);
  HWND child = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_WHITERECT, 10, 10, 40000, 40000, big,
                               nullptr, nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  HBITMAP picture = PlatWindowPicture(big);
  ASSERT_NE(picture, nullptr);
  BITMAP info{};
  ASSERT_EQ(GetObjectW(picture, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 2048);
  EXPECT_EQ(info.bmHeight, 2048);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, picture);
  EXPECT_EQ(GetPixel(dc, 5, 5), GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_EQ(GetPixel(dc, 2000, 2000), GetSysColor(COLOR_WINDOW));
  DeleteDC(dc);
  DeleteObject(picture);
  DestroyWindow(big);
}
