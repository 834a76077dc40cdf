// The document events' first page: the prompts with the cancel bit, the
// user and computer names, the checks of overlays and stamps, the record
// handed to the graphics DLL, and the text-stamp setup.
#pragma once

#include "win/windows.h"

// The STARTPAGE work after the page counter was raised; *first tells
// whether this was the job's first page. Answers 1.
int StartPageEvent(HANDLE printer, HDC hdc, bool* first);
