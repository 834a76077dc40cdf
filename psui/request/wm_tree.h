// The settings-tree nodes of the stored watermarks and of the fonts a
// watermark may use.
#pragma once

#include "psui/core/stamp.h"
#include "psui/core/uidata.h"
#include "psui/request/routines2_nodes.h"

// A node for the watermark, cloned from "\Templates\Watermark", numbered by
// "\PrivateDevmode\Watermarks\NextId", appended to "\PrinterSpec\Watermarks"
// when that exists, with "wmId" and "psId" (the name) and "orgin" ("admin" or
// "user"). Null without the template or a clone.
UINODE* CreateWatermarkFeature(UINODE* root, const SIMPLETEXTINFO* object, BOOL admin);
// A node of every entry of the list.
void enumWatermarks(UIDATA* context, UINODE* root, BOOL admin);
// The node of the face under `node` when there is one; else a clone of
// "\Templates\WatermarkFont" named by the face, appended to
// "\PrinterSpec\WatermarkFonts", with the face in its "resId". Null when the
// template or the list is missing.
UINODE* AddWatermarkFont(const LOGFONTW* font, UINODE* node);
// Adds the printer's device and TrueType fonts with AddWatermarkFont.
void EnumWMFonts(UIDATA* context, UINODE* node);
