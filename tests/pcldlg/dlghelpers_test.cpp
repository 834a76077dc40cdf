// The drawing and placement helpers: a transparent bitmap drawn straight
// and turned, its green left out; the widest ancestor; a dialog placed in
// its owner and kept on the screen.
#include "pcldlg/dlghelpers.h"

#include <gtest/gtest.h>

#include "tvrtest.h"
#include "win/gdi.h"

namespace {

// Green is the colour left out when drawing. Grey does not occur in the picture, so a grey pixel
// in the target was not drawn on.
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);

class DialogHelpersTest : public PlatTest {};

TEST_F(DialogHelpersTest, TransparentBitmapLeavesGreenOut) {
  HDC screen = GetDC(nullptr);
  HDC target = CreateCompatibleDC(screen);
  // The bitmap is made from the screen's context because a new memory context holds a monochrome
  // bitmap, and one compatible with it would lose the colours.
  HBITMAP targetBits = CreateCompatibleBitmap(screen, 10, 10);
  SelectObject(target, targetBits);
  HDC source = CreateCompatibleDC(screen);
  HBITMAP picture = CreateCompatibleBitmap(screen, 4, 2);
  HGDIOBJ old = SelectObject(source, picture);
  // Row 0: red, green, green, blue; row 1: green, green, green, red.
  const COLORREF pixels[2][4] = {{kRed, kGreen, kGreen, kBlue}, {kGreen, kGreen, kGreen, kRed}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) SetPixel(source, x, y, pixels[y][x]);
  // A bitmap can be selected into one context at a time, so the picture is released before the
  // drawing code needs it.
  SelectObject(source, old);
  struct Row {
    const char* name;
    BOOL rotate;
  };
  for (const Row& row : {Row{"straight", FALSE}, Row{"turned", TRUE}}) {
    // Grey is painted afresh for each pass; otherwise pixels left by the straight drawing could
    // satisfy the turned one.
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) SetPixel(target, x, y, kGrey);
    // Text and background colours steer blits between monochrome and colour bitmaps. Unusual
    // values show whether the helper puts them back.
    SetTextColor(target, RGB(1, 2, 3));
    SetBkColor(target, RGB(4, 5, 6));
    DrawTransparentBitmap(target, picture, 3, 4, row.rotate);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) {
        // The turn is by 180 degrees: target (0,1) shows pixels[0][3], which is blue. Where the
        // picture is green, the grey beneath must remain.
        const COLORREF want = row.rotate ? pixels[1 - y][3 - x] : pixels[y][x];
        EXPECT_EQ(GetPixel(target, 3 + x, 4 + y), want == kGreen ? kGrey : want) << row.name << " " << x << "," << y;
      }
    EXPECT_EQ(GetPixel(target, 2, 4), kGrey) << row.name;
    EXPECT_EQ(GetTextColor(target), RGB(1, 2, 3)) << row.name;
    EXPECT_EQ(GetBkColor(target), RGB(4, 5, 6)) << row.name;
  }
  // Null arguments need only return quietly; nothing is drawn to compare.
  DrawTransparentBitmap(nullptr, picture, 0, 0, FALSE);
  DrawTransparentBitmap(target, nullptr, 0, 0, FALSE);
  DeleteObject(picture);
  DeleteDC(source);
  // The context goes before its bitmap, since a bitmap still selected cannot be deleted.
  DeleteDC(target);
  DeleteObject(targetBits);
  ReleaseDC(nullptr, screen);
}

TEST_F(DialogHelpersTest, PlaceDialogInWidestAncestor) {
  HWND wide = CreateWindowExA(0, "Static", "", WS_POPUP, 100, 50, 400, 300, nullptr, nullptr, nullptr, nullptr);
  HWND narrow = CreateWindowExA(0, "Static", "", WS_CHILD, 10, 10, 200, 200, wide, nullptr, nullptr, nullptr);
  // A sub-dialog is a pop-up owned by the page.
  HWND dialog = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 100, 50, narrow, nullptr, nullptr, nullptr);
  // The 200-wide page is nearer, but the 400-wide window above it wins.
  EXPECT_EQ(FindWidestAncestor(dialog), wide);
  EXPECT_EQ(FindWidestAncestor(wide), nullptr);
  PlaceDialogInOwner(dialog);
  RECT placed{};
  GetWindowRect(dialog, &placed);
  RECT client{};
  // Client rectangles start at 0,0, so right and bottom are the width and height; ClientToScreen
  // supplies the position.
  GetClientRect(wide, &client);
  POINT origin{0, 0};
  ClientToScreen(wide, &origin);
  EXPECT_EQ(placed.left, origin.x + (client.right - 100) / 2);
  // Two fifths of the free height stay above the dialog. With a client area of 400 by 300 at
  // 100,50 that gives left 100 + 150 = 250 and top 50 + 100 = 150.
  EXPECT_EQ(placed.top, origin.y + 2 * (client.bottom - 50) / 5);
  EXPECT_EQ(placed.right - placed.left, 100);
  EXPECT_EQ(placed.bottom - placed.top, 50);
  DestroyWindow(wide);
}

TEST_F(DialogHelpersTest, OwnerFontOnEveryChild) {
  HWND owner = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  HWND dialog = CreateWindowExA(0, "Static", "", WS_CHILD, 0, 0, 200, 100, owner, nullptr, nullptr, nullptr);
  HWND first = CreateWindowExA(0, "Button", "", WS_CHILD, 0, 0, 20, 10, dialog, nullptr, nullptr, nullptr);
  HWND second = CreateWindowExA(0, "Edit", "", WS_CHILD, 0, 20, 20, 10, dialog, nullptr, nullptr, nullptr);
  HFONT font = CreateFontW(-11, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, u"DejaVu Sans");
  // A null font would match the answer of a control that never received one.
  ASSERT_NE(font, nullptr);
  SendMessageW(owner, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  ApplyOwnerFont(dialog);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(first, WM_GETFONT, 0, 0)), font);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(second, WM_GETFONT, 0, 0)), font);
  DestroyWindow(owner);
  // The windows go first, as they still use the font.
  DeleteObject(font);
}

}  // namespace
