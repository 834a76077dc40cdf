// The request's direction, node and sheet context for the watermark,
// profile, font, overlay and form routines; the settings-tree steps they use
// are shared with the PCL driver (common/uitreeops.h).
#pragma once

#include "common/uitreeops.h"
#include "psui/request/request.h"
#include "win/windows.h"

DWORD ReqDirection(const UIREQUEST* request);
UINODE* ReqNode(const UIREQUEST* request);
UIDATA* ReqContext(const UIREQUEST* request);
