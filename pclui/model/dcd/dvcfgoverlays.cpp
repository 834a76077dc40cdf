// The overlay converters of the settings table: the printer's macro list
// ("Macro") as item 0x20001, one element per macro, and a document's two
// selected overlays as the elements of item 0x20002.
#include <cstring>
#include <vector>

#include "pclui/model/dcd/dvcfgelement.h"
#include "pclui/model/dcd/dvcfglistitems.h"
#include "pclui/model/lists/lists.h"

namespace {

enum OverlayChild : DWORD { kName = 1, kId = 3, kKind = 4, kValue = 5 };
// Macro kinds 4, 5 and 6 travel as 2, 3 and 4.
constexpr WORD kFirstTravellingKind = 4, kLastTravellingKind = 6, kKindShift = 2;

// The names point into the block from EnumMacros, so WriteOverlayList frees the blocks only after
// the elements are written.
struct MacroList {
  LPWORD ids = nullptr;
  LPWORD kinds = nullptr;
  std::vector<LPCSTR> names;
};

short WriteMacroElement(PTAGSTREAM* stream, DVCFGCONTEXT* context, const void* argument, WORD index) {
  const auto* list = static_cast<const MacroList*>(argument);
  WORD id = list->ids[index], kind = list->kinds[index], value = 0;
  char name[kListNameSize] = {};
  // The request takes a writable name of limited size. As the array is zeroed and the last byte is
  // never copied to, a cut name still ends in a terminator.
  std::strncpy(name, list->names[index], sizeof name - 1);
  MACROREQUEST find = {sizeof(MACROREQUEST), 3, &id, name, &kind, &value};
  // The list holds no value, so it is looked up per macro. A failed lookup only drops the value
  // child; the element is still written.
  if (!MacroRequest(context->printerName, &find)) value = 0;
  // Each step runs only while r is positive, so a macro whose name was not written is left out,
  // and a stream failure is passed on as it is.
  short r = WriteDvTextChild(stream, context, kName, list->names[index]);
  // Id and kind come from the list again because the request was given pointers to the local
  // copies. The id is sign-extended: 65535 travels as -1, and ReadMacroElement's cast to WORD
  // restores 65535.
  if (r > 0) r = WriteDvNumberChild(stream, kId, static_cast<SHORT>(list->ids[index]));
  kind = list->kinds[index];
  // Kinds 4 to 6 travel as 2 to 4. Another kind gets no child, but its element still counts as
  // complete.
  if (r > 0 && kind >= kFirstTravellingKind && kind <= kLastTravellingKind)
    r = WriteDvNumberChild(stream, kKind, kind - kKindShift);
  if (r > 0 && value != 0 && WriteDvValueCode(stream, kValue, value) < 0) r = -1;
  return r;
}

// The haveId flag separates an id of 0, which is accepted, from an element that carries no id at
// all.
struct MacroRead {
  char name[kListNameSize] = {};
  LONG id = 0;
  bool haveId = false;
  WORD kind = 0;
  WORD value = 0;
};

void ReadMacroChild(PTAGSTREAM* stream, DWORD tag, void* state) {
  auto* m = static_cast<MacroRead*>(state);
  WORD code = 0;
  LONG v = 0;
  switch (tag) {
    case kName: ReadDcdText(stream, &code, m->name, sizeof m->name); break;
    case kId: m->haveId = ReadDvNumberChild(stream, &m->id) != FALSE; break;
    case kKind:
      // A travelled 3 becomes kind 5; anything outside 2 to 4 becomes 0, which ReadMacroElement
      // passes on as "no kind".
      if (ReadDvNumberChild(stream, &v))
        m->kind = v >= kFirstTravellingKind - kKindShift && v <= kLastTravellingKind - kKindShift
                      ? static_cast<WORD>(v + kKindShift)
                      : 0;
      break;
    case kValue: m->value = ReadDvValueCode(stream); break;
    default: break;
  }
}

short ReadMacroElement(PTAGSTREAM* stream, DVCFGCONTEXT* context, void*) {
  MacroRead m;
  if (!ReadDvChildren(stream, ReadMacroChild, &m)) return -1;
  if (m.name[0] == '\0' || !m.haveId) return 0;
  WORD id = static_cast<WORD>(m.id);
  MACROREQUEST add = {sizeof(MACROREQUEST), 1, &id, m.name, m.kind != 0 ? &m.kind : nullptr,
                      m.value != 0 ? &m.value : nullptr};
  // A macro that cannot be added returns 0, so the remaining elements are still tried.
  return MacroRequest(context->printerName, &add) ? 1 : 0;
}

struct OverlayRead {
  char name[kListNameSize] = {};
  LONG pages = 0;
  LONG option = 0;
};

// The state here is the pages number alone, not the whole OverlayRead.
void ReadOverlayPages(PTAGSTREAM* stream, DWORD tag, void* state) {
  LONG v = 0;
  if (tag == 1 && ReadDvNumberChild(stream, &v)) *static_cast<LONG*>(state) = v;
}

void ReadOverlaySelectionChild(PTAGSTREAM* stream, DWORD tag, void* state) {
  auto* s = static_cast<OverlayRead*>(state);
  WORD code = 0;
  if (tag == 1) ReadDcdText(stream, &code, s->name, sizeof s->name);
  // Child 3 is itself a container, so a second walk runs inside it while the outer one waits to
  // leave it.
  if (tag == 3) ReadDvChildren(stream, ReadOverlayPages, &s->pages);
  if (tag == 4) ReadDvNumberChild(stream, &s->option);
}

}  // namespace

short WriteOverlayList(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void*) {
  MacroList list;
  LPSTR names = nullptr;
  const WORD count = EnumMacros(context->printerName, &list.ids, &names, &list.kinds);
  short result = 0;
  if (count != 0 && list.ids != nullptr && names != nullptr && list.kinds != nullptr) {
    // The first empty name cuts the list short: five macros with an empty third name give two
    // elements. Only the tail is dropped, so ids and kinds still match the names by index.
    for (LPCSTR name = names; list.names.size() < count && *name != '\0'; name += std::strlen(name) + 1)
      list.names.push_back(name);
    result = WriteDvElementList(stream, context, id, static_cast<WORD>(list.names.size()), WriteMacroElement, &list);
  }
  FreeListBlock(list.ids);
  FreeListBlock(list.kinds);
  FreeListBlock(names);
  return result;
}

short ReadOverlayList(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD, const void*) {
  return ReadDvElementList(stream, context, ReadMacroElement, nullptr);
}

short WriteOverlaySelection(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* which) {
  const PCLDEVMODE* dm = context->devmode;
  const bool second = which != nullptr && *static_cast<const WORD*>(which) == 2;
  // The extra zero byte ends the name even when the field is filled to its last byte.
  char name[sizeof dm->overlayName1 + 1] = {};
  std::memcpy(name, second ? dm->overlayName2 : dm->overlayName1, sizeof dm->overlayName1);
  if (name[0] == '\0') return 0;
  const bool onPages = dm->overlayOption != 0;
  // The pages code carries two facts, which selection it is and whether overlayOption is set: the
  // second selection with the option set gives 21. The code for both selections, 17, is read but
  // not written.
  const LONG pages = second ? (onPages ? kDvPagesSecondOn : kDvPagesSecondOff)
                            : (onPages ? kDvPagesFirstOn : kDvPagesFirstOff);
  const LONG option = dm->macroOverlay != 0 ? kDvSelectionOptionOn : kDvSelectionOptionOff;
  if (!TAGSTREAM_OpenChunk(stream, id)) return -1;
  // The chain stops at the first failure and fixes the order: name, option, then the pages code
  // nested in chunk 3. The first close leaves chunk 3, the one in the return leaves the item.
  const bool ok = WriteDvTextChild(stream, context, 1, name) > 0 && WriteDvNumberChild(stream, 4, option) > 0 &&
                  TAGSTREAM_OpenChunk(stream, 3) && WriteDvNumberChild(stream, 1, pages) > 0 &&
                  TAGSTREAM_CloseChunk(stream);
  return ok && TAGSTREAM_CloseChunk(stream) ? 1 : -1;
}

short ReadOverlaySelection(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD, const void*) {
  OverlayRead s;
  // The children are collected first and applied afterwards, so their order in the block does not
  // matter. The argument is ignored, since the pages code names the selection.
  if (!ReadDvChildren(stream, ReadOverlaySelectionChild, &s)) return -1;
  const bool first = s.pages == kDvPagesBoth || s.pages == kDvPagesFirstOff || s.pages == kDvPagesFirstOn;
  const bool second = s.pages == kDvPagesBoth || s.pages == kDvPagesSecondOff || s.pages == kDvPagesSecondOn;
  // Without a known pages code the document settings stay untouched.
  if (!first && !second) return 0;
  PCLDEVMODE* dm = context->devmode;
  if (first) {
    // An element without a name leaves s.name zeroed, so it clears the selection.
    std::memset(dm->overlayName1, 0, sizeof dm->overlayName1);
    std::memcpy(dm->overlayName1, s.name, sizeof s.name - 1);
  }
  if (second) {
    std::memset(dm->overlayName2, 0, sizeof dm->overlayName2);
    std::memcpy(dm->overlayName2, s.name, sizeof s.name - 1);
  }
  // Both selections share macroOverlay and overlayOption, so the element read last decides. An
  // unknown option code changes nothing, and pages code 17 leaves overlayOption alone.
  if (s.option == kDvSelectionOptionOn) dm->macroOverlay = 1;
  if (s.option == kDvSelectionOptionOff) dm->macroOverlay = 0;
  if (s.pages == kDvPagesFirstOff || s.pages == kDvPagesSecondOff) dm->overlayOption = 0;
  if (s.pages == kDvPagesFirstOn || s.pages == kDvPagesSecondOn) dm->overlayOption = 1;
  return 1;
}
