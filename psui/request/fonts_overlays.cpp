// The overlay requests: the nodes of the printer's overlays, the toolkit's
// download and list update, and the document's choice of overlays.
#include "psui/events/overlays.h"
#include "psui/events/toolkit.h"
#include "psui/request/fonts_overlays.h"

#include <cstdio>
#include <cstring>

#include "common/spoolaccess.h"
#include "common/strcopy.h"
#include "psui/core/dllinit.h"
#include "psui/request/routines2.h"

namespace {

// ANSI overlay names hold at most 63 bytes and a terminator.
constexpr int kOverlayNameBytes = 64;

// Text of a number for two uses, the printer data value names in OverlayName and the node names in
// AddOverlayFeature. Sixteen units are enough for a 32-bit value, since the longest,
// "-2147483648", has 11 characters and a terminator.
std::u16string Decimal(LONG number) {
  char text[16];
  snprintf(text, sizeof(text), "%ld", static_cast<long>(number));
  WCHAR wide[16] = {};
  CopyStr2Unicode(wide, text, 16);
  return wide;
}

// The document's name of no overlay (string 193 of the language DLL).
void NoOverlayName(char out[kOverlayNameBytes]) {
  // The buffer is cleared first, so a string that cannot be loaded leaves an empty name and not
  // stray bytes. The clearing covers the full 64 bytes, because setOverlayPage and
  // StoreOverlayName pass fields of the PSDEVMODE straight in.
  memset(out, 0, kOverlayNameBytes);
  LoadStringA(ghResource, 193, out, kOverlayNameBytes);
}

// Accepts two spellings, the one of the loaded language DLL and the literal "(None)", so a
// document holding the literal still counts as having no overlay when the DLL's string differs.
bool IsNoOverlay(const char* name) {
  char none[kOverlayNameBytes];
  NoOverlayName(none);
  return strcmp(name, none) == 0 || strcmp(name, "(None)") == 0;
}

// Stores a wide name into a 64-byte ANSI field, "!none_$!" as no overlay.
void StoreOverlayName(char field[kOverlayNameBytes], LPCWSTR name) {
  // The engine's marker is never stored as such: it is turned into the language DLL's name here
  // and back into the marker by ReportOverlayName.
  if (lstrcmpW(name, kOverlayReportedNone) == 0) {
    NoOverlayName(field);
    return;
  }
  char ansi[kOverlayNameBytes] = {};
  CopyUnicode2Str(ansi, name, kOverlayNameBytes);
  CopyStringA(field, ansi, kOverlayNameBytes);
}

void ReportOverlayName(const char field[kOverlayNameBytes], LPWSTR buffer) {
  char name[kOverlayNameBytes] = {};
  // Only 63 bytes are taken, so the zeroed last byte of `name` ends the string even when the field
  // is filled to its end without a terminator. IsNoOverlay needs that for its strcmp.
  memcpy(name, field, kOverlayNameBytes - 1);
  if (IsNoOverlay(name)) CopyStringW(buffer, kOverlayReportedNone, kOverlayNameBytes);
  else CopyStr2Unicode(buffer, name, kOverlayNameBytes);
}

}  // namespace

// The printer's list -----------------------------------------------------------------

DWORD OverlayCount(UIDATA* context) { return context != nullptr ? GetNumberOfOverlays(context->printer) : 0; }

// Reads the value "Macro<n>", so number 3 reads "Macro3". A value that cannot be read and an empty
// one both answer false and leave `name` untouched. The callers count from 1 and stop at the first
// false, so a gap hides the overlays behind it.
bool OverlayName(UIDATA* context, DWORD number, std::u16string* name) {
  if (context == nullptr || name == nullptr) return false;
  std::u16string value = u"Macro" + Decimal(static_cast<LONG>(number));
  WCHAR text[130] = {};
  DWORD type = 0, needed = 0;
  // The size passed is one unit less than the array, so the last unit stays zero and the text is
  // terminated even if the stored data is not.
  if (TvrGetPrinterDataW(context->printer, value.c_str(), &type, reinterpret_cast<LPBYTE>(text),
                         sizeof(text) - sizeof(WCHAR), &needed) != ERROR_SUCCESS || text[0] == 0) {
    return false;
  }
  *name = text;
  return true;
}

BOOL isValidOverlay(UIDATA* context, LPCWSTR name) {
  if (context == nullptr || name == nullptr) return FALSE;
  DWORD count = OverlayCount(context);
  std::u16string known;
  for (DWORD n = 1; n <= count && OverlayName(context, n, &known); ++n) {
    // The comparison is exact, unit by unit, so a name differing only in case is not valid.
    if (known == name) return TRUE;
  }
  return FALSE;
}

// Nodes ------------------------------------------------------------------------------

void AddOverlayFeature(LPCWSTR name, UINODE* root) {
  if (name == nullptr || root == nullptr) return;
  UINODE* overlays = NodeFind(root, u"\\PrinterSpec\\Overlays");
  // Overlay nodes are named by number, so a duplicate can only be found through the "resId" that
  // holds the overlay's name.
  if (overlays == nullptr || NodeFindByStringAttr(overlays, nullptr, u"resId", name) != nullptr) return;
  UINODE* templ = NodeFind(root, u"\\Templates\\Overlay");
  UINODE* clone = templ != nullptr ? NodeClone(templ) : nullptr;
  SHORT number = NodeTakeNextId(root, u"\\PrivateDevmode\\Overlay\\NextId");
  if (clone == nullptr || number == 0) return;
  // The node name is the number just taken: with 5 for an overlay "Logo", the node is called "5"
  // and its "resId" becomes "Logo". A number of 0 counts as none available, and no node is added.
  NodeSetName(clone, Decimal(number).c_str());
  if (!NodeAppendChild(overlays, clone)) return;
  UINODE* resId = NodeFind(clone, u"resId");
  if (resId == nullptr) return;
  UIVALUE* value = NodeValue(resId);
  ValueFlag(value, 1);
  ValueSetString(value, name);
}

// Only adds nodes. Running it again is harmless, because AddOverlayFeature skips names already
// there; stale nodes are removed only by updateOverlayFeatures.
void EnumOverlays(UIDATA* context, UINODE* root) {
  DWORD count = OverlayCount(context);
  std::u16string name;
  for (DWORD n = 1; n <= count && OverlayName(context, n, &name); ++n) AddOverlayFeature(name.c_str(), root);
}

void updateOverlayFeatures(UIREQUEST* request, UINODE* root) {
  UINODE* overlays = NodeFind(root, u"\\PrinterSpec\\Overlays");
  UITREE* tree = root != nullptr ? NodeTree(root) : nullptr;
  if (overlays == nullptr || tree == nullptr) return;
  UIDATA* context = ReqContext(request);
  // The checks that can return early stand before this call, so each TreeBeginUpdate is matched by
  // the TreeEndUpdate below.
  TreeBeginUpdate(tree);
  EnumOverlays(context, root);
  UINODELIST* children = NodeChildren(overlays);
  if (children != nullptr) {
    ListFirst(children);
    while (ListIsValid(children)) {
      UINODE* child = ListCurrent(children);
      std::u16string name;
      // A child goes when it has no readable "resId" or when its name is no longer in the
      // printer's list. "ovlNone" is spared by its node name, as it stands for no overlay and is
      // not in that list.
      bool gone = NodeName(child) != u"ovlNone" &&
                  (!NodeGetStringAt(child, u"resId", &name) || !isValidOverlay(context, name.c_str()));
      // ListNext is called only when nothing was removed: the loop counts on ListRemoveCurrent to
      // leave the following child current, and a further step would pass over it unchecked.
      if (gone) ListRemoveCurrent(children);
      else ListNext(children);
    }
    ListRelease(children);
  }
  TreeEndUpdate(tree);
  TreeRefresh(tree);
}

// The toolkit's overlay download and list update for the engine's window,
// with the printer's ports; a toolkit that is missing or refuses has shown
// its own message, and the request still brings the overlay nodes in line.
BOOL downloadOverlay(UIDATA* context, HWND window) {
  (void)CallDownloadOverlay(window, context);
  return TRUE;
}

BOOL updateOverlayList(UIDATA* context, HWND window) {
  (void)CallUpdateList(window, context);
  return TRUE;
}

// The document's choice ----------------------------------------------------------------

BOOL getOverlayPage(UIDATA* context, LPWSTR buffer) {
  // The page choice is not stored by name but worked out from the two overlay names, and
  // overlayOddEven is looked at only when they differ. Two names starting with "(" give "None";
  // "Logo" twice gives "All"; "Logo" and "Draft" give "OddEven" when the flag is 1, otherwise
  // "FirstOther".
  if (context == nullptr || buffer == nullptr) return FALSE;
  const PSDEVMODE& dm = context->devMode;
  LPCWSTR page = nullptr;
  if (dm.overlayFirst[0] == '(' && dm.overlayOther[0] == '(') page = u"None";
  else if (strncmp(dm.overlayFirst, dm.overlayOther, kOverlayNameBytes) == 0) page = u"All";
  else page = dm.overlayOddEven == 1 ? u"OddEven" : u"FirstOther";
  CopyStringW(buffer, page, 16);
  return TRUE;
}

BOOL setOverlayPage(UIDATA* context, LPCWSTR name) {
  if (context == nullptr || name == nullptr) return FALSE;
  PSDEVMODE& dm = context->devMode;
  // Every choice but "OddEven" clears the flag. "OddEven" and "FirstOther" change nothing else, so
  // the two overlay names stay as they are.
  dm.overlayOddEven = lstrcmpW(name, u"OddEven") == 0 ? 1 : 0;
  if (lstrcmpW(name, u"All") == 0) {
    // "All" is expressed by equal names, so the first overlay is copied over the other one. The
    // terminator is set by hand because memcpy takes the field as it is.
    memcpy(dm.overlayOther, dm.overlayFirst, kOverlayNameBytes);
    dm.overlayOther[kOverlayNameBytes - 1] = 0;
  } else if (lstrcmpW(name, u"None") == 0) {
    NoOverlayName(dm.overlayFirst);
    NoOverlayName(dm.overlayOther);
  }
  return TRUE;
}

BOOL getOverlay1(UIDATA* context, LPWSTR buffer) {
  if (context == nullptr || buffer == nullptr) return FALSE;
  ReportOverlayName(context->devMode.overlayFirst, buffer);
  return TRUE;
}

BOOL setOverlay1(UIDATA* context, LPCWSTR name, BOOL allPages) {
  if (context == nullptr || name == nullptr) return FALSE;
  StoreOverlayName(context->devMode.overlayFirst, name);
  // With `allPages` both fields get the same name, which is what getOverlayPage reads as "All".
  // Writing the first alone would turn the choice into "FirstOther" or "OddEven".
  if (allPages) StoreOverlayName(context->devMode.overlayOther, name);
  return TRUE;
}

BOOL getOverlay2(UIDATA* context, LPWSTR buffer) {
  if (context == nullptr || buffer == nullptr) return FALSE;
  ReportOverlayName(context->devMode.overlayOther, buffer);
  return TRUE;
}

BOOL setOverlay2(UIDATA* context, LPCWSTR name) {
  if (context == nullptr || name == nullptr) return FALSE;
  StoreOverlayName(context->devMode.overlayOther, name);
  return TRUE;
}

BOOL getOverlayPlacement(UIDATA* context, LPWSTR buffer) {
  if (context == nullptr || buffer == nullptr) return FALSE;
  CopyStringW(buffer, context->devMode.overlayPlacement == 1 ? u"Over" : u"Under", 8);
  return TRUE;
}

BOOL setOverlayPlacement(UIDATA* context, LPCWSTR name) {
  if (context == nullptr || name == nullptr) return FALSE;
  // Any name other than "Over" is stored as 0, which getOverlayPlacement reports as "Under".
  context->devMode.overlayPlacement = lstrcmpW(name, u"Over") == 0 ? 1 : 0;
  return TRUE;
}

// Requests ---------------------------------------------------------------------------------

HRESULT do_EnumOverlays(UIREQUEST* request) {
  if (ReqDirection(request) != UIREQ_ENUMERATE) return E_INVALIDARG;
  UINODE* root = NodeRoot(ReqNode(request));
  if (root == nullptr) return 1;
  EnumOverlays(ReqContext(request), root);
  return 0;
}

namespace {

// Runs one toolkit command and then brings the overlay nodes in line with the printer. The
// command's result is not looked at, so the nodes are updated after a failure too. Without a root
// the command has still run, but the answer is 1.
HRESULT ToolkitCommand(UIREQUEST* request, BOOL (*command)(UIDATA*, HWND)) {
  if (ReqDirection(request) != UIREQ_ACTION) return 1;
  UINODE* node = ReqNode(request);
  LONG window = 0;
  if (!NodeGetLongAt(node, u"WindowHandle", &window)) return 1;
  UINODE* root = NodeRoot(node);
  // The handle arrives as a signed 32-bit number. Going through DWORD widens it with zeros; a
  // direct widening of a value such as 0x80000010 would fill the upper half of a 64-bit handle
  // with ones.
  command(ReqContext(request), reinterpret_cast<HWND>(static_cast<uintptr_t>(static_cast<DWORD>(window))));
  if (root == nullptr) return 1;
  updateOverlayFeatures(request, root);
  return 0;
}

// Get and set of a named choice of the document.
HRESULT NamedChoice(UIREQUEST* request, BOOL (*getter)(UIDATA*, LPWSTR), BOOL (*setter)(UIDATA*, LPCWSTR)) {
  UINODE* node = ReqNode(request);
  if (ReqDirection(request) == UIREQ_GET) {
    // Sixteen units is the size getOverlayPage copies with; getOverlayPlacement needs only 8. A
    // getter passed in here must keep to that limit.
    WCHAR name[16] = {};
    getter(ReqContext(request), name);
    return setOption(node, name);
  }
  if (ReqDirection(request) != UIREQ_SET) return E_INVALIDARG;
  UINODE* option = SelectedOption(node);
  if (option == nullptr) return 1;
  setter(ReqContext(request), NodeName(option).c_str());
  setApply(request, TRUE);
  return 0;
}

// Get and set of the first or second overlay.
HRESULT OverlayChoice(UIREQUEST* request, bool first) {
  UINODE* node = ReqNode(request);
  UIDATA* context = ReqContext(request);
  if (ReqDirection(request) == UIREQ_GET) {
    WCHAR name[kOverlayNameBytes] = {};
    if (first) getOverlay1(context, name);
    else getOverlay2(context, name);
    // The options are searched by "resId", since their node names are numbers. An overlay the
    // document names but the list lacks falls back to the list's default option.
    UINODE* option = NodeFindByStringAttr(node, u"Options", u"resId", name);
    if (option == nullptr) option = getOptionListDefault(node);
    return option != nullptr ? ValueSetOption(NodeValue(node), option) : 1;
  }
  if (ReqDirection(request) != UIREQ_SET) return E_INVALIDARG;
  UINODE* option = SelectedOption(node);
  std::u16string name;
  if (option == nullptr || !NodeGetStringAt(option, u"resId", &name)) return 1;
  if (first) {
    std::u16string page;
    // Setting the first overlay depends on the page option selected in the tree at that moment.
    // With "All" selected, choosing "Logo" writes it to both fields; otherwise the second overlay
    // keeps its name. If no page option can be read, nothing is stored.
    if (!SelectedOptionNameAt(node, u"\\PrivateDevmode\\Overlay", &page)) return 1;
    setOverlay1(context, name.c_str(), page == u"All");
  } else {
    setOverlay2(context, name.c_str());
  }
  setApply(request, TRUE);
  return 0;
}

}  // namespace

HRESULT do_DownloadOverlay(UIREQUEST* request) { return ToolkitCommand(request, downloadOverlay); }
HRESULT do_UpdateOverlayList(UIREQUEST* request) { return ToolkitCommand(request, updateOverlayList); }
HRESULT doOverlayPage(UIREQUEST* request) { return NamedChoice(request, getOverlayPage, setOverlayPage); }
HRESULT doOverlayPlacement(UIREQUEST* request) {
  return NamedChoice(request, getOverlayPlacement, setOverlayPlacement);
}
HRESULT doOverlay1(UIREQUEST* request) { return OverlayChoice(request, true); }
HRESULT doOverlay2(UIREQUEST* request) { return OverlayChoice(request, false); }
