// The text-stamp editor's records as its preview control reads them: the
// editor's context (the working PSDEVMODE, the stamp being edited, the font
// of its text box and the sheet context) and the editor's own record, kept
// in its dialog user data (DWL_USER), which leads to the context and to the
// work LOGFONT that carries face, height, character set and effects between
// the editor and its callers.
#pragma once

#include "psui/core/stamp.h"
#include "psui/core/uidata.h"
#include "win/gdi.h"

struct STAMPEDITCONTEXT {
  PSDEVMODE* devMode;
  SIMPLETEXTINFO* stamp;
  HFONT textFont;
  UIDATA* ui;
};

struct STAMPEDITOR {
  STAMPEDITCONTEXT* context;
  LOGFONTW* workFont;
};

// The editor's controls the preview reads: the text box, the angle field (a
// numeric field) and the frame the preview stands in.
inline constexpr int kStampTextBox = 246;
inline constexpr int kStampAngleField = 248;
inline constexpr int kStampPreviewFrame = 261;
