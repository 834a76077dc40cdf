// One escape call as GDI hands it to the renderer's escape bodies (direct
// and recorded mode), the answers they share, and the size checks every
// escape makes before it reads or writes the caller's buffers.
#pragma once

#include "pclrender/ddi/pdev/pdev.h"

// Results of an escape: done, not supported, refused.
inline constexpr ULONG kEscDone = 1;
inline constexpr ULONG kEscUnsupported = 0;
inline constexpr ULONG kEscFailed = static_cast<ULONG>(-1);

struct ESCCALL {
  SURFOBJ* pso;
  ULONG iEsc;
  ULONG cjIn;
  const BYTE* pbIn;
  ULONG cjOut;
  BYTE* pbOut;
};

inline bool HasInput(const ESCCALL& call, ULONG size) { return call.pbIn != nullptr && call.cjIn >= size; }
inline bool HasOutput(const ESCCALL& call, ULONG size) { return call.pbOut != nullptr && call.cjOut >= size; }

// A 32-bit answer in the output: kEscDone, or kEscFailed without room for it.
ULONG PutDwordAnswer(const ESCCALL& call, DWORD value);
// GETTECHNOLOGY: "PCL XL" with its NUL for a PCL XL job, else "PCL"; an
// output without room sets ERROR_INVALID_PARAMETER and answers 0.
ULONG GetTechnology(const PDEV* pdev, const ESCCALL& call);
