// The answers the escape bodies of both output modes share.
#include "pclrender/ddi/pdev/esccall.h"

#include <cstring>

#include "byteorder.h"

ULONG PutDwordAnswer(const ESCCALL& call, DWORD value) {
  // A null buffer or one under 4 bytes is refused before any write.
  if (!HasOutput(call, sizeof(DWORD))) return kEscFailed;
  Put32Le(call.pbOut, value);
  return kEscDone;
}

ULONG GetTechnology(const PDEV* pdev, const ESCCALL& call) {
  static constexpr char kXl[] = "PCL XL";
  static constexpr char kPcl[] = "PCL";
  const bool xl = pdev->bPdl == kPdlPclXl;
  // sizeof counts the NUL: 7 bytes for "PCL XL", 4 for "PCL".
  const ULONG size = xl ? sizeof kXl : sizeof kPcl;
  if (!HasOutput(call, size)) {
    // The 0 returned here equals kEscUnsupported, not kEscFailed; the last error carries the
    // reason.
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::memcpy(call.pbOut, xl ? kXl : kPcl, size);
  return kEscDone;
}
