// The strings of a device font that the text writers send or name: its select
// string, face name and file names, and for a soft font without a select
// string the size command and the selection by its soft-font id.
#include <cstddef>
#include <cstring>

#include "byteorder.h"
#include "pclrender/ddi/band/band.h"
#include "pclrender/text/devfontlist.h"
#include "pclrender/text/textout.h"

namespace {

constexpr WORD kUnusedInJob = 0xFFFF;

// The record field of a string type, 0 for an unknown type.
size_t StringField(int type) {
  switch (type) {
    case kFontStringFace: return offsetof(DEVFONTREC, faceName);
    case kFontStringSelect: return offsetof(DEVFONTREC, selectString);
    case kFontStringMetrics: return offsetof(DEVFONTREC, fileName);
    case kFontStringDownload: return offsetof(DEVFONTREC, secondFileName);
    default: return 0;
  }
}

// Appends `text` to the buffer as far as it fits before the final NUL.
void Append(LPSTR buffer, DWORD length, size_t* at, const char* text, size_t count) {
  for (size_t i = 0; i < count && *at + 1 < length; ++i) buffer[(*at)++] = text[i];
  buffer[*at] = '\0';
}

}  // namespace

int GetFontSelectString(PDEV* pdev, LPSTR buffer, DWORD length, int type, ULONG index, LONG sizeValue) {
  if (buffer == nullptr || length == 0) return 0;
  buffer[0] = '\0';
  DEVFONTVIEW font;
  const size_t field = StringField(type);
  if (pdev == nullptr || field == 0 || index >= DeviceFontRecords(pdev) || !GetDeviceFont(pdev, index + 1, &font))
    return 0;
  size_t at = 0;
  if (const char* text = DeviceFontString(font, field)) {
    Append(buffer, length, &at, text, std::strlen(text));
    return 1;
  }
  if (type != kFontStringSelect) return 0;
  const bool download = DeviceFontString(font, offsetof(DEVFONTREC, secondFileName)) != nullptr;
  if (download && DeviceFontWord(font, offsetof(DEVFONTREC, usageAge)) == kUnusedInJob) return 0;
  if (Get32Le(font.rec + offsetof(DEVFONTREC, scalable)) != 0) {
    const WORD pitch = DeviceFontWord(font, offsetof(DEVFONTREC, pitchAndFamily));
    const LONG res = (pitch & 1) != 0 ? DeviceFontWord(font, offsetof(DEVFONTREC, vertRes))
                                      : DeviceFontWord(font, offsetof(DEVFONTREC, horzRes));
    char size[32];
    const PCLNUP nup = BandPageNup(pdev);
    const int n = BuildFontSizeCmd(size, &nup, pitch & 1, sizeValue, res,
                                   DeviceFontWord(font, offsetof(DEVFONTREC, avgWidth)),
                                   DeviceFontWord(font, offsetof(DEVFONTREC, masterUnits)));
    Append(buffer, length, &at, size, static_cast<size_t>(n > 0 ? n : 0));
  }
  char select[16];
  const int n = BuildEscSeqUnsigned(select, '(', '0', 'X', DeviceFontWord(font, offsetof(DEVFONTREC, listId)));
  Append(buffer, length, &at, select, static_cast<size_t>(n > 0 ? n : 0));
  MarkFontUsed(pdev, pdev->pFontList, static_cast<WORD>(index));
  return 1;
}
