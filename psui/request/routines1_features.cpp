// The request routines of PPD features chosen by keyword: a feature on either
// side, the colour saver with its toner darkness, hole punching, print and
// hold, the finisher output bins, and the check of loaded settings against
// the installed options.
#include "psui/request/request.h"
#include "psui/request/routines1.h"

namespace {

// Moves keyword choices between the settings tree and the stored settings behind the request's
// context. On a get, a routine reads the stored keyword or number, finds the option carrying it
// and selects that option in the node's value. On a set, it reads the identifier from the selected
// option, stores it through an accessor, which answers 0 on failure, and calls setApply once the
// store has succeeded. The finisher routine goes through the OutputBinPpdDefs table instead,
// matching output bins against the installed options. ValidateFeatures looks at no direction: it
// resets stored settings whose hardware the tree shows as NotInstalled.
constexpr DWORD kFeatureUnits = 33;  // keyword buffers of the features
constexpr DWORD kPrinterSide = 1;

// A wide keyword as ANSI for the accessors, at most 63 bytes.
void Narrow(LPCWSTR text, char (&out)[64]) {
  // Ends the buffer at once, so a null text leaves an empty string.
  out[0] = 0;
  if (text == nullptr) return;
  // The length -1 makes the count include the terminator: "Simplex" gives n = 8. Text that does
  // not fit in 63 bytes makes the call return 0, and the line below then leaves an empty string,
  // not a shortened one.
  const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, out, 63, nullptr, nullptr);
  out[n > 0 ? n : 0] = 0;
  out[63] = 0;
}

// A null option means that nothing in the tree matched the stored setting; the list's default is
// then selected, so the node still shows a choice.
HRESULT SelectOrDefault(UINODE* node, UINODE* option) {
  if (option == nullptr) option = getOptionListDefault(node);
  UIVALUE* value = node->Value();
  if (option == nullptr || value == nullptr) return UIREQ_NOT_DONE;
  return value->SetOption(option);
}

// The name of an installable option's selected option in the tree, or null.
LPCWSTR InstalledChoice(UINODE* node, LPCWSTR path) {
  UITYPEDVALUE v{};
  // Only a value that refers to a node names a selected option; other value types are treated like
  // a missing path.
  if (!node->GetValueAt(path, &v) || v.type != UITV_NODE || v.value.node == nullptr) return nullptr;
  return v.value.node->Name();
}

// An option that the tree lacks or cannot read gives false, so only an explicit NotInstalled makes
// ValidateFeatures change a setting.
bool IsNotInstalled(UINODE* node, LPCWSTR path) {
  LPCWSTR name = InstalledChoice(node, path);
  return name != nullptr && lstrcmpW(name, u"NotInstalled") == 0;
}

}  // namespace

HRESULT doOptFeat(UIREQUEST* request, DWORD side) {
  UINODE* node = request->node;
  if (request->direction != UIREQ_GET && request->direction != UIREQ_SET) return E_INVALIDARG;
  char feature[64];
  // A ppdOpenUI child gives the PPD's name of the feature and takes precedence; without that child
  // the node's own name is the feature name.
  if (UINODE* named = node->Find(u"ppdOpenUI")) {
    UIVALUE* value = named->Value();
    LPCWSTR text = nullptr;
    if (value == nullptr || value->GetString(&text) != 0) return UIREQ_NOT_DONE;
    Narrow(text, feature);
  } else {
    Narrow(node->Name(), feature);
  }
  if (request->direction == UIREQ_GET) {
    WCHAR keyword[kFeatureUnits] = {};
    UINODE* option = nullptr;
    // If the accessor fails, option stays null and SelectOrDefault picks the list's default, just
    // as for a keyword that no option carries.
    if (getOptFeat(request->context, feature, keyword, kFeatureUnits, side) != 0) {
      const UITYPEDVALUE wanted = UiStringValue(keyword);
      option = node->FindByAttribute(u".\\Options", u"ppdId", &wanted);
    }
    return SelectOrDefault(node, option);
  }
  // The stored keyword is the option's ppdId child, not the option's node name, so the two may
  // differ.
  LPCWSTR keyword = UiChildString(UiSelectedOption(node), u"ppdId");
  if (keyword == nullptr) return UIREQ_NOT_DONE;
  // Returning before setApply keeps a failed store from marking the settings as changed.
  if (setOptFeat(request->context, feature, keyword, side) == 0) return UIREQ_NOT_DONE;
  setApply(request, 1);
  return UIREQ_DONE;
}

// The saver itself is stored by doOptFeat; only a successful set goes on to the toner darkness,
// while a get or a failure returns its answer unchanged.
HRESULT doColorSaver(UIREQUEST* request, DWORD side) {
  const HRESULT answer = doOptFeat(request, side);
  if (answer != UIREQ_DONE || request->direction != UIREQ_SET) return answer;
  setApply(request, 1);
  UINODE* option = UiSelectedOption(request->node);
  if (option == nullptr) return UIREQ_NOT_DONE;
  LPCWSTR darkness = u"None";
  LPCWSTR name = option->Name();
  // With the saver On the darkness is stored as None. With another option, or one without a name,
  // it is the ppdId of the choice selected under TonerDarkness.
  if (name == nullptr || lstrcmpW(name, u"On") != 0) {
    UINODE* toner = option->Find(u"\\PrivateDevmode\\TonerDarkness");
    darkness = UiChildString(UiSelectedOption(toner), u"ppdId");
    if (darkness == nullptr) return UIREQ_NOT_DONE;
  }
  // The saver is already stored by now, so a not done answer from here does not mean that nothing
  // was changed.
  return setOptFeat(request->context, "JCLTonerDarkness", darkness, side) != 0 ? UIREQ_DONE : UIREQ_NOT_DONE;
}

HRESULT doHolePunch(UIREQUEST* request) {
  UINODE* node = request->node;
  if (request->direction == UIREQ_GET) {
    WCHAR keyword[kFeatureUnits] = {};
    LONG count = 0;
    UINODE* option = nullptr;
    if (getHolePunch(request->context, keyword, kFeatureUnits, &count) != 0) {
      const UITYPEDVALUE byKeyword = UiStringValue(keyword);
      const UITYPEDVALUE byCount = UiShortValue(static_cast<SHORT>(count));
      // A positive count decides alone: with count 2 the option whose nHole is 2 is selected and
      // the keyword is ignored. With count 0 the option is found by its ppdId.
      option = count < 1 ? node->FindByAttribute(u".\\Options", u"ppdId", &byKeyword)
                         : node->FindByAttribute(u".\\Options", u"nHole", &byCount);
    }
    return SelectOrDefault(node, option);
  }
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  UINODE* option = UiSelectedOption(node);
  LPCWSTR keyword = UiChildString(option, u"ppdId");
  if (keyword == nullptr) return UIREQ_NOT_DONE;
  SHORT holes = 0;
  // An option without a hole count is stored with 0 holes, and its keyword alone tells it apart.
  if (!UiChildShort(option, u"nHole", &holes)) holes = 0;
  if (setHolePunch(request->context, keyword, holes) == 0) return UIREQ_NOT_DONE;
  setApply(request, 1);
  return UIREQ_DONE;
}

// Options are matched by the number in psId, not by a PPD keyword. Unlike the other routines here,
// a get that finds no option answers not done and does not select the default.
HRESULT doPrintHold(UIREQUEST* request) {
  UINODE* node = request->node;
  if (request->direction == UIREQ_GET) {
    const UITYPEDVALUE kind = UiShortValue(static_cast<SHORT>(getPrintHold(request->context)));
    UINODE* option = node->FindByAttribute(u"Options", u"psId", &kind);
    UIVALUE* value = node->Value();
    if (option == nullptr || value == nullptr) return UIREQ_NOT_DONE;
    return value->SetOption(option);
  }
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  UINODE* option = UiSelectedOption(node);
  SHORT kind = 0;
  if (!UiChildShort(option, u"psId", &kind)) return UIREQ_NOT_DONE;
  constexpr WCHAR kKeep[] = u"\\PrivateDevmode\\PrintHold\\KeepDuplicates";
  UITYPEDVALUE keep{};
  // When the option has no readable KeepDuplicates value, the hold is stored with 0 for it.
  if (!option->GetValueAt(kKeep, &keep)) keep = UiShortValue(0);
  // Only the low byte of the word carries the flag; the write-back below replaces that byte and
  // keeps the higher bits. A word of 1 becomes 0 if getKeepDuplicates then answers 0.
  if (setPrintHold(request->context, kind, keep.value.word & 0xFF) == 0) return UIREQ_NOT_DONE;
  setApply(request, 1);
  // The hold kind decides whether duplicates are kept: the tree shows what
  // was stored.
  keep.value.word = (keep.value.word & ~0xFFu) | (getKeepDuplicates(request->context) != 0 ? 1u : 0u);
  option->SetValueAt(kKeep, &keep);
  return UIREQ_DONE;
}

namespace {

// Whether every installable option that an output-bin entry names has the
// option the entry asks for; children without a value, and options the tree
// cannot read, do not count against the entry.
bool EntryMatches(UINODE* entry, UINODE* installed) {
  UINODELIST* children = entry->Children();
  if (children == nullptr) return true;
  bool matches = true;
  // The test of matches in the loop condition ends the walk at the first mismatch without a
  // return, so the list is still released below.
  for (children->First(); matches && children->IsValid(); children->Next()) {
    UINODE* child = children->Current();
    UITYPEDVALUE wanted{};
    if (child == nullptr || !child->GetValue(&wanted) || wanted.type != UITV_STRING || wanted.value.string == nullptr)
      continue;
    // The child's name doubles as the path of the installable option below the InstallableOptions
    // node, and its string value is the option name wanted there.
    LPCWSTR name = InstalledChoice(installed, child->Name());
    if (name == nullptr) continue;
    matches = lstrcmpW(name, wanted.value.string) == 0;
  }
  children->Release();
  return matches;
}

// The installed options decide the bins here, not the option selected in the request's node. The
// walk does not stop at the first match: each matching entry is stored in table order, and one
// successful store is enough for the answer done.
HRESULT StoreMatchingBins(UIREQUEST* request) {
  UINODE* installed = request->node->Find(u"\\PrivateDevmode\\InstallableOptions");
  UINODE* table = request->node->Find(u"\\PSDevmode\\OutputBinPpdDefs");
  if (installed == nullptr || table == nullptr) return UIREQ_NOT_DONE;
  UINODELIST* entries = table->Children();
  if (entries == nullptr) return UIREQ_NOT_DONE;
  HRESULT answer = UIREQ_NOT_DONE;
  for (entries->First(); entries->IsValid(); entries->Next()) {
    UINODE* entry = entries->Current();
    UITYPEDVALUE bin{};
    if (entry == nullptr || !entry->GetValue(&bin) || bin.type != UITV_STRING || !EntryMatches(entry, installed))
      continue;
    if (setOptFeat(request->context, "OutputBins", bin.value.string, kPrinterSide) != 0) {
      setApply(request, 1);
      answer = UIREQ_DONE;
    }
  }
  entries->Release();
  return answer;
}

}  // namespace

// A get runs the table backwards: the stored OutputBins keyword finds the entry with that value,
// and the entry's child named like the request node says which option to select.
HRESULT doFinisherOptions(UIREQUEST* request) {
  UINODE* node = request->node;
  if (request->direction == UIREQ_SET) return StoreMatchingBins(request);
  if (request->direction != UIREQ_GET) return E_INVALIDARG;
  WCHAR keyword[kFeatureUnits] = {};
  if (getOptFeat(request->context, "OutputBins", keyword, kFeatureUnits, kPrinterSide) == 0) return UIREQ_NOT_DONE;
  UINODE* table = node->Find(u"\\PSDevmode\\OutputBinPpdDefs");
  const UITYPEDVALUE wanted = UiStringValue(keyword);
  UINODE* entry = table != nullptr ? table->FindByValue(u".", &wanted) : nullptr;
  UITYPEDVALUE choice{};
  LPCWSTR name = node->Name();
  if (entry == nullptr || name == nullptr || !entry->GetValueAt(name, &choice) || choice.type != UITV_STRING)
    return UIREQ_NOT_DONE;
  // The entry names the option by its name or by its path from the node.
  UINODE* option = choice.value.string != nullptr ? node->Find(choice.value.string) : nullptr;
  // The direct lookup failed, so the string is tried as an option name below Options. The prefix
  // takes 10 units of the 16 reserved for it, which leaves room for UIREQ_STRING_UNITS more.
  if (option == nullptr && choice.value.string != nullptr) {
    WCHAR path[UIREQ_STRING_UNITS + 16];
    const DWORD head = UiCopyBounded(path, 16, u".\\Options\\");
    UiCopyBounded(path + head, UIREQ_STRING_UNITS, choice.value.string);
    option = node->Find(path);
  }
  return SelectOrDefault(node, option);
}

// Each check needs an explicit NotInstalled in the tree. The results of the setters are not looked
// at, and setApply is not called.
void ValidateFeatures(UIREQUEST* request) {
  UINODE* node = request->node;
  UIDATA* ui = request->context;
  if (node == nullptr) return;
  if (getFax(ui) != 0 && IsNotInstalled(node, u"\\PrivateDevmode\\InstallableOptions\\FaxCard")) setFax(ui, 0);
  WCHAR duplex[UIACC_NAME_UNITS] = {};
  // The duplexer is looked up only when a duplex setting was read and it is not already Simplex.
  if (getDuplex(ui, duplex) != 0 && lstrcmpW(duplex, u"Simplex") != 0 &&
      IsNotInstalled(node, u"\\PrivateDevmode\\InstallableOptions\\Duplexer"))
    setDuplex(ui, 1);
  // Stapling, punching and jogging all depend on the finisher, so they are switched off together,
  // as document features (side 0), whatever they held before.
  if (IsNotInstalled(node, u"\\PrivateDevmode\\InstallableOptions\\Finisher")) {
    setOptFeat(ui, "StapleLocation", u"False", 0);
    setOptFeat(ui, "HolePunch", u"None", 0);
    setOptFeat(ui, "Jog", u"None", 0);
  }
}
