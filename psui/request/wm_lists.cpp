// The two stored watermark lists read and written entry by entry, the
// watermark object and its fields, and the document's choice of watermarks.
#include "psui/request/wm_lists.h"

#include <cstring>
#include <string>

#include "common/spoolaccess_ps.h"
#include "common/strcopy.h"
#include "psui/core/dllinit.h"

namespace {

// Keeps two numbered lists of token strings and moves single entries between them and
// SIMPLETEXTINFO objects. The `admin` flag picks the list on each call, and entries run from 1 up
// to a separately stored count. getWatermarkObj finds an entry by name and parses it into a heap
// object, the setWM_ and getWM_ functions work on that object in memory, and setWatermarkObj
// formats it back into the list, so an edit is lost unless that last call is made. The functions
// from getWatermarkPage on work on the names and list flags in the context's PSDEVMODE and consult
// the lists just to resolve a chosen name.
constexpr char16_t kCountValue[] = u"Number of Watermark Strings";

// The same replacement runs on names being looked up and on names being stored, so both sides
// agree: "A,B" is kept and searched as "A B".
void CommasToSpaces(std::u16string* text) {
  for (char16_t& c : *text) {
    if (c == u',') c = u' ';
  }
}

// The text with commas as spaces, cut to `chars` characters.
std::u16string Bounded(LPCWSTR text, size_t chars) {
  std::u16string out;
  // A null text gives an empty string. Callers that pass Length(text) as `chars` get the
  // replacement of commas without any cut.
  for (size_t i = 0; text != nullptr && text[i] != 0 && i < chars; ++i) out.push_back(text[i]);
  CommasToSpaces(&out);
  return out;
}

// Counts UTF-16 units without the terminator; null counts as 0.
size_t Length(LPCWSTR text) {
  size_t n = 0;
  while (text != nullptr && text[n] != 0) ++n;
  return n;
}

// The token string of entry `number` and its name (the 17th token, or the
// first when the string has fewer); false when it cannot be read.
bool ReadEntry(UIDATA* context, DWORD number, BOOL admin, SIMPLETEXTINFO* record) {
  WCHAR tokens[kStampChars] = {};
  // The size passed is one WCHAR short of the zero-filled array, so the last unit stays 0 and the
  // string is terminated even if the stored data fills the buffer.
  if (!getWatermarkData(context, number, tokens, sizeof(tokens) - sizeof(WCHAR), admin)) return false;
  ParseSimpleTextString(tokens, kStampChars, record);
  return true;
}

// The number of the first entry whose name equals `name` (case-blind or
// exact); 0 when none.
DWORD FindEntry(UIDATA* context, const std::u16string& name, BOOL admin, bool caseBlind, SIMPLETEXTINFO* record) {
  // The stored count may be larger than the numbers getWatermarkData accepts, so the loop also
  // stops at kWmFirstUnusedNumber.
  DWORD count = getNumWatermarks(context, admin);
  for (DWORD n = 1; n <= count && n < kWmFirstUnusedNumber; ++n) {
    // An unreadable entry is passed over, so a gap does not hide the entries after it. `record` is
    // overwritten by each entry read: after a result of 0 it can hold the fields of the last one
    // that did not match.
    if (!ReadEntry(context, n, admin, record)) continue;
    // getWatermarkObj searches case-blind, setWatermarkObj and removeWatermark exactly: "draft"
    // finds a stored "Draft" when loading, but not when saving or removing.
    bool same = caseBlind ? lstrcmpiW(record->name, name.c_str()) == 0 : name == record->name;
    if (same) return n;
  }
  return 0;
}

// Turns the object into a new watermark under `name`, whatever an unsuccessful search left in it.
void FillDefaults(SIMPLETEXTINFO* object, const std::u16string& name) {
  // The list flag was set by the caller before the search and must survive the memset.
  DWORD store = object->store;
  memset(object, 0, sizeof *object);
  object->store = store;
  CopyStringW(object->text, u" ", 100);
  CopyStringW(object->face, u"Arial", 100);
  // Sizes are kept in tenths of a point, so 720 is 72 points.
  object->size = 720;
  object->positioned = 1;
  object->charSet = 1;
  object->intensity = 100;
  // The limit counts the terminator: 39 characters and a zero make 40 units.
  CopyStringW(object->name, name.c_str(), static_cast<int>(kWmNameChars + 1));
}

// The two lists live in different places, so the administrator's value is deleted from the
// printer's data and the user's from the open list key. Without that key the deletion reports
// false.
bool DeleteEntry(UIDATA* context, DWORD number, BOOL admin) {
  std::u16string value = StampValueName(number);
  if (admin) return TvrDelPrinterData(context->printer, value.c_str()) == ERROR_SUCCESS;
  HKEY key = context->devMode.userListKey;
  return key != nullptr && RegDeleteValueW(key, value.c_str()) == ERROR_SUCCESS;
}

// The getters take no buffer length from their callers, so `units` states the capacity each caller
// must have supplied.
void CopyOut(LPWSTR buffer, LPCWSTR text, int units) { CopyStringW(buffer, text, units); }

// Changes one bit and leaves the others: clearing bit 1 in a style of 3 leaves 2. A null object is
// ignored here, and the setters report it in their own result.
void SetStyleBit(void* object, DWORD bit, BOOL on) {
  auto* record = static_cast<SIMPLETEXTINFO*>(object);
  if (record == nullptr) return;
  record->style = on ? (record->style | bit) : (record->style & ~bit);
}

// A null object has no style bits, which makes the italic and bold getters answer FALSE for it.
DWORD StyleOf(const void* object) {
  return object != nullptr ? static_cast<const SIMPLETEXTINFO*>(object)->style : 0;
}

bool IsNoneName(LPCWSTR name) { return lstrcmpW(name, kWmStoredNone) == 0; }

// Stores `name` (at most 39 characters) and the flag as one of the
// document's watermarks.
void StoreChoice(WCHAR field[40], DWORD* flag, LPCWSTR name, BOOL admin) {
  // The field holds 40 units with the terminator. The flag is reduced to 0 or 1 because
  // getWatermarkPage compares the two stored flags by value.
  CopyStringW(field, name, 40);
  *flag = admin ? 1 : 0;
}

}  // namespace

DWORD getNumWatermarks(UIDATA* context, BOOL admin) {
  if (context == nullptr) return 0;
  DWORD count = 0, size = 0;
  // A count that cannot be read, or whose size is not that of a DWORD, is treated as an empty
  // list.
  if (GetRegData(context->printer, &context->devMode, kCountValue, reinterpret_cast<LPBYTE>(&count), sizeof(count),
                 &size, admin) != ERROR_SUCCESS || size != sizeof(count)) {
    return 0;
  }
  return count;
}

// Writing a count of 0 also returns 0, so the result tells success from failure just for nonzero
// counts.
DWORD setNumWatermarks(UIDATA* context, DWORD count, BOOL admin) {
  if (context == nullptr) return 0;
  LONG r = SetRegData(context->printer, &context->devMode, kCountValue, reinterpret_cast<const BYTE*>(&count),
                      REG_DWORD, sizeof(count), admin);
  return r == ERROR_SUCCESS ? count : 0;
}

BOOL getWatermarkData(UIDATA* context, DWORD number, LPWSTR buffer, DWORD size, BOOL admin) {
  // Numbers start at 1; 0 is what FindEntry returns for no match and is refused here along with
  // numbers from 10000 on.
  if (context == nullptr || buffer == nullptr || number == 0 || number >= kWmFirstUnusedNumber) return FALSE;
  std::u16string value = StampValueName(number);
  DWORD read = 0;
  // `size` is in bytes. The callers here pass zero-filled arrays less one WCHAR, because no
  // terminator is added after the read.
  return GetRegData(context->printer, &context->devMode, value.c_str(), reinterpret_cast<LPBYTE>(buffer), size,
                    &read, admin) == ERROR_SUCCESS;
}

BOOL setWatermarkData(UIDATA* context, DWORD number, LPCWSTR string, DWORD size, BOOL admin) {
  if (context == nullptr || string == nullptr || number == 0 || number >= kWmFirstUnusedNumber) return FALSE;
  std::u16string value = StampValueName(number);
  // `size` counts bytes with the terminator, as REG_SZ data needs: "AB" is written as (2 + 1) * 2
  // = 6 bytes.
  return SetRegData(context->printer, &context->devMode, value.c_str(), reinterpret_cast<const BYTE*>(string),
                    REG_SZ, size, admin) == ERROR_SUCCESS;
}

// The comparison is case-sensitive, so null, "builtin" and "Admin" all select the user's list.
BOOL IsAdminList(LPCWSTR list) { return list != nullptr && lstrcmpW(list, u"admin") == 0; }

SIMPLETEXTINFO* getWatermarkObj(UIDATA* context, LPCWSTR name, LPCWSTR list, BOOL* found) {
  // Cleared before the checks, so a caller that gets null back also reads FALSE.
  if (found != nullptr) *found = FALSE;
  if (context == nullptr || name == nullptr || name[0] == 0) return nullptr;
  // The name is not cut for the search, so a name longer than 39 characters cannot match an entry
  // stored with a shortened one.
  std::u16string wanted = Bounded(name, Length(name));
  // GPTR gives zeroed memory. Ownership passes to the caller, who must release it with
  // destroyWMObj.
  auto* object = static_cast<SIMPLETEXTINFO*>(GlobalAlloc(GPTR, sizeof(SIMPLETEXTINFO)));
  if (object == nullptr) return nullptr;
  BOOL admin = IsAdminList(list);
  // Must be set before the search, since FillDefaults carries this value over when no entry
  // matches.
  object->store = admin ? 1 : 0;
  if (FindEntry(context, wanted, admin, true, object) != 0) {
    // Gives a loaded object the same starting index of 0 that a default object has after its
    // memset.
    object->scriptIndex = 0;
    if (found != nullptr) *found = TRUE;
  } else {
    FillDefaults(object, wanted);
  }
  return object;
}

// `name` selects the entry to overwrite, while the name that gets stored is the one inside
// `object`. Passing the old name with a renamed object therefore renames the entry in place.
BOOL setWatermarkObj(UIDATA* context, const SIMPLETEXTINFO* object, LPCWSTR name, LPCWSTR list) {
  if (context == nullptr || object == nullptr || name == nullptr) return FALSE;
  BOOL admin = IsAdminList(list);
  std::u16string wanted = Bounded(name, Length(name));
  // FindEntry needs somewhere to parse each entry; only the number it returns is used.
  SIMPLETEXTINFO scratch{};
  DWORD count = getNumWatermarks(context, admin);
  DWORD number = FindEntry(context, wanted, admin, false, &scratch);
  // With no match the entry goes after the last one: a count of 3 gives number 4. A count of 9999
  // gives 10000, which the next check refuses.
  if (number == 0) number = count + 1;
  if (number >= kWmFirstUnusedNumber) return FALSE;
  WCHAR tokens[kStampChars] = {};
  // Seventeen tokens are written because the 17th is the name, by which FindEntry later recognises
  // the entry.
  if (!FormatSimpleTextTokens(tokens, object, 17)) return FALSE;
  DWORD bytes = static_cast<DWORD>((Length(tokens) + 1) * sizeof(WCHAR));
  if (!setWatermarkData(context, number, tokens, bytes, admin)) return FALSE;
  // The count is raised after the entry is stored, so a failed write does not leave the count
  // pointing at an entry that was never written. Overwriting an existing entry leaves it
  // unchanged.
  if (number > count) setNumWatermarks(context, number, admin);
  return TRUE;
}

BOOL removeWatermark(UIDATA* context, LPCWSTR name, LPCWSTR list) {
  if (context == nullptr || name == nullptr) return FALSE;
  BOOL admin = IsAdminList(list);
  std::u16string wanted = Bounded(name, Length(name));
  auto* scratch = static_cast<SIMPLETEXTINFO*>(GlobalAlloc(GPTR, sizeof(SIMPLETEXTINFO)));
  if (scratch == nullptr) return FALSE;
  DWORD count = getNumWatermarks(context, admin);
  DWORD number = FindEntry(context, wanted, admin, false, scratch);
  GlobalFree(scratch);
  // Removing a name that is not in the list counts as success and changes nothing.
  if (number == 0) return TRUE;
  // Moves later entries down in ascending order, so each is read before it is overwritten. With 4
  // entries and number 2 removed, 3 goes to 2 and 4 to 3; then 4 is deleted and the count becomes
  // 3.
  for (DWORD n = number; n < count && n + 1 < kWmFirstUnusedNumber; ++n) {
    WCHAR tokens[kStampChars] = {};
    if (!getWatermarkData(context, n + 1, tokens, sizeof(tokens) - sizeof(WCHAR), admin)) continue;
    setWatermarkData(context, n, tokens, static_cast<DWORD>((Length(tokens) + 1) * sizeof(WCHAR)), admin);
  }
  DeleteEntry(context, count, admin);
  // A found entry means the count was at least 1, so the subtraction does not wrap.
  setNumWatermarks(context, count - 1, admin);
  return TRUE;
}

void destroyWMObj(SIMPLETEXTINFO* object) {
  if (object != nullptr) GlobalFree(object);
}

// Fields -------------------------------------------------------------------------

BOOL getWM_Name(const SIMPLETEXTINFO* object, LPWSTR buffer) {
  if (object == nullptr || buffer == nullptr) return FALSE;
  CopyOut(buffer, object->name, 100);
  return TRUE;
}

BOOL setWM_Name(SIMPLETEXTINFO* object, LPCWSTR name) {
  if (object == nullptr || name == nullptr) return FALSE;
  // Shortens the name and replaces commas in the same way as the list search does, so the object's
  // name can be found again once stored.
  CopyStringW(object->name, Bounded(name, kWmNameChars).c_str(), 100);
  return TRUE;
}

BOOL getWM_Text(const SIMPLETEXTINFO* object, LPWSTR buffer) {
  if (object == nullptr || buffer == nullptr) return FALSE;
  CopyOut(buffer, object->text, 100);
  return TRUE;
}

BOOL setWM_Text(SIMPLETEXTINFO* object, LPCWSTR text) {
  if (object == nullptr || text == nullptr) return FALSE;
  // Keeps 99 characters, which with the terminator fill the 100 units.
  CopyStringW(object->text, Bounded(text, kWmTextChars).c_str(), 100);
  return TRUE;
}

BOOL getWM_Font(const SIMPLETEXTINFO* object, LPWSTR buffer) {
  if (object == nullptr || buffer == nullptr) return FALSE;
  CopyOut(buffer, object->face, 100);
  return TRUE;
}

BOOL setWM_Font(SIMPLETEXTINFO* object, LPCWSTR face) {
  if (object == nullptr || face == nullptr) return FALSE;
  CopyStringW(object->face, face, 100);
  return TRUE;
}

// Italic is bit 1 and bold is bit 2 of the same style field, so a style of 3 is both. The untyped
// object pointer lets these functions be passed to doWM_BoolFontProp.
BOOL getWM_Italic(const void* object) { return (StyleOf(object) & 1) != 0; }
BOOL setWM_Italic(void* object, BOOL on) {
  SetStyleBit(object, 1, on);
  return object != nullptr;
}
BOOL getWM_Bold(const void* object) { return (StyleOf(object) & 2) != 0; }
BOOL setWM_Bold(void* object, BOOL on) {
  SetStyleBit(object, 2, on);
  return object != nullptr;
}

// Underline, outline and strikeout each have a field of their own instead of a style bit; the
// getters treat any nonzero value as on.
BOOL getWM_Underline(const void* object) {
  return object != nullptr && static_cast<const SIMPLETEXTINFO*>(object)->underline != 0;
}
BOOL setWM_Underline(void* object, BOOL on) {
  if (object == nullptr) return FALSE;
  static_cast<SIMPLETEXTINFO*>(object)->underline = static_cast<WORD>(on);
  return TRUE;
}
BOOL getWM_Outline(const void* object) {
  return object != nullptr && static_cast<const SIMPLETEXTINFO*>(object)->outline != 0;
}
BOOL setWM_Outline(void* object, BOOL on) {
  if (object == nullptr) return FALSE;
  static_cast<SIMPLETEXTINFO*>(object)->outline = static_cast<DWORD>(on);
  return TRUE;
}
BOOL getWM_StrikeOut(const void* object) {
  return object != nullptr && static_cast<const SIMPLETEXTINFO*>(object)->strikeOut != 0;
}
BOOL setWM_StrikeOut(void* object, BOOL on) {
  if (object == nullptr) return FALSE;
  static_cast<SIMPLETEXTINFO*>(object)->strikeOut = static_cast<WORD>(on);
  return TRUE;
}

SHORT getWM_CharSet(const SIMPLETEXTINFO*) { return 1; }
// Accepts the value without storing it; the result just says whether there is an object.
BOOL setWM_CharSet(SIMPLETEXTINFO* object, SHORT) { return object != nullptr; }

SHORT getWM_Size(const SIMPLETEXTINFO* object) {
  // Adding 5 before the division rounds to the nearest point: 724 tenths read as 72, 725 as 73.
  return object != nullptr ? static_cast<SHORT>((object->size + 5) / 10) : 0;
}
BOOL setWM_Size(SIMPLETEXTINFO* object, SHORT points) {
  if (object == nullptr) return FALSE;
  object->size = static_cast<DWORD>(points * 10);
  return TRUE;
}

SHORT getWM_Intensity(const SIMPLETEXTINFO* object) {
  return object != nullptr ? static_cast<SHORT>(object->intensity) : 0;
}
BOOL setWM_Intensity(SIMPLETEXTINFO* object, SHORT percent) {
  if (object == nullptr) return FALSE;
  object->intensity = static_cast<WORD>(percent);
  return TRUE;
}

COLORREF getWM_Color(const SIMPLETEXTINFO* object) { return object != nullptr ? object->color : 0; }
BOOL setWM_Color(SIMPLETEXTINFO* object, COLORREF color) {
  if (object == nullptr) return FALSE;
  object->color = color;
  return TRUE;
}

SHORT getWM_Angle(const SIMPLETEXTINFO* object) { return object != nullptr ? static_cast<SHORT>(object->angle) : 0; }
BOOL setWM_Angle(SIMPLETEXTINFO* object, SHORT angle) {
  if (object == nullptr) return FALSE;
  // Widening through LONG keeps the sign in the unsigned field: -45 is stored as 0xFFFFFFD3, and
  // the getter's cast to SHORT gives -45 again.
  object->angle = static_cast<DWORD>(static_cast<LONG>(angle));
  return TRUE;
}

BOOL getWM_Units(const SIMPLETEXTINFO* object, LPWSTR buffer) {
  if (buffer == nullptr) return FALSE;
  // A null object still fills the buffer with "inch", though the result is then FALSE.
  CopyOut(buffer, object != nullptr && object->metric == 1 ? u"metric" : u"inch", 8);
  return object != nullptr;
}
BOOL setWM_Units(SIMPLETEXTINFO* object, LPCWSTR units) {
  if (object == nullptr) return FALSE;
  // Null counts as metric, like any name other than exactly "inch".
  object->metric = units != nullptr && lstrcmpW(units, u"inch") == 0 ? 0 : 1;
  return TRUE;
}

namespace {

// Stored position steps per inch: 254 tenths of a millimetre for metric, otherwise 10 tenths of an
// inch.
int Step(const SIMPLETEXTINFO* object) { return object->metric == 1 ? 254 : 10; }

}  // namespace

LONG getWM_Xpos(const SIMPLETEXTINFO* object, LONG unitsPerInch) {
  if (object == nullptr || object->positioned == 0) return 0;
  // With x at 20 in inches and 1200 units per inch this gives 20 * 1200 / 10 = 2400; in metric the
  // same place is x at 508. The cast to LONG restores negative positions, and MulDiv rounds to the
  // nearest unit.
  return MulDiv(static_cast<LONG>(object->x), unitsPerInch, Step(object));
}
LONG getWM_Ypos(const SIMPLETEXTINFO* object, LONG unitsPerInch) {
  if (object == nullptr || object->positioned == 0) return 0;
  return MulDiv(-static_cast<LONG>(object->y), unitsPerInch, Step(object));
}
BOOL setWM_Xpos(SIMPLETEXTINFO* object, LONG value, LONG unitsPerInch) {
  // Zero units per inch would be a zero divisor, for which MulDiv returns -1, so it is refused
  // before the object is touched.
  if (object == nullptr || unitsPerInch == 0) return FALSE;
  object->positioned = 1;
  // Rounds to whole steps, so reading back can differ: 2450 at 1200 units per inch becomes 20
  // tenths of an inch and reads as 2400.
  object->x = static_cast<DWORD>(MulDiv(value, Step(object), unitsPerInch));
  return TRUE;
}
BOOL setWM_Ypos(SIMPLETEXTINFO* object, LONG value, LONG unitsPerInch) {
  if (object == nullptr || unitsPerInch == 0) return FALSE;
  object->positioned = 1;
  // Stored with the sign turned, which getWM_Ypos turns back: 600 at 1200 units per inch is kept
  // as -5 in inches and reads as 600.
  object->y = static_cast<DWORD>(-MulDiv(value, Step(object), unitsPerInch));
  return TRUE;
}

// The document's choice ------------------------------------------------------------

BOOL getWatermarkPage(UIDATA* context, LPWSTR buffer) {
  if (context == nullptr || buffer == nullptr) return FALSE;
  const PSDEVMODE& dm = context->devMode;
  LPCWSTR page = nullptr;
  // "None" has to be tested first, because two "(None)" names are equal and could otherwise be
  // reported as "AllPages". Equal names from different lists are different watermarks, so the
  // flags must match too. The odd/even flag matters just when the two choices differ.
  if (IsNoneName(dm.stampFirst) && IsNoneName(dm.stampOther)) page = u"None";
  else if (lstrcmpW(dm.stampFirst, dm.stampOther) == 0 && dm.stampFirstStore == dm.stampOtherStore) page = u"AllPages";
  else page = dm.stampOddEven == 1 ? u"OddEven" : u"FirstOther";
  CopyOut(buffer, page, 16);
  return TRUE;
}

BOOL setWatermarkPage(UIDATA* context, LPCWSTR name) {
  if (context == nullptr || name == nullptr) return FALSE;
  PSDEVMODE& dm = context->devMode;
  // Set for every name, so choosing any other page mode clears an earlier odd/even choice.
  dm.stampOddEven = lstrcmpW(name, u"OddEven") == 0 ? 1 : 0;
  if (lstrcmpW(name, u"None") == 0) {
    // Both names become "(None)" while each keeps its own list flag.
    StoreChoice(dm.stampFirst, &dm.stampFirstStore, kWmStoredNone, dm.stampFirstStore);
    StoreChoice(dm.stampOther, &dm.stampOtherStore, kWmStoredNone, dm.stampOtherStore);
  } else if (lstrcmpW(name, u"AllPages") == 0) {
    // The first choice is copied with its list flag, since getWatermarkPage needs both to match to
    // report "AllPages". Other page names leave the two choices as they are.
    StoreChoice(dm.stampOther, &dm.stampOtherStore, dm.stampFirst, dm.stampFirstStore);
  }
  return TRUE;
}

BOOL getWatermark1(UIDATA* context, LPWSTR buffer, BOOL* admin) {
  if (context == nullptr || buffer == nullptr) return FALSE;
  const PSDEVMODE& dm = context->devMode;
  // An empty field, as in a document where nothing was chosen, is reported in the same way as
  // "(None)".
  bool none = IsNoneName(dm.stampFirst) || dm.stampFirst[0] == 0;
  CopyOut(buffer, none ? kWmReportedNone : dm.stampFirst, 40);
  if (admin != nullptr) *admin = none ? 0 : dm.stampFirstStore;
  return TRUE;
}

BOOL getWatermark2(UIDATA* context, LPWSTR buffer, BOOL* admin) {
  if (context == nullptr || buffer == nullptr) return FALSE;
  const PSDEVMODE& dm = context->devMode;
  bool none = IsNoneName(dm.stampOther) || dm.stampOther[0] == 0;
  CopyOut(buffer, none ? kWmReportedNone : dm.stampOther, 40);
  // The flag stays untouched for no watermark, so a caller must initialise it and can use its
  // starting value to recognise that case.
  if (admin != nullptr && !none) *admin = dm.stampOtherStore;
  return TRUE;
}

namespace {

// The stored name of the watermark `name` of `list` ("(None)" for "wmnone")
// into `out` (40 units) and its list flag; false when it cannot be had.
bool ChosenName(UIDATA* context, LPCWSTR name, LPCWSTR list, WCHAR out[40], BOOL* admin) {
  if (lstrcmpW(name, kWmOptionNone) == 0) {
    CopyStringW(out, kWmStoredNone, 40);
    *admin = FALSE;
    return true;
  }
  // A name missing from the list still yields an object with defaults, so it is accepted. For a
  // stored one the list's own spelling is taken: "draft" becomes "Draft".
  SIMPLETEXTINFO* object = getWatermarkObj(context, name, list, nullptr);
  if (object == nullptr) return false;
  CopyStringW(out, object->name, 40);
  *admin = IsAdminList(list);
  // The name has been copied out by now, so the temporary object can go.
  destroyWMObj(object);
  return true;
}

}  // namespace

BOOL setWatermark1(UIDATA* context, LPCWSTR name, LPCWSTR list, BOOL allPages) {
  if (context == nullptr || name == nullptr) return FALSE;
  WCHAR chosen[40] = {};
  BOOL admin = FALSE;
  // The name is resolved into a local buffer first, so a failure leaves the document's choice
  // unchanged.
  if (!ChosenName(context, name, list, chosen, &admin)) return FALSE;
  PSDEVMODE& dm = context->devMode;
  StoreChoice(dm.stampFirst, &dm.stampFirstStore, chosen, admin);
  // Copying name and flag to the second choice makes getWatermarkPage see both as the same
  // watermark.
  if (allPages) StoreChoice(dm.stampOther, &dm.stampOtherStore, chosen, admin);
  return TRUE;
}

BOOL setWatermark2(UIDATA* context, LPCWSTR name, LPCWSTR list) {
  if (context == nullptr || name == nullptr) return FALSE;
  WCHAR chosen[40] = {};
  BOOL admin = FALSE;
  if (!ChosenName(context, name, list, chosen, &admin)) return FALSE;
  PSDEVMODE& dm = context->devMode;
  StoreChoice(dm.stampOther, &dm.stampOtherStore, chosen, admin);
  return TRUE;
}

BOOL getPlacement(UIDATA* context, LPWSTR buffer) {
  if (context == nullptr || buffer == nullptr) return FALSE;
  CopyOut(buffer, context->devMode.stampOver == 1 ? u"over" : u"under", 8);
  return TRUE;
}

BOOL setPlacement(UIDATA* context, LPCWSTR name) {
  if (context == nullptr || name == nullptr) return FALSE;
  // Any name other than exactly "over" means under.
  context->devMode.stampOver = lstrcmpW(name, u"over") == 0 ? 1 : 0;
  return TRUE;
}

BOOL getDefWMFont(UIDATA*, LPWSTR buffer) {
  if (buffer == nullptr) return FALSE;
  // Emptied first so that a failed load leaves an empty string. LoadStringW returns the number of
  // characters copied, and 0 becomes FALSE.
  buffer[0] = 0;
  return LoadStringW(ghResource, 806, buffer, 32) > 0;
}
