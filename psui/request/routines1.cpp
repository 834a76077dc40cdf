// The request routines of the selection settings (an option chosen by name
// or by its own value), the flags whose setters have side effects, print
// quality, memory and the apply request.
#include "psui/request/request.h"
#include "psui/request/routines1.h"

namespace {

// The accessors of option names.
using NameGetter = LONG (*)(UIDATA*, LPWSTR);
using NameSetter = LONG (*)(UIDATA*, LPCWSTR);

// Get: the option that the getter names. Set: the selected option's name to
// the setter.
HRESULT SelectByName(UIREQUEST* request, NameGetter getter, NameSetter setter) {
  UINODE* node = request->node;
  if (request->direction == UIREQ_GET) {
    WCHAR name[UIREQ_STRING_UNITS] = {};
    // A getter that answers 0 ends the get here, so the node keeps its selection instead of being
    // set to an empty name.
    if (getter(request->context, name) == 0) return UIREQ_NOT_DONE;
    return setOption(node, name);
  }
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  UINODE* option = UiSelectedOption(node);
  if (option == nullptr) return UIREQ_NOT_DONE;
  // The order matters: setApply runs only after the setter took the name, so a refused name does
  // not enable Apply.
  if (setter(request->context, option->Name()) == 0) return UIREQ_NOT_DONE;
  setApply(request, 1);
  return UIREQ_DONE;
}

// The own 16-bit value of an option; FALSE when it has none.
BOOL OptionNumber(UINODE* option, SHORT* number) {
  // GetShort returns 0 for success, hence the comparison. A null option gives FALSE, which lets
  // callers pass the result of UiSelectedOption without a test.
  UIVALUE* value = option != nullptr ? option->Value() : nullptr;
  return value != nullptr && value->GetShort(number) == 0;
}

// Get: the option that the getter names. Set: the selected option's own
// value to the setter; `always` marks a change whatever the setter answers.
HRESULT NameOutNumberIn(UIREQUEST* request, NameGetter getter, UINUMBERSETTER setter, bool always = false) {
  if (request->direction == UIREQ_GET) {
    WCHAR name[UIREQ_STRING_UNITS] = {};
    if (getter(request->context, name) == 0) return UIREQ_NOT_DONE;
    return setOption(request->node, name);
  }
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  SHORT number = 0;
  if (!OptionNumber(UiSelectedOption(request->node), &number)) return UIREQ_NOT_DONE;
  // Example: when the setter answers 0, doDuplex stops here with not done, while doOrientation,
  // which passes `always`, goes on to setApply and answers done.
  if (setter(request->context, number) == 0 && !always) return UIREQ_NOT_DONE;
  setApply(request, 1);
  return UIREQ_DONE;
}

LONG OrientationName(UIDATA* ui, LPWSTR buffer) {
  // 2 is DMORIENT_LANDSCAPE; any other value, 0 included, becomes "Portrait". The bound must not
  // exceed the UIREQ_STRING_UNITS characters of the caller's buffer.
  UiCopyBounded(buffer, UIACC_NAME_UNITS, getOrientation(ui) == 2 ? u"Landscape" : u"Portrait");
  return 1;
}

// A flag whose setter changes another flag: `other` is the tree node of that
// other flag, notified when its stored value changed.
HRESULT ExclusiveFlag(UIREQUEST* request, UINUMBERGETTER getter, UINUMBERSETTER setter, LPCWSTR otherPath,
                      UINUMBERGETTER otherGetter) {
  UIVALUE* value = request->node->Value();
  if (value == nullptr) return UIREQ_NOT_DONE;
  // Any nonzero setting is stored as 1, so a getter result of 5 also reaches the node as a plain
  // true.
  if (request->direction == UIREQ_GET) return value->SetBool(getter(request->context) != 0 ? 1 : 0);
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  BYTE flag = 0;
  // A nonzero engine result is passed back unchanged, before any setting is touched.
  if (HRESULT error = value->GetBool(&flag)) return error;
  UINODE* other = request->node->Find(otherPath);
  // Must be read before the setter runs, because the setter may change this flag as a side effect.
  // Example: 1 here and 0 afterwards differ, so the other node is notified.
  const LONG before = otherGetter(request->context);
  setter(request->context, flag);
  setApply(request, 1);
  // The other node's value is not written here; the notification only reports that the setting
  // behind it has changed.
  if (other != nullptr && otherGetter(request->context) != before) other->Notify(UINOTIFY_CHANGED, other, -1);
  return UIREQ_DONE;
}

// Booklet and poster: switching one on writes false into the other's node.
HRESULT LayoutFlag(UIREQUEST* request, UINUMBERGETTER getter, UINUMBERSETTER setter, LPCWSTR otherPath,
                   bool answerOtherWrite) {
  UIVALUE* value = request->node->Value();
  if (value == nullptr) return UIREQ_NOT_DONE;
  if (request->direction == UIREQ_GET) return value->SetBool(getter(request->context) != 0 ? 1 : 0);
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  BYTE flag = 0;
  if (HRESULT error = value->GetBool(&flag)) return error;
  setter(request->context, flag);
  setApply(request, 1);
  // Switching a layout off leaves the other one alone, so both can be off at once.
  if (flag == 0) return UIREQ_DONE;
  UINODE* other = request->node->Find(otherPath);
  UIVALUE* otherValue = other != nullptr ? other->Value() : nullptr;
  // A missing node or value counts as done, so the request does not fail merely because the tree
  // lacks the other setting.
  const HRESULT written = otherValue != nullptr ? otherValue->SetBool(0) : UIREQ_DONE;
  // doPoster passes a failed write to the booklet's node back to the engine; doBooklet hides a
  // failed write to the poster's node.
  return answerOtherWrite ? written : UIREQ_DONE;
}

}  // namespace

HRESULT doOrientation(UIREQUEST* request) {
  // Other directions are answered here with not done; without this test NameOutNumberIn would
  // answer E_INVALIDARG.
  if (request->direction != UIREQ_GET && request->direction != UIREQ_SET) return UIREQ_NOT_DONE;
  return NameOutNumberIn(request, OrientationName, setOrientation, true);
}

// The get matches an option by its name and the set sends the option's own number, so both must
// describe the same choice in the option list.
HRESULT doDuplex(UIREQUEST* request) { return NameOutNumberIn(request, getDuplex, setDuplex); }
HRESULT doMultiPage(UIREQUEST* request) { return NameOutNumberIn(request, getMultiPage, setMultiPage); }
HRESULT doSheetsPerBundle(UIREQUEST* request) {
  return NameOutNumberIn(request, getSheetsPerBundle, setSheetsPerBundle);
}
HRESULT doPQMagicNumber(UIREQUEST* request) { return NameOutNumberIn(request, getPQMagicNumber, setPQMagicNumber); }
HRESULT doSubForms(UIREQUEST* request) { return NameOutNumberIn(request, getSubForms, setSubForms); }
HRESULT doPaperSource(UIREQUEST* request) { return SelectByName(request, getPaperSource, setPaperSource); }
HRESULT doBindingEdge(UIREQUEST* request) { return SelectByName(request, getBindingEdge, setBindingEdge); }
HRESULT doPosterSize(UIREQUEST* request) { return SelectByName(request, getPosterSize, setPosterSize); }
HRESULT doPageLayout(UIREQUEST* request) { return SelectByName(request, getPageLayout, setPageLayout); }
HRESULT doFillRes(UIREQUEST* request) { return SelectByName(request, getFillRes, setFillRes); }
HRESULT doMargins(UIREQUEST* request) { return SelectByName(request, getMargins, setMargins); }
HRESULT doDataCompress(UIREQUEST* request) { return SelectByName(request, getDataCompress, setDataCompress); }
HRESULT doBinary(UIREQUEST* request) { return SelectByName(request, getBinary, setBinary); }

HRESULT doPagesize(UIREQUEST* request) {
  UINODE* node = request->node;
  if (request->direction == UIREQ_GET) {
    const UITYPEDVALUE paper = UiShortValue(static_cast<SHORT>(getPageSize(request->context)));
    UINODE* option = node->FindByValue(u"Options", &paper);
    // A paper without a matching option shows the default one instead. Only the node's selection
    // changes; the stored page size stays as it is.
    if (option == nullptr) option = getOptionListDefault(node);
    UIVALUE* value = node->Value();
    if (option == nullptr || value == nullptr) return UIREQ_NOT_DONE;
    return value->SetOption(option);
  }
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  SHORT number = 0;
  if (!OptionNumber(UiSelectedOption(node), &number)) return UIREQ_NOT_DONE;
  // A paper outside the sheet's list changes nothing, and still counts as
  // an answer to the engine's change.
  setPageSize(request->context, number);
  setApply(request, 1);
  return UIREQ_DONE;
}

HRESULT doPrintQuality(UIREQUEST* request) {
  // The null setter is never called, because SelectByName uses its setter only for UIREQ_SET and
  // this line is reached only for UIREQ_GET.
  if (request->direction == UIREQ_GET) return SelectByName(request, getResolution, nullptr);
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  UINODE* option = UiSelectedOption(request->node);
  SHORT dpi = 0;
  if (!OptionNumber(option, &dpi)) return UIREQ_NOT_DONE;
  BYTE variant = 0;
  SHORT kind = 0;
  // Both children are optional. Setting 0 again after a failed read keeps the result independent
  // of what that read left in the variable.
  if (!UiChildBool(option, u"IET", &variant)) variant = 0;
  if (!UiChildShort(option, u"IETYPE", &kind)) kind = 0;
  setResolution(request->context, dpi, variant, kind);
  setApply(request, 1);
  return UIREQ_DONE;
}

HRESULT doLastPageFirst(UIREQUEST* request) {
  // The other flag is read through getPrinterMultiPage, which must belong to the node named by the
  // path, or the wrong node would be notified. doPrinterMultiPage is the mirror image.
  return ExclusiveFlag(request, getLastPageFirst, setLastPageFirst, u"\\PrivateDevmode\\MultiPage\\UsePrinterMultiPage",
                       getPrinterMultiPage);
}

HRESULT doPrinterMultiPage(UIREQUEST* request) {
  return ExclusiveFlag(request, getPrinterMultiPage, setPrinterMultiPage, u"\\PrivateDevmode\\LastPageFirst",
                       getLastPageFirst);
}

HRESULT doBooklet(UIREQUEST* request) {
  return LayoutFlag(request, getBooklet, setBooklet, u"\\PSDevmode\\Poster", false);
}

HRESULT doPoster(UIREQUEST* request) {
  return LayoutFlag(request, getPoster, setPoster, u"\\PrivateDevmode\\Booklet", true);
}

HRESULT doSaveSettings(UIREQUEST* request) {
  UIVALUE* value = request->node->Value();
  if (value == nullptr) return UIREQ_NOT_DONE;
  if (request->direction == UIREQ_GET) return value->SetBool(getSaveSettings(request->context) != 0 ? 1 : 0);
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  BYTE flag = 0;
  if (HRESULT error = value->GetBool(&flag)) return error;
  setSaveSettings(request->context, flag);
  // Only switching the flag on clears the apply mark; switching it off, or a node without a tree,
  // ends the request with the setting stored.
  UITREE* tree = flag != 0 ? request->node->Tree() : nullptr;
  if (tree != nullptr) {
    // BeginUpdate and EndUpdate must stay paired around setApply; Refresh comes after the batch
    // has been closed.
    tree->BeginUpdate();
    setApply(request, 0);
    tree->EndUpdate();
    tree->Refresh();
  }
  return UIREQ_DONE;
}

HRESULT do_VirtualMemory(UIREQUEST* request) {
  UIVALUE* value = request->node->Value();
  if (value == nullptr) return UIREQ_NOT_DONE;
  if (request->direction == UIREQ_GET) return value->SetLong(getVirtualMemory(request->context));
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  LONG kilobytes = 0;
  // Unlike the flag routines, this turns any read error into not done instead of passing the
  // engine's code back.
  if (value->GetLong(&kilobytes) != 0) return UIREQ_NOT_DONE;
  setVirtualMemory(request->context, kilobytes);
  setApply(request, 1);
  return UIREQ_DONE;
}

HRESULT do_InstalledMemory(UIREQUEST* request) {
  UIVALUE* value = request->node->Value();
  if (value == nullptr) return UIREQ_NOT_DONE;
  if (request->direction == UIREQ_GET) return value->SetLong(getInstalledMemory(request->context));
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  LONG installed = 0;
  if (value->GetLong(&installed) != 0) return UIREQ_NOT_DONE;
  UINODE* virtualMemory = request->node->Find(u"\\PSDevmode\\VirtualMemory");
  HRESULT answer = UIREQ_NOT_DONE;
  // A refused amount leaves the answer at not done but does not return early, so the virtual
  // memory node is still brought up to date below.
  if (setInstalledMemory(request->context, installed) != 0) {
    setApply(request, 1);
    answer = UIREQ_DONE;
  }
  // The installed memory also fixes the virtual memory the tree shows.
  if (virtualMemory != nullptr) {
    // Read only after the setter has run, so that the node gets the amount that goes with the new
    // installed memory. The result of SetValue does not affect the answer.
    const UITYPEDVALUE kilobytes = UiLongValue(getVirtualMemory(request->context));
    virtualMemory->SetValue(&kilobytes);
  }
  return answer;
}
