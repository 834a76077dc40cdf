// Integer trigonometry and the small drawing computations of the UI DLLs.
#include "common/drawmath.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "win/window.h"

namespace {

// sin(k degrees) * 10000 rounded, k = 0..90.
// clang-format off
constexpr std::array<SHORT, 91> kSine = {
    0,    175,  349,  523,  698,  872,  1045, 1219, 1392, 1564, 1736, 1908, 2079, 2250, 2419, 2588,
    2756, 2924, 3090, 3256, 3420, 3584, 3746, 3907, 4067, 4226, 4384, 4540, 4695, 4848, 5000, 5150,
    5299, 5446, 5592, 5736, 5878, 6018, 6157, 6293, 6428, 6561, 6691, 6820, 6947, 7071, 7193, 7314,
    7431, 7547, 7660, 7771, 7880, 7986, 8090, 8192, 8290, 8387, 8480, 8572, 8660, 8746, 8829, 8910,
    8988, 9063, 9135, 9205, 9272, 9336, 9397, 9455, 9511, 9563, 9613, 9659, 9703, 9744, 9781, 9816,
    9848, 9877, 9903, 9925, 9945, 9962, 9976, 9986, 9994, 9998, 10000};
// clang-format on

// tan(0) to tan(89) degrees; tan(45) is exactly 1, so a square box is not
// taken as steeper than 45 degrees.
constexpr double kTangents[90] = {
    0.0, 0.0174550649, 0.0349207695, 0.0524077793, 0.0699268119, 0.0874886635,
    0.1051042353, 0.1227845609, 0.1405408347, 0.1583844403, 0.1763269807, 0.1943803091,
    0.2125565617, 0.2308681911, 0.2493280028, 0.2679491924, 0.2867453858, 0.3057306815,
    0.3249196962, 0.3443276133, 0.3639702343, 0.3838640350, 0.4040262258, 0.4244748162,
    0.4452286853, 0.4663076582, 0.4877325886, 0.5095254495, 0.5317094317, 0.5543090515,
    0.5773502692, 0.6008606190, 0.6248693519, 0.6494075932, 0.6745085168, 0.7002075382,
    0.7265425280, 0.7535540501, 0.7812856265, 0.8097840332, 0.8390996312, 0.8692867378,
    0.9004040443, 0.9325150861, 0.9656887748, 1.0, 1.0355303138, 1.0723687100,
    1.1106125148, 1.1503684072, 1.1917535926, 1.2348971565, 1.2799416322, 1.3270448216,
    1.3763819205, 1.4281480067, 1.4825609685, 1.5398649638, 1.6003345290, 1.6642794824,
    1.7320508076, 1.8040477553, 1.8807264653, 1.9626105055, 2.0503038416, 2.1445069205,
    2.2460367739, 2.3558523658, 2.4750868534, 2.6050890647, 2.7474774195, 2.9042108777,
    3.0776835372, 3.2708526185, 3.4874144438, 3.7320508076, 4.0107809335, 4.3314758743,
    4.7046301095, 5.1445540160, 5.6712818196, 6.3137515147, 7.1153697224, 8.1443464280,
    9.5143644542, 11.4300523028, 14.3006662567, 19.0811366877, 28.6362532829, 57.2899616308,
};

}  // namespace

// The angle is folded into the 0 to 90 range of the table: the whole turns go first, then the half
// turn, then the second quadrant is mirrored onto the first. RSin(210) gives b = 210, i = 30 and
// so -5000.
int RSin(int degrees) {
  const int b = std::abs(degrees) % 360;
  int i = b <= 180 ? b : b - 180;
  if (i > 90) i = 180 - i;
  const int v = kSine[i];
  // Two sign changes cancel: RSin(-210) has b = 210 and a negative argument, so the answer is
  // +5000.
  return ((b > 180) != (degrees < 0)) ? -v : v;
}

// RCos(60) reads RSin(150), which mirrors to entry 30 and gives 5000.
int RCos(int degrees) { return RSin(degrees + 90); }

void GetPageInfo(int columns, int rows, int cellHeight, int cellWidth, int* margin, int* indent, int* pitch) {
  const int m = std::min(cellHeight, cellWidth);
  *margin = std::clamp(m / 8, 3, 10);
  // The indent is bounded by the margin already clamped above, so the margin must be set first. A
  // smaller side of 100 gives margin 10 and an indent cut from 25 to 15; a side of 8 gives margin
  // 3 and an indent raised from 2 to 5.
  int in = m / 4;
  if (in > *margin + 5) in = *margin + 5;
  if (in < *margin + 2) in = *margin + 2;
  *indent = in;
  *pitch = std::clamp((columns == rows ? cellHeight : cellWidth) / 13, 2, 4);
}

int GetDiagonalEscapement(int width, int height) {
  // height / width < tan(k), compared as products so that a zero width
  // needs no division.
  for (int k = 0; k < 90; ++k) {
    // The comparison is strict, so an exact match moves on to the next degree. For 200 x 100, k =
    // 26 gives 97.5 and fails, k = 27 gives 101.9 and answers 270.
    if (static_cast<double>(height) < kTangents[k] * static_cast<double>(width)) return 10 * k;
  }
  // With a width of 0 every product is 0, so a height of 0 or more ends here.
  return 450;
}

void ApplyTransfer(LOGPALETTE* palette, PALETTETRANSFER transfer) {
  if (palette == nullptr || transfer == nullptr) return;
  for (WORD i = 0; i < palette->palNumEntries; ++i) {
    PALETTEENTRY& e = palette->palPalEntry[i];
    // Red goes into the high byte, the reverse of a COLORREF, so the RGB macros of GDI do not fit
    // this value. Entry 12, 34, 56 (hex) becomes 0x00123456.
    const DWORD rgb = (DWORD{e.peRed} << 16) | (DWORD{e.peGreen} << 8) | e.peBlue;
    const DWORD out = transfer(rgb);
    // The casts keep the low 8 bits of each shift, so whatever the transfer leaves in bits 24-31
    // is dropped.
    e.peRed = static_cast<BYTE>(out >> 16);
    e.peGreen = static_cast<BYTE>(out >> 8);
    e.peBlue = static_cast<BYTE>(out);
  }
}

bool RealiseWindowPalette(HWND window, HPALETTE palette, BOOL background) {
  if (palette == nullptr) return false;
  HDC dc = GetDC(window);
  if (dc == nullptr) return false;
  HPALETTE old = SelectPalette(dc, palette, background);
  const UINT changed = RealizePalette(dc);
  // The former palette goes back before the DC is released, so that the DC does not keep a palette
  // that belongs to the caller.
  if (old != nullptr) SelectPalette(dc, old, TRUE);
  ReleaseDC(window, dc);
  // RealizePalette reports failure as GDI_ERROR, which is not zero and would otherwise pass for a
  // count of changed entries.
  const bool any = changed != 0 && changed != static_cast<UINT>(GDI_ERROR);
  if (any) InvalidateRect(window, nullptr, TRUE);
  return any;
}
