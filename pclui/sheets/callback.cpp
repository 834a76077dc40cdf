// CallBackAccess: the request table of the dialog DLL's services, each
// request one small function over the sheet context and its input record.
#include "pclui/sheets/callback.h"

#include <cstring>

#include "common/spoolaccess.h"
#include "pclui/interface/optrec.h"
#include "pclui/interface/profilerequest.h"
#include "pclui/model/lists/lists.h"
#include "pclui/model/papers/paperdesc.h"
#include "pclui/model/papers/paperforms.h"
#include "pclui/model/store/reclistname.h"
#include "pclui/sheets/sheets.h"
#include "win/compstui.h"

namespace {

// Serves the dialog pages through one dispatcher, CallBackAccess, which checks the context, the
// request type and the input, clears the result word and then switches to a small helper per
// request or group of requests. The helpers pick their fields out of the raw input bytes by the
// offsets of the header, call the list, paper or watermark services with the context's printer,
// and write answers back into the same record or through pointers stored in it. Blocks that an
// enumeration allocates either pass to the caller or are freed here. CommitSheet stands apart: it
// can be called directly as well as by request 24, and it writes printer data before reporting to
// the sheet's callback.
constexpr WORD kStatusWindowType = 86;
constexpr char kSwEnableValue[] = "SWEnable";

// Goes through memcpy because a record is plain bytes with no promise of alignment; a direct WORD
// load would assume one.
WORD ReadWord(const BYTE* at) {
  WORD value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// Copies the pointer's own bytes out of the record, so `at` is where the pointer is stored, not
// what it points to.
template <typename T>
T* ReadPointer(const BYTE* at) {
  T* pointer = nullptr;
  std::memcpy(&pointer, at, sizeof pointer);
  return pointer;
}

// Two steps of indirection: the record holds the address of the caller's variable, and that
// variable receives the value. A NULL address in the record means the caller does not want this
// output.
template <typename T>
void WritePointer(const BYTE* at, T* value) {
  T** target = ReadPointer<T*>(at);
  if (target != nullptr) *target = value;
}

HRECLIST ReadHandle(const BYTE* input) { return ReadPointer<RECLIST>(input + kCbaHandle); }

// Frees a block an enumeration handed back when the caller did not ask for it.
template <typename T>
void HandOrFree(const BYTE* input, size_t at, T* block) {
  // Once written, the block belongs to the caller. A null block is written too, so the caller's
  // variable then reads NULL instead of keeping an old value.
  if (ReadPointer<T*>(input + at) != nullptr) {
    WritePointer(input + at, block);
  } else {
    FreeListBlock(block);
  }
}

// Request 0: the macros' ids and kinds in one block, the names in another.
WORD EnumMacroRequest(PCLUIDATA* context, const BYTE* input) {
  LPWORD ids = nullptr;
  LPWORD kinds = nullptr;
  LPSTR names = nullptr;
  const WORD count = EnumMacros(context->printerNameA, &ids, &names, &kinds);
  LPWORD both = nullptr;
  if (ids != nullptr && kinds != nullptr) {
    // Room for two lists, each with its ending 0. With 3 macros that is (3 + 1) * 2 * 2 = 16
    // bytes: ids in words 0 to 2, a 0 in word 3, kinds from word 4 on.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (DWORD(count) + 1) * 2 * sizeof(WORD));
    both = block != nullptr ? static_cast<LPWORD>(GlobalLock(block)) : nullptr;
    if (both != nullptr) {
      // Copies count + 1 words so that the ending 0 travels along; the kinds therefore start at
      // word count + 1, and a reader must skip that 0 to reach them.
      std::memcpy(both, ids, (count + 1) * sizeof(WORD));
      std::memcpy(both + count + 1, kinds, (count + 1) * sizeof(WORD));
    } else if (block != nullptr) {
      GlobalFree(block);
    }
  }
  // The separate id and kind blocks were only sources for the joined one, so they are released
  // whether or not the joining worked.
  FreeListBlock(ids);
  FreeListBlock(kinds);
  HandOrFree(input, kCbaEnumFirst, both);
  HandOrFree(input, kCbaEnumSecond, names);
  // A count is reported only when the joined block exists, so a caller never walks ids it did not
  // get.
  return both != nullptr || count == 0 ? count : 0;
}

// Requests 5 and 9: ids and names handed out, the sizes dropped.
WORD EnumPaperRequest(PCLUIDATA* context, const BYTE* input, bool forms) {
  LPWORD ids = nullptr;
  LPSTR names = nullptr;
  LPLONG sizes = nullptr;
  // Both enumerations fill the same three outputs, so `forms` chooses only the source; the
  // hand-over below is shared.
  const WORD count = forms ? EnumAssocForms(context->printerNameA, context->printer,
                                            &context->workingDevmode->dmPublic, &ids, &names, &sizes)
                           : EnumUserPapers(context->printerNameA, &ids, &names, &sizes);
  FreeListBlock(sizes);
  HandOrFree(input, kCbaEnumFirst, ids);
  HandOrFree(input, kCbaEnumSecond, names);
  return count;
}

// EnumPrintableForms gives global handles, while HandOrFree and the caller work with locked
// addresses; this turns one into the other and lets a missing block stay null.
LPVOID LockOrNull(HGLOBAL block) { return block != nullptr ? GlobalLock(block) : nullptr; }

// Request 12: the printable forms' ids and names.
WORD EnumPrintableRequest(PCLUIDATA* context, const BYTE* input) {
  HGLOBAL ids = nullptr;
  HGLOBAL sizes = nullptr;
  HGLOBAL names = nullptr;
  const int count = EnumPrintableForms(context->printer, &context->workingDevmode->dmPublic, &ids, &sizes, &names);
  if (sizes != nullptr) GlobalFree(sizes);
  HandOrFree(input, kCbaEnumFirst, static_cast<LPWORD>(LockOrNull(ids)));
  HandOrFree(input, kCbaEnumSecond, static_cast<LPSTR>(LockOrNull(names)));
  // The enumeration returns a signed int; a negative value becomes 0 here instead of wrapping to a
  // large WORD.
  return count > 0 ? static_cast<WORD>(count) : 0;
}

WORD EnumWatermarkRequest(PCLUIDATA* context, const BYTE* input) {
  LPWORD ids = nullptr;
  LPSTR names = nullptr;
  const WORD count = EnumWatermarks(context->printerNameA, &ids, &names);
  HandOrFree(input, kCbaEnumFirst, ids);
  HandOrFree(input, kCbaEnumSecond, names);
  return count;
}

// A name field of `size` bytes as a terminated string in `out` (size + 1).
void FieldText(const BYTE* field, size_t size, char* out) {
  std::memcpy(out, field, size);
  out[size] = 0;
}

// Clear and put answer 0 whatever the list call returned; only the lookup gives a meaningful
// result word, and it writes the name straight into the caller's record at kCbaListName.
WORD NamedListRequest(PCLUIDATA* context, WORD type, BYTE* input) {
  char value[kCbaListValueSize + 1];
  FieldText(input + kCbaListValue, kCbaListValueSize, value);
  const WORD id = ReadWord(input + kCbaListId);
  switch (type) {
    case CBA_CLEAR_NAMELIST:
      (void)RECLIST_ClearValue(context->printerNameA, value);
      return 0;
    case CBA_PUT_NAME: {
      char name[kCbaListNameSize + 1];
      FieldText(input + kCbaListName, kCbaListNameSize, name);
      (void)RECLIST_PutIdName(context->printerNameA, value, id, name, 0);
      return 0;
    }
    default:
      return static_cast<WORD>(
          RECLIST_GetNameById(context->printerNameA, value, id, input + kCbaListName, kCbaListNameSize, FALSE));
  }
}

// The delete requests (4, 8) give the id alone: the rest of the record is
// read only by the requests that have one.
WORD UserPaperRequest(PCLUIDATA* context, WORD type, BYTE* input) {
  const WORD id = ReadWord(input + kCbaPaperId);
  // Deletion has to leave before the record is touched, since its caller may have supplied no more
  // than the two id bytes.
  if (type == CBA_DEL_USERPAPER) {
    (void)DeleteUserPaper(context->printerNameA, id, nullptr);
    return 0;
  }
  USERPAPERREC paper{};
  if (type == CBA_SET_USERPAPER) {
    std::memcpy(&paper, input + kCbaPaperRecord, sizeof paper);
    // The name comes from the caller and may lack a terminator; the last byte is forced to 0
    // before the record is passed on.
    paper.name[kListNameSize - 1] = 0;
    (void)UpdateUserPaper(context->printerNameA, id, &paper);
    return 0;
  }
  const BOOL found = GetUserPaper(context->printerNameA, id, &paper);
  // Copied back only on success, so after a miss the caller's record is unchanged and the result
  // word is 0.
  if (found) std::memcpy(input + kCbaPaperRecord, &paper, sizeof paper);
  return static_cast<WORD>(found);
}

// Follows the same pattern as UserPaperRequest but returns nothing, so the result word stays 0
// even for a successful read. A caller sees a hit only by the record being filled.
void AssocFormRequest(PCLUIDATA* context, WORD type, BYTE* input) {
  const WORD id = ReadWord(input + kCbaFormId);
  if (type == CBA_DEL_ASSOCFORM) {
    (void)DeleteAssocForm(context->printerNameA, id, nullptr);
    return;
  }
  ASSOCFORMREC form{};
  if (type == CBA_SET_ASSOCFORM) {
    std::memcpy(&form, input + kCbaFormRecord, sizeof form);
    form.name[kListNameSize - 1] = 0;
    (void)UpdateAssocForm(context->printerNameA, id, &form);
    return;
  }
  if (GetAssocForm(context->printerNameA, id, &form)) std::memcpy(input + kCbaFormRecord, &form, sizeof form);
}

// The six stored pointers are passed on as they are, so the values arrive directly in the caller's
// variables and nothing is copied back here. Counted from the record's start they lie at 4 to 24,
// as `pointers` already includes the first 4.
void ReadWatermarkRequest(BYTE* input) {
  const BYTE* pointers = input + kCbaItemPointers;
  (void)GetWatermarkItems(ReadHandle(input), ReadPointer<const BYTE*>(pointers),
                          ReadPointer<LPCSTR>(pointers + 4), ReadPointer<LPCSTR>(pointers + 8),
                          ReadPointer<const BYTE*>(pointers + 12), ReadPointer<const BYTE*>(pointers + 16),
                          ReadPointer<const BYTE*>(pointers + 20));
}

WORD WatermarkRecordRequest(PCLUIDATA* context, WORD type, BYTE* input) {
  // The size word guards the fixed layout: the last field starts at 196 and takes four WORDs, 196
  // + 8 = 204. A record stating any other size is neither read further nor written.
  if (ReadWord(input + kWmSize) != kWatermarkInfoSize) return 0;
  const WORD id = ReadWord(input + kWmId);
  // Values and colour are copied to locals because the record's bytes need not be aligned for
  // them. In a read request the locals are then reused as the output.
  WORD values[4];
  std::memcpy(values, input + kWmValues, sizeof values);
  DWORD colour = 0;
  std::memcpy(&colour, input + kWmColour, sizeof colour);
  if (type == CBA_SET_WATERMARK) {
    char name[kListNameSize + 1];
    char text[kListNameSize + 1];
    FieldText(input + kWmName, kListNameSize, name);
    FieldText(input + kWmText, kListNameSize, text);
    (void)UpdateWatermark(context->printerNameA, id, name, text, input + kWmFont, colour, values);
    return 0;
  }
  char text[kListNameSize] = {};
  BYTE font[kWatermarkFontSize] = {};
  // The name output is passed as null, so a read leaves the record's name field as the caller had
  // it.
  const BOOL found = GetWatermark(context->printerNameA, id, nullptr, text, font, &colour, values);
  if (found) {
    std::memcpy(input + kWmText, text, sizeof text);
    std::memcpy(input + kWmFont, font, sizeof font);
    std::memcpy(input + kWmColour, &colour, sizeof colour);
    std::memcpy(input + kWmValues, values, sizeof values);
  }
  return static_cast<WORD>(found);
}

void DescribePaperRequest(PCLUIDATA* context, BYTE* input) {
  // The order of these four must match the record: paper, flags, width and length at 66, 68, 70
  // and 72. One copy of 8 bytes fills them all and ends at 74, where the areas begin.
  WORD words[4] = {};
  SHORT areas[kPaperAreaWords] = {};
  char name[kDescNameSize] = {};
  // Everything is collected in locals first, so an unknown paper leaves the record untouched.
  if (!GetPaperDescription(context->paperTable, ReadWord(input + kDescId), name, kDescNameSize, &words[0],
                           &words[1], &words[2], &words[3], areas, context->dialogDllChoice))
    return;
  std::memcpy(input + kDescName, name, sizeof name);
  std::memcpy(input + kDescPaper, words, sizeof words);
  std::memcpy(input + kDescAreas, areas, sizeof areas);
}

// Request 25: the status-window switch as a one-byte "SWEnable".
DWORD WriteStatusSwitch(PCLUIDATA* context, const BYTE* input) {
  return TvrSetPrinterDataA(context->printer, kSwEnableValue, REG_BINARY, input, 1);
}

// Request 36: the working DEVMODE with the current option records written
// into a copy of it.
void CopyWorkingDevmode(PCLUIDATA* context, LPBYTE buffer) {
  // The whole block is copied before the records are applied; in the other order the copy would
  // overwrite the current options. The buffer must hold kCbaDevmodeSize bytes.
  std::memcpy(buffer, context->workingDevmode, kCbaDevmodeSize);
  OptRecsToDevmode(context->optRecs, reinterpret_cast<PCLDEVMODE*>(buffer));
}

// Requests that need their input record.
bool NeedsInput(WORD type) {
  switch (type) {
    case CBA_OPEN_WATERMARKS:
    case CBA_SYNC_DEFAULT_SOURCE:
    case CBA_APPLY:
    case CBA_GET_DEVMODE:
      return false;
    default:
      return true;
  }
}

// The requests whose result pointer is a record of its own, not a word.
bool ResultIsRecord(WORD type) {
  return type == CBA_OPEN_WATERMARKS || type == CBA_PROFILE_ENUM || type == CBA_LIST_CAPABILITY ||
         type == CBA_FORM_NAME_SOURCE;
}

}  // namespace

// Without a model index nothing is written, yet the sheet's callback still gets its OK, as it also
// does after a failed write. The return value is the only sign of a failure.
DWORD CommitSheet(PCLUIDATA* context) {
  DWORD written = ERROR_SUCCESS;
  if (context->modelIndex != kNoModelIndex) {
    written = WriteSheetPrinterConfig(context);
    const BYTE* status = reinterpret_cast<const BYTE*>(context->slots[kStatusWindowType]);
    // An empty slot means there is no option record for the switch, and the stored "SWEnable" is
    // then left alone.
    if (status != nullptr) {
      const BYTE value = status[kOptValue];
      const DWORD second = TvrSetPrinterDataA(context->printer, kSwEnableValue, REG_BINARY, &value, 1);
      // Keeps the first error: if the configuration write fails with 5 and this one with 87, the
      // answer is 5; if only this one fails, its code is returned.
      if (written == ERROR_SUCCESS) written = second;
    }
  }
  if (context->sheetCallback != nullptr) {
    context->sheetCallback(context->sheetHandle, CPSFUNC_SET_RESULT,
                           reinterpret_cast<LPARAM>(context->sheetHandle) + 1, CPSUI_OK);
  }
  return written;
}

DWORD WINAPI CallBackAccess(PCLUIDATA* context, WORD type, LPVOID input, LPWORD result) {
  WORD local = 0;
  if (!IsValidPclUiData(context) || type > kCbaLast || (input == nullptr && NeedsInput(type))) {
    // The result word is cleared on refusal too, so a caller that ignores the return value does
    // not read a stale count.
    if (result != nullptr && !ResultIsRecord(type)) *result = 0;
    return ERROR_INVALID_PARAMETER;
  }
  // With no result pointer the word goes to a local, which lets the cases below assign without
  // checking for null.
  LPWORD word = result != nullptr ? result : &local;
  if (!ResultIsRecord(type)) *word = 0;
  auto* record = static_cast<BYTE*>(input);
  switch (type) {
    case CBA_ENUM_MACROS: *word = EnumMacroRequest(context, record); break;
    case CBA_CLEAR_NAMELIST:
    case CBA_PUT_NAME:
    case CBA_GET_NAME: *word = NamedListRequest(context, type, record); break;
    case CBA_DEL_USERPAPER:
    case CBA_SET_USERPAPER:
    case CBA_GET_USERPAPER: *word = UserPaperRequest(context, type, record); break;
    case CBA_ENUM_USERPAPERS: *word = EnumPaperRequest(context, record, false); break;
    case CBA_DEL_ASSOCFORM:
    case CBA_SET_ASSOCFORM:
    case CBA_GET_ASSOCFORM: AssocFormRequest(context, type, record); break;
    case CBA_ENUM_ASSOCFORMS: *word = EnumPaperRequest(context, record, true); break;
    case CBA_ENUM_PRINTABLEFORMS: *word = EnumPrintableRequest(context, record); break;
    case CBA_OPEN_WATERMARKS:
      // The handle goes out whole through room of its own width; without
      // that room the list is not opened at all, so nothing is left open.
      if (result != nullptr) {
        HRECLIST list = OpenWatermarkList(context->printerNameA);
        std::memcpy(result, &list, sizeof list);
      }
      break;
    case CBA_CLOSE_LIST: (void)CloseRecordList(ReadHandle(record)); break;
    // Any nonzero answer is reduced to exactly 1 before it goes into the result word.
    case CBA_NEXT_RECORD: *word = static_cast<WORD>(NextListRecord(ReadHandle(record)) != FALSE); break;
    case CBA_READ_WATERMARK: ReadWatermarkRequest(record); break;
    case CBA_ENUM_WATERMARKS: *word = EnumWatermarkRequest(context, record); break;
    case CBA_SET_WATERMARK:
    case CBA_GET_WATERMARK: *word = WatermarkRecordRequest(context, type, record); break;
    case CBA_FIND_WATERMARK:
      *word = GetWatermarkIdByName(context->printerNameA, reinterpret_cast<LPCSTR>(record));
      break;
    case CBA_DELETE_RECORD: DeleteCurrentListRecord(ReadHandle(record)); break;
    case CBA_SYNC_DEFAULT_SOURCE: SyncDefaultSourceConfig(context); break;
    case CBA_DESCRIBE_PAPER: DescribePaperRequest(context, record); break;
    case CBA_APPLY: return CommitSheet(context);
    case CBA_SET_SWENABLE: return WriteStatusSwitch(context, record);
    case CBA_PROFILE_FACTORY:
    case CBA_PROFILE_INSTALLED:
    case CBA_PROFILE_LOAD:
    case CBA_PROFILE_SAVE:
    case CBA_PROFILE_UPDATE:
    case CBA_PROFILE_DELETE:
    case CBA_PROFILE_ENUM:
    case CBA_PROFILE_RENAME:
      // Receives the caller's own `result`, not `word`, so it may be NULL here.
      return ProfileRequest(context, type, record, reinterpret_cast<const BYTE*>(result));
    case CBA_LIST_CAPABILITY: (void)ListPaperCapability(context, record, reinterpret_cast<LPBYTE>(result)); break;
    case CBA_FORM_NAME_SOURCE:
      if (result != nullptr)
        (void)GetFormNameAndSource(context->printerNameA, context->paperTable, ReadWord(record),
                                   reinterpret_cast<USERPAPERREC*>(result), context->dialogDllChoice);
      break;
    case CBA_GET_DEVMODE:
      *word = kCbaDevmodeSize;
      // The size is reported with or without a buffer, so one call with NULL and a second with a
      // buffer work together.
      if (record != nullptr) CopyWorkingDevmode(context, record);
      break;
    default: break;
  }
  // Reached by the requests that do not return a code of their own. It says that the request was
  // accepted, not that a record was found or a list changed; that shows only in the result word or
  // the record.
  return ERROR_SUCCESS;
}
