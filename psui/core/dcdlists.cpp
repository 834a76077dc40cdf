// The DCD list items: text stamps of both stores, overlays, the Type 1
// download table, user forms, and the names users gave PPD media types and
// output bins. Each list is one item of repeats (id 0x10000), one an element;
// readers add or update elements and never remove any.
#include <cstring>
#include <string>
#include <vector>

#include "common/spoolaccess.h"
#include "dcd_ids.h"
#include "psui/core/dcditems.h"
#include "psui/core/dcdlists.h"
#include "psui/core/dcdppd.h"
#include "psui/core/devcaps.h"
#include "psui/core/forms.h"
#include "psui/core/ppd/ppdkeys.h"
#include "psui/core/ppd/ppdobj.h"
#include "psui/core/ppdload.h"
#include "psui/core/stamp.h"

namespace {

// The same path is opened below both HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE in RegCompatibility.
constexpr char16_t kUserListPath[] = u"SOFTWARE\\Torvane\\Printers";
// This value holds the number of stamps, and in the user's key its mere presence tells
// RegCompatibility that no copy is needed.
constexpr char16_t kStampCount[] = u"Number of Watermark Strings";
constexpr char16_t kMacroCount[] = u"Number of Macros";
constexpr DWORD kPrinterStore = 1, kUserStore = 2;
// What the stores keep: names of 39 characters, texts of 99, faces of 31.
constexpr DWORD kNameUnits = 40, kTextUnits = 100, kFaceUnits = 32;

// The prefix followed by the number in decimal.
std::u16string Numbered(const char16_t* prefix, DWORD n) {
  // Digits come out lowest first and are put in front of the earlier ones: 12 gives "2", then
  // "12". The loop tests at its end so that 0 still yields the digit "0".
  std::u16string digits;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + n % 10));
    n /= 10;
  } while (n != 0);
  return prefix + digits;
}

}  // namespace

// Makes sure that the user's key exists and fills it from the machine-wide key when it has no
// stamp count yet. It returns FALSE when the user's key can't be opened or a value can't be
// copied; a missing machine-wide key still gives TRUE. Both the stamp writer and the stamp reader
// run it before they count the stamps.
BOOL RegCompatibility() {
  HKEY user = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kUserListPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &user, nullptr) !=
      ERROR_SUCCESS) {
    return FALSE;
  }
  DWORD type = 0, count = 0, size = sizeof(count);
  // A readable count stops the copy, even if the count is 0, so values the user has changed since
  // are not overwritten.
  bool hasCount = RegQueryValueExW(user, kStampCount, nullptr, &type, reinterpret_cast<BYTE*>(&count), &size) ==
                  ERROR_SUCCESS;
  HKEY machine = nullptr;
  BOOL ok = TRUE;
  // The machine-wide list is copied into each user's key and left where it
  // is, so that every user who opens it later finds it too.
  if (!hasCount && RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUserListPath, 0, KEY_READ, &machine) == ERROR_SUCCESS) {
    for (DWORD i = 0;; ++i) {
      WCHAR name[256];
      DWORD nameUnits = 256, valueType = 0, valueSize = 0;
      // The first call passes no data buffer and only learns the size of the value. Any error,
      // including the one that reports the end of the list, leaves the loop.
      if (RegEnumValueW(machine, i, name, &nameUnits, nullptr, &valueType, nullptr, &valueSize) != ERROR_SUCCESS) break;
      // The two extra bytes are spare zeros, which also keep the buffer from being empty for a
      // value without data. They are not stored, since valueSize is what gets written.
      std::vector<BYTE> value(valueSize + 2);
      // The first call replaced this with the length of the name it returned, so the full buffer
      // size has to be set again.
      nameUnits = 256;
      if (RegEnumValueW(machine, i, name, &nameUnits, nullptr, &valueType, value.data(), &valueSize) != ERROR_SUCCESS)
        break;
      if (RegSetValueExW(user, name, 0, valueType, value.data(), valueSize) != ERROR_SUCCESS) ok = FALSE;
    }
    RegCloseKey(machine);
  }
  RegCloseKey(user);
  return ok;
}

// Text stamps -------------------------------------------------------------------------

namespace {

// The code page follows the stamp's own character set; when that has no code page, or gives 0, the
// control's ANSI code page is used.
DWORD StampCodePage(CreateCfgDataCntrl* dcd, const SIMPLETEXTINFO& record) {
  UINT codePage = 0;
  return ConvertMSCharSet2CodePage(record.charSet, &codePage) && codePage != 0 ? codePage : dcd->ansiCodePage;
}

// Turns one record into a repeat of numbered subs that ReadStampRepeat reverses. Style and script
// index are stored one higher, and switches as 1 or 2. Subs 17 and 18 are derived from the style
// and are not read back: style 3 is written as 4 in sub 5, as 1 in sub 17 and as 700 in sub 18.
void WriteStampRepeat(CreateCfgDataCntrl* dcd, const SIMPLETEXTINFO& r, bool shared) {
  DWORD cp = StampCodePage(dcd, r);
  // The copies are zeroed first, so a text that fills its array in the record without a final zero
  // still ends properly. This holds as long as each of those arrays is shorter than 101 units.
  WCHAR name[101] = {}, text[101] = {}, face[101] = {};
  memcpy(name, r.name, sizeof(r.name));
  memcpy(text, r.text, sizeof(r.text));
  memcpy(face, r.face, sizeof(r.face));
  DcdItemOpen(dcd, kDcdRepeatId);
  (void)DcdPutString(dcd, 1, name, true, cp);
  (void)DcdPutString(dcd, 2, text, true, cp);
  (void)DcdPutString(dcd, 3, face, true, cp);
  (void)DcdPutNumber(dcd, 4, static_cast<LONG>(r.size));
  (void)DcdPutNumber(dcd, 5, static_cast<LONG>(r.style + 1));
  (void)DcdPutNumber(dcd, 6, static_cast<LONG>(r.scriptIndex + 1));
  (void)DcdPutNumber(dcd, 7, static_cast<LONG>(r.angle));
  (void)DcdPutNumber(dcd, 8, static_cast<LONG>(r.color));
  (void)DcdPutNumber(dcd, 9, r.intensity);
  (void)DcdPutNumber(dcd, 10, r.positioned != 0 ? 2 : 1);
  (void)DcdPutNumber(dcd, 11, static_cast<LONG>(r.x));
  (void)DcdPutNumber(dcd, 12, static_cast<LONG>(r.y));
  (void)DcdPutNumber(dcd, 13, r.metric != 0 ? 4 : 3);
  (void)DcdPutSwitch(dcd, 14, r.strikeOut != 0);
  (void)DcdPutSwitch(dcd, 15, r.underline != 0);
  (void)DcdPutSwitch(dcd, 16, r.outline != 0);
  (void)DcdPutNumber(dcd, 17, static_cast<LONG>(r.style % 2));
  (void)DcdPutNumber(dcd, 18, r.style >= 2 ? 700 : 400);
  (void)DcdPutNumber(dcd, 21, shared ? 1 : 2);
  (void)DcdSubEnd(dcd);
}

}  // namespace

BOOL CreateSimpleTextTag(CreateCfgDataCntrl* dcd, DWORD flags) {
  if (dcd == nullptr) return FALSE;
  (void)RegCompatibility();
  DWORD printerCount = 0, userCount = 0;
  GetNumSimpleText(dcd->printer, &printerCount, &userCount);
  if (printerCount == 0 && userCount == 0) return FALSE;
  DcdItemOpen(dcd, kDcdSimpleText);
  int written = 0;
  // The user's stamps go into the block before the printer's, and each store is numbered from 1 on
  // its own.
  for (DWORD store : {kUserStore, kPrinterStore}) {
    DWORD count = store == kUserStore ? userCount : printerCount;
    for (DWORD n = 1; n <= count; ++n) {
      // The record belongs to this loop and is freed in each round, whether or not it was written.
      SIMPLETEXTINFO* record = ParseEachSimpleText(dcd->printer, StampValueName(n).c_str(), store);
      if (record == nullptr) continue;
      // A stamp without text is left out and does not count as written.
      if (record->text[0] != 0) WriteStampRepeat(dcd, *record, store == kPrinterStore), ++written;
      GlobalFree(record);
    }
  }
  // The open item has to be ended in either case. With nothing written the append flag is removed,
  // so it is closed without leaving an empty item in the block, and the result is FALSE.
  return DcdItemEnd(dcd, written != 0 ? flags : (flags & ~kTagAppendToParent)) && written != 0;
}

namespace {

// Reads one stamp repeat into a zeroed record; *store the store named by sub 21.
void ReadStampRepeat(ParseCfgDataCntrl* dcd, SIMPLETEXTINFO* r, DWORD* store) {
  // The subs may come in any order, and an absent one leaves its field as the caller set it, which
  // is why the record must arrive zeroed.
  DcdForEachChild(dcd, [&](const TagInfo& info) {
    if (info.id == 1) (void)DcdReadString(dcd, r->name, kNameUnits * 2, true);
    if (info.id == 2) (void)DcdReadString(dcd, r->text, kTextUnits * 2, true);
    if (info.id == 3) (void)DcdReadString(dcd, r->face, kFaceUnits * 2, true);
    LONG v = 0;
    if (info.id < 4 || !DcdNumber(info, &v)) return;
    switch (info.id) {
      case 4: r->size = static_cast<DWORD>(v); break;
      // Only 1 to 4 are accepted and become styles 0 to 3; any other number leaves the style
      // unchanged.
      case 5: if (v >= 1 && v <= 4) r->style = static_cast<DWORD>(v - 1); break;
      // The values 1 to 3 become 0 to 2, while 4, 5 and 6 all become 3. A 5 is thus written again
      // later as 4.
      case 6: if (v >= 1 && v <= 6) r->scriptIndex = v <= 3 ? static_cast<DWORD>(v - 1) : 3; break;
      case 7: r->angle = static_cast<DWORD>(v); break;
      case 8: r->color = static_cast<DWORD>(v); break;
      case 9: r->intensity = static_cast<WORD>(v); break;
      case 10: r->positioned = v != 1 ? 1 : 0; break;
      case 11: r->x = static_cast<DWORD>(v); break;
      case 12: r->y = static_cast<DWORD>(v); break;
      case 13: r->metric = v != 3 ? 1 : 0; break;
      // For these three switches only 2 means off; every other number turns them on.
      case 14: r->strikeOut = v != 2 ? 1 : 0; break;
      case 15: r->underline = v != 2 ? 1 : 0; break;
      case 16: r->outline = v != 2 ? 1 : 0; break;
      case 21: *store = v == 1 ? kPrinterStore : kUserStore; break;
      default: break;
    }
  });
  // Set after the loop so that it also holds when the repeat has no sub 21 and the caller's
  // default store stands.
  r->store = *store == kPrinterStore ? 1 : 0;
}

}  // namespace

BOOL RestoreSimpleText(ParseCfgDataCntrl* dcd) {
  (void)RegCompatibility();
  DWORD printerCount = 0, userCount = 0;
  GetNumSimpleText(dcd->printer, &printerCount, &userCount);
  DcdForEachChild(dcd, [&](const TagInfo& info) {
    if (info.id != kDcdRepeatId) return;
    // GPTR returns zeroed memory, on which ReadStampRepeat relies for subs that are absent.
    auto* record = static_cast<SIMPLETEXTINFO*>(GlobalAlloc(GPTR, sizeof(SIMPLETEXTINFO)));
    if (record == nullptr) return;
    DWORD store = kUserStore;
    ReadStampRepeat(dcd, record, &store);
    if (record->name[0] == 0) memcpy(record->name, record->text, sizeof(record->name));
    if (record->text[0] != 0) (void)BuildEachSimpleText(dcd->printer, record, &printerCount, &userCount, store);
    GlobalFree(record);
  });
  // The counts are stored once, after all repeats. A count of zero is not written, so a store
  // without stamps gets no count value from here.
  if (printerCount != 0) {
    (void)SetCFGRegData(dcd->printer, kStampCount, REG_DWORD, reinterpret_cast<BYTE*>(&printerCount), 4, kPrinterStore);
  }
  if (userCount != 0) {
    (void)SetCFGRegData(dcd->printer, kStampCount, REG_DWORD, reinterpret_cast<BYTE*>(&userCount), 4, kUserStore);
  }
  return FALSE;
}

// Overlays ------------------------------------------------------------------------------

namespace {

// A count that can't be read is reported as 0, which both callers treat as an empty list.
DWORD MacroCount(HANDLE printer) {
  DWORD type = 0, count = 0, needed = 0;
  if (TvrGetPrinterDataW(printer, kMacroCount, &type, reinterpret_cast<BYTE*>(&count), 4, &needed) != ERROR_SUCCESS)
    return 0;
  return count;
}

// "Macro<n>" as a wide string of at most 63 characters; empty when unreadable.
std::u16string MacroName(HANDLE printer, DWORD n) {
  // The size passed below is two bytes short of the buffer, so the last unit stays zero even if
  // the stored data has no terminator.
  WCHAR name[64] = {};
  DWORD type = 0, needed = 0;
  if (TvrGetPrinterDataW(printer, Numbered(u"Macro", n).c_str(), &type, reinterpret_cast<BYTE*>(name),
                         sizeof(name) - 2, &needed) != ERROR_SUCCESS) {
    return {};
  }
  return name;
}

}  // namespace

BOOL CreateOverlayTag(CreateCfgDataCntrl* dcd, DWORD flags) {
  if (dcd == nullptr) return FALSE;
  DWORD count = MacroCount(dcd->printer);
  if (count == 0) return FALSE;
  DcdItemOpen(dcd, kDcdOverlay);
  int written = 0;
  for (DWORD n = 1; n <= count; ++n) {
    std::u16string name = MacroName(dcd->printer, n);
    // A number whose name is missing or empty is skipped, and the later ones are still written.
    if (name.empty()) continue;
    DcdItemOpen(dcd, kDcdRepeatId);
    (void)DcdPutString(dcd, 1, name.c_str(), true, dcd->ansiCodePage);
    (void)DcdPutNumber(dcd, 2, 1);
    if (DcdSubEnd(dcd)) ++written;
  }
  return DcdItemEnd(dcd, written != 0 ? flags : (flags & ~kTagAppendToParent)) && written != 0;
}

BOOL RestoreOverlay(ParseCfgDataCntrl* dcd) {
  DWORD count = MacroCount(dcd->printer);
  DcdForEachChild(dcd, [&](const TagInfo& info) {
    if (info.id != kDcdRepeatId) return;
    WCHAR name[kNameUnits] = {};
    DcdForEachChild(dcd, [&](const TagInfo& sub) {
      if (sub.id == 1) (void)DcdReadString(dcd, name, sizeof(name), true);
    });
    if (name[0] == 0) return;
    DWORD at = 0;
    for (DWORD n = 1; n <= count && at == 0; ++n) {
      // The comparison ignores case, so a name that differs only in case updates the existing
      // entry.
      if (lstrcmpiW(MacroName(dcd->printer, n).c_str(), name) == 0) at = n;
    }
    // With three macros stored, a name that matches the second rewrites Macro2 and the count stays
    // 3; an unknown name becomes Macro4 and the count rises to 4.
    DWORD number = at != 0 ? at : count + 1;
    DWORD bytes = static_cast<DWORD>((lstrlenW(name) + 1) * sizeof(WCHAR));
    // The count grows only after a new entry was really stored. A failed write leaves no gap, and
    // the next new name tries the same number. A name repeated within the item is found on its
    // second turn because count already includes it.
    if (TvrSetPrinterDataW(dcd->printer, Numbered(u"Macro", number).c_str(), REG_SZ, reinterpret_cast<BYTE*>(name),
                           bytes) == ERROR_SUCCESS && at == 0) {
      ++count;
    }
  });
  if (count != 0) (void)TvrSetPrinterDataW(dcd->printer, kMacroCount, REG_DWORD, reinterpret_cast<BYTE*>(&count), 4);
  return FALSE;
}

// Type 1 download table -------------------------------------------------------------------

BOOL CreateDownloadedFontTag(CreateCfgDataCntrl* dcd, DWORD flags) {
  if (dcd == nullptr) return FALSE;
  PWSTR table = CurrentType1DownloadTable(dcd->printer);
  if (table == nullptr) return FALSE;
  int written = 0;
  DcdItemOpen(dcd, kDcdDownloadedFont);
  // The table is a run of zero-terminated names that ends with an empty one, so each step skips a
  // name and its terminator.
  for (PWSTR name = table; *name != 0; name += lstrlenW(name) + 1) {
    DcdItemOpen(dcd, kDcdRepeatId);
    (void)DcdPutString(dcd, 1, name, true, dcd->ansiCodePage);
    if (DcdSubEnd(dcd)) ++written;
  }
  // The loop variable points into this table, so it is released only after the last name has been
  // written.
  FreeType1DownloadTable(table);
  return DcdItemEnd(dcd, written != 0 ? flags : (flags & ~kTagAppendToParent)) && written != 0;
}

BOOL WriteDownloadedFontToReg(HANDLE printer, LPCWSTR name) {
  PWSTR table = CurrentType1DownloadTable(printer);
  std::u16string names;
  bool found = false;
  // Copies the existing names, each with its terminator but without the final empty one, so that
  // another can be appended. A null table counts as an empty list.
  for (PWSTR at = table; at != nullptr && *at != 0; at += lstrlenW(at) + 1) {
    found = found || lstrcmpW(at, name) == 0;
    names.append(at);
    names.push_back(0);
  }
  FreeType1DownloadTable(table);
  // A name already listed is a success and the table is not saved again. The comparison is
  // case-sensitive, unlike that of the overlays.
  if (found) return TRUE;
  names.append(name);
  // The first zero ends the new name and the second ends the list: adding C to A and B gives A, 0,
  // B, 0, C, 0, 0, which is 7 units or 14 bytes.
  names.push_back(0);
  names.push_back(0);
  return SaveType1DownloadTable(printer, reinterpret_cast<const BYTE*>(names.data()),
                                static_cast<DWORD>(names.size() * sizeof(char16_t)));
}

BOOL RestoreDownloadedFont(ParseCfgDataCntrl* dcd) {
  DcdForEachChild(dcd, [&](const TagInfo& info) {
    if (info.id != kDcdRepeatId) return;
    WCHAR name[128] = {};
    DcdForEachChild(dcd, [&](const TagInfo& sub) {
      if (sub.id == 1) (void)DcdReadString(dcd, name, sizeof(name), true);
    });
    if (name[0] != 0) (void)WriteDownloadedFontToReg(dcd->printer, name);
  });
  return FALSE;
}

// User forms ---------------------------------------------------------------------------------

BOOL CreateUserPaperTag(CreateCfgDataCntrl* dcd, DWORD flags) {
  if (dcd == nullptr) return FALSE;
  DWORD count = 0;
  FORM_INFO_1W* forms = GetDatabaseForms(dcd->printer, &count);
  if (forms == nullptr) return FALSE;
  int written = 0;
  DcdItemOpen(dcd, kDcdUserPaper);
  for (DWORD i = 0; i < count; ++i) {
    const FORM_INFO_1W& form = forms[i];
    // FORM_USER has no bits set, so a user form is recognised by the absence of the other two
    // flags.
    if ((form.Flags & (FORM_BUILTIN | FORM_PRINTER)) != 0 || form.pName == nullptr) continue;
    WCHAR name[32] = {};
    // Names are cut to 31 characters, which is also what the buffer in RestoreUserPaper can hold.
    lstrcpynW(name, form.pName, 32);
    // Form sizes are in thousandths of a millimetre, and dividing by 254 gives hundredths of an
    // inch with the rest dropped: 215900 becomes exactly 850, but 210000 becomes 826.
    DcdItemOpen(dcd, kDcdRepeatId);
    (void)DcdPutString(dcd, 1, name, true, dcd->ansiCodePage);
    (void)DcdPutMeasure(dcd, 2, static_cast<DWORD>(form.Size.cx / 254), kDcdMeasureScale254, kDcdMeasureUnit254);
    (void)DcdPutMeasure(dcd, 3, static_cast<DWORD>(form.Size.cy / 254), kDcdMeasureScale254, kDcdMeasureUnit254);
    (void)DcdPutNumber(dcd, 4, 4);
    (void)DcdPutSwitch(dcd, 5, false);
    if (DcdSubEnd(dcd)) ++written;
  }
  GlobalFree(forms);
  return DcdItemEnd(dcd, written != 0 ? flags : (flags & ~kTagAppendToParent)) && written != 0;
}

// Takes the size in hundredths of an inch and multiplies it by 254, so a width of 850 becomes
// 215900. The imageable area is the whole sheet, with left and top left at 0.
BOOL AddFormToDataBase(HANDLE printer, LPCWSTR name, WORD width, WORD height) {
  FORM_INFO_1W form{};
  form.Flags = FORM_USER;
  form.pName = const_cast<LPWSTR>(name);
  form.Size.cx = static_cast<LONG>(width) * 254;
  form.Size.cy = static_cast<LONG>(height) * 254;
  form.ImageableArea.right = form.Size.cx;
  form.ImageableArea.bottom = form.Size.cy;
  // A form that exists already stays as it is.
  return AddFormW(printer, 1, reinterpret_cast<LPBYTE>(&form));
}

BOOL RestoreUserPaper(ParseCfgDataCntrl* dcd) {
  DcdForEachChild(dcd, [&](const TagInfo& info) {
    if (info.id != kDcdRepeatId) return;
    WCHAR name[32] = {};
    DWORD width = 0, height = 0, unit = 0;
    DcdForEachChild(dcd, [&](const TagInfo& sub) {
      if (sub.id == 1) (void)DcdReadString(dcd, name, sizeof(name), true);
      if (sub.id == 2) (void)DcdMeasure(sub, &width, &unit);
      if (sub.id == 3) (void)DcdMeasure(sub, &height, &unit);
    });
    // A form needs a name and both dimensions; a repeat that lacks one of them is passed over.
    if (name[0] != 0 && width != 0 && height != 0) {
      (void)AddFormToDataBase(dcd->printer, name, static_cast<WORD>(width), static_cast<WORD>(height));
    }
  });
  return FALSE;
}

// User names of media types and output bins -----------------------------------------------

namespace {

// Walks the options of one PPD group and writes a repeat for each that has a stored user name. The
// repeat is keyed by the option's DrvCfg number 1 and not by its keyword, and RestoreUserNames
// uses that number to find the option again.
BOOL CreateUserNamesTag(CreateCfgDataCntrl* dcd, DWORD id, const char* groupName, const char16_t* prefix,
                        DWORD flags) {
  if (dcd == nullptr) return FALSE;
  PPDOBJ* ppd = LoadPrinterPpd(dcd->printer);
  if (ppd == nullptr) return FALSE;
  UIGROUP* group = FindUiGroup(ppd, groupName);
  int written = 0;
  if (group != nullptr) {
    DcdItemOpen(dcd, id);
    for (UIOPTION* option = UIGROUP_GetOptions(group); option != nullptr;
         option = reinterpret_cast<UIOPTION*>(option->head.link)) {
      const EXTOPTION* ext = OptionDrvCfg(ppd, group, option);
      if (ext == nullptr || option->head.keyword == nullptr) continue;
      std::u16string valueName(prefix);
      // The cast to BYTE prevents sign extension: the byte 0xE4 becomes 0x00E4, so narrowing the
      // name again for the call below restores the original byte.
      for (const char* c = option->head.keyword; *c != 0; ++c) valueName.push_back(static_cast<BYTE>(*c));
      char text[257] = {};
      DWORD type = 0, needed = 0;
      if (TvrGetPrinterDataA(dcd->printer, std::string(valueName.begin(), valueName.end()).c_str(), &type,
                             reinterpret_cast<BYTE*>(text), 256, &needed) != ERROR_SUCCESS || text[0] == 0) {
        continue;
      }
      DcdItemOpen(dcd, kDcdRepeatId);
      (void)DcdPutNumber(dcd, 1, DrvCfgAt(*ext, 1));
      (void)DcdPutString(dcd, 2, text, false, dcd->ansiCodePage);
      if (DcdSubEnd(dcd)) ++written;
    }
    (void)DcdItemEnd(dcd, written != 0 ? flags : (flags & ~kTagAppendToParent));
  }
  UnloadPpdFile(ppd);
  return written != 0;
}

// Finds the option by its DrvCfg number and stores the name under the prefix and the keyword this
// printer's PPD uses, which may differ from the keyword in the PPD the block was written with.
BOOL RestoreUserNames(ParseCfgDataCntrl* dcd, const char* groupName, const char* prefix) {
  PPDOBJ* ppd = LoadPrinterPpd(dcd->printer);
  if (ppd == nullptr) return FALSE;
  UIGROUP* group = FindUiGroup(ppd, groupName);
  DcdForEachChild(dcd, [&](const TagInfo& info) {
    if (info.id != kDcdRepeatId || group == nullptr) return;
    LONG key = 0;
    bool haveKey = false;
    char name[41] = {};
    DcdForEachChild(dcd, [&](const TagInfo& sub) {
      // A separate flag is kept because 0 could be a key that was really read.
      if (sub.id == 1 && DcdNumber(sub, &key)) haveKey = true;
      if (sub.id == 2) (void)DcdReadString(dcd, name, 40, false);
    });
    if (!haveKey) return;
    for (UIOPTION* option = UIGROUP_GetOptions(group); option != nullptr;
         option = reinterpret_cast<UIOPTION*>(option->head.link)) {
      const EXTOPTION* ext = OptionDrvCfg(ppd, group, option);
      // The count is checked before the number, so an option that has no number 1 can't be taken
      // for a match.
      if (ext == nullptr || ext->drvCfgCount < 2 || DrvCfgAt(*ext, 1) != key || option->head.keyword == nullptr) continue;
      std::string valueName = std::string(prefix) + option->head.keyword;
      (void)SetPrinterDataA(dcd->printer, valueName.c_str(), REG_SZ, reinterpret_cast<BYTE*>(name),
                            static_cast<DWORD>(strlen(name) + 1));
      // Only the first option with this number receives the name.
      break;
    }
  });
  UnloadPpdFile(ppd);
  return FALSE;
}

}  // namespace

// The group name and the prefix must agree with those in RestoreUserMediaType, or names would be
// stored under values that this writer does not look up. The same holds for the output bins.
BOOL CreateUserMediaTypeTag(CreateCfgDataCntrl* dcd, DWORD flags) {
  return CreateUserNamesTag(dcd, kDcdUserMediaType, "QKMediaType", u"UserMediaName_", flags);
}
BOOL CreateUserOutputBinTag(CreateCfgDataCntrl* dcd, DWORD flags) {
  return CreateUserNamesTag(dcd, kDcdUserOutputBin, "QKOutputBin", u"UserMailboxName_", flags);
}
BOOL RestoreUserMediaType(ParseCfgDataCntrl* dcd) { return RestoreUserNames(dcd, "QKMediaType", "UserMediaName_"); }
BOOL RestoreUserOutputBin(ParseCfgDataCntrl* dcd) { return RestoreUserNames(dcd, "QKOutputBin", "UserMailboxName_"); }
