// Inside GDI: the bindings of printer contexts (win/printdc.h) that the
// context and text files tell about deleted contexts and drawn text.
#pragma once

#include "win/windows.h"

namespace tvr {

// Forgets the binding and mapping mode of a deleted context.
void PrintDcForget(HDC dc);
// Tells a bound context's text hook about a run drawn at (x, baseline).
void PrintDcText(HDC dc, int x, int baseline, LPCWSTR text, size_t count, int em);

}  // namespace tvr
