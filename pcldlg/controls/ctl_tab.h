// The records of a tab strip ("TvrTab"): one per tab, made when the tab is
// added and freed with the strip; their pointers lie in order in the strip's
// window extra bytes.
#pragma once

#include "win/windows.h"

inline constexpr BYTE kTabDisabled = 0x1;
inline constexpr BYTE kTabFocusMark = 0x4;
inline constexpr BYTE kTabSelected = 0x8;
inline constexpr int kTabCaptionMost = 64;

typedef struct _TABCONTROL {
  WORD id;
  WORD show;  // SW_SHOW or SW_HIDE
} TABCONTROL;

typedef struct _TABRECORD {
  char caption[kTabCaptionMost + 1];
  HWND strip;
  WORD labelId;
  BYTE state;     // kTabDisabled, kTabFocusMark, kTabSelected
  RECT rect;      // in the strip's client coordinates
  POINT label;    // the label control's place: the rectangle's top left + 8 each way
  BYTE pending;   // a show state changed while the tab was not selected
  WORD controlCount;
  TABCONTROL controls[1];  // controlCount entries
} TABRECORD;

// The tab strip's extra bytes: four tab pointers (a zero one ends the list)
// and a zero slot; a divider position (16 bits) takes the fourth tab's slot.
inline constexpr int kTabSlots = 4;
inline constexpr int kTabDividerSlot = 12;
