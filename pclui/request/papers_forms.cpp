// The custom form requests: the printer's custom forms ("UserAssocForms": a
// paper with its paper type, two overlays and two watermarks, each with its
// placement) as nodes of "\PrinterSpec\Paper\CustomForms", their fields, and
// the actions that add and remove one.
#include <string>

#include "byteorder.h"

#include "pclui/model/tables/modeldb.h"
#include "pclui/request/routines2.h"
#include "pclui/request/routines2_util.h"

namespace {

// Presents the printer's stored custom forms as nodes and writes edits of those nodes back into
// the list. Enumeration and doAddCustomForm both build nodes through AddCustomFormFeature, which
// leaves the form's id as the node's value. The field handlers find that id by walking up from
// their own node, load the whole record with ReadForm, change one field and hand the record to
// StoreForm. Several handlers answer UIREQ_NOT_DONE even when their work succeeded, so that result
// alone is no sign of failure.
constexpr WCHAR kCustomFormsPath[] = u"\\PrinterSpec\\Paper\\CustomForms";

// The value chosen in a selection node: its selected option's 16-bit value,
// else the node's own.
bool ChoiceValue(UINODE* node, SHORT* value) {
  return NodeGetShort(SelectedOption(node), value) || NodeGetShort(node, value);
}

// The form of the request: its id is the value of the node's parent (or
// grandparent).
bool ReadForm(UIREQUEST* request, bool grandparent, SHORT* id, ASSOCFORMREC* form) {
  // The path depends on depth: a field such as FormPaperSize lies directly under the form, an
  // Overlay or Watermark item one level deeper, under its pair node. A null context is refused
  // here, which lets StoreForm use the context unchecked.
  PCLUIDATA* context = RequestContext(request);
  return context != nullptr && NodeGetShort(NodeFind(request->node, grandparent ? u"..\\.." : u".."), id) &&
         GetAssocForm(context->printerNameA, static_cast<WORD>(*id), form);
}

HRESULT StoreForm(UIREQUEST* request, SHORT id, const ASSOCFORMREC& form, HRESULT result) {
  // A failed write replaces the caller's result, but setApply is called regardless.
  if (!UpdateAssocForm(RequestContext(request)->printerNameA, static_cast<WORD>(id), &form)) result = UIREQ_NOT_DONE;
  setApply(request);
  return result;
}

// The pair (0 front overlay, 1 back overlay, 2 front watermark, 3 back
// watermark) of a request code of 4130 to 4200.
int PairOfCode(LONG code) { return static_cast<int>((code - 4130) / 20); }

}  // namespace

// The node is named "_" plus the form's name, "_Invoice" for "Invoice", and a form whose node name
// already exists is skipped.
void AddCustomFormFeature(UINODE* root, LPCWSTR name, WORD id, WORD paper) {
  UINODE* collection = NodeFind(root, kCustomFormsPath);
  const std::u16string child = std::u16string(u"_") + name;
  if (collection == nullptr || NodeFind(collection, child.c_str()) != nullptr) return;
  UINODE* clone = NodeClone(NodeFind(root, u"\\Templates\\CustomForm"));
  if (clone == nullptr) return;
  NodeSetName(clone, child.c_str());
  if (!NodeAppendChild(collection, clone)) return;
  NodeSetStringAt(clone, u"resId", name);
  UINODE* size = NodeFind(clone, u"FormPaperSize");
  // Zero means the paper was among the options, and its dimensions are then copied to the form
  // node. Otherwise the clone keeps what the template gave it.
  if (selectOptionByValue(size, static_cast<SHORT>(paper)) == 0) {
    UINODE* option = SelectedOption(size);
    LONG x = 0, y = 0;
    if (NodeGetLongAt(option, u"xPhy", &x)) NodeSetLongAt(clone, u"xPhy", x);
    if (NodeGetLongAt(option, u"yPhy", &y)) NodeSetLongAt(clone, u"yPhy", y);
  }
  // The field handlers and doRemoveCustomForm take the form's id from this value to reach its
  // record.
  NodeSetShort(clone, static_cast<SHORT>(id));
}

HRESULT do_EnumCustomForms(UIREQUEST* request) {
  if (request->direction != UIREQ_ENUMERATE) return UIREQ_NOT_DONE;
  PCLUIDATA* context = RequestContext(request);
  if (context == nullptr) return UIREQ_NOT_DONE;
  HRECLIST list = OpenAssocFormList(context->printerNameA);
  UINODE* root = NodeRoot(request->node);
  for (BOOL more = FirstListRecord(list); more; more = NextListRecord(list)) {
    const BYTE* items[kAssocFormItems] = {};
    // Mask 0x7 has the three low bits set, for the id, name and paper at indexes 0 to 2. A record
    // that fails here is skipped, and the loop step still moves on.
    if (!GetAssocFormItems(list, 0x7, items)) continue;
    AddCustomFormFeature(root, WideFromAnsi(reinterpret_cast<LPCSTR>(items[1])).c_str(), Get16Le(items[0]),
                         Get16Le(items[2]));
  }
  RECLIST_Free(list);
  return UIREQ_NOT_DONE;
}

HRESULT doCustomFormName(UIREQUEST* request) {
  if (request->direction != UIREQ_GET && request->direction != UIREQ_SET) return E_INVALIDARG;
  SHORT id = 0;
  ASSOCFORMREC form{};
  if (!ReadForm(request, false, &id, &form)) return UIREQ_NOT_DONE;
  if (request->direction == UIREQ_GET) {
    const std::u16string name = WideFromAnsi(form.name);
    const HRESULT written = ValueSetString(NodeValue(request->node), name.c_str());
    // Keeps the node's name in the "_" form that AddCustomFormFeature checks for duplicates and
    // doRemoveCustomForm looks up.
    if (written == 0) NodeSetName(NodeFind(request->node, u".."), (u"_" + name).c_str());
    return written;
  }
  std::string name;
  if (!NodeAnsi(request->node, kListNameSize, &name) || !TidyUserName(&name)) return UIREQ_NOT_DONE;
  lstrcpynA(form.name, name.c_str(), kListNameSize);
  StoreForm(request, id, form, UIREQ_NOT_DONE);
  return UIREQ_NOT_DONE;
}

HRESULT doCustomFormPaper(UIREQUEST* request) {
  if (request->direction != UIREQ_GET && request->direction != UIREQ_SET) return E_INVALIDARG;
  SHORT id = 0, paper = 0;
  ASSOCFORMREC form{};
  if (!ReadForm(request, false, &id, &form)) return UIREQ_NOT_DONE;
  if (request->direction == UIREQ_GET) return selectOptionByValue(request->node, static_cast<SHORT>(form.paper));
  if (!NodeGetShort(SelectedOption(request->node), &paper)) return UIREQ_NOT_DONE;
  form.paper = static_cast<WORD>(paper);
  return StoreForm(request, id, form, UIREQ_DONE);
}

HRESULT doCustomFormPaperType(UIREQUEST* request) {
  if (request->direction != UIREQ_GET && request->direction != UIREQ_SET) return E_INVALIDARG;
  SHORT id = 0, type = 0;
  ASSOCFORMREC form{};
  if (!ReadForm(request, false, &id, &form)) return UIREQ_NOT_DONE;
  // Paper types are matched by their pclid attribute, not by the option's value as papers are, so
  // the set below stores what getPclId delivers.
  if (request->direction == UIREQ_GET)
    return selectOptionByAttribute(request->node, u"pclid", static_cast<SHORT>(form.paperType));
  UINODE* option = SelectedOption(request->node);
  if (option == nullptr || getPclId(option, &type) != 0) return UIREQ_NOT_DONE;
  form.paperType = static_cast<WORD>(type);
  return StoreForm(request, id, form, UIREQ_DONE);
}

HRESULT doCustomFormPlacement(UIREQUEST* request) {
  if (request->direction != UIREQ_GET && request->direction != UIREQ_SET) return E_INVALIDARG;
  const int pair = PairOfCode(request->code);
  SHORT id = 0, placement = 0;
  ASSOCFORMREC form{};
  if (pair < 0 || pair > 3 || !ReadForm(request, false, &id, &form)) return UIREQ_NOT_DONE;
  if (request->direction == UIREQ_GET) return selectOptionByValue(request->node, static_cast<SHORT>(form.pairs[pair].option));
  if (!NodeGetShort(SelectedOption(request->node), &placement)) return UIREQ_NOT_DONE;
  form.pairs[pair].option = static_cast<WORD>(placement);
  return StoreForm(request, id, form, UIREQ_DONE);
}

HRESULT doCustomFormItem(UIREQUEST* request) {
  if (request->direction != UIREQ_GET && request->direction != UIREQ_SET) return E_INVALIDARG;
  const int pair = PairOfCode(request->code);
  // The attribute must suit the kind of item: overlay options are identified by resId, watermark
  // options by wmId.
  LPCWSTR attribute = pair < 2 ? u"resId" : u"wmId";
  SHORT id = 0;
  ASSOCFORMREC form{};
  if (pair < 0 || pair > 3 || !ReadForm(request, true, &id, &form)) return UIREQ_NOT_DONE;
  if (request->direction == UIREQ_GET) {
    const std::u16string name = WideFromAnsi(form.pairs[pair].name);
    return SelectOrDefault(request->node, NodeFindByStringAttr(request->node, u"Options", attribute, name.c_str()));
  }
  std::string name;
  if (!NodeAnsiAt(SelectedOption(request->node), attribute, kListNameSize, &name)) return UIREQ_NOT_DONE;
  lstrcpynA(form.pairs[pair].name, name.c_str(), kListNameSize);
  return StoreForm(request, id, form, UIREQ_DONE);
}

HRESULT doCustomFormDefaultPaper(UIREQUEST* request) {
  // A set is accepted without storing anything, because the default follows isUSA alone.
  if (request->direction == UIREQ_SET) return UIREQ_DONE;
  if (request->direction != UIREQ_GET) return E_INVALIDARG;
  return setOption(request->node, isUSA() ? u"Letter" : u"A4");
}

HRESULT doAddCustomForm(UIREQUEST* request) {
  if (request->direction != UIREQ_ACTION) return UIREQ_NOT_DONE;
  PCLUIDATA* context = RequestContext(request);
  UINODE* node = request->node;
  ASSOCFORMREC form{};
  std::string name;
  SHORT paper = 0, type = 0;
  // Name and paper are required; the paper type, placements and items gathered below are optional
  // and otherwise stay zero or empty from the initialised form.
  if (context == nullptr || !NodeAnsiAt(node, u"resId", kListNameSize, &name) || !TidyUserName(&name) ||
      !ChoiceValue(NodeFind(node, u"FormPaperSize"), &paper)) {
    return UIREQ_NOT_DONE;
  }
  UINODE* typeOption = SelectedOption(NodeFind(node, u"FormPaperType"));
  if (typeOption != nullptr && getPclId(typeOption, &type) != 0) type = 0;
  lstrcpynA(form.name, name.c_str(), kListNameSize);
  form.paper = static_cast<WORD>(paper);
  form.paperType = static_cast<WORD>(type);
  // The order must match the numbering of PairOfCode, because the loop index becomes the index
  // into form.pairs that the field handlers later reach by request code.
  static constexpr struct {
    LPCWSTR node, item, attribute;
  } kPairs[4] = {{u"FormOverlay", u"Overlay", u"resId"},
                 {u"FormOverlayBack", u"Overlay", u"resId"},
                 {u"FormWatermark", u"Watermark", u"wmId"},
                 {u"FormWatermarkBack", u"Watermark", u"wmId"}};
  for (int i = 0; i < 4; ++i) {
    UINODE* pairNode = NodeFind(node, kPairs[i].node);
    SHORT placement = 0;
    if (ChoiceValue(pairNode, &placement)) form.pairs[i].option = static_cast<WORD>(placement);
    std::string item;
    if (NodeAnsiAt(SelectedOption(NodeFind(pairNode, kPairs[i].item)), kPairs[i].attribute, kListNameSize, &item))
      lstrcpynA(form.pairs[i].name, item.c_str(), kListNameSize);
  }
  // A new form is stored with id 0, where the field handlers pass an existing id. The id it
  // received is then looked up by name, and no node is added when that gives 0.
  if (!UpdateAssocForm(context->printerNameA, 0, &form)) return UIREQ_NOT_DONE;
  const WORD id = GetAssocFormIdByName(context->printerNameA, form.name);
  if (id != 0) AddCustomFormFeature(NodeRoot(node), WideFromAnsi(form.name).c_str(), id, form.paper);
  return UIREQ_NOT_DONE;
}

HRESULT doRemoveCustomForm(UIREQUEST* request) {
  if (request->direction != UIREQ_ACTION) return UIREQ_NOT_DONE;
  PCLUIDATA* context = RequestContext(request);
  std::u16string name;
  // The chosen option's name is used directly as a child name in the collection, so it must carry
  // the same "_" prefix.
  if (context == nullptr || !SelectedName(NodeFind(request->node, u"CustomForm"), &name)) return UIREQ_NOT_DONE;
  UINODE* collection = NodeFind(request->node, kCustomFormsPath);
  SHORT id = 0;
  // The id has to be read while the node still exists. The node is removed whatever the list
  // deletion returns.
  if (!NodeGetShort(NodeFind(collection, name.c_str()), &id)) return UIREQ_NOT_DONE;
  (void)DeleteAssocForm(context->printerNameA, static_cast<WORD>(id), nullptr);
  RemoveChildNamed(collection, name);
  return UIREQ_NOT_DONE;
}
