// The overlay requests: the printer's macros as nodes of
// "\PrinterSpec\Overlays", the job's overlay choice (option records 26, 27
// and 28: the selector, the two macro names and their placement byte), and
// the toolkit operations after which the overlay nodes are brought up to
// date.
#include <cstring>
#include <string>

#include "byteorder.h"
#include "common/procaddr.h"
#include "pclui/request/routines2.h"
#include "pclui/request/routines2_util.h"

namespace {

// Carries the overlay choice between the job's option records and the node tree, and keeps the
// overlay nodes in step with the printer's macro list. A request's direction decides the flow: a
// get turns record bytes into a selected option, while a set reads the selected option, writes the
// records and then calls setApply. The page mode is derived from the two stored names before the
// selector counts, so the set paths keep those names in line with it. Enumeration adds missing
// nodes; the refresh after a toolkit operation also removes stale ones.
constexpr WORD kSelectorType = 26, kOverlay1Type = 27, kOverlay2Type = 28, kGraphicsModeType = 13;
// Byte offsets into a record. The name fills bytes 6 to 69, so rewriting it leaves the placement
// byte at 134 alone.
constexpr size_t kNameField = 6, kPlacementField = 134;
// The name field of an overlay record: 64 bytes with the terminator.
constexpr DWORD kOverlayNameSize = 64;
// Option lists mark "no overlay" with this resId, whereas the records hold an empty name. It must
// stay plain ASCII because SelectedOverlayName narrows it one character at a time.
constexpr WCHAR kNoOverlay[] = u"!none_$!";
constexpr WCHAR kOverlaysPath[] = u"\\PrinterSpec\\Overlays";

// The language codes of the macros that count: PCL XL macros (code 6) when
// the graphics mode is 2, else codes 0 and 5.
DWORD MacroMask(PCLUIDATA* context) {
  const auto* record = reinterpret_cast<const BYTE*>(context->slots[kGraphicsModeType]);
  // Bit n stands for code n: 0x40 is 1 << 6, and 0x21 is 1 << 0 plus 1 << 5. A missing graphics
  // mode record gives 0x21.
  return record != nullptr && Get16Le(record + 6) == 2 ? 0x40 : 0x21;
}

// Calls `visit` with the name of every counted macro of the printer.
template <typename Visit>
void ForEachMacro(PCLUIDATA* context, Visit visit) {
  HRECLIST list = OpenMacroList(context->printerNameA);
  if (list == nullptr) return;
  const DWORD mask = MacroMask(context);
  for (BOOL more = FirstListRecord(list); more; more = NextListRecord(list)) {
    const BYTE *id = nullptr, *kind = nullptr;
    LPCSTR name = nullptr;
    GetMacroItems(list, &id, &name, &kind);
    const WORD code = kind != nullptr ? Get16Le(kind) : kMacroKindDefault;
    // Codes of 32 and above are ruled out before the shift, which would be undefined for them.
    // Code 5 under mask 0x21 gives 0x20 and is visited. A visitor that returns false leaves
    // through break, so the list is still freed.
    if (name != nullptr && code < 32 && ((1u << code) & mask) != 0 && !visit(name)) break;
  }
  RECLIST_Free(list);
}

LPSTR NameOf(LPBYTE record) { return reinterpret_cast<LPSTR>(record + kNameField); }

// A name taken into an overlay record's field.
void PutName(LPBYTE record, const std::string& name) {
  // Clears the whole field so that no tail of a longer earlier name survives; the copy then keeps
  // at most 63 characters and the terminator.
  std::memset(record + kNameField, 0, kOverlayNameSize);
  lstrcpynA(NameOf(record), name.c_str(), kOverlayNameSize);
}

// The selection of an overlay node: the option whose "resId" is the name
// ("!none_$!" for none), else the default option.
HRESULT SelectOverlay(UINODE* node, LPCSTR name) {
  const std::u16string wanted = name[0] != 0 ? WideFromAnsi(name) : std::u16string(kNoOverlay);
  return SelectOrDefault(node, NodeFindByStringAttr(node, u"Options", u"resId", wanted.c_str()));
}

// The macro name of the node's selected option ("!none_$!" as empty).
bool SelectedOverlayName(UINODE* node, std::string* name) {
  if (!NodeAnsiAt(SelectedOption(node), u"resId", kOverlayNameSize, name)) return false;
  std::string none;
  for (const WCHAR* c = kNoOverlay; *c != 0; ++c) none.push_back(static_cast<char>(*c));
  if (*name == none) name->clear();
  return true;
}

HRESULT ChooseOverlay(UIREQUEST* request, WORD type) {
  LPBYTE record = RequestOptRec(request, type);
  UINODE* node = request->node;
  if (record == nullptr) return UIREQ_NOT_DONE;
  if (request->direction == UIREQ_GET) return SelectOverlay(node, NameOf(record));
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  std::string name;
  if (!SelectedOverlayName(node, &name)) return UIREQ_NOT_DONE;
  PutName(record, name);
  HRESULT result = UIREQ_DONE;
  std::u16string page;
  LPBYTE second = RequestOptRec(request, kOverlay2Type);
  // With the page on "All" the second overlay has to follow the first, because doOverlayPage
  // recognizes "All" by equal names. Without the copy into record 28 the next get would report
  // another page mode.
  if (type == kOverlay1Type && SelectedName(NodeFind(node, u"\\PrivateDevmode\\Overlay"), &page) && page == u"All") {
    UINODE* overlay2 = NodeFind(node, u"\\PrivateDevmode\\Overlay\\Overlay2");
    const std::u16string wanted = name.empty() ? std::u16string(kNoOverlay) : WideFromAnsi(name.c_str());
    UINODE* same = NodeFindByStringAttr(overlay2, u"Options", u"resId", wanted.c_str());
    // An Overlay2 list without this option turns the result into UIREQ_NOT_DONE and leaves record
    // 28 as it was. Record 27 has already been written by then, so setApply runs in either case.
    result = same != nullptr ? ValueSetOption(NodeValue(overlay2), same) : UIREQ_NOT_DONE;
    if (same != nullptr && second != nullptr) PutName(second, name);
  }
  setApply(request);
  return result;
}

}  // namespace

// Looks only among the macros that count in the current graphics mode, so a name held solely by a
// macro of another language is reported absent. The comparison is case-sensitive.
BOOL MacroNameExists(PCLUIDATA* context, LPCSTR name) {
  bool found = false;
  if (context == nullptr || name == nullptr) return FALSE;
  ForEachMacro(context, [&](LPCSTR macro) {
    found = lstrcmpA(macro, name) == 0;
    return !found;
  });
  return found ? TRUE : FALSE;
}

// Repeating a call with the same name adds nothing, since the resId is looked up first. The node
// itself is named by a number; only resId carries the macro name.
void AddOverlayFeature(LPCSTR name, UINODE* root) {
  const std::u16string wide = WideFromAnsi(name);
  if (NodeFindByStringAttr(root, kOverlaysPath, u"resId", wide.c_str()) != nullptr) return;
  UINODE* templ = NodeFind(root, u"\\Templates\\Overlay");
  if (templ == nullptr) return;
  const SHORT number = NodeTakeNextId(root, u"\\PrivateDevmode\\Overlay\\NextId");
  UINODE* clone = number != 0 ? NodeClone(templ) : nullptr;
  if (clone == nullptr) return;
  NodeSetName(clone, WideNumber(number).c_str());
  if (NodeAppendChild(NodeFind(root, kOverlaysPath), clone)) NodeSetStringAt(clone, u"resId", wide.c_str());
}

void AddOverlayFeatures(PCLUIDATA* context, UINODE* root) {
  if (context == nullptr || root == nullptr) return;
  ForEachMacro(context, [&](LPCSTR name) {
    AddOverlayFeature(name, root);
    return true;
  });
}

void updateOverlayFeatures(UIREQUEST* request) {
  PCLUIDATA* context = RequestContext(request);
  UINODE* root = NodeRoot(request->node);
  if (context == nullptr || root == nullptr) return;
  UITREE* tree = NodeTree(root);
  TreeBeginUpdate(tree);
  AddOverlayFeatures(context, root);
  UINODELIST* children = NodeChildren(NodeFind(root, kOverlaysPath));
  // Advances only when nothing was removed: the loop counts on ListRemoveCurrent leaving the
  // cursor at the following child, so a further ListNext would skip one.
  for (ListFirst(children); ListIsValid(children);) {
    UINODE* child = ListCurrent(children);
    std::string name;
    // "ovlNone" is exempt because it stands for no macro; a child whose resId cannot be read is
    // kept too.
    const bool stale = NodeName(child) != u"ovlNone" && NodeAnsiAt(child, u"resId", kOverlayNameSize, &name) &&
                       !MacroNameExists(context, name.c_str());
    if (stale) ListRemoveCurrent(children);
    else ListNext(children);
  }
  ListRelease(children);
  TreeEndUpdate(tree);
}

HRESULT do_EnumOverlays(UIREQUEST* request) {
  if (request->direction != UIREQ_ENUMERATE) return UIREQ_NOT_DONE;
  PCLUIDATA* context = RequestContext(request);
  if (context == nullptr) return UIREQ_NOT_DONE;
  AddOverlayFeatures(context, NodeRoot(request->node));
  return UIREQ_DONE;
}

HRESULT doOverlayPage(UIREQUEST* request) {
  LPBYTE selector = RequestOptRec(request, kSelectorType);
  LPBYTE first = RequestOptRec(request, kOverlay1Type);
  LPBYTE second = RequestOptRec(request, kOverlay2Type);
  if (selector == nullptr || first == nullptr || second == nullptr) return UIREQ_NOT_DONE;
  if (request->direction == UIREQ_GET) {
    // The empty test must come first, as two empty names also compare equal. Names "A" and "A"
    // give "All" whatever the selector holds; only for differing names does its word decide, 1 for
    // "OddEven" and anything else for "FirstOther".
    LPCWSTR page = NameOf(first)[0] == 0 && NameOf(second)[0] == 0 ? u"None"
                   : lstrcmpA(NameOf(first), NameOf(second)) == 0  ? u"All"
                   : Get16Le(selector + 6) == 1                    ? u"OddEven"
                                                                   : u"FirstOther";
    return setOption(request->node, page);
  }
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  std::u16string page;
  if (!SelectedName(request->node, &page)) return UIREQ_NOT_DONE;
  Put16Le(selector + 6, page == u"OddEven" ? 1 : 0);
  if (page == u"All") {
    PutName(second, NameOf(first));
  } else if (page == u"None") {
    PutName(first, "");
    PutName(second, "");
  }
  setApply(request);
  return UIREQ_DONE;
}

HRESULT doOverlay1(UIREQUEST* request) { return ChooseOverlay(request, kOverlay1Type); }
HRESULT doOverlay2(UIREQUEST* request) { return ChooseOverlay(request, kOverlay2Type); }

HRESULT doOverlayPlacement(UIREQUEST* request) {
  LPBYTE first = RequestOptRec(request, kOverlay1Type);
  if (first == nullptr) return UIREQ_NOT_DONE;
  if (request->direction == UIREQ_GET) return setOption(request->node, first[kPlacementField] != 0 ? u"Under" : u"Over");
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  std::u16string placement;
  if (!SelectedName(request->node, &placement)) return UIREQ_NOT_DONE;
  const BYTE under = placement == u"Under" ? 1 : 0;
  first[kPlacementField] = under;
  // Both overlays share one placement, and a get reads it from record 27 alone.
  if (LPBYTE second = RequestOptRec(request, kOverlay2Type)) second[kPlacementField] = under;
  setApply(request);
  return UIREQ_DONE;
}

namespace {

typedef BOOL(WINAPI* PFNCALLTOOLKITUTIL)(HWND window, LPCSTR printerName, WORD operation, LPCSTR caller,
                                         WORD flashInstalled, WORD diskInstalled, WORD macroKind);
constexpr WORD kModelOption1Type = 51, kModelOption2Type = 52;

// The installed byte that records 51 and 52 carry for the toolkit: their
// value word.
WORD RecordValue(PCLUIDATA* context, WORD type) {
  const auto* record = reinterpret_cast<const BYTE*>(context->slots[type]);
  return record != nullptr ? Get16Le(record + 6) : 0;
}

}  // namespace

HRESULT doToolKitRequest(UIREQUEST* request) {
  if (request->direction != UIREQ_ACTION) return UIREQ_DONE;
  WORD operation = 0;
  switch (request->code) {
    case 9020: operation = 2; break;
    case 9030: operation = 3; break;
    case 9040: operation = 4; break;
    case 9050: operation = 6; break;
    default: return UIREQ_DONE;
  }
  PCLUIDATA* context = RequestContext(request);
  LONG window = 0;
  if (context == nullptr || !NodeGetLongAt(request->node, u"WindowHandle", &window)) return UIREQ_DONE;
  // Only operations 2 and 3 can pass the XL kind, and only in graphics mode 2; 4 and 6 get the
  // default kind in any mode.
  const WORD kind = MacroMask(context) == 0x40 && operation != 4 && operation != 6 ? kMacroKindXl : kMacroKindDefault;
  // The toolkit bridge is this DLL's export, bound by name as the pages
  // bind it; without it nothing is run.
  auto toolkit = GetProcAs<PFNCALLTOOLKITUTIL>(context->pclUiModule, "CallToolKitUtil");
  // The window handle was read as a LONG; going through DWORD zero-extends it, so on 64-bit
  // Windows a value with its top bit set is not sign-extended.
  if (toolkit != nullptr)
    (void)toolkit(reinterpret_cast<HWND>(static_cast<uintptr_t>(static_cast<DWORD>(window))), context->printerNameA,
                  operation, nullptr, RecordValue(context, kModelOption1Type), RecordValue(context, kModelOption2Type),
                  kind);
  // Comes after the toolkit call so that any change it made to the macro list is seen. The call's
  // result is not consulted.
  if (operation == 2 || operation == 3) updateOverlayFeatures(request);
  return UIREQ_DONE;
}
