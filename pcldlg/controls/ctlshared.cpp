// The sheet-context reads and the colour rule of the custom controls.
#include "pcldlg/controls/ctlshared.h"

#include <cstring>

#include "byteorder.h"

LPVOID UiPointer(const void* ui, size_t offset) {
  if (ui == nullptr) return nullptr;
  LPVOID value = nullptr;
  std::memcpy(&value, static_cast<const BYTE*>(ui) + offset, sizeof value);
  return value;
}

WORD UiOrientation(const void* ui) {
  const auto* record = static_cast<const BYTE*>(UiPointer(ui, kUiOptionSlots + 4 * kOrientationType));
  return record != nullptr ? Get16Le(record + kOptionValue) : 0;
}

COLORREF WatermarkColour(bool red, bool green, bool blue, int intensity) {
  // The exact product, so that 100 percent is 255 and not a float's 254.
  int level = intensity * 255 / 100;
  if (level >= 256) level = 255;
  if (level < 0) level = 0;
  return RGB(red ? 255 : level, green ? 255 : level, blue ? 255 : level);
}
