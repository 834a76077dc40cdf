// The watermark requests of the job's choice (which watermarks print on
// which pages, option record 62), the nodes of the printer's watermarks,
// and the actions that add, check and remove a watermark of the sheet's
// list.
#include <cstring>
#include <string>

#include "byteorder.h"
#include "pclui/request/routines2.h"
#include "pclui/request/routines2_util.h"

namespace {

// The job's watermark record (type 62): ids 1 and 2, the page mode (1 odd
// and even pages), the layer.
constexpr WORD kWmChoiceType = 62;
// Byte offsets inside the record. The two ids are read and written as 16-bit little-endian numbers
// and the page mode as a 32-bit one, so the accessors in this file must keep to these widths.
constexpr size_t kWmId1 = 10, kWmId2 = 14, kWmPageMode = 20;

constexpr WCHAR kWatermarksPath[] = u"\\PrivateDevmode\\Watermarks";
constexpr WCHAR kWatermark1Path[] = u"\\PrivateDevmode\\Watermarks\\Watermark1";
constexpr WCHAR kWatermark2Path[] = u"\\PrivateDevmode\\Watermarks\\Watermark2";

// A path that is not in the tree is passed over, so callers need not check for it.
void NotifyChanged(UINODE* node, LPCWSTR path) {
  UINODE* found = NodeFind(node, path);
  if (found != nullptr) NodeNotify(found, UINOTIFY_CHANGED);
}

// The option of `node` whose "pclid" is `id`, else the default option.
HRESULT SelectById(UINODE* node, WORD id) {
  return SelectOrDefault(node, NodeFindByShortAttr(node, u"Options", u"pclid", static_cast<SHORT>(id)));
}

// The "pclid" of the node's selected option; false when there is none.
bool SelectedPclId(UINODE* node, WORD* id) {
  // The tree keeps ids as signed 16-bit numbers while the record and the list use unsigned ones.
  // The casts keep the bits: id 40000 is -25536 in the tree and comes back as 40000.
  SHORT value = 0;
  UINODE* option = SelectedOption(node);
  if (option == nullptr || getPclId(option, &value) != 0) return false;
  *id = static_cast<WORD>(value);
  return true;
}

// Serves both watermark choices; `field` is the offset of the id it works on. A get looks for the
// option that carries the stored id and falls back to the default option when none does. A set
// goes the other way, from the selected option to its "pclid" to the record.
HRESULT ChooseWatermark(UIREQUEST* request, size_t field, bool first) {
  LPBYTE record = RequestOptRec(request, kWmChoiceType);
  UINODE* node = request->node;
  if (record == nullptr) return UIREQ_NOT_DONE;
  if (request->direction == UIREQ_GET) return SelectById(node, Get16Le(record + field));
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  WORD id = 0;
  if (!SelectedPclId(node, &id)) return UIREQ_NOT_DONE;
  std::u16string page;
  // Under "AllPages" the second watermark has to follow the first, because doWatermarkPage
  // recognises that mode by equal ids. Changing only the first from 3 to 5 would leave 5 and 3,
  // which reads back as "OddEven" or "FirstOther". The second choice never changes the first.
  if (first && SelectedName(NodeFind(node, kWatermarksPath), &page) && page == u"AllPages") {
    UINODE* second = NodeFind(node, kWatermark2Path);
    UINODE* same = NodeFindByShortAttr(second, u"Options", u"pclid", static_cast<SHORT>(id));
    // The record's second id is written only once the second node has taken the option, so the
    // tree and the record move together.
    if (same != nullptr && ValueSetOption(NodeValue(second), same) == 0) Put16Le(record + kWmId2, id);
  }
  Put16Le(record + field, id);
  setApply(request);
  return UIREQ_DONE;
}

}  // namespace

HRESULT doWatermarkPage(UIREQUEST* request) {
  LPBYTE record = RequestOptRec(request, kWmChoiceType);
  UINODE* node = request->node;
  if (record == nullptr) return UIREQ_NOT_DONE;
  const WORD id1 = Get16Le(record + kWmId1), id2 = Get16Le(record + kWmId2);
  if (request->direction == UIREQ_GET) {
    // The order of the tests matters. Two zero ids are also equal, so "None" has to be ruled out
    // before "AllPages", and the page mode counts only when the ids differ: 3 and 3 give
    // "AllPages" in either mode, 3 and 0 give "OddEven" in mode 1 and "FirstOther" otherwise.
    LPCWSTR name = id1 == 0 && id2 == 0 ? u"None"
                   : id1 == id2         ? u"AllPages"
                   : Get32Le(record + kWmPageMode) == 1 ? u"OddEven"
                                                        : u"FirstOther";
    return setOption(node, name);
  }
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  std::u16string page;
  if (!SelectedName(node, &page)) return UIREQ_NOT_DONE;
  // Each choice but "OddEven" clears the mode. "OddEven" and "FirstOther" leave both ids as they
  // are, "None" zeroes them and "AllPages" copies the first over the second.
  Put32Le(record + kWmPageMode, page == u"OddEven" ? 1 : 0);
  if (page == u"None") {
    Put16Le(record + kWmId1, 0);
    Put16Le(record + kWmId2, 0);
  } else if (page == u"AllPages") {
    Put16Le(record + kWmId2, id1);
  }
  // The notices go out after the ids are written, so that whoever reads the two choices in answer
  // to them finds the new ids.
  NotifyChanged(node, kWatermark1Path);
  NotifyChanged(node, kWatermark2Path);
  setApply(request);
  return UIREQ_DONE;
}

HRESULT doWatermark1(UIREQUEST* request) { return ChooseWatermark(request, kWmId1, true); }
HRESULT doWatermark2(UIREQUEST* request) { return ChooseWatermark(request, kWmId2, false); }

UINODE* AddWatermarkFeature(UINODE* root, WORD id) {
  UINODE* templ = NodeFind(root, u"\\Templates\\Watermark");
  if (templ == nullptr) return nullptr;
  // The counter gives the node its name and the list gives it its id, and the two need not agree:
  // with the counter at 7 and id 3 the node is named "7" and has "pclid" 3. The number is taken
  // before the template is cloned, so a counter of 0 leaves no clone behind.
  const SHORT number = NodeTakeNextId(root, u"\\PrivateDevmode\\Watermarks\\NextId");
  UINODE* clone = number != 0 ? NodeClone(templ) : nullptr;
  if (clone == nullptr) return nullptr;
  NodeSetName(clone, WideNumber(number).c_str());
  if (!NodeAppendChild(NodeFind(root, u"\\PrinterSpec\\Watermarks"), clone)) return nullptr;
  NodeSetShortAt(clone, u"pclid", static_cast<SHORT>(id));
  return clone;
}

// Builds one tree node for each readable record of the sheet's list. Only the id is asked for,
// since the doWM_ requests fetch the other fields from the list by that id.
HRESULT doWatermarkOptions(UIREQUEST* request) {
  if (request->direction != UIREQ_ENUMERATE) return E_INVALIDARG;
  PCLUIDATA* context = RequestContext(request);
  HRECLIST list = OpenSheetWatermarks(context);
  if (list == nullptr) return UIREQ_NOT_DONE;
  UINODE* root = NodeRoot(request->node);
  for (BOOL more = FirstListRecord(list); more; more = NextListRecord(list)) {
    const BYTE* id = nullptr;
    if (GetWatermarkItems(list, &id, nullptr, nullptr, nullptr, nullptr, nullptr)) AddWatermarkFeature(root, Get16Le(id));
  }
  RECLIST_Free(list);
  return UIREQ_NOT_DONE;
}

namespace {

// The selected option of the child `name` of `node` is "on".
bool ChildOn(UINODE* node, LPCWSTR name, bool* on) {
  // Fails only when nothing is selected; a selected option with a name other than "on" counts as
  // off.
  std::u16string option;
  if (!SelectedName(NodeFind(node, name), &option)) return false;
  *on = option == u"on";
  return true;
}

// The 16-bit value of the option selected in the child `name`.
bool ChildOptionShort(UINODE* node, LPCWSTR name, SHORT* value) {
  return NodeGetShort(SelectedOption(NodeFind(node, name)), value);
}

// The font of the add-watermark request: face, the four switches, the
// character set and the size in points.
bool ReadNewFont(UINODE* node, BYTE* font) {
  UINODE* fontNode = NodeFind(node, u"Font");
  std::u16string face;
  bool bold = false, italic = false, underline = false, strikeout = false;
  SHORT charSet = 0, size = 0;
  // All seven selections are read before the first byte is written, so a missing one leaves `font`
  // untouched.
  if (!SelectedName(fontNode, &face) || !ChildOn(fontNode, u"Bold", &bold) || !ChildOn(fontNode, u"Italic", &italic) ||
      !ChildOn(fontNode, u"Underline", &underline) || !ChildOn(fontNode, u"Strikeout", &strikeout) ||
      !ChildOptionShort(fontNode, u"CharSet", &charSet) || !ChildOptionShort(fontNode, u"Size", &size)) {
    return false;
  }
  // The height is kept as twenty units to the point: size 12 is stored as 240, and doWM_FontSize
  // divides by the same 20.
  Put32Le(font + kLfHeight, static_cast<DWORD>(size * 20));
  Put32Le(font + kLfWeight, bold ? 700 : 400);
  font[kLfItalic] = italic ? 1 : 0;
  font[kLfUnderline] = underline ? 1 : 0;
  font[kLfStrikeOut] = strikeout ? 1 : 0;
  font[kLfCharSet] = static_cast<BYTE>(charSet);
  UiWideToAnsiBounded(face.c_str(), reinterpret_cast<LPSTR>(font + kLfFaceName), kLfFaceSize);
  return true;
}

// Everything of the add-watermark request but the id; false when a string
// or selection cannot be read.
bool ReadNewWatermark(UINODE* node, WMWORK* work) {
  std::string name, text;
  std::u16string units;
  UINODE* colour = SelectedOption(NodeFind(node, u"Color"));
  // These items are required, and one that is missing or unreadable ends the request. The name
  // must also pass TidyUserName, while the text is taken as typed, blanks included.
  if (!NodeAnsiAt(node, u"wmId", kListNameSize, &name) || !TidyUserName(&name) ||
      !NodeAnsiAt(node, u"resId", kListNameSize, &text) ||
      !SelectedName(NodeFind(node, u"Units"), &units) || !NodeGetColorAt(colour, u"COLORREF", &work->colour) ||
      !ReadNewFont(node, work->font)) {
    return false;
  }
  lstrcpynA(work->name, name.c_str(), kListNameSize);
  lstrcpynA(work->text, text.c_str(), kListNameSize);
  // From here on the values are optional: angle, x and y fall back to 0.
  SHORT angle = 0, x = 0, y = 0, intensity = 0;
  (void)NodeGetShortAt(node, u"Angle", &angle);
  // LOGFONT angles are in tenths of a degree, so 45 becomes 450. Both fields get the same angle,
  // and doWM_Angle reads it back from the orientation.
  Put32Le(work->font + kLfEscapement, static_cast<DWORD>(angle * 10));
  Put32Le(work->font + kLfOrientation, static_cast<DWORD>(angle * 10));
  if (!NodeGetShortAt(node, u"X", &x)) x = 0;
  if (!NodeGetShortAt(node, u"Y", &y)) y = 0;
  // The list holds the complement of the number in the tree: 70 in the tree is stored as 30.
  // Without a value 25 is stored, which doWM_Intensity shows as 75.
  work->values[kWmIntensity] = NodeGetShortAt(node, u"Intensity", &intensity) ? static_cast<WORD>(100 - intensity) : 25;
  work->values[kWmX] = static_cast<WORD>(x);
  work->values[kWmY] = static_cast<WORD>(y);
  work->values[kWmUnits] = units != u"inch" ? 1 : 0;
  return true;
}

}  // namespace

HRESULT doAddWatermark(UIREQUEST* request) {
  if (request->direction != UIREQ_ACTION) return UIREQ_NOT_DONE;
  PCLUIDATA* context = RequestContext(request);
  WMWORK work{};
  if (context == nullptr || !ReadNewWatermark(request->node, &work)) return UIREQ_NOT_DONE;
  HRECLIST list = OpenSheetWatermarks(context);
  // Id 0 goes in because the watermark has none yet; the id that comes back is the one the new
  // node must carry, and 0 back means that nothing was stored.
  const WORD id = PutWatermarkInList(list, 0, work.name, work.text, work.font, work.colour, work.values);
  if (id == 0 || !KeepSheetWatermarks(context, list)) {
    // KeepSheetWatermarks frees the handle even when it fails, so it is freed here only when that
    // call was never reached.
    if (id == 0) RECLIST_Free(list);
    return UIREQ_NOT_DONE;
  }
  setApply(request);
  // The node comes last, so that it never stands for a watermark the sheet's list has not kept.
  return AddWatermarkFeature(NodeRoot(request->node), id) != nullptr ? UIREQ_DONE : UIREQ_NOT_DONE;
}

// The answer goes into the node's value, 1 when the name is taken and 0 when it is free;
// UIREQ_DONE says only that the check was made. Case is ignored, so "DRAFT" is taken when "Draft"
// exists.
HRESULT doCanAddWatermark(UIREQUEST* request) {
  if (request->direction != UIREQ_ACTION) return UIREQ_NOT_DONE;
  std::string name;
  if (!NodeAnsiAt(request->node, u"wmId", kListNameSize, &name)) return UIREQ_NOT_DONE;
  HRECLIST list = OpenSheetWatermarks(RequestContext(request));
  bool exists = false;
  for (BOOL more = FirstListRecord(list); !exists && more; more = NextListRecord(list)) {
    LPCSTR stored = nullptr;
    exists = GetWatermarkItems(list, nullptr, &stored, nullptr, nullptr, nullptr, nullptr) &&
             lstrcmpiA(stored, name.c_str()) == 0;
  }
  RECLIST_Free(list);
  NodeSetShort(request->node, exists ? 1 : 0);
  return UIREQ_DONE;
}

HRESULT doRemoveWatermark(UIREQUEST* request) {
  if (request->direction != UIREQ_ACTION) return UIREQ_NOT_DONE;
  PCLUIDATA* context = RequestContext(request);
  std::u16string name;
  if (context == nullptr || !SelectedName(NodeFind(request->node, u"Watermark"), &name)) return UIREQ_NOT_DONE;
  // "wmnone" is the choice of no watermark, so there is nothing to remove.
  if (name == u"wmnone") return UIREQ_NOT_DONE;
  UINODE* collection = NodeFind(request->node, u"\\PrinterSpec\\Watermarks");
  SHORT id = 0;
  // The selected name is that of a node in the collection, not the watermark's own name. Its
  // "pclid" leads to the list record and has to be read before the node is removed below.
  if (!NodeGetShortAt(NodeFind(collection, name.c_str()), u"pclid", &id)) return UIREQ_NOT_DONE;
  HRECLIST list = OpenSheetWatermarks(context);
  if (list == nullptr) return UIREQ_NOT_DONE;
  if (RemoveWatermarkInList(list, static_cast<WORD>(id), nullptr)) {
    KeepSheetWatermarks(context, list);
    setApply(request);
  } else {
    RECLIST_Free(list);
  }
  // The node goes even when the list had no record with its id, so no choice is left that leads
  // nowhere.
  RemoveChildNamed(collection, name);
  return UIREQ_NOT_DONE;
}
