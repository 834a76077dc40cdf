// The escapes of the renderer: which codes it answers (the one list for
// QUERYESCSUPPORT in both output modes) and the direct-mode escape body
// PclEscape (declared with the other bodies in bodies.h).
#pragma once

#include "pclrender/ddi/pdev/pdev.h"

// 1 for the escapes the renderer answers: QUERYESCSUPPORT, SETCOPYCOUNT,
// PASSTHROUGH, GETTECHNOLOGY, 5000 to 5014 and 5017 to 5021; with the
// metafile language (PDL 4) also 16377, 16379 and 16380, with every other
// language 16376, 16378 and 16381 to 16383. 0 for any other code.
BOOL IsEscapeSupported(const PDEV* pdev, ULONG code);
