// The overlays as the common UI engine sees them: the printer's overlay list
// (printer data "Number of Macros" and "Macro<n>"), its nodes under
// "\PrinterSpec\Overlays", and the document's choice of overlays, pages and
// placement in the working PSDEVMODE (two 64-byte ANSI names).
#pragma once

#include "psui/core/uidata.h"
#include "psui/request/routines2_nodes.h"

// The name reported to the engine for no overlay.
inline constexpr char16_t kOverlayReportedNone[] = u"!none_$!";

// The printer's overlay names, 1 upwards; the first missing one ends the
// list. isValidOverlay: 1 when one of them is exactly `name`.
DWORD OverlayCount(UIDATA* context);
bool OverlayName(UIDATA* context, DWORD number, std::u16string* name);
BOOL isValidOverlay(UIDATA* context, LPCWSTR name);

// A node for the overlay under "\PrinterSpec\Overlays" (cloned from
// "\Templates\Overlay", numbered by "\PrivateDevmode\Overlay\NextId", its
// "resId" the name), unless one of that name is there.
void AddOverlayFeature(LPCWSTR name, UINODE* root);
void EnumOverlays(UIDATA* context, UINODE* root);
// Adds the printer's new overlays and removes the nodes (but "ovlNone") of
// overlays the printer no longer has, as one batch of tree changes.
void updateOverlayFeatures(UIREQUEST* request, UINODE* root);
// The toolkit's overlay download and list update for the window; the toolkit
// bridge is not written yet: both answer 0 with ERROR_CALL_NOT_IMPLEMENTED.
BOOL downloadOverlay(UIDATA* context, HWND window);
BOOL updateOverlayList(UIDATA* context, HWND window);

// The document's choice. Page names "None", "All", "OddEven", "FirstOther"
// into `buffer` (16 units); placement "Over" or "Under" (8 units); overlay
// names into `buffer` of 64 units ("!none_$!" for none). Setters answer 1,
// 0 for a null name.
BOOL getOverlayPage(UIDATA* context, LPWSTR buffer);
BOOL setOverlayPage(UIDATA* context, LPCWSTR name);
BOOL getOverlay1(UIDATA* context, LPWSTR buffer);
BOOL setOverlay1(UIDATA* context, LPCWSTR name, BOOL allPages);
BOOL getOverlay2(UIDATA* context, LPWSTR buffer);
BOOL setOverlay2(UIDATA* context, LPCWSTR name);
BOOL getOverlayPlacement(UIDATA* context, LPWSTR buffer);
BOOL setOverlayPlacement(UIDATA* context, LPCWSTR name);
