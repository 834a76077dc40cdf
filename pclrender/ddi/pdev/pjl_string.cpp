// Text for PJL lines (the code-page conversion and the replacement of bytes
// that could end a quoted value or a line), the binding of the PDEV's output
// buffers, and the job trailer.
#include <cstring>

#include "pclrender/ddi/pdev/gstate.h"
#include "pclrender/ddi/pdev/pjl.h"
#include "pclrender/device/pcl5cmd.h"
#include "win/strings.h"

namespace {

constexpr char kPortRotate[] = "@PJL TPORTROTATE\n";
constexpr WORD kJobPortRotate = 0x0002;  // jobCaps bit 1

// The code page a PJL value is sent in, by the system's ANSI code page.
UINT PjlTargetCodePage(UINT acp) {
  switch (acp) {
    case 932:
    case 936:
    case 949:
    case 950:
      return CP_UTF8;
    case 1250:
      return 28592;
    case 1251:
      return 28595;
    default:
      return 850;
  }
}

// Every byte below 0x20 except TAB, and every double quote, becomes '*', so a
// value can neither close its quotes nor start a further PJL line.
void MaskPjlBytes(LPSTR text) {
  for (char* p = text; *p != '\0'; ++p) {
    const BYTE b = static_cast<BYTE>(*p);
    if ((b < 0x20 && b != 0x09) || b == '"') *p = '*';
  }
}

// The length of `bytes` cut to at most `limit` bytes without splitting a
// UTF-8 character.
int CutUtf8(const char* bytes, int length, int limit) {
  if (length <= limit) return length;
  int cut = limit;
  while (cut > 0 && (static_cast<BYTE>(bytes[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

// The conversion itself; FALSE (text untouched) when a step fails.
BOOL ConvertCodePage(LPSTR text, DWORD size) {
  const int wide = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (wide <= 0) return FALSE;
  auto* utf16 = static_cast<LPWSTR>(GlobalAlloc(GPTR, static_cast<SIZE_T>(wide) * sizeof(WCHAR)));
  if (utf16 == nullptr) return FALSE;
  BOOL done = FALSE;
  if (MultiByteToWideChar(CP_ACP, 0, text, -1, utf16, wide) == wide) {
    const UINT target = PjlTargetCodePage(GetACP());
    const int bytes = WideCharToMultiByte(target, 0, utf16, -1, nullptr, 0, nullptr, nullptr);
    auto* converted = bytes > 0 ? static_cast<LPSTR>(GlobalAlloc(GPTR, static_cast<SIZE_T>(bytes))) : nullptr;
    if (converted != nullptr) {
      if (WideCharToMultiByte(target, 0, utf16, -1, converted, bytes, nullptr, nullptr) == bytes) {
        const int length = static_cast<int>(std::strlen(converted));
        const int kept = target == CP_UTF8 ? CutUtf8(converted, length, static_cast<int>(size) - 1)
                                           : (length < static_cast<int>(size) ? length : static_cast<int>(size) - 1);
        std::memcpy(text, converted, static_cast<size_t>(kept));
        text[kept] = '\0';
        done = TRUE;
      }
      GlobalFree(converted);
    }
  }
  GlobalFree(utf16);
  return done;
}

DWORD WritePdevPrinter(void* context, const BYTE* bytes, DWORD count) {
  return OutWritePrinter(context, bytes, count);
}

}  // namespace

void ConvertPjlString(LPSTR text, DWORD size) {
  if (text == nullptr || size == 0) return;
  text[size - 1] = '\0';
  if (text[0] != '\0') (void)ConvertCodePage(text, size);
  MaskPjlBytes(text);
}

void BindPdevOutput(PDEV* pdev, PCLOUT* out) {
  *out = PCLOUT{};
  out->pbMain = pdev->pbMain;
  out->pcbMain = &pdev->cbMain;
  out->pbText = pdev->pbText;
  out->pcbText = &pdev->cbText;
  out->pfTextSwitch = &pdev->fTextSwitch;
  out->psOutputState = &pdev->sOutputState;
  out->pcbRecorded = &pdev->cbStream;
  out->pfnWrite = WritePdevPrinter;
  out->pvWriteContext = pdev->hPrinter;
  out->pfnFlushed = RunFlushResets;
  out->pvFlushedContext = pdev;
}

void WriteJobTrailerTo(const PDEV* pdev, PCLOUT* out) {
  PclUel(out);
  if ((pdev->jobCaps & kJobPortRotate) != 0) {
    OutPutText(out, kPortRotate);
    PclUel(out);
  }
  FlushSpoolBuffer(out);
}

void WriteJobTrailer(PDEV* pdev) {
  PCLOUT out;
  BindPdevOutput(pdev, &out);
  WriteJobTrailerTo(pdev, &out);
}
