// The request's context and option records, the settings-changed notice,
// the option-node routines and the generic accessors over one 16-bit field.
#include <cstring>

#include "pclui/interface/optrec.h"
#include "pclui/request/request.h"
#include "pclui/sheets/sheets.h"

// Gate to the context: the request's raw value is used as a pointer once IsValidPclUiData accepts
// it, and null stands for each way this can fail. The record lookups below start here.
// RequestOptField turns an option type into a pointer to a live field, the generic accessors move
// a value between that field and the request's node, and after a write they call setApply.
PCLUIDATA* RequestContext(const UIREQUEST* request) {
  if (request == nullptr) return nullptr;
  auto* context = reinterpret_cast<PCLUIDATA*>(request->context);
  return context != nullptr && IsValidPclUiData(context) ? context : nullptr;
}

// The slots are indexed by option type itself, starting at 1, so type 0 is refused along with
// types above kOptTypeCount. An empty slot also comes back as null, which callers must expect.
LPBYTE RequestOptRec(const UIREQUEST* request, WORD type) {
  PCLUIDATA* context = RequestContext(request);
  if (context == nullptr || type < 1 || type > kOptTypeCount) return nullptr;
  return reinterpret_cast<LPBYTE>(context->slots[type]);
}

// The pointer leads into the context's own record, so a store through it changes the settings at
// once. The field must fit whole: offset 28 needs a record size of at least 30.
WORD* RequestOptField(const UIREQUEST* request, WORD type, size_t offset) {
  LPBYTE record = RequestOptRec(request, type);
  if (record == nullptr) return nullptr;
  // A field past the record's own size would be the next record's bytes.
  if (offset + sizeof(WORD) > reinterpret_cast<const OPTRECHEAD*>(record)->size) return nullptr;
  return reinterpret_cast<WORD*>(record + offset);
}

WORD* RequestOptValue(const UIREQUEST* request, WORD type) { return RequestOptField(request, type, kOptValue); }

// Compares the settings afresh and publishes the answer twice, in the context's engineFlag and in
// the tree. Call it after the field has been stored, or the comparison sees the old value.
HRESULT setApply(UIREQUEST* request) {
  PCLUIDATA* context = RequestContext(request);
  const WORD changed = context != nullptr ? AreSettingsChanged(context) : 0;
  if (context != nullptr) context->engineFlag = changed != 0 ? 1 : 0;
  // The engineFlag is already up to date here, so a tree without this node loses just the visible
  // notice and the caller gets UIREQ_NOT_DONE.
  UINODE* node = request->node != nullptr ? request->node->Find(u"\\DeviceContext\\SettingsChanged") : nullptr;
  UIVALUE* value = node != nullptr ? node->Value() : nullptr;
  if (value == nullptr) return UIREQ_NOT_DONE;
  return value->SetBool(changed != 0 ? 1 : 0);
}

// The text of "Options\Default" is itself a path, resolved from the node. When it is absent, empty
// or leads nowhere, the first child of "Options" stands in, and null is left for a node with no
// options.
UINODE* getOptionListDefault(UINODE* node) {
  if (node == nullptr) return nullptr;
  if (LPCWSTR path = UiChildString(node, u"Options\\Default"); path != nullptr && path[0] != 0)
    if (UINODE* named = node->Find(path)) return named;
  return UiFirstChild(node->Find(u"Options"));
}

namespace {

// Selects `option`, else the default option; 1 when there is neither.
HRESULT SelectOrDefault(UINODE* node, UINODE* option) {
  if (option == nullptr) option = getOptionListDefault(node);
  UIVALUE* value = node->Value();
  if (option == nullptr || value == nullptr) return UIREQ_NOT_DONE;
  return value->SetOption(option);
}

// The 16-bit value of the node's selected option.
HRESULT SelectedOptionShort(UINODE* node, SHORT* number) {
  UINODE* option = UiSelectedOption(node);
  UIVALUE* value = option != nullptr ? option->Value() : nullptr;
  if (value == nullptr) return UIREQ_NOT_DONE;
  return value->GetShort(number);
}

}  // namespace

// A value that no option carries makes the search return null, and SelectOrDefault then picks the
// default. The node can thus show the default while the record still holds the unmatched value.
HRESULT selectOptionByValue(UINODE* node, SHORT value) {
  if (node == nullptr) return UIREQ_NOT_DONE;
  const UITYPEDVALUE wanted = UiShortValue(value);
  return SelectOrDefault(node, node->FindByValue(u".\\Options", &wanted));
}

// Works as selectOptionByValue does, with the same fallback, but compares a named attribute of
// each option instead of its value.
HRESULT selectOptionByAttribute(UINODE* node, LPCWSTR attribute, SHORT value) {
  if (node == nullptr || attribute == nullptr) return UIREQ_NOT_DONE;
  const UITYPEDVALUE wanted = UiShortValue(value);
  return SelectOrDefault(node, node->FindByAttribute(u".\\Options", attribute, &wanted));
}

HRESULT getPclId(UINODE* option, SHORT* value) {
  return UiChildShort(option, u"pclid", value) ? UIREQ_DONE : UIREQ_NOT_DONE;
}

// Returns the bytes written without the terminator. Text that does not fit is cut at a whole
// UTF-16 unit: "abcde" into 4 bytes leaves room for 3, so lengths 5 and 4 fail, 3 succeeds and the
// result is "abc".
DWORD UiWideToAnsiBounded(LPCWSTR text, LPSTR buffer, DWORD bytes) {
  if (buffer == nullptr || bytes == 0) return 0;
  buffer[0] = 0;
  // A destination of 0 bytes would be taken for a size query.
  if (text == nullptr || bytes < 2) return 0;
  int units = 0;
  while (text[units] != 0) ++units;
  // The longest whole prefix whose conversion fits before the terminator.
  int n = 0;
  // WideCharToMultiByte returns 0 when the output does not fit, not a partial count, hence the
  // retry with one unit less. Empty text skips the loop and leaves n at 0.
  while (units > 0 &&
         (n = WideCharToMultiByte(CP_ACP, 0, text, units, buffer, static_cast<int>(bytes) - 1, nullptr, nullptr)) == 0)
    --units;
  // A failed try may have left bytes in the buffer; ending the string at n hides them.
  buffer[n] = 0;
  return static_cast<DWORD>(n);
}

// The counterpart of UiWideToAnsiBounded, with the buffer size given in wide characters. It
// shortens the source byte by byte until the conversion fits.
DWORD UiAnsiToWideBounded(LPCSTR text, LPWSTR buffer, DWORD units) {
  if (buffer == nullptr || units == 0) return 0;
  buffer[0] = 0;
  // With one unit the destination size passed on would be 0, which asks for a size, and a source
  // length of 0 is an error to MultiByteToWideChar.
  if (text == nullptr || text[0] == 0 || units < 2) return 0;
  int bytes = 0;
  while (text[bytes] != 0) ++bytes;
  int n = MultiByteToWideChar(CP_ACP, 0, text, bytes, buffer, static_cast<int>(units) - 1);
  while (n == 0 && bytes > 0) n = MultiByteToWideChar(CP_ACP, 0, text, --bytes, buffer, static_cast<int>(units) - 1);
  // The source length was passed without its terminator, so the conversion wrote none.
  buffer[n] = 0;
  return static_cast<DWORD>(n);
}

// UIREQ_GET copies the field to the node and UIREQ_SET copies the node to the field. The node is
// used before any test, so callers must have ruled out null, as RequestHandler does.
HRESULT doShort(UIREQUEST* request, WORD* field) {
  UIVALUE* value = request->node->Value();
  if (field == nullptr || value == nullptr) return UIREQ_NOT_DONE;
  if (request->direction == UIREQ_GET) return value->SetShort(static_cast<SHORT>(*field));
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  SHORT number = 0;
  const HRESULT read = value->GetShort(&number);
  if (read == 0) *field = static_cast<WORD>(number);
  // Runs even after a failed read, which leaves the field as it was; the read's error then takes
  // precedence over this result.
  const HRESULT applied = setApply(request);
  return read != 0 ? read : applied;
}

// Same flow as doShort, but normalised both ways: a field holding 5 is shown as 1, and a write
// stores just 0 or 1.
HRESULT doBool(UIREQUEST* request, WORD* field) {
  UIVALUE* value = request->node->Value();
  if (field == nullptr || value == nullptr) return UIREQ_NOT_DONE;
  if (request->direction == UIREQ_GET) return value->SetBool(*field != 0 ? 1 : 0);
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  BYTE flag = 0;
  const HRESULT read = value->GetBool(&flag);
  if (read == 0) *field = flag != 0 ? 1 : 0;
  const HRESULT applied = setApply(request);
  return read != 0 ? read : applied;
}

// The node holds a LONG while the field has 16 bits. Reading goes through SHORT, so 0x8000 appears
// as -32768; writing keeps the low half, which turns -32768 back into 0x8000 but 65537 into 1.
HRESULT do_InstalledMemory(UIREQUEST* request, WORD* field) {
  UIVALUE* value = request->node->Value();
  if (field == nullptr || value == nullptr) return UIREQ_NOT_DONE;
  if (request->direction == UIREQ_GET) return value->SetLong(static_cast<SHORT>(*field));
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  LONG number = 0;
  const HRESULT read = value->GetLong(&number);
  if (read == 0) *field = static_cast<WORD>(number & 0xFFFF);
  const HRESULT applied = setApply(request);
  return read != 0 ? read : applied;
}

// The node's value is a selected option here, matched by the option's own value. Unlike doShort,
// it ignores the result of setApply, so a missing notice node does not fail the write.
HRESULT doShortOptVal(UIREQUEST* request, WORD* field) {
  if (field == nullptr) return UIREQ_NOT_DONE;
  if (request->direction == UIREQ_GET) return selectOptionByValue(request->node, static_cast<SHORT>(*field));
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  SHORT number = 0;
  const HRESULT read = SelectedOptionShort(request->node, &number);
  if (read == 0) *field = static_cast<WORD>(number);
  setApply(request);
  return read;
}

// Like doShortOptVal, but options are matched and read through their "pclid", and a failing
// setApply is reported.
HRESULT doOptFeat(UIREQUEST* request, WORD* field) {
  if (field == nullptr) return UIREQ_NOT_DONE;
  if (request->direction == UIREQ_GET)
    return selectOptionByAttribute(request->node, u"pclid", static_cast<SHORT>(*field));
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  SHORT number = 0;
  const HRESULT read = getPclId(UiSelectedOption(request->node), &number);
  if (read == 0) *field = static_cast<WORD>(number);
  const HRESULT applied = setApply(request);
  return read != 0 ? read : applied;
}

// Several requests share this one mask, each owning a bit, so a write has to read the whole mask,
// change its bit and put the rest back.
HRESULT doCharSetBit(UIREQUEST* request, DWORD bit) {
  // The first character-set mask: 32 bits at byte 8 of the record of type
  // 59, read and written byte-wise (records lie at even offsets only).
  constexpr WORD kCharSetType = 59;
  constexpr size_t kFirstMask = 8;
  LPBYTE record = RequestOptRec(request, kCharSetType);
  UIVALUE* value = request->node->Value();
  if (record == nullptr || value == nullptr ||
      kFirstMask + 4 > reinterpret_cast<const OPTRECHEAD*>(record)->size)
    return UIREQ_NOT_DONE;
  DWORD mask = 0;
  std::memcpy(&mask, record + kFirstMask, sizeof mask);
  if (request->direction == UIREQ_GET) return value->SetBool((mask & bit) != 0 ? 1 : 0);
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  BYTE flag = 0;
  const bool read = value->GetBool(&flag) == 0;
  if (read) {
    // With mask 5 and bit 4, a flag of 0 gives 1 and a flag of 1 leaves 5; the neighbouring bits
    // survive either way.
    mask = flag != 0 ? (mask | bit) : (mask & ~bit);
    std::memcpy(record + kFirstMask, &mask, sizeof mask);
  }
  setApply(request);
  return read ? UIREQ_DONE : UIREQ_NOT_DONE;
}
