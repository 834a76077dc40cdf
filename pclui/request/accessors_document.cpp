// The document-option routines that are more than one plain field: print
// quality, the engine's save, the access flags, pages per sheet and their
// order, black-and-white printing, the booklet, and print and hold.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "pclui/request/request.h"
#include "pclui/request/routines1.h"
#include "pclui/sheets/sheets.h"

namespace {

// Option types of the records these routines work on.
constexpr WORD kColorType = 45;
constexpr WORD kMultiPageType = 47;
constexpr WORD kResolutionType = 50;
constexpr WORD kBookletType = 72;
constexpr WORD kHoldType = 77;

// The resolution record: five six-byte entries {dpi, 16-bit, kind} from
// byte 14.
constexpr size_t kResolutionEntries = 14;
constexpr int kResolutionEntryCount = 5;
constexpr size_t kResolutionEntryBytes = 6;

// The print-and-hold record: the user name (24 characters) at 12 with its
// terminator at 36, the PIN (four digits and NUL) at 37, keep-duplicates at
// 42.
constexpr size_t kHoldUserName = 12;
constexpr DWORD kHoldUserNameBytes = 24;
constexpr size_t kHoldUserNameEnd = 36;
constexpr size_t kHoldPin = 37;
constexpr DWORD kHoldPinBytes = 5;
constexpr size_t kHoldKeepDuplicates = 42;

// Pages per sheet by the index in the low byte of the n-up record.
constexpr SHORT kPagesPerSheet[] = {1, 2, 3, 4, 6, 9, 12, 16};

WORD ReadWord(const BYTE* at) {
  WORD v = 0;
  std::memcpy(&v, at, sizeof v);
  return v;
}

// The record of `type` when it holds at least `bytes` bytes; else null.
LPBYTE RecordOfSize(UIREQUEST* request, WORD type, size_t bytes) {
  LPBYTE record = RequestOptRec(request, type);
  if (record == nullptr || ReadWord(record) < bytes) return nullptr;
  return record;
}

// The 16-bit value of the node's selected option.
HRESULT SelectedShort(UINODE* node, SHORT* number) {
  UINODE* option = UiSelectedOption(node);
  UIVALUE* value = option != nullptr ? option->Value() : nullptr;
  if (value == nullptr) return UIREQ_NOT_DONE;
  return value->GetShort(number);
}

// Gets a boolean for `on`; set reads the node's boolean into *flag. The
// answer of a get, or of the read.
HRESULT BoolRequest(UIREQUEST* request, bool on, BYTE* flag) {
  UIVALUE* value = request->node->Value();
  if (value == nullptr) return UIREQ_NOT_DONE;
  if (request->direction == UIREQ_GET) return value->SetBool(on ? 1 : 0);
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  return value->GetBool(flag);
}

// A read-only boolean: set answers 1.
HRESULT ReadOnlyBool(UIREQUEST* request, bool on) {
  if (request->direction == UIREQ_SET) return UIREQ_NOT_DONE;
  BYTE ignored = 0;
  return BoolRequest(request, on, &ignored);
}

}  // namespace

HRESULT doPrintQuality(UIREQUEST* request) {
  LPBYTE record =
      RecordOfSize(request, kResolutionType, kResolutionEntries + kResolutionEntryCount * kResolutionEntryBytes);
  if (record == nullptr) return UIREQ_NOT_DONE;
  const BYTE* entries = record + kResolutionEntries;
  const WORD index = ReadWord(record + 6);
  if (request->direction == UIREQ_GET) {
    if (index >= kResolutionEntryCount) return UIREQ_NOT_DONE;
    const BYTE* entry = entries + index * kResolutionEntryBytes;
    const WORD dpi = ReadWord(entry);
    const WORD kind = ReadWord(entry + 4);
    WCHAR name[32];
    char narrow[32];
    std::snprintf(narrow, sizeof narrow, kind == 4 ? "_%udpi4" : kind == 1 ? "_%udpi2" : "_%udpi",
                  static_cast<unsigned>(dpi));
    UiAnsiToWideBounded(narrow, name, static_cast<DWORD>(std::size(name)));
    return setOption(request->node, name);
  }
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  UINODE* option = UiSelectedOption(request->node);
  SHORT dpi = 0;
  HRESULT answer = UIREQ_NOT_DONE;
  if (option != nullptr && option->Value() != nullptr && option->Value()->GetShort(&dpi) == 0) {
    SHORT ieType = 0;
    BYTE iet = 0;
    if (!UiChildShort(option, u"IETYPE", &ieType)) ieType = 0;
    if (!UiChildBool(option, u"IET", &iet)) iet = 0;
    const WORD wanted = ieType == 4 ? 4 : (iet != 0 ? 1 : 0);
    for (WORD i = 0; i < kResolutionEntryCount; ++i) {
      const BYTE* entry = entries + i * kResolutionEntryBytes;
      if (ReadWord(entry) == static_cast<WORD>(dpi) && ReadWord(entry + 4) == wanted) {
        std::memcpy(record + 6, &i, sizeof i);
        answer = UIREQ_DONE;
        break;
      }
    }
  }
  setApply(request);
  return answer;
}

HRESULT doSaveSettings(UIREQUEST* request) {
  PCLUIDATA* context = RequestContext(request);
  if (request->direction == UIREQ_GET) {
    UIVALUE* value = request->node->Value();
    return value != nullptr ? value->SetBool(context->sheetResult != 0 ? 1 : 0) : UIREQ_NOT_DONE;
  }
  BYTE save = 0;
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  UIVALUE* value = request->node->Value();
  if (value == nullptr || value->GetBool(&save) != 0 || save == 0) return UIREQ_NOT_DONE;
  context->sheetResult = 1;
  context->unsavedChanges = 1;
  if (context->deviceSheet != 0 && context->engineFlag != 0)
    ApplyEngineSettings(context);
  else
    CommitEngineSettings(context);
  // The settings are now the applied ones: the engine's switch and the
  // context's flag say so together.
  context->engineFlag = 0;
  UITREE* tree = request->node->Tree();
  if (tree != nullptr) tree->BeginUpdate();
  UINODE* changed = request->node->Find(u"\\DeviceContext\\SettingsChanged");
  if (changed != nullptr && changed->Value() != nullptr) changed->Value()->SetBool(0);
  if (tree != nullptr) tree->EndUpdate();
  return UIREQ_NOT_DONE;
}

HRESULT getIsAdministrator(UIREQUEST* request) {
  const PCLUIDATA* context = RequestContext(request);
  return ReadOnlyBool(request, context->administrator != 0 && context->printerDataReadOnly == 0);
}

HRESULT getPermission(UIREQUEST* request) { return ReadOnlyBool(request, RequestContext(request)->mayChange != 0); }

HRESULT doMultiPage(UIREQUEST* request) {
  WORD* field = RequestOptValue(request, kMultiPageType);
  if (field == nullptr) return UIREQ_NOT_DONE;
  const WORD index = *field & 0xFF;
  if (request->direction == UIREQ_GET)
    return selectOptionByValue(request->node, index < std::size(kPagesPerSheet) ? kPagesPerSheet[index] : 1);
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  SHORT pages = 0;
  HRESULT answer = UIREQ_NOT_DONE;
  if (SelectedShort(request->node, &pages) == 0)
    for (WORD i = 0; i < std::size(kPagesPerSheet); ++i)
      if (kPagesPerSheet[i] == pages) {
        *field = static_cast<WORD>((*field & 0xFF00) | i);
        answer = UIREQ_DONE;
        break;
      }
  setApply(request);
  return answer;
}

HRESULT doPageLayout(UIREQUEST* request) {
  WORD* field = RequestOptValue(request, kMultiPageType);
  if (field == nullptr) return UIREQ_NOT_DONE;
  if (request->direction == UIREQ_GET) return selectOptionByValue(request->node, static_cast<SHORT>(*field >> 8));
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  SHORT order = 0;
  const HRESULT read = SelectedShort(request->node, &order);
  if (read == 0) *field = static_cast<WORD>((*field & 0x00FF) | ((order & 0xFF) << 8));
  setApply(request);
  return read;
}

HRESULT getPrintBW(UIREQUEST* request) {
  // dmColor: 1 monochrome, 2 colour.
  WORD* field = RequestOptValue(request, kColorType);
  if (field == nullptr) return UIREQ_NOT_DONE;
  BYTE mono = 0;
  const HRESULT answer = BoolRequest(request, *field == 1, &mono);
  if (request->direction != UIREQ_SET) return answer;
  if (answer == 0) *field = mono != 0 ? 1 : 2;
  setApply(request);
  return UIREQ_NOT_DONE;
}

HRESULT doBooklet(UIREQUEST* request) {
  WORD* field = RequestOptValue(request, kBookletType);
  if (field == nullptr) return UIREQ_NOT_DONE;
  BYTE booklet = 0;
  const HRESULT answer = BoolRequest(request, *field == 1, &booklet);
  if (request->direction != UIREQ_SET) return answer;
  if (answer == 0) {
    *field = booklet != 0 ? 1 : 0;
    // Booklet and poster printing exclude each other.
    if (booklet != 0)
      if (UINODE* poster = request->node->Find(u"\\PrivateDevmode\\Poster"); poster != nullptr && poster->Value())
        poster->Value()->SetBool(0);
  }
  setApply(request);
  return answer;
}

HRESULT getKeepDuplicates(UIREQUEST* request) {
  LPBYTE record = RecordOfSize(request, kHoldType, kHoldKeepDuplicates + 1);
  if (record == nullptr) return UIREQ_NOT_DONE;
  BYTE keep = 0;
  const HRESULT answer = BoolRequest(request, record[kHoldKeepDuplicates] != 0, &keep);
  if (request->direction != UIREQ_SET) return answer;
  if (answer == 0) record[kHoldKeepDuplicates] = keep != 0 ? 1 : 0;
  setApply(request);
  return answer;
}

HRESULT getPHUserName(UIREQUEST* request) {
  LPBYTE record = RecordOfSize(request, kHoldType, kHoldUserNameEnd + 1);
  UIVALUE* value = request->node->Value();
  if (record == nullptr || value == nullptr) return UIREQ_NOT_DONE;
  auto* name = reinterpret_cast<char*>(record + kHoldUserName);
  if (request->direction == UIREQ_GET) {
    if (name[0] == 0) {
      // The Windows user name, cut to the field's 24 characters.
      char user[257] = {};
      DWORD size = sizeof user;
      if (GetUserNameA(user, &size)) {
        std::memcpy(name, user, kHoldUserNameBytes);
        record[kHoldUserNameEnd] = 0;
      }
    }
    char copy[kHoldUserNameBytes + 1] = {};
    std::memcpy(copy, name, kHoldUserNameBytes);
    WCHAR wide[kHoldUserNameBytes + 1];
    UiAnsiToWideBounded(copy, wide, kHoldUserNameBytes + 1);
    return value->SetString(wide);
  }
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  LPCWSTR text = nullptr;
  const HRESULT read = value->GetString(&text);
  if (read == 0) {
    char bounded[kHoldUserNameBytes + 1] = {};
    UiWideToAnsiBounded(text, bounded, sizeof bounded);
    std::memcpy(name, bounded, kHoldUserNameBytes);
    record[kHoldUserNameEnd] = 0;
  }
  setApply(request);
  return read;
}

HRESULT getPHPssd(UIREQUEST* request) {
  LPBYTE record = RecordOfSize(request, kHoldType, kHoldPin + kHoldPinBytes);
  UIVALUE* value = request->node->Value();
  if (record == nullptr || value == nullptr) return UIREQ_NOT_DONE;
  // The stored PIN is never handed back to the engine, whoever asks: the
  // field shows empty and only takes a new PIN.
  if (request->direction == UIREQ_GET) return value->SetString(u"");
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  LPCWSTR text = nullptr;
  const HRESULT read = value->GetString(&text);
  if (read == 0) {
    char pin[kHoldPinBytes] = {};
    UiWideToAnsiBounded(text, pin, sizeof pin);
    std::memcpy(record + kHoldPin, pin, sizeof pin);
  }
  setApply(request);
  return read;
}
