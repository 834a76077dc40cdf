// The watermark requests: the document's choice of watermarks, pages and
// placement, the nodes of the stored watermarks and fonts, and the editing of
// one stored watermark (written to its list at once, so without setApply).
#include "psui/core/uidata.h"
#include "psui/request/routines2.h"
#include "psui/request/routines2_nodes.h"
#include "psui/request/wm_lists.h"
#include "psui/request/wm_tree.h"

namespace {


// The stored watermark a per-watermark request is about: its name and list
// from the relatives of the request node, and its object.
struct WmTarget {
  // Name and list stay as they were read even when the object is edited, because WriteBack uses
  // them to find the entry to overwrite.
  std::u16string name;
  std::u16string list;
  // Owned by this struct and released when it goes out of scope, which covers the early returns of
  // the handlers. Pass the struct by reference or pointer; a copy would free the object a second
  // time.
  SIMPLETEXTINFO* object = nullptr;
  ~WmTarget() { destroyWMObj(object); }
};

// `up` is "..\" for the watermark's own properties, "..\..\" for those of
// its font.
bool OpenTarget(UIREQUEST* request, LPCWSTR up, WmTarget* target) {
  UINODE* node = ReqNode(request);
  std::u16string prefix(up);
  // The prefix sets how far up the relatives are: "..\..\" reads "..\..\wmId" and "..\..\orgin".
  // The second name must keep this spelling, which is the one used throughout these lookups.
  if (!NodeGetStringAt(node, (prefix + u"wmId").c_str(), &target->name) ||
      !NodeGetStringAt(node, (prefix + u"orgin").c_str(), &target->list)) {
    return false;
  }
  // No `found` is requested, so a name the list does not have opens as a default object instead of
  // failing. The result is null for an empty name or when memory runs out.
  target->object = getWatermarkObj(ReqContext(request), target->name.c_str(), target->list.c_str(), nullptr);
  return target->object != nullptr;
}

HRESULT WriteBack(UIREQUEST* request, const WmTarget& target) {
  // Turns the list's TRUE into 0 and its FALSE into 1. As an HRESULT, 1 is S_FALSE, which
  // SUCCEEDED accepts, so callers must compare with 0.
  return setWatermarkObj(ReqContext(request), target.object, target.name.c_str(), target.list.c_str()) ? 0 : 1;
}

// The handlers for single properties answer E_INVALIDARG to any direction this rejects.
bool IsGetOrSet(DWORD direction) { return direction == UIREQ_GET || direction == UIREQ_SET; }

// Whether the pages selection of "\PrivateDevmode\Watermarks" is "AllPages";
// false when nothing is selected there.
bool ReadAllPages(UINODE* node, BOOL* allPages) {
  std::u16string page;
  // `allPages` is not written when this fails.
  if (!SelectedOptionNameAt(node, u"\\PrivateDevmode\\Watermarks", &page)) return false;
  *allPages = page == u"AllPages";
  return true;
}

void NotifyAt(UINODE* node, LPCWSTR path) {
  // A path that leads to no node is passed over silently.
  UINODE* found = NodeFind(node, path);
  if (found != nullptr) NodeNotify(found, 7);
}

// The option of the watermark list at `listPath` naming the document's
// watermark `name` of the list `admin`; null when none.
UINODE* FindChosenOption(UINODE* node, LPCWSTR listPath, const std::u16string& name, BOOL admin) {
  UINODE* options = NodeFind(node, listPath);
  UINODELIST* children = options != nullptr ? NodeChildren(options) : nullptr;
  if (children == nullptr) return nullptr;
  UINODE* chosen = nullptr;
  // The loop ends through its condition once a match is held instead of returning from inside, so
  // the child list is released in every case.
  for (ListFirst(children); chosen == nullptr && ListIsValid(children); ListNext(children)) {
    UINODE* child = ListCurrent(children);
    std::u16string wmId, orgin;
    // An option missing either property cannot be matched and is skipped.
    if (!NodeGetStringAt(child, u"wmId", &wmId) || !NodeGetStringAt(child, u"orgin", &orgin)) continue;
    // The name must match exactly. The list must match too, since both lists may hold the same
    // name, but an option marked "builtin" is accepted for either flag.
    if (wmId == name && (orgin == u"builtin" || orgin == (admin ? u"admin" : u"user"))) chosen = child;
  }
  ListRelease(children);
  return chosen;
}

// Get of the first or second watermark: the option that names the document's
// choice, else the list's default option (selected only; the record keeps
// what it holds).
HRESULT GetWatermarkChoice(UIREQUEST* request, LPCWSTR listPath, bool first) {
  UINODE* node = ReqNode(request);
  WCHAR name[40] = {};
  // The starting FALSE matters for the second watermark: getWatermark2 leaves it alone when there
  // is none.
  BOOL admin = FALSE;
  if (first) getWatermark1(ReqContext(request), name, &admin);
  else getWatermark2(ReqContext(request), name, &admin);
  UINODE* option = FindChosenOption(node, listPath, name, admin);
  // Used when no option names the stored choice, for example when that watermark is no longer in
  // the list. The document itself is not changed by this.
  if (option == nullptr) option = getOptionListDefault(node);
  if (option == nullptr) return 1;
  return ValueSetOption(NodeValue(node), option);
}

// The watermark an option of a choice list stands for: its "wmId" (its own
// name for "wmnone" or without one) and its "orgin"; false without "orgin".
bool OptionWatermark(UINODE* option, std::u16string* name, std::u16string* list) {
  std::u16string own = NodeName(option);
  // "wmnone" is passed on under its own name because setWatermark1 and setWatermark2 recognise
  // exactly that string as the choice of no watermark.
  if (own == kWmOptionNone || !NodeGetStringAt(option, u"wmId", name)) *name = own;
  return NodeGetStringAt(option, u"orgin", list);
}

}  // namespace

// Get reports the page mode worked out from the stored choices. Set applies the selected option's
// name, which is also the page name setWatermarkPage expects.
HRESULT doWatermarkPage(UIREQUEST* request) {
  UINODE* node = ReqNode(request);
  UIDATA* context = ReqContext(request);
  if (ReqDirection(request) == UIREQ_GET) {
    WCHAR page[16] = {};
    getWatermarkPage(context, page);
    // The page name doubles as the name of the option to select.
    return setOption(node, page);
  }
  if (ReqDirection(request) != UIREQ_SET) return E_INVALIDARG;
  UINODE* option = SelectedOption(node);
  if (option == nullptr || !setWatermarkPage(context, NodeName(option).c_str())) return 1;
  // Both watermark nodes are notified after a change because "None" and "AllPages" rewrite the
  // choices those nodes show.
  UINODE* first = NodeFind(node, u"\\PrivateDevmode\\Watermarks\\Watermark1");
  UINODE* second = NodeFind(node, u"\\PrivateDevmode\\Watermarks\\Watermark2");
  setApply(request, TRUE);
  if (first != nullptr) NodeNotify(first, 7);
  if (second != nullptr) NodeNotify(second, 7);
  return 0;
}

HRESULT doWatermark1(UIREQUEST* request) {
  if (ReqDirection(request) == UIREQ_GET) {
    return GetWatermarkChoice(request, u"\\PrivateDevmode\\Watermarks\\Watermark1\\Options", true);
  }
  if (ReqDirection(request) != UIREQ_SET) return E_INVALIDARG;
  UINODE* node = ReqNode(request);
  UINODE* option = SelectedOption(node);
  if (option == nullptr) return 1;
  setApply(request, TRUE);
  std::u16string name, list;
  BOOL allPages = FALSE;
  // The pages selection decides whether the second choice follows the first, so without one
  // nothing is stored.
  if (!OptionWatermark(option, &name, &list) || !ReadAllPages(node, &allPages)) return 1;
  if (!setWatermark1(ReqContext(request), name.c_str(), list.c_str(), allPages)) return 1;
  // With all pages selected the second choice has just been overwritten, so its node has to be
  // told to read it again.
  NotifyAt(node, u"\\PrivateDevmode\\Watermarks\\Watermark2");
  return 0;
}

HRESULT doWatermark2(UIREQUEST* request) {
  if (ReqDirection(request) == UIREQ_GET) {
    return GetWatermarkChoice(request, u"\\PrivateDevmode\\Watermarks\\Watermark2\\Options", false);
  }
  if (ReqDirection(request) != UIREQ_SET) return E_INVALIDARG;
  setApply(request, TRUE);
  UINODE* option = SelectedOption(ReqNode(request));
  std::u16string name, list;
  if (option == nullptr || !OptionWatermark(option, &name, &list)) return 1;
  // Changes the second choice alone, so the first watermark's node needs no notification here.
  return setWatermark2(ReqContext(request), name.c_str(), list.c_str()) ? 0 : 1;
}

HRESULT doPlacement(UIREQUEST* request) {
  UINODE* node = ReqNode(request);
  if (ReqDirection(request) == UIREQ_GET) {
    WCHAR placement[8] = {};
    getPlacement(ReqContext(request), placement);
    return setOption(node, placement);
  }
  if (ReqDirection(request) != UIREQ_SET) return E_INVALIDARG;
  UINODE* option = SelectedOption(node);
  if (option == nullptr) return 1;
  // The option's name is the placement: "over" selects over, any other name under.
  setPlacement(ReqContext(request), NodeName(option).c_str());
  setApply(request, TRUE);
  return 0;
}

HRESULT doWatermarkOptions(UIREQUEST* request) {
  if (ReqDirection(request) != UIREQ_ENUMERATE) return E_INVALIDARG;
  UINODE* root = NodeRoot(ReqNode(request));
  if (root == nullptr) return 1;
  // Adds the user's list first and then the administrator's, both starting from the tree's root
  // and not from the request node.
  enumWatermarks(ReqContext(request), root, FALSE);
  enumWatermarks(ReqContext(request), root, TRUE);
  return 0;
}

HRESULT doWatermarkFonts(UIREQUEST* request) {
  if (ReqDirection(request) != UIREQ_ENUMERATE) return E_INVALIDARG;
  // Unlike the watermark lists, the fonts are enumerated from the request node itself.
  EnumWMFonts(ReqContext(request), ReqNode(request));
  return 0;
}

// Renames a stored watermark. The entry is rewritten under its old name, then the document's
// choices and the "psId" relative are moved to the new name.
HRESULT doWM_wmId(UIREQUEST* request) {
  // A get supplies no value and answers 1.
  if (ReqDirection(request) == UIREQ_GET) return 1;
  if (ReqDirection(request) != UIREQ_SET) return E_INVALIDARG;
  UINODE* node = ReqNode(request);
  UIDATA* context = ReqContext(request);
  WmTarget target;
  // OpenTarget cannot be used here: this node already holds the new name, while the stored entry
  // is still known by the one in "psId".
  if (!NodeGetStringAt(node, u"..\\psId", &target.name) || !NodeGetStringAt(node, u"..\\orgin", &target.list)) {
    return 1;
  }
  target.object = getWatermarkObj(context, target.name.c_str(), target.list.c_str(), nullptr);
  std::u16string newName;
  if (target.object == nullptr || !NodeGetString(node, &newName) || newName.empty()) return 1;
  BOOL exists = FALSE;
  // The object is loaded just to learn whether the name is taken, and freed at once. The lookup
  // ignores case, so with "Draft" stored a new name of "DRAFT" counts as taken.
  destroyWMObj(getWatermarkObj(context, newName.c_str(), target.list.c_str(), &exists));
  if (exists) return 1;
  setWM_Name(target.object, newName.c_str());
  // The target still carries the old name, so the existing entry is overwritten in place and keeps
  // its number; no second entry is added.
  if (WriteBack(request, target) != 0) return 1;
  BOOL allPages = FALSE;
  if (!ReadAllPages(node, &allPages)) return 1;
  WCHAR second[40] = {};
  // 2 equals neither list flag. getWatermark2 leaves it untouched when there is no second
  // watermark, so the comparison below then fails.
  BOOL secondAdmin = 2;
  getWatermark2(context, second, &secondAdmin);
  BOOL admin = IsAdminList(target.list.c_str());
  // The renamed watermark becomes the document's first choice, and the second as well when all
  // pages are selected.
  setWatermark1(context, newName.c_str(), target.list.c_str(), allPages);
  // The second choice is moved along just when it named this same entry, by old name and by list;
  // otherwise it points to another watermark and stays.
  if (!allPages && target.name == second && secondAdmin == admin) {
    setWatermark2(context, newName.c_str(), target.list.c_str());
  }
  UINODE* psId = NodeFind(node, u"..\\psId");
  if (psId != nullptr) {
    UIVALUE* value = NodeValue(psId);
    ValueFlag(value, 1);
    // "psId" must follow the rename, or the next one would look for a name that is gone. The
    // object's name is used instead of the requested one because setWM_Name may have shortened it
    // or replaced commas.
    ValueSetString(value, target.object->name);
    ValueFlag(value, 0);
  }
  // The stored list is already written, but the document's choice has changed too, and that is
  // what makes the call necessary here.
  setApply(request, TRUE);
  return 0;
}

// Answers 1 for every direction, so the list of a stored watermark can be neither read nor changed
// through this request.
HRESULT doWM_Origin(UIREQUEST*) { return 1; }

HRESULT doWM_resId(UIREQUEST* request) {
  DWORD direction = ReqDirection(request);
  if (!IsGetOrSet(direction)) return E_INVALIDARG;
  WmTarget target;
  if (!OpenTarget(request, u"..\\", &target)) return 1;
  UIVALUE* value = NodeValue(ReqNode(request));
  // The value exchanged by this request is the watermark's text.
  if (direction == UIREQ_GET) return ValueSetString(value, target.object->text);
  std::u16string text;
  // An empty text is refused and the stored entry stays as it was.
  if (ValueGetString(value, &text) != 0 || text.empty()) return 1;
  setWM_Text(target.object, text.c_str());
  return WriteBack(request, target);
}

namespace {

// Get and set of a 16-bit property of the watermark.
HRESULT ShortProperty(UIREQUEST* request, SHORT (*getter)(const SIMPLETEXTINFO*),
                      BOOL (*setter)(SIMPLETEXTINFO*, SHORT)) {
  DWORD direction = ReqDirection(request);
  if (!IsGetOrSet(direction)) return E_INVALIDARG;
  WmTarget target;
  if (!OpenTarget(request, u"..\\", &target)) return 1;
  UIVALUE* value = NodeValue(ReqNode(request));
  // The getter and setter are passed in, so angle and intensity share one path of opening,
  // converting and writing.
  if (direction == UIREQ_GET) return ValueSetShort(value, getter(target.object));
  SHORT number = 0;
  if (ValueGetShort(value, &number) != 0) return 1;
  setter(target.object, number);
  // A set loads the whole entry, changes one field and writes all of it back, so the other
  // properties keep their stored values.
  return WriteBack(request, target);
}

// Get and set of the position in the engine's units.
HRESULT Position(UIREQUEST* request, bool x) {
  DWORD direction = ReqDirection(request);
  if (!IsGetOrSet(direction)) return E_INVALIDARG;
  WmTarget target;
  if (!OpenTarget(request, u"..\\", &target)) return 1;
  UINODE* node = ReqNode(request);
  // The node's units per inch serve both directions, so a position is read back on the scale it
  // was set in. The conversion to stored steps is left to the position accessors.
  LONG units = MasterUnits(node);
  UIVALUE* value = NodeValue(node);
  if (direction == UIREQ_GET) {
    LONG at = x ? getWM_Xpos(target.object, units) : getWM_Ypos(target.object, units);
    return ValueSetShort(value, static_cast<SHORT>(at));
  }
  SHORT number = 0;
  if (ValueGetShort(value, &number) != 0) return 1;
  if (x) setWM_Xpos(target.object, number, units);
  else setWM_Ypos(target.object, number, units);
  return WriteBack(request, target);
}

// The selected font option of the watermark ("..\..\Font"), its child of
// `name`; null when either is missing.
UINODE* FontChild(UINODE* node, LPCWSTR name) {
  UINODE* font = nullptr;
  // The "Font" relative holds a node, the chosen font, and the list or switch wanted is looked for
  // below that one.
  if (!NodeGetNodeAt(node, u"..\\..\\Font", &font) || font == nullptr) return nullptr;
  return NodeFind(font, name);
}

// Get and set of the size or character set through the font's list of them.
HRESULT FontListProperty(UIREQUEST* request, LPCWSTR childName, bool size) {
  DWORD direction = ReqDirection(request);
  if (!IsGetOrSet(direction)) return E_INVALIDARG;
  WmTarget target;
  if (!OpenTarget(request, u"..\\..\\", &target)) return 1;
  UINODE* node = ReqNode(request);
  UIVALUE* value = NodeValue(node);
  if (direction == UIREQ_GET) {
    // The options are searched below the chosen font, since each font has its own list.
    UINODE* list = FontChild(node, childName);
    if (list == nullptr) return 1;
    // The character set reads as 1 for every watermark, so its get looks for the option with the
    // value 1.
    SHORT wanted = size ? getWM_Size(target.object) : getWM_CharSet(target.object);
    UINODE* option = NodeFindByShortValue(list, u"Options", wanted);
    // A stored size that the font's list does not offer falls back to that list's default option;
    // the stored size is not altered.
    if (option == nullptr) option = getOptionListDefault(list);
    if (option == nullptr) return 1;
    return ValueSetOption(value, option);
  }
  UINODE* option = SelectedOption(node);
  SHORT number = 0;
  // The number comes from the selected option's own value, not from its name.
  if (option == nullptr || !NodeGetShort(option, &number)) return 1;
  if (size) setWM_Size(target.object, number);
  else setWM_CharSet(target.object, number);
  return WriteBack(request, target);
}

}  // namespace

HRESULT doWM_Angle(UIREQUEST* request) { return ShortProperty(request, getWM_Angle, setWM_Angle); }
HRESULT doWM_Intensity(UIREQUEST* request) { return ShortProperty(request, getWM_Intensity, setWM_Intensity); }
HRESULT doWM_X(UIREQUEST* request) { return Position(request, true); }
HRESULT doWM_Y(UIREQUEST* request) { return Position(request, false); }

HRESULT doWM_Units(UIREQUEST* request) {
  DWORD direction = ReqDirection(request);
  if (!IsGetOrSet(direction)) return E_INVALIDARG;
  WmTarget target;
  if (!OpenTarget(request, u"..\\", &target)) return 1;
  UINODE* node = ReqNode(request);
  if (direction == UIREQ_GET) {
    WCHAR units[8] = {};
    getWM_Units(target.object, units);
    // The names "metric" and "inch" serve as option names in both directions.
    return setOption(node, units);
  }
  UINODE* option = SelectedOption(node);
  if (option == nullptr) return 1;
  setWM_Units(target.object, NodeName(option).c_str());
  return WriteBack(request, target);
}

HRESULT doWM_Color(UIREQUEST* request) {
  DWORD direction = ReqDirection(request);
  if (!IsGetOrSet(direction)) return E_INVALIDARG;
  WmTarget target;
  if (!OpenTarget(request, u"..\\", &target)) return 1;
  UINODE* node = ReqNode(request);
  if (direction == UIREQ_GET) {
    UINODE* option = NodeFindByColorAttr(node, u"Options", u"COLORREF", getWM_Color(target.object));
    // There is no fallback to a default option here: a stored colour that none of the options has
    // gives 1.
    return option != nullptr ? ValueSetOption(NodeValue(node), option) : 1;
  }
  UINODE* option = SelectedOption(node);
  COLORREF color = 0;
  // The colour is taken from the option's "COLORREF" attribute, the same one the get matches
  // against, so a colour set this way can be found again.
  if (option == nullptr || !NodeGetColorAt(option, u"COLORREF", &color)) return 1;
  setWM_Color(target.object, color);
  return WriteBack(request, target);
}

HRESULT doWM_Font(UIREQUEST* request) {
  DWORD direction = ReqDirection(request);
  if (!IsGetOrSet(direction)) return E_INVALIDARG;
  WmTarget target;
  if (!OpenTarget(request, u"..\\", &target)) return 1;
  UINODE* node = ReqNode(request);
  if (direction == UIREQ_GET) {
    // The face is used as a node name: "Arial" looks for ".\Options\Arial".
    std::u16string path = std::u16string(u".\\Options\\") + target.object->face;
    UINODE* option = NodeFind(node, path.c_str());
    // A stored face that is not among the options shows the default option, while the entry keeps
    // its face.
    if (option == nullptr) option = getOptionListDefault(node);
    return option != nullptr ? ValueSetOption(NodeValue(node), option) : 1;
  }
  UINODE* option = SelectedOption(node);
  if (option == nullptr) return 1;
  setWM_Font(target.object, NodeName(option).c_str());
  return WriteBack(request, target);
}

HRESULT doWM_FontSize(UIREQUEST* request) { return FontListProperty(request, u"Size", true); }
// Setting stores no character set, but the entry is still written back.
HRESULT doWM_CharSet(UIREQUEST* request) { return FontListProperty(request, u"CharSet", false); }

// Shared by the on/off font properties. The accessors decide which field is meant; `property`
// names the font's child and is needed just for a get.
HRESULT doWM_BoolFontProp(UIREQUEST* request, LPCWSTR property, WMBOOLGET getter, WMBOOLSET setter) {
  DWORD direction = ReqDirection(request);
  if (!IsGetOrSet(direction)) return E_INVALIDARG;
  if (property == nullptr || getter == nullptr || setter == nullptr) return 1;
  WmTarget target;
  if (!OpenTarget(request, u"..\\..\\", &target)) return 1;
  UINODE* node = ReqNode(request);
  if (direction == UIREQ_GET) {
    UINODE* choice = FontChild(node, property);
    if (choice == nullptr) return 1;
    // The switch below the font is expected to have options named "on" and "off"; if the one
    // needed is missing, the answer is 1.
    UINODE* option = NodeFind(choice, getter(target.object) ? u".\\Options\\on" : u".\\Options\\off");
    return option != nullptr ? ValueSetOption(NodeValue(node), option) : 1;
  }
  UINODE* option = SelectedOption(node);
  if (option == nullptr) return 1;
  // Any option name other than "on" switches the property off.
  setter(target.object, NodeName(option) == u"on");
  return WriteBack(request, target);
}

HRESULT doWM_Bold(UIREQUEST* request) { return doWM_BoolFontProp(request, u"Bold", getWM_Bold, setWM_Bold); }
HRESULT doWM_Italic(UIREQUEST* request) { return doWM_BoolFontProp(request, u"Italic", getWM_Italic, setWM_Italic); }
HRESULT doWM_Underline(UIREQUEST* request) {
  return doWM_BoolFontProp(request, u"Underline", getWM_Underline, setWM_Underline);
}
HRESULT doWM_Outline(UIREQUEST* request) {
  return doWM_BoolFontProp(request, u"Outline", getWM_Outline, setWM_Outline);
}
HRESULT doWM_StrikeOut(UIREQUEST* request) {
  // The child is named "Strikeout", with a small o, unlike the accessors; the string has to match
  // the node's name.
  return doWM_BoolFontProp(request, u"Strikeout", getWM_StrikeOut, setWM_StrikeOut);
}
