// The user forms as custom paper nodes, and the accessors of the user's
// names of paper types and output bins.
#pragma once

#include "psui/core/uidata.h"
#include "psui/request/routines2_nodes.h"

// The user's name of the paper type (output bin) of the PPD keyword into
// `buffer` (257 units), or stored; 1 when read or written. A keyword too long
// for the 32-unit value name answers 0.
BOOL getCustomTypeName(UIDATA* context, LPCWSTR keyword, LPWSTR buffer);
BOOL setCustomTypeName(UIDATA* context, LPCWSTR keyword, LPCWSTR name);
BOOL getBinName(UIDATA* context, LPCWSTR keyword, LPWSTR buffer);
BOOL setBinName(UIDATA* context, LPCWSTR keyword, LPCWSTR name);

// A node of the form under "\PrinterSpec\Paper\UserEnvelopes" or
// "\PrinterSpec\Paper\UserPapers" (cloned from "\Templates\CustomEnv" or
// "\Templates\CustomPaper") with "resId", "xPhy" and "yPhy" in the engine's
// units and the paper id as its own value; nothing when the list or the
// template is missing or the form is there already.
void AddCustomForm(UINODE* root, LPCWSTR name, LONG width, LONG height, WORD paperId, BOOL envelope);
// The user forms the PPD accepts as custom page sizes as nodes; 1, or 0 when
// the forms cannot be read.
BOOL EnumCustomForms(UIDATA* context, UINODE* root);
