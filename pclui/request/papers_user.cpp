// The user paper requests: the printer's user papers ("UserDefForms") as
// nodes of "\PrinterSpec\Paper\UserPapers", their name, size and units, and
// the actions that add and remove one. The list keeps sizes in 1/1200 inch;
// the engine gives and takes them in its own units (the value of
// "\DeviceContext\MasterUnits" a inch), converted both ways.
#include <string>

#include "byteorder.h"
#include "pclui/model/papers/paperdesc.h"
#include "pclui/request/routines2.h"
#include "pclui/request/routines2_util.h"

namespace {

// Keeps the printer's user papers and their nodes in step, converting sizes on the way: ToEngine
// for values going to nodes, ToList for values going to the list. Enumeration and doAddUserPaper
// create nodes whose value is the paper's id; the field handlers read that id from the parent
// node, load the record with ReadPaper, change it and hand it to StorePaper. A size change also
// recomputes the printable areas in the margins item, so both are stored together. AddPaperNode
// serves the print server's forms as well.
constexpr WORD kMillimetreFlag = 0x1000;  // bit 12 of the flags item
// The paper id whose description seeds a new user paper, and the id stored in it when no
// description is found.
constexpr WORD kNewPaperBase = 768;
constexpr LONG kListUnits = 1200;
constexpr WCHAR kUserPapersPath[] = u"\\PrinterSpec\\Paper\\UserPapers";

// The engine's units a inch; false when absent or not positive (nothing can
// be converted, so the request is refused).
bool EngineUnits(UINODE* node, LONG* units) {
  return NodeGetLongAt(node, u"\\DeviceContext\\MasterUnits", units) && *units > 0;
}

// MulDiv rounds to the nearest integer and keeps the product in 64 bits; at 600 units an inch,
// 5100 becomes 10200. It returns -1 for a zero divisor, which EngineUnits rules out beforehand.
LONG ToList(LONG size, LONG units) { return MulDiv(size, kListUnits, units); }
LONG ToEngine(WORD size, LONG units) { return MulDiv(size, units, kListUnits); }

// The printable areas of the margins item for a new width or length (1/1200
// inch): records 1 and 3 hold {width, length, width margin, length margin},
// records 2 and 4 {length, width, length margin, width margin}; each
// printable extent is the size less both margins, the two low bits cleared.
void SetPrintableExtent(BYTE* margins, bool width, WORD size) {
  for (int record = 0; record < 4; ++record) {
    BYTE* r = margins + 8 * record;
    const bool turned = (record & 1) != 0;
    // Picks the word to change: a width is word 0 in records 1 and 3 and word 1 in records 2 and
    // 4, a length the reverse. The matching margin lies two words further on.
    const int extent = width != turned ? 0 : 1;
    // A size of 10200 with a margin of 75 gives 10200 - 150 = 10050, which is cleared to 10048.
    // Margins are read as signed words.
    const LONG value = (static_cast<LONG>(size) - 2 * static_cast<SHORT>(Get16Le(r + 2 * (extent + 2)))) & ~3L;
    Put16Le(r + 2 * extent, static_cast<WORD>(value));
  }
}

// The user paper of the request: its id is the value of the node's parent.
bool ReadPaper(UIREQUEST* request, SHORT* id, USERPAPERREC* paper) {
  PCLUIDATA* context = RequestContext(request);
  return context != nullptr && NodeGetShort(NodeFind(request->node, u".."), id) &&
         GetUserPaper(context->printerNameA, static_cast<WORD>(*id), paper);
}

// Relies on ReadPaper having found a context. The answer is UIREQ_NOT_DONE whether or not the
// update succeeded.
HRESULT StorePaper(UIREQUEST* request, SHORT id, const USERPAPERREC& paper) {
  (void)UpdateUserPaper(RequestContext(request)->printerNameA, static_cast<WORD>(id), &paper);
  setApply(request);
  return UIREQ_NOT_DONE;
}

HRESULT PaperSize(UIREQUEST* request, bool width) {
  if (request->direction != UIREQ_GET && request->direction != UIREQ_SET) return E_INVALIDARG;
  SHORT id = 0;
  USERPAPERREC paper{};
  LONG units = 0;
  // Both directions convert sizes, so without units even a get is refused.
  if (!EngineUnits(request->node, &units) || !ReadPaper(request, &id, &paper)) return UIREQ_NOT_DONE;
  UIVALUE* value = NodeValue(request->node);
  if (request->direction == UIREQ_GET) return value != nullptr ? value->SetLong(ToEngine(width ? paper.width : paper.length, units)) : UIREQ_NOT_DONE;
  LONG size = 0;
  if (value == nullptr || value->GetLong(&size) != 0 || size <= 0) return UIREQ_NOT_DONE;
  const WORD stored = static_cast<WORD>(ToList(size, units));
  (width ? paper.width : paper.length) = stored;
  // Works from the stored, rounded size so that the printable areas and the paper size in the
  // record agree.
  SetPrintableExtent(paper.margins, width, stored);
  return StorePaper(request, id, paper);
}

}  // namespace

// Width and height are written as passed, so the caller settles their units. When the name is
// already in the collection, the existing node stays unchanged.
void AddPaperNode(UINODE* root, LPCWSTR templatePath, LPCWSTR collectionPath, LPCWSTR name, LONG width, LONG height,
                  WORD id) {
  UINODE* collection = NodeFind(root, collectionPath);
  const std::u16string child = std::u16string(u"_") + name;
  if (collection == nullptr || NodeFind(collection, child.c_str()) != nullptr) return;
  UINODE* clone = NodeClone(NodeFind(root, templatePath));
  if (clone == nullptr) return;
  NodeSetName(clone, child.c_str());
  if (!NodeAppendChild(collection, clone)) return;
  NodeSetStringAt(clone, u"resId", name);
  NodeSetLongAt(clone, u"xPhy", width);
  NodeSetLongAt(clone, u"yPhy", height);
  NodeSetShort(clone, static_cast<SHORT>(id));
}

void AddUserPaperFeature(UINODE* root, LPCWSTR name, LONG width, LONG height, WORD id, LPCWSTR collectionPath) {
  AddPaperNode(root, u"\\Templates\\UserPaper", collectionPath, name, width, height, id);
}

HRESULT do_EnumUserForms(UIREQUEST* request) {
  if (request->direction != UIREQ_ENUMERATE) return UIREQ_NOT_DONE;
  PCLUIDATA* context = RequestContext(request);
  LONG units = 0;
  // Both checks come before the list is opened, so this return has nothing to free.
  if (context == nullptr || !EngineUnits(request->node, &units)) return UIREQ_NOT_DONE;
  HRECLIST list = OpenUserPaperList(context->printerNameA);
  UINODE* root = NodeRoot(request->node);
  for (BOOL more = FirstListRecord(list); more; more = NextListRecord(list)) {
    const BYTE *id = nullptr, *width = nullptr, *length = nullptr;
    LPCSTR name = nullptr;
    if (!GetUserPaperItems(list, &id, &name, nullptr, nullptr, &width, &length, nullptr)) continue;
    AddUserPaperFeature(root, WideFromAnsi(name).c_str(), ToEngine(Get16Le(width), units),
                        ToEngine(Get16Le(length), units), Get16Le(id), kUserPapersPath);
  }
  RECLIST_Free(list);
  return UIREQ_NOT_DONE;
}

HRESULT doUserPaperName(UIREQUEST* request) {
  if (request->direction != UIREQ_GET && request->direction != UIREQ_SET) return E_INVALIDARG;
  SHORT id = 0;
  USERPAPERREC paper{};
  if (!ReadPaper(request, &id, &paper)) return UIREQ_NOT_DONE;
  if (request->direction == UIREQ_GET) return ValueSetString(NodeValue(request->node), WideFromAnsi(paper.name).c_str());
  std::string name;
  if (!NodeAnsi(request->node, kListNameSize, &name) || !TidyUserName(&name)) return UIREQ_NOT_DONE;
  lstrcpynA(paper.name, name.c_str(), kListNameSize);
  return StorePaper(request, id, paper);
}

HRESULT doUserPaperWidth(UIREQUEST* request) { return PaperSize(request, true); }
HRESULT doUserPaperHeight(UIREQUEST* request) { return PaperSize(request, false); }

HRESULT doUserPaperUnits(UIREQUEST* request) {
  if (request->direction != UIREQ_GET && request->direction != UIREQ_SET) return E_INVALIDARG;
  SHORT id = 0;
  USERPAPERREC paper{};
  if (!ReadPaper(request, &id, &paper)) return UIREQ_NOT_DONE;
  if (request->direction == UIREQ_GET) return setOption(request->node, (paper.flags & kMillimetreFlag) != 0 ? u"mm" : u"inches");
  std::u16string units;
  if (!SelectedName(request->node, &units)) return UIREQ_NOT_DONE;
  // Only this flag changes: the stored sizes stay in 1/1200 inch, so switching units does not
  // resize the paper. Any selection other than "inches" counts as millimetres.
  paper.flags = units == u"inches" ? paper.flags & ~kMillimetreFlag : paper.flags | kMillimetreFlag;
  return StorePaper(request, id, paper);
}

HRESULT doAddUserPaper(UIREQUEST* request) {
  if (request->direction != UIREQ_ACTION) return UIREQ_NOT_DONE;
  PCLUIDATA* context = RequestContext(request);
  UINODE* node = request->node;
  std::string name;
  std::u16string units;
  LONG width = 0, height = 0, master = 0;
  if (context == nullptr || !NodeAnsiAt(node, u"resId", kListNameSize, &name) || !TidyUserName(&name) ||
      !NodeGetLongAt(node, u"xPhy", &width) || !NodeGetLongAt(node, u"yPhy", &height) || width <= 0 || height <= 0 ||
      !EngineUnits(node, &master)) {
    return UIREQ_NOT_DONE;
  }
  // The units come from the selection in the Units node, else from a string read at the same path.
  if (!SelectedName(NodeFind(node, u"Units"), &units)) (void)NodeGetStringAt(node, u"Units", &units);
  USERPAPERREC paper{};
  SHORT areas[16] = {};
  if (!GetPaperDescription(context->paperTable, kNewPaperBase, nullptr, 0, &paper.paper, &paper.flags, nullptr,
                           nullptr, areas, context->dialogDllChoice)) {
    paper.paper = kNewPaperBase;
  }
  // These sixteen words are the four records of four that SetPrintableExtent works on. They must
  // be in place first, because it reads the margins from them.
  for (int i = 0; i < 16; ++i) Put16Le(paper.margins + 2 * i, static_cast<WORD>(areas[i]));
  lstrcpynA(paper.name, name.c_str(), kListNameSize);
  paper.flags = units == u"inches" ? paper.flags & ~kMillimetreFlag : paper.flags | kMillimetreFlag;
  paper.width = static_cast<WORD>(ToList(width, master));
  paper.length = static_cast<WORD>(ToList(height, master));
  SetPrintableExtent(paper.margins, true, paper.width);
  SetPrintableExtent(paper.margins, false, paper.length);
  // A new paper is stored with id 0; the id to put on its node is then looked up by name.
  if (!UpdateUserPaper(context->printerNameA, 0, &paper)) return UIREQ_NOT_DONE;
  const WORD id = GetUserPaperIdByName(context->printerNameA, paper.name);
  // The node's sizes are converted back from the stored record, not taken from the input, so they
  // match a later enumeration. At 2540 units an inch, a width of 1000 is stored as 472 and comes
  // back as 999.
  if (id != 0)
    AddUserPaperFeature(NodeRoot(node), WideFromAnsi(paper.name).c_str(), ToEngine(paper.width, master),
                        ToEngine(paper.length, master), id, kUserPapersPath);
  return UIREQ_NOT_DONE;
}

HRESULT doRemoveUserPaper(UIREQUEST* request) {
  if (request->direction != UIREQ_ACTION) return UIREQ_NOT_DONE;
  PCLUIDATA* context = RequestContext(request);
  std::u16string name;
  if (context == nullptr || !SelectedName(NodeFind(request->node, u"UserPaper"), &name)) return UIREQ_NOT_DONE;
  UINODE* collection = NodeFind(request->node, kUserPapersPath);
  SHORT id = 0;
  // The chosen option's name doubles as the child name here, and the id is taken before the node
  // is removed. The node goes whatever the list deletion returns.
  if (!NodeGetShort(NodeFind(collection, name.c_str()), &id)) return UIREQ_NOT_DONE;
  (void)DeleteUserPaper(context->printerNameA, static_cast<WORD>(id), nullptr);
  RemoveChildNamed(collection, name);
  return UIREQ_NOT_DONE;
}
