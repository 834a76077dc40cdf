// The five custom controls of the PCL dialogs: their class names, their
// window procedures (exports of the DLL, registered on the language DLL's
// instance so that its templates can name them), the private messages the
// pages send them and the watermark preview record.
#pragma once

#include <cstddef>

#include "win/gdi.h"
#include "win/windows.h"

// Class names as registered (the bitmap view is a wide class, the others
// ANSI ones; the platform finds both by either form).
inline constexpr char kSimpleTextClass[] = "TvrSimpleText";
inline constexpr char kPclBitmapClass[] = "TvrPclBmp";
inline constexpr char kPrinterBmpClass[] = "TVRPCLPRTBMP";
inline constexpr char kTabClass[] = "TvrTab";
inline constexpr char kPaperClass[] = "TvrPaper";

// Window extra bytes of each class.
inline constexpr int kSimpleTextExtra = 4;
inline constexpr int kPclBitmapExtra = 4;
inline constexpr int kPrinterBmpExtra = 20;
inline constexpr int kTabExtra = 20;
inline constexpr int kPaperExtra = 44;

// What the watermark editor hands to a "TvrSimpleText" control: the sheet
// context (whose orientation record, option type 1, the control reads), the
// paper in micrometres, the text, the font (height in points, escapement in
// tenths of a degree, 450 the paper's diagonal), the colour (a nonzero
// channel byte puts that channel at full strength) and the intensity in
// percent. The editor owns it and keeps it alive while the dialog exists.
typedef struct _WATERMARKPREVIEW {
  LPVOID uiData;        // the sheet's PCLUIDATA
  LONG paperWidth;      // micrometres
  LONG paperHeight;     // micrometres
  char text[64];
  LOGFONTA font;
  BYTE colourRed;       // nonzero: full red
  BYTE colourGreen;     // nonzero: full green
  BYTE colourBlue;      // nonzero: full blue
  BYTE colourSpare;
  WORD intensity;       // percent
} WATERMARKPREVIEW, *PWATERMARKPREVIEW;
static_assert(offsetof(WATERMARKPREVIEW, paperWidth) == 4 && offsetof(WATERMARKPREVIEW, paperHeight) == 8);
static_assert(offsetof(WATERMARKPREVIEW, text) == 12 && offsetof(WATERMARKPREVIEW, font) == 76);
static_assert(offsetof(WATERMARKPREVIEW, colourRed) == 136 && offsetof(WATERMARKPREVIEW, intensity) == 140);
static_assert(sizeof(WATERMARKPREVIEW) == 144);

// Messages of "TvrSimpleText".
inline constexpr UINT kTextSetPreview = WM_USER;       // lParam: the WATERMARKPREVIEW, kept
inline constexpr UINT kTextFitToPaper = WM_USER + 1;   // fit inside the parent's frame control
inline constexpr int kTextFrameId = 5132;              // that frame control
inline constexpr int kTextOverrideId = 6437;           // the parent's edit whose text wins when not empty

// Messages of "TvrPclBmp".
inline constexpr UINT kBmpSetTransfer = WM_USER;        // lParam: a PALETTETRANSFER
inline constexpr UINT kBmpLoad = WM_USER + 1;           // lParam: bitmap name or integer id
inline constexpr UINT kBmpSetInstance = WM_USER + 2;    // lParam: the instance later loads use
inline constexpr UINT kBmpTransparentOn = WM_USER + 3;  // lParam: the transparent colour
inline constexpr UINT kBmpTransparentOff = WM_USER + 4;
inline constexpr UINT kBmpSetStretch = WM_USER + 5;     // lParam bit 0
inline constexpr UINT kBmpSetCentre = WM_USER + 6;      // lParam bit 0; stretch off

// Messages of "TVRPCLPRTBMP".
inline constexpr UINT kPrinterSetContext = WM_USER;  // lParam: the sheet's PCLUIDATA, kept

// Messages of "TvrTab"; a tab is named by the id of its label control.
inline constexpr UINT kTabAdd = WM_USER + 1;            // wParam label id, lParam WORD count + ids
inline constexpr UINT kTabSetDivider = WM_USER + 2;     // wParam: distance from the left edge
inline constexpr UINT kTabShowControl = WM_USER + 3;    // lParam: MAKELPARAM(control id, command)
inline constexpr UINT kTabSelect = WM_USER + 4;         // wParam: label id
inline constexpr UINT kTabEnable = WM_USER + 5;         // wParam label id, lParam 1 enable
inline constexpr UINT kTabSetFocusMark = WM_USER + 6;   // wParam: label id
inline constexpr UINT kTabClearFocusMark = WM_USER + 7; // wParam: label id
// Commands of kTabShowControl besides SW_HIDE and SW_SHOW: mark every control
// of the tab named by wParam as shown or hidden without applying it.
inline constexpr WORD kTabMarkAllShown = 0xFFFF;
inline constexpr WORD kTabMarkAllHidden = 0xFFFE;
// Style bits of a tab strip: a divider is drawn; the strip keeps a selection.
inline constexpr DWORD kTabStyleDivider = 0x0001;
inline constexpr DWORD kTabStyleSelects = 0x0002;

// Messages of "TvrPaper"; none repaints by itself (the caller invalidates).
inline constexpr UINT kPaperSetNup = WM_USER;              // wParam: n-up index 0 to 7
inline constexpr UINT kPaperSetOrientation = WM_USER + 1;  // wParam: 1 portrait
inline constexpr UINT kPaperSetBorder = WM_USER + 2;       // wParam
inline constexpr UINT kPaperSetRotate180 = WM_USER + 5;    // wParam
inline constexpr UINT kPaperSetEnvelope = WM_USER + 6;     // wParam
inline constexpr UINT kPaperSetPageOrder = WM_USER + 7;    // wParam
inline constexpr UINT kPaperSetWatermark1 = WM_USER + 8;   // lParam: WATERMARKINFO or NULL
inline constexpr UINT kPaperSetWidth = WM_USER + 9;        // lParam
inline constexpr UINT kPaperSetHeight = WM_USER + 10;      // lParam
inline constexpr UINT kPaperSetWatermark2 = WM_USER + 11;  // lParam: WATERMARKINFO or NULL
inline constexpr UINT kPaperSetAlternation = WM_USER + 12; // wParam
inline constexpr int kPaperFrameId = 5106;                 // the parent's control the preview fits in

// The window procedures. Each takes the messages listed above and the
// painting and lifetime messages of its kind; everything else goes to the
// default window procedure.
TVR_EXPORT LRESULT CALLBACK TorvaneSimpleTextControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
TVR_EXPORT LRESULT CALLBACK TorvanePclBitmapControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
TVR_EXPORT LRESULT CALLBACK TorvanePclPrinterBmpControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
TVR_EXPORT LRESULT CALLBACK TorvaneTabControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
TVR_EXPORT LRESULT CALLBACK TorvanePaperControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
