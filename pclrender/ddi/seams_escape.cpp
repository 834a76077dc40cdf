// The escape body of direct mode, until it exists: FALSE with
// ERROR_INVALID_PARAMETER.
#include "pclrender/ddi/bodies.h"

namespace {

// The answer of a body that does not exist yet.
BOOL NotYet() {
  EngSetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

}  // namespace

ULONG PclEscape(SURFOBJ*, ULONG, ULONG, PVOID, ULONG, PVOID) { return NotYet(); }
