// Inside GDI: the bindings of printer contexts (win/printdc.h) that the
// context and text files tell about deleted contexts and drawn text.
#pragma once

#include "win/printdc.h"
#include "win/windows.h"

namespace tvr {

// Forgets the binding and mapping mode of a deleted context.
void PrintDcForget(HDC dc);
// Tells a bound context's text hook about a run drawn at (x, baseline).
void PrintDcText(HDC dc, int x, int baseline, LPCWSTR text, size_t count, int em);
// Whether the context is bound to a host with a whole-state text hook.
bool PrintDcHearsText(HDC dc);
// Hands a run with its whole state to that hook.
void PrintDcTextOut(HDC dc, const PLATTEXTOUT& call);

}  // namespace tvr
