// Fuzz target of the dialog-template and DIB readers: the input is a
// module's RT_DIALOG resource made into a dialog (controls of the standard
// classes, painted into a picture), and the same bytes as a packed DIB
// loaded as a bitmap and stretched onto a context, its colour table read
// as colours and as palette indexes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "win/gdi.h"
#include "win/module.h"
#include "win/plat.h"
#include "win/windows.h"

namespace {

INT_PTR CALLBACK Quiet(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x10000) return 0;
  static bool reset = (PlatResetState(), true);
  (void)reset;
  // Resource bytes are 4-byte aligned in a module.
  std::vector<uint32_t> aligned((size + 3) / 4 + 1);
  auto* bytes = reinterpret_cast<BYTE*>(aligned.data());
  for (size_t i = 0; i < size; ++i) bytes[i] = data[i];
  const PLATRESOURCE table[] = {
      {nullptr, 5, 1, nullptr, 0, 0, bytes, static_cast<DWORD>(size)},
      {nullptr, 2, 1, nullptr, 0, 0, bytes, static_cast<DWORD>(size)},
  };
  HMODULE module = PlatRegisterModule(u"C:\\WINNT\\System32\\FUZZ.DLL", table, 2);
  if (HWND dialog = CreateDialogParamW(module, MAKEINTRESOURCEW(1), nullptr, Quiet, 0)) {
    if (HBITMAP picture = PlatWindowPicture(dialog)) DeleteObject(picture);
    DestroyWindow(dialog);
  }
  if (HBITMAP bitmap = LoadBitmapW(module, MAKEINTRESOURCEW(1))) DeleteObject(bitmap);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP target = CreateBitmap(8, 8, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, target);
  if (size >= sizeof(BITMAPINFOHEADER)) {
    // The header says how large the bits are; give only what came.
    BITMAPINFOHEADER header;
    __builtin_memcpy(&header, bytes, sizeof header);
    const size_t stride = header.biWidth > 0 && header.biWidth < 64 && header.biBitCount <= 32
                              ? ((static_cast<size_t>(header.biWidth) * header.biBitCount + 31) / 32) * 4
                              : 0;
    const size_t rows = header.biHeight > -64 && header.biHeight < 64 ? static_cast<size_t>(header.biHeight < 0 ? -header.biHeight : header.biHeight) : 0;
    const size_t colours = header.biBitCount <= 8 ? (header.biClrUsed != 0 && header.biClrUsed <= 256u ? header.biClrUsed : (1u << (header.biBitCount & 7))) * 4 : 0;
    if (stride != 0 && rows != 0 && header.biSize == 40 && 40 + colours + stride * rows <= size) {
      StretchDIBits(dc, 0, 0, 8, 8, 0, 0, header.biWidth, static_cast<int>(rows), bytes + 40 + colours,
                    reinterpret_cast<const BITMAPINFO*>(bytes), DIB_RGB_COLORS, SRCCOPY);
      // The same table read as indexes into the context's palette.
      StretchDIBits(dc, 0, 0, 8, 8, 0, 0, header.biWidth, static_cast<int>(rows), bytes + 40 + colours,
                    reinterpret_cast<const BITMAPINFO*>(bytes), DIB_PAL_COLORS, SRCCOPY);
    }
  }
  SelectObject(dc, old);
  DeleteObject(target);
  DeleteDC(dc);
  PlatUnregisterModule(module);
  return 0;
}
