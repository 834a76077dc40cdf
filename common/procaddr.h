// Binding an export found with GetProcAddress to its real signature. The
// address goes through the generic function type void(*)(), the one cast
// between function types that compilers accept without a warning.
#pragma once

#include "win/windows.h"

// The export `name` of `module` as a `Proc`, or null when it is missing.
template <typename Proc>
Proc GetProcAs(HMODULE module, LPCSTR name) {
  FARPROC address = GetProcAddress(module, name);
  return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(address));
}
