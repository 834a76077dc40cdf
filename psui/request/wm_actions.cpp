// The watermark commands: a new stored watermark from the engine's add
// procedure (with the procedure's default font), the may-add check and the
// removal of a stored watermark.
#include "psui/core/uidata.h"
#include "psui/request/routines2.h"
#include "psui/request/routines2_nodes.h"
#include "psui/request/wm_lists.h"
#include "psui/request/wm_tree.h"

namespace {

// The list a command works on: the administrator's on the device sheet, the
// user's on the document sheet.
LPCWSTR SheetList(UIDATA* context) {
  // Any sheet kind other than the device sheet gives the user's list. The context must not be
  // null.
  return context->sheetKind == UIDATA_DEVICE_SHEET ? u"admin" : u"user";
}

// Points the procedure's child `name` (under `procFont`) at the node at
// `path` under the chosen font; skipped when either side is missing.
void PointAt(UINODE* procFont, LPCWSTR name, UINODE* font, LPCWSTR path) {
  // The child receives a reference to the node under the font, so it serves as the child's
  // selected option.
  UINODE* child = NodeFind(procFont, name);
  UINODE* target = NodeFind(font, path);
  if (child != nullptr && target != nullptr) NodeSetNode(child, target);
}

// Reads of the add procedure's children: absent children are skipped (true),
// present ones that cannot be read stop the command (false).
bool ReadString(UINODE* node, LPCWSTR name, std::u16string* out) {
  UINODE* child = NodeFind(node, name);
  if (child == nullptr) return true;
  if (!NodeGetString(child, out)) return false;
  // A present but empty string becomes one space, so the caller can tell it from an absent child,
  // which leaves the string empty and its setter uncalled.
  if (out->empty()) *out = u" ";
  return true;
}

// Three outcomes: an absent child gives true with present false, a selected option gives true with
// its name, and a child without a selection gives false.
bool ReadChoice(UINODE* node, LPCWSTR name, std::u16string* out, bool* present) {
  UINODE* child = NodeFind(node, name);
  *present = child != nullptr;
  if (child == nullptr) return true;
  UINODE* option = SelectedOption(child);
  if (option == nullptr) return false;
  *out = NodeName(option);
  return true;
}

// The font's properties from the children of the procedure's "Font" node.
bool ReadFontProperties(UINODE* font, SIMPLETEXTINFO* object) {
  struct Flag {
    LPCWSTR name;
    WMBOOLSET setter;
  };
  static constexpr Flag kFlags[] = {{u"Bold", setWM_Bold},
                                    {u"Italic", setWM_Italic},
                                    {u"Underline", setWM_Underline},
                                    {u"Outline", setWM_Outline},
                                    {u"Strikeout", setWM_StrikeOut}};
  for (const Flag& flag : kFlags) {
    std::u16string choice;
    bool present = false;
    if (!ReadChoice(font, flag.name, &choice, &present)) return false;
    // Only the option named "on" sets the property; any other choice clears it. A property without
    // a child is left as the object has it.
    if (present) flag.setter(object, choice == u"on");
  }
  for (LPCWSTR name : {u"CharSet", u"Size"}) {
    UINODE* child = NodeFind(font, name);
    if (child == nullptr) continue;
    UINODE* option = SelectedOption(child);
    SHORT number = 0;
    if (option == nullptr || !NodeGetShort(option, &number)) return false;
    // The first letter tells the two names apart: C is CharSet, otherwise the number is the size.
    // The number is the selected option's own value, not its name.
    if (name[0] == u'C') setWM_CharSet(object, number);
    else setWM_Size(object, number);
  }
  return true;
}

// Fills the object from the add procedure's children in the order the
// engine's dialog gives them; false when a present child cannot be read.
bool ReadNewWatermark(UINODE* node, SIMPLETEXTINFO* object) {
  std::u16string text;
  if (!ReadString(node, u"wmId", &text)) return false;
  if (!text.empty()) setWM_Name(object, text.c_str());
  // Without this, an absent resId would leave the name from wmId in the string, and it would be
  // set as the watermark's text.
  text.clear();
  if (!ReadString(node, u"resId", &text)) return false;
  if (!text.empty()) setWM_Text(object, text.c_str());
  SHORT number = 0;
  if (NodeFind(node, u"Angle") != nullptr) {
    if (!NodeGetShortAt(node, u"Angle", &number)) return false;
    setWM_Angle(object, number);
  }
  std::u16string choice;
  bool present = false;
  if (!ReadChoice(node, u"Units", &choice, &present)) return false;
  if (present) setWM_Units(object, choice.c_str());
  // X and Y are passed on together with this one units value, read once for both.
  LONG units = MasterUnits(node);
  for (bool x : {true, false}) {
    LPCWSTR name = x ? u"X" : u"Y";
    if (NodeFind(node, name) == nullptr) continue;
    number = 0;
    // A position that cannot be read counts as 0 and does not stop the command, unlike an
    // unreadable angle above.
    if (!NodeGetShortAt(node, name, &number)) number = 0;
    if (x) setWM_Xpos(object, number, units);
    else setWM_Ypos(object, number, units);
  }
  if (UINODE* color = NodeFind(node, u"Color")) {
    // The colour comes from the COLORREF child of the selected option, not from the Color node
    // itself.
    UINODE* option = SelectedOption(color);
    COLORREF value = 0;
    if (option == nullptr || !NodeGetColorAt(option, u"COLORREF", &value)) return false;
    setWM_Color(object, value);
  }
  if (NodeFind(node, u"Intensity") != nullptr) {
    // An unreadable intensity falls back to 100; an absent one leaves the object's value alone.
    if (!NodeGetShortAt(node, u"Intensity", &number)) number = 100;
    setWM_Intensity(object, number);
  }
  UINODE* font = NodeFind(node, u"Font");
  if (font == nullptr) return true;
  UINODE* face = SelectedOption(font);
  if (face == nullptr) return false;
  // The face name is the node name of the selected font option, the same naming that
  // doWM_AddProcDefFont uses to find a face.
  setWM_Font(object, NodeName(face).c_str());
  return ReadFontProperties(font, object);
}

}  // namespace

HRESULT doWM_AddProcDefFont(UIREQUEST* request) {
  // A set is accepted without doing anything; only a get fills in the defaults.
  if (ReqDirection(request) == UIREQ_SET) return 0;
  if (ReqDirection(request) != UIREQ_GET) return E_INVALIDARG;
  UINODE* node = ReqNode(request);
  UINODE* procFont = NodeFind(node, u"\\Procedures\\AddWatermark\\Font");
  WCHAR face[32] = {};
  if (procFont == nullptr || !getDefWMFont(ReqContext(request), face)) return 1;
  // The face name becomes part of a path: "Arial" is looked up as ".\Options\Arial" below the
  // procedure's Font node.
  UINODE* font = NodeFind(procFont, (std::u16string(u".\\Options\\") + face).c_str());
  if (font == nullptr) font = getOptionListDefault(node);
  // With neither the named font nor a list default there is nothing to preset, and that still
  // counts as done.
  if (font == nullptr) return 0;
  ValueSetOption(NodeValue(node), font);
  PointAt(procFont, u"Size", font, u"Size\\Options\\_72");
  PointAt(procFont, u"CharSet", font, u"CharSet\\Options\\Default");
  // Each property points at its "off" option under the chosen font, for example Bold at
  // "Bold\Options\off", so a new watermark starts with plain text.
  for (LPCWSTR name : {u"Bold", u"Italic", u"Underline", u"Outline", u"Strikeout"}) {
    PointAt(procFont, name, font, (std::u16string(name) + u"\\Options\\off").c_str());
  }
  return 0;
}

HRESULT doAddWatermark(UIREQUEST* request) {
  if (ReqDirection(request) != UIREQ_ACTION) return E_INVALIDARG;
  UINODE* node = ReqNode(request);
  UIDATA* context = ReqContext(request);
  std::u16string name;
  if (!NodeGetStringAt(node, u"wmId", &name)) return 1;
  // The same substitution as in ReadString, so the name used for the list matches the one written
  // into the object.
  if (name.empty()) name = u" ";
  LPCWSTR list = SheetList(context);
  SIMPLETEXTINFO* object = getWatermarkObj(context, name.c_str(), list, nullptr);
  if (object == nullptr) return 1;
  HRESULT answer = 1;
  // The order matters: the object is filled first, then stored in the list, and only then given
  // its node in the tree. A failed step skips the later ones, so an unreadable child leaves the
  // list unchanged.
  if (ReadNewWatermark(node, object) && setWatermarkObj(context, object, name.c_str(), list) &&
      CreateWatermarkFeature(NodeRoot(node), object, IsAdminList(list)) != nullptr) {
    answer = 0;
  }
  // The object is released on success and failure alike, once both the list and the tree are
  // finished with it.
  destroyWMObj(object);
  return answer;
}

HRESULT doCanAddWatermark(UIREQUEST* request) {
  if (ReqDirection(request) != UIREQ_ACTION) return E_INVALIDARG;
  UINODE* node = ReqNode(request);
  UIDATA* context = ReqContext(request);
  LPCWSTR list = SheetList(context);
  UINODE* chosen = nullptr;
  std::u16string orgin;
  if (NodeGetNodeAt(node, u"Watermark", &chosen) && chosen != nullptr && NodeGetStringAt(chosen, u"orgin", &orgin)) {
    // A chosen watermark's own list overrides the sheet's; an "orgin" other than "user" counts as
    // the administrator's.
    list = orgin == u"user" ? u"user" : u"admin";
  }
  std::u16string name;
  if (!NodeGetStringAt(node, u"wmId", &name)) return 1;
  BOOL found = FALSE;
  // Only the found flag matters here, so the object returned by the lookup is destroyed at once.
  destroyWMObj(getWatermarkObj(context, name.c_str(), list, &found));
  // The result goes into the request node: 1 when the lookup found the name, 0 when it did not.
  // The routine's answer of 0 only says that the check ran.
  NodeSetShort(node, found ? 1 : 0);
  return 0;
}

HRESULT doRemoveWatermark(UIREQUEST* request) {
  if (ReqDirection(request) != UIREQ_ACTION) return E_INVALIDARG;
  UINODE* node = ReqNode(request);
  UINODE* option = nullptr;
  if (!NodeGetNodeAt(node, u"Watermark", &option) || option == nullptr) return 1;
  std::u16string optionName = NodeName(option);
  // The "none" option stands for no watermark, so there is nothing stored to remove.
  if (optionName == kWmOptionNone) return 1;
  UINODE* stored = NodeFind(node, u"\\PrinterSpec\\Watermarks");
  UINODELIST* children = stored != nullptr ? NodeChildren(stored) : nullptr;
  if (children == nullptr) return 1;
  for (ListFirst(children); ListIsValid(children); ListNext(children)) {
    UINODE* child = ListCurrent(children);
    if (NodeName(child) != optionName) continue;
    std::u16string name, list;
    // Both strings are read before the node leaves the tree, because the stored watermark is
    // identified by its name and its list together. If either is missing, only the node is
    // removed.
    if (NodeGetStringAt(child, u"wmId", &name) && NodeGetStringAt(child, u"orgin", &list)) {
      removeWatermark(ReqContext(request), name.c_str(), list.c_str());
    }
    ListRemoveCurrent(children);
    // Stops at the first match, so the walk does not go on over a list that has just lost its
    // current entry; the release below is still reached.
    break;
  }
  ListRelease(children);
  // The engine takes 1 here whether or not a watermark was removed.
  return 1;
}
