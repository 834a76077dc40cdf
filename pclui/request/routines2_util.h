// What the watermark, font, overlay, paper, form, web, toolkit and profile
// routines share: the settings-tree steps (common/uitreeops.h), the sheet's
// working copy of the printer's watermark list, and the conversions between
// the engine's wide strings and the lists' ANSI fields.
#pragma once

#include <string>

#include "common/uitreeops.h"
#include "pclui/model/lists/lists.h"
#include "pclui/request/request.h"
#include "win/fontenum.h"
#include "win/windows.h"

// The sheet's watermark list: its working copy when the sheet holds edits,
// else a copy of the printer's "Watermark" list. The caller ends it with
// RECLIST_Free or hands it to KeepSheetWatermarks; NULL when the list cannot
// be read.
HRECLIST OpenSheetWatermarks(PCLUIDATA* context);
// Keeps the list's bytes as the sheet's working copy (on the context's
// heap) and frees the handle; FALSE (the handle freed, the copy as it was)
// when memory runs out.
BOOL KeepSheetWatermarks(PCLUIDATA* context, HRECLIST list);

// The engine's string at `path` from `node` as ANSI text of at most
// `bytes` - 1 bytes; false when it cannot be read.
bool NodeAnsiAt(UINODE* node, LPCWSTR path, DWORD bytes, std::string* out);
// The engine's string of the node's own value, the same way.
bool NodeAnsi(UINODE* node, DWORD bytes, std::string* out);
// ANSI text (NULL as empty) as a wide string.
std::u16string WideFromAnsi(LPCSTR text);
// The decimal text of a number as a wide string.
std::u16string WideNumber(LONG number);

// Selects `option` in the node's value, else the node's default option
// (getOptionListDefault): the engine's answer, or 1 when there is nothing to
// select.
HRESULT SelectOrDefault(UINODE* node, UINODE* option);
// The name of the option selected in the node's value; false when none.
bool SelectedName(UINODE* node, std::u16string* out);
// Removes from `collection` the child named `name`; true when one was found.
bool RemoveChildNamed(UINODE* collection, const std::u16string& name);

// One watermark of the list as the requests edit it: id, name and text
// fields of the list's exchange size, the 60-byte LOGFONTA, the colour and
// the four layout values (intensity, x and y offsets, units flag).
typedef struct _WMWORK {
  WORD id;
  CHAR name[kListNameSize];
  CHAR text[kListNameSize];
  BYTE font[kWatermarkFontSize];
  DWORD colour;
  WORD values[4];
} WMWORK;
inline constexpr int kWmIntensity = 0, kWmX = 1, kWmY = 2, kWmUnits = 3;
// Byte positions of the LOGFONTA fields the requests use.
inline constexpr size_t kLfHeight = 0, kLfEscapement = 8, kLfOrientation = 12, kLfWeight = 16, kLfItalic = 20,
                        kLfUnderline = 21, kLfStrikeOut = 22, kLfCharSet = 23, kLfFaceName = 28;
inline constexpr int kLfFaceSize = 32;

// A node for watermark `id`: a clone of "\Templates\Watermark" named by the
// counter "\PrivateDevmode\Watermarks\NextId" (which goes up by one),
// appended to "\PrinterSpec\Watermarks" with notices 5 and 6, its "pclid"
// the id. NULL without the template, the counter (or a counter of 0) or the
// collection.
UINODE* AddWatermarkFeature(UINODE* root, WORD id);

// The node of the face under `node` when it has one; else a clone of
// "\Templates\WatermarkFont" named by the face, appended to
// "\PrinterSpec\WatermarkFonts" (notices 5 and 6) with the face in its
// "resId". NULL without a face, the template or the collection.
UINODE* AddWatermarkFont(const LOGFONTW* font, UINODE* node);
// The printer's device and TrueType families (not raster ones) through
// AddWatermarkFont, enumerated on an information context of the printer
// ("WINSPOOL") with the sheet's working DEVMODE; FALSE when the context
// cannot be made.
BOOL EnumWMFonts(PCLUIDATA* context, UINODE* node);
int CALLBACK EnumWMFontsProc(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD fontType, LPARAM lParam);

// The printer's overlays: a macro counts when its language code suits the
// graphics mode (record 13: 2 takes PCL XL macros, code 6; else codes 0
// and 5). AddOverlayFeature adds a node for the macro name under
// "\PrinterSpec\Overlays" unless one has that "resId" already (named by the
// counter "\PrivateDevmode\Overlay\NextId"; a counter of 0 adds nothing);
// AddOverlayFeatures does it for every counted macro; MacroNameExists tells
// whether a counted macro has that name; updateOverlayFeatures adds the new
// macros and removes the nodes (but "ovlNone") of macros that are gone,
// inside one update batch of the tree.
void AddOverlayFeature(LPCSTR name, UINODE* root);
void AddOverlayFeatures(PCLUIDATA* context, UINODE* root);
BOOL MacroNameExists(PCLUIDATA* context, LPCSTR name);
void updateOverlayFeatures(UIREQUEST* request);

// A paper node "_<name>" under the collection at `collectionPath`, cloned
// from the template at `templatePath`, with "resId", "xPhy", "yPhy" and the
// id as its value; nothing when the template or the collection is missing
// or the collection has that child. AddUserPaperFeature does it with
// "\Templates\UserPaper".
void AddPaperNode(UINODE* root, LPCWSTR templatePath, LPCWSTR collectionPath, LPCWSTR name, LONG width, LONG height,
                  WORD id);
void AddUserPaperFeature(UINODE* root, LPCWSTR name, LONG width, LONG height, WORD id, LPCWSTR collectionPath);

// A custom form node "_<name>" under "\PrinterSpec\Paper\CustomForms"
// (cloned from "\Templates\CustomForm") with "resId", its "FormPaperSize"
// set to the paper and that option's "xPhy" and "yPhy", and the id as its
// value; nothing when the collection is missing or has that child.
void AddCustomFormFeature(UINODE* root, LPCWSTR name, WORD id, WORD paper);

// A server form node "_<name>" under "\PrinterSpec\Paper\ServerEnvelopes"
// (template "\Templates\CustomEnv") or "\PrinterSpec\Paper\ServerPapers"
// ("\Templates\CustomPaper"), with "resId", "xPhy" and "yPhy" (the form's
// size, thousandths of a millimetre) and the id as its value.
void AddServerPaperFeature(UINODE* root, LPCWSTR name, LONG width, LONG height, WORD id, BOOL envelope);

// The profile service's enumeration callback: the profile record (flags at
// 8, identity at 12, ANSI name pointer at 80) as a node of `collection`,
// typed "factory" (identity kind 1), "installed" (2), else "admin" (flags
// bit 0) or "user". 0 to go on, 1 for a missing argument.
LONG WINAPI EnumUserProfileCallback(LPVOID collection, LPBYTE profile);

// A name the person typed (watermark, user paper, custom form, profile)
// made fit to be stored: leading and trailing blanks trimmed. False when
// nothing is left or it holds a control character or a backslash (which
// would break the tree paths the name becomes part of).
bool TidyUserName(std::string* name);
