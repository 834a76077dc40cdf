// Stand-in of the printer-bitmap utility DLL VJKEW1BT: ManagePal answers 1
// (colours changed) for the codes that realise a palette, PaintPrt stretches
// the bitmap "PRINTER" of the picture module over the rectangle it is
// given. Each call is recorded as a line of <state folder>/VJKEW1BT.txt:
// "ManagePal <code>", or "PaintPrt x y cx cy cx2 cy2 <7 words in hex> flags".
#include <cstdio>
#include <string>

#include "outside/support/statelog.h"
#include "win/windows.h"
#include "win/gdi.h"

namespace {

constexpr char kCallFile[] = "VJKEW1BT.txt";

std::string Number(long value) {
  char text[16];
  snprintf(text, sizeof(text), "%ld", value);
  return text;
}

std::string Hex(DWORD value) {
  char text[16];
  snprintf(text, sizeof(text), "%08X", static_cast<unsigned>(value));
  return text;
}

}  // namespace

TVR_EXPORT int WINAPI ManagePal(HDC, HWND, UINT code) {
  const std::string text = Number(static_cast<long>(code));
  AppendStateLine(kCallFile, {"ManagePal", text.c_str()});
  return code == 2 ? 0 : 1;
}

TVR_EXPORT int WINAPI PaintPrt(HDC dc, HMODULE pictures, HMODULE, int x, int y, int cx, int cy, int cx2, int cy2, int,
                               int, int, DWORD* configuration, int flags, int) {
  std::string words;
  for (int i = 0; i < 7; ++i) words += (i > 0 ? " " : "") + Hex(configuration != nullptr ? configuration[i] : 0);
  const std::string fields[] = {Number(x), Number(y), Number(cx), Number(cy), Number(cx2), Number(cy2), Number(flags)};
  AppendStateLine(kCallFile, {"PaintPrt", fields[0].c_str(), fields[1].c_str(), fields[2].c_str(), fields[3].c_str(),
                              fields[4].c_str(), fields[5].c_str(), words.c_str(), fields[6].c_str()});
  HBITMAP picture = LoadBitmapW(pictures, u"PRINTER");
  if (picture == nullptr) return 0;
  BITMAP info{};
  GetObjectW(picture, sizeof(info), &info);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, picture);
  StretchBlt(dc, x, y, cx, cy, mem, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(picture);
  return 1;
}
