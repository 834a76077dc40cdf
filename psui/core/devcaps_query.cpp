// DevQueryPrintEx: whether a job's DEVMODE can print on the printer as it is
// configured (its form and tray, its document options against the installed
// options, its resolution), with the error text formatted by DQPsprintf.
#include <cstdarg>
#include <cstring>

#include "common/strcopy.h"
#include "common/strfmt.h"
#include "psui/core/devcaps.h"
#include "psui/core/devmode.h"
#include "psui/core/dllinit.h"
#include "psui/core/environ.h"
#include "psui/core/ppdload.h"
#include "psui/core/ppd/ppdobj.h"

namespace {

// The ids of the error texts in the language DLL.
enum : UINT {
  kErrResolution = 213,
  kErrManualFeed = 218,
  kErrForm = 219,
  kErrDevMode = 217,
  kErrConstraint = 223,
  kErrNoPpd = 224,
  kErrMemory = 225,
  kErrFormTray = 226,
  kErrCustomForm = 227,
};

// The output side of DQPsprintf: counts every character, writes while room
// is left for the terminator.
struct DQOUT {
  LPWSTR buffer;
  DWORD size;
  DWORD written;
  DWORD needed;
};

void Put(DQOUT* out, WCHAR c) {
  out->needed++;
  if (out->buffer != nullptr && out->written + 1 < out->size) out->buffer[out->written++] = c;
}

void PutText(DQOUT* out, LPCWSTR text) {
  for (; *text != 0; text++) Put(out, *text);
}

// A 32-bit number with one of the wsprintf formats %ld, %lu, %lx, %lX.
void PutNumber(DQOUT* out, DWORD value, char kind) {
  WCHAR digits[12];
  int n = 0;
  bool negative = kind == 'd' && LONG(value) < 0;
  DWORD v = negative ? DWORD(0) - value : value;
  DWORD base = (kind == 'x' || kind == 'X') ? 16 : 10;
  const char* set = kind == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
  do {
    digits[n++] = WCHAR(set[v % base]);
    v /= base;
  } while (v != 0);
  if (negative) Put(out, u'-');
  while (n > 0) Put(out, digits[--n]);
}

// Whether the formatting can stop: the buffer is full and no count is asked for.
bool Full(const DQOUT* out, const DWORD* needed) { return needed == nullptr && out->written + 1 >= out->size; }

}  // namespace

DWORD DQPsprintf(HINSTANCE module, LPWSTR buffer, DWORD size, DWORD* needed, LPCWSTR format, ...) {
  DQOUT out{buffer, buffer != nullptr ? size : 0, 0, 0};
  va_list args;
  va_start(args, format);
  for (LPCWSTR p = format; p != nullptr && *p != 0 && !Full(&out, needed); p++) {
    if (*p != u'%' || p[1] == 0) {
      Put(&out, *p);
      continue;
    }
    WCHAR kind = *++p;
    if (kind == u'!') {
      WCHAR text[257] = {};
      LoadStringW(module, va_arg(args, UINT), text, 257);
      PutText(&out, text);
    } else if (kind == u's') {
      LPCWSTR text = va_arg(args, LPCWSTR);
      PutText(&out, text != nullptr ? text : u" ");
    } else if (kind == u'c') {
      Put(&out, static_cast<WCHAR>(va_arg(args, int)));
    } else if (kind == u'd' || kind == u'u' || kind == u'x' || kind == u'X') {
      PutNumber(&out, va_arg(args, DWORD), static_cast<char>(kind));
    } else {
      Put(&out, kind);
    }
  }
  va_end(args);
  out.needed++;  // the terminator
  if (out.size > 0) out.buffer[out.written] = 0;
  if (needed != nullptr) *needed = out.needed;
  return out.written;
}

namespace {

// The error text of an id into the query record; answers 0.
BOOL QueryError(PDEVQUERYPRINT_INFO info, UINT id) {
  DQPsprintf(ghResource, info->pszErrorStr, info->cchErrorStr, &info->cchNeeded, u"%!", id);
  return 0;
}

// The InputSlot option's tray name for the record's source; empty for 15
// or a source that names no option.
void TrayName(PPDOBJ* ppd, const PSDEVMODE* dm, WCHAR name[64]) {
  name[0] = 0;
  WORD source = WORD(dm->dm.dmDefaultSource);
  UIOPTION* option = UIGROUP_GetOptions(ppd->predefined[UIGRP_INPUTSLOT]);
  WORD n = 0;
  for (; option != nullptr; option = reinterpret_cast<UIOPTION*>(option->head.link), n++) {
    bool match = (dm->flags2 & PSDM2_WIN_BIN_INDEX) ? reinterpret_cast<SLOTOPTION*>(option)->binNumber == source
                                                    : source >= 256 && n == source - 255;
    if (match) break;
  }
  if (source == 15 || option == nullptr) return;
  const char* text = option->translation != nullptr && option->translation[0] ? option->translation
                                                                              : option->head.keyword;
  CopyStr2Unicode(name, text, 64);
}

// Whether the form-to-tray table (when there is one) maps the form, and the
// tray when one is named.
bool FormTrayMapped(HANDLE printer, LPCWSTR form, LPCWSTR trayName, bool* hasTable) {
  PWSTR table = CurrentFormTrayTable(printer);
  *hasTable = table != nullptr;
  if (table == nullptr) return true;
  bool found = false;
  PWSTR entry = table;
  for (;;) {
    PWSTR tray = nullptr, entryForm = nullptr, printerForm = nullptr;
    WORD flag = 0;
    PWSTR next = EnumFormTrayTable(entry, &tray, &entryForm, &printerForm, &flag);
    if (next == entry) break;
    if (entryForm != nullptr && lstrcmpiW(entryForm, form) == 0 &&
        (trayName[0] == 0 || (tray != nullptr && lstrcmpiW(tray, trayName) == 0)))
      found = true;
    entry = next;
  }
  FreeFormTrayTable(table);
  return found;
}

}  // namespace

namespace {

// The record whose paper is checked: the rebuilt record with the caller's
// public part over it, since the merge leaves some of the caller's paper
// out (a form named only by dmFormName). The validation completes the
// paper fields of what it is given, so the caller's own record is never
// handed to it. FALSE when the caller's header cannot be read.
BOOL CallersPaper(const DEVMODEW* caller, const PSDEVMODE* rebuilt, PSDEVMODE* out) {
  memcpy(out, rebuilt, sizeof(*out));
  if (caller == nullptr || !CheckCallerDevMode(caller, DWORD(caller->dmSize) + caller->dmDriverExtra)) return FALSE;
  memcpy(&out->dm, caller, caller->dmSize < sizeof(DEVMODEW) ? caller->dmSize : sizeof(DEVMODEW));
  return TRUE;
}

}  // namespace

BOOL QueryPrintForm(PDEVQUERYPRINT_INFO info, PPDOBJ* ppd, PSDEVMODE* dm) {
  VALIDATEDFORM form{};
  BOOL margins = (dm->flags1 & PSDM1_MARGINS) != 0;
  PSDEVMODE paper;
  DWORD result = CallersPaper(info->pDevMode, dm, &paper) ? ValidateDevModeForm(info->hPrinter, &paper, &form, ppd)
                                                          : 2;
  if (result == 1)
    return FormSupportedOnPrinterEx(ppd, &form.form, nullptr, FALSE, margins, 0) ? 1 : QueryError(info, kErrCustomForm);
  if (result != 0) return QueryError(info, kErrForm);
  WCHAR trayName[64] = {};
  if (dm->dm.dmFields & DM_DEFAULTSOURCE) {
    SHORT source = dm->dm.dmDefaultSource;
    if (source == 4 || source == 6)
      return FormSupportedOnPrinterEx(ppd, &form.form, nullptr, FALSE, margins, 0) ? 1
                                                                                    : QueryError(info, kErrManualFeed);
    TrayName(ppd, dm, trayName);
  }
  bool hasTable = false;
  if (FormTrayMapped(info->hPrinter, form.name, trayName, &hasTable)) return 1;
  WCHAR format[257] = {};
  LoadStringW(ghResource, kErrFormTray, format, 257);
  DQPsprintf(ghResource, info->pszErrorStr, info->cchErrorStr, &info->cchNeeded, format, form.name, trayName);
  return 0;
}

BOOL QueryPrinterFeatures(const PRINTERDATA* printerData, PPDOBJ* ppd, PSDEVMODE* dm) {
  DevModeFieldsToOptions(dm, dm->dm.dmFields, ppd);
  WORD count = ppd->docGroups < sizeof(dm->docOptions) ? ppd->docGroups : WORD(sizeof(dm->docOptions));
  for (WORD g = 0; g < count; g++) {
    if (dm->docOptions[g] == 255) continue;
    if (PpdFeatureConstrained(ppd, printerData->options, dm->docOptions, g, dm->docOptions[g]) != 0) return 0;
  }
  return 1;
}

namespace {

// The checks on the rebuilt record; 1 when the job can print.
BOOL QueryRecord(PDEVQUERYPRINT_INFO info, PPDOBJ* ppd, PSDEVMODE* dm, const PRINTERDATA* printerData) {
  if (!QueryPrintForm(info, ppd, dm)) return 0;
  if (!QueryPrinterFeatures(printerData, ppd, dm)) return QueryError(info, kErrConstraint);
  SHORT quality = dm->dm.dmPrintQuality;
  bool offered = quality > 0 && PpdFindResolution(ppd, DWORD(quality), 0, 0) != nullptr;
  if (!offered && DWORD(quality) != PpdDefaultResolution(ppd)) return QueryError(info, kErrResolution);
  return 1;
}

}  // namespace

BOOL WINAPI DevQueryPrintEx(PDEVQUERYPRINT_INFO info) {
  char trace[64];
  SPRINTF(trace, "TorvaneDLL--DevQueryPrintEx()\n,%x", DWORD(uintptr_t(info)));
  if (info == nullptr || info->cbSize < sizeof(DEVQUERYPRINT_INFO)) return 0;
  if (info->pDevMode == nullptr) return 1;
  PPDOBJ* ppd = LoadPrinterPpd(info->hPrinter);
  if (ppd == nullptr) return QueryError(info, kErrNoPpd);
  auto* dm = static_cast<PSDEVMODE*>(GlobalAlloc(GPTR, sizeof(PSDEVMODE)));
  auto* printer = reinterpret_cast<PRINTER_INFO_2W*>(MyGetPrinter(info->hPrinter, 2));
  PRINTERDATA* printerData = nullptr;
  BOOL answer = 0;
  if (dm == nullptr || printer == nullptr)
    answer = QueryError(info, kErrMemory);
  else if (!ExtDeviceModeNT(info->hPrinter, printer->pPrinterName, info->pDevMode, dm, &printerData, ppd,
                            DM_IN_BUFFER | DM_OUT_BUFFER))
    answer = QueryError(info, kErrDevMode);
  else
    answer = QueryRecord(info, ppd, dm, printerData);
  if (printerData != nullptr) GlobalFree(printerData);
  if (printer != nullptr) GlobalFree(printer);
  if (dm != nullptr) GlobalFree(dm);
  UnloadPpdFile(ppd);
  return answer;
}
