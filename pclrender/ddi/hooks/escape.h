// The escapes of the renderer: which codes it answers (the one list for
// QUERYESCSUPPORT in both output modes) and the direct-mode escape body
// PclEscape (declared with the other bodies in bodies.h).
#pragma once

#include "pclrender/ddi/pdev/pdev.h"
// IsEscapeSupported, shared with the recorder's escape body.
#include "pclrender/record/temfdoc.h"
