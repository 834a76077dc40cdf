// The printer properties record PRINTERDATA (116 stored little-endian bytes,
// signature 19 at both ends), the size-and-data pairs of printer data, the
// device halftone setup and the small printer-data and locale helpers.
#include "psui/core/prtdata.h"

#include <cstring>

#include "byteorder.h"
#include "common/spoolaccess_ps.h"
#include "psui/core/ppd/ppdobj.h"

namespace {

struct PairNames {
  LPCWSTR size;
  LPCWSTR data;
};
// Indexed directly by the PAIR_ constants, so the rows must stay in their order. The assertion
// below checks only the count: two swapped rows would still compile and send tables to each
// other's values.
constexpr PairNames kPairs[] = {
    {u"TTFontSubTableSize", u"TTFontSubTable"},   {u"TrayFormSize", u"TrayFormTable"},
    {u"PrinterDataSize", u"PrinterData"},         {u"DLFontTableSize", u"DLFontTable"},
    {u"DefDrvCfgDataSize", u"DefDrvCfgData"},     {u"CurDefPSDEVMODESize", u"CurDefPSDEVMODE"},
};
static_assert(sizeof(kPairs) / sizeof(kPairs[0]) == PAIR_COUNT);

// The size of a stored value, or 0 when it is absent.
DWORD StoredSize(HANDLE printer, LPCWSTR name) {
  DWORD needed = 0;
  BYTE probe[1];
  // Asking with a buffer length of 0 fetches the length alone: a value with content answers
  // ERROR_MORE_DATA and sets `needed`. An existing empty value also yields 0, the same as an
  // absent one.
  DWORD result = TvrGetPrinterDataW(printer, name, nullptr, probe, 0, &needed);
  return result == ERROR_SUCCESS || result == ERROR_MORE_DATA ? needed : 0;
}

// The leading decimal number of an ANSI text; 0 without one.
DWORD LeadingNumber(const char* text) {
  DWORD value = 0;
  for (; text != nullptr && *text >= '0' && *text <= '9'; text++) {
    DWORD next = value * 10 + static_cast<DWORD>(*text - '0');
    // A wrapped product no longer divides back to `value`, so the result saturates. For
    // "5000000000" the tenth digit takes 500000000 to 705032704 after the wrap, and a tenth of
    // that is not 500000000.
    if (next / 10 != value) return 0xFFFFFFFF;
    value = next;
  }
  return value;
}

// The installed memory from the default option of the VMOption group.
DWORD DefaultInstalledMemory(const PPDOBJ* ppd) {
  const UIGROUP* group = ppd->predefined[UIGRP_VMOPTION];
  const UIOPTION* option = UIGROUP_GetDefaultOption(group);
  return option != nullptr ? LeadingNumber(option->head.keyword) : 0;
}

// The free memory: the PPD's, or "FreeMem" kilobytes (at least 100 KB).
DWORD DefaultFreeMemory(HANDLE printer, const PPDOBJ* ppd) {
  DWORD kilobytes = 0;
  if (!GetRegSwitch(printer, u"FreeMem", &kilobytes)) return ppd->freeVm;
  // Checked before the multiplication: 4194303 KB is the most that fits in 32 bits as bytes, and a
  // larger setting saturates rather than wrapping to a small number.
  if (kilobytes > 0xFFFFFFFF / 1024) return 0xFFFFFFFF;
  return kilobytes * 1024 < 102400 ? 102400 : kilobytes * 1024;
}

// The installable-option bytes: each group's default, 255 for the rest.
void DefaultInstallableOptions(const PPDOBJ* ppd, PRINTERDATA* record) {
  // Filling first makes 255 the answer on the early returns too: with no groups, or when the
  // allocation fails, every option byte stays 255.
  memset(record->options, 255, sizeof record->options);
  WORD count = ppd->instGroups;
  record->optionCount = count < PRINTERDATA_MAX_OPTIONS ? count : PRINTERDATA_MAX_OPTIONS;
  if (count == 0) return;
  // One byte per group, not per slot of the record: a PPD with 70 groups gets 70 bytes here even
  // though only the first 64 are copied.
  auto* all = static_cast<PBYTE>(GlobalAlloc(GPTR, count));
  if (all == nullptr) return;
  PpdDefaultPrinterStickyFeatures(const_cast<PPDOBJ*>(ppd), all);
  memcpy(record->options, all, record->optionCount);
  GlobalFree(all);
}

}  // namespace

// The offsets are the stored format and must stay the same as in DecodePrinterData. They cover the
// 116 bytes without a gap: `reserved` fills 28 to 43 and `options` 48 to 111.
void EncodePrinterData(const PRINTERDATA* r, BYTE out[PRINTERDATA_SIZE]) {
  memset(out, 0, PRINTERDATA_SIZE);
  Put16Le(out + 0, r->version);
  Put16Le(out + 2, r->size);
  Put32Le(out + 4, r->signature1);
  Put32Le(out + 8, r->flags);
  Put32Le(out + 12, r->freeMem);
  Put32Le(out + 16, r->installedMem);
  Put32Le(out + 20, r->jobTimeout);
  Put32Le(out + 24, r->waitTimeout);
  memcpy(out + 28, r->reserved, sizeof r->reserved);
  Put16Le(out + 44, r->ppdCrc);
  Put16Le(out + 46, r->optionCount);
  memcpy(out + 48, r->options, sizeof r->options);
  Put32Le(out + 112, r->signature2);
}

BOOL DecodePrinterData(const BYTE* b, DWORD size, PRINTERDATA* r) {
  if (b == nullptr || r == nullptr || size != PRINTERDATA_SIZE) return FALSE;
  r->version = Get16Le(b + 0);
  r->size = Get16Le(b + 2);
  r->signature1 = Get32Le(b + 4);
  r->flags = Get32Le(b + 8);
  r->freeMem = Get32Le(b + 12);
  r->installedMem = Get32Le(b + 16);
  r->jobTimeout = Get32Le(b + 20);
  r->waitTimeout = Get32Le(b + 24);
  memcpy(r->reserved, b + 28, sizeof r->reserved);
  r->ppdCrc = Get16Le(b + 44);
  r->optionCount = Get16Le(b + 46);
  memcpy(r->options, b + 48, sizeof r->options);
  r->signature2 = Get32Le(b + 112);
  return TRUE;
}

BOOL IsLatestPRINTERDATA(const PRINTERDATA* r, const PPDOBJ* ppd) {
  if (r == nullptr || ppd == nullptr) return 0;
  // The CRC ties the record to one PPD, because the option bytes mean something only against that
  // PPD's groups. The limit on optionCount lets a reader use it to walk `options` without leaving
  // the 64 bytes.
  return r->version == PRINTERDATA_VERSION && r->size == PRINTERDATA_SIZE &&
         r->signature1 == PRINTERDATA_SIGNATURE && r->signature2 == PRINTERDATA_SIGNATURE &&
         r->ppdCrc == ppd->crc && r->optionCount <= PRINTERDATA_MAX_OPTIONS;
}

PBYTE GetPrinterDataFromRegistry(HANDLE printer, DWORD* sizeOut, DWORD index) {
  if (sizeOut != nullptr) *sizeOut = 0;
  if (index >= PAIR_COUNT || sizeOut == nullptr) return nullptr;
  DWORD size = 0;
  DWORD needed = 0;
  DWORD type = 0;
  if (TvrGetPrinterData(printer, kPairs[index].size, &type, reinterpret_cast<LPBYTE>(&size), sizeof size,
                        &needed) != ERROR_SUCCESS || needed != sizeof size || size == 0)
    return nullptr;
  // The data value must be exactly as long as the size value says before
  // anything is allocated for it.
  if (StoredSize(printer, kPairs[index].data) != size) return nullptr;
  auto* block = static_cast<PBYTE>(GlobalAlloc(GPTR, size));
  if (block == nullptr) return nullptr;
  // The length is compared again because the value can change between the probe and this read. A
  // shorter value would otherwise be returned with a size that counts bytes it never filled.
  if (TvrGetPrinterData(printer, kPairs[index].data, &type, block, size, &needed) != ERROR_SUCCESS ||
      needed != size) {
    GlobalFree(block);
    return nullptr;
  }
  *sizeOut = size;
  return block;
}

BOOL SavePrinterDataToRegistry(HANDLE printer, const BYTE* data, DWORD size, DWORD index) {
  // Null data is accepted with size 0: the stored size of 0 then makes GetPrinterDataFromRegistry
  // treat the pair as absent.
  if (index >= PAIR_COUNT || (data == nullptr && size != 0)) return 0;
  BYTE sizeBytes[4];
  Put32Le(sizeBytes, size);
  if (TvrSetPrinterData(printer, kPairs[index].size, REG_DWORD, sizeBytes, 4) != ERROR_SUCCESS) return 0;
  return TvrSetPrinterData(printer, kPairs[index].data, REG_BINARY, data, size) == ERROR_SUCCESS;
}

PRINTERDATA* DefaultPrinterProperties(HANDLE printer, const PPDOBJ* ppd) {
  if (ppd == nullptr) return nullptr;
  // GPTR zeroes the block, which the code below relies on: flags are only added with |=, and
  // `reserved` is not set here.
  auto* r = static_cast<PRINTERDATA*>(GlobalAlloc(GPTR, sizeof(PRINTERDATA)));
  if (r == nullptr) return nullptr;
  r->version = PRINTERDATA_VERSION;
  r->size = PRINTERDATA_SIZE;
  r->signature1 = r->signature2 = PRINTERDATA_SIGNATURE;
  if (IsMetricCountry(TRUE)) r->flags |= PDF_METRIC;
  DWORD halftone = 0;
  if (GetRegSwitch(printer, u"PrinterHT", &halftone) && halftone != 0) r->flags |= PDF_PRINTER_HALFTONE;
  if (GetACP() != 1252) r->flags |= PDF_NOT_ANSI_1252;
  if (PpdFindCollateCode(const_cast<PPDOBJ*>(ppd), TRUE) != nullptr && ppd->colorDevice)
    r->flags |= PDF_PRINTER_COLLATE;
  r->freeMem = DefaultFreeMemory(printer, ppd);
  r->installedMem = DefaultInstalledMemory(ppd);
  r->jobTimeout = ppd->jobTimeout;
  r->waitTimeout = ppd->waitTimeout;
  r->ppdCrc = ppd->crc;
  DefaultInstallableOptions(ppd, r);
  return r;
}

PRINTERDATA* GetPrinterProperties(HANDLE printer, const PPDOBJ* ppd) {
  DWORD size = 0;
  PBYTE bytes = GetPrinterDataFromRegistry(printer, &size, PAIR_PRINTERDATA);
  if (bytes == nullptr) return nullptr;
  auto* r = static_cast<PRINTERDATA*>(GlobalAlloc(GPTR, sizeof(PRINTERDATA)));
  // Decoding comes first because it fills the fields that IsLatestPRINTERDATA compares. A null
  // `ppd` also ends here, with the record freed and null returned.
  if (r != nullptr && !(DecodePrinterData(bytes, size, r) && IsLatestPRINTERDATA(r, ppd))) {
    GlobalFree(r);
    r = nullptr;
  }
  GlobalFree(bytes);
  return r;
}

BOOL SavePrinterProperties(HANDLE printer, const PPDOBJ* /*ppd*/, const PRINTERDATA* record, DWORD size) {
  if (record == nullptr || size != PRINTERDATA_SIZE) return 0;
  BYTE value[4];
  // Rounded down to whole kilobytes, the unit DefaultFreeMemory reads: 102400 bytes are stored as
  // 100 and come back as 102400, and 102500 comes back as 102400 too.
  Put32Le(value, record->freeMem / 1024);
  if (TvrSetPrinterData(printer, u"FreeMem", REG_DWORD, value, 4) != ERROR_SUCCESS) return 0;
  // The masked flag is stored as 2, not 1. DefaultPrinterProperties tests it for nonzero only, so
  // the two switches carry these choices over when a later record is built from defaults.
  Put32Le(value, record->flags & PDF_PRINTER_HALFTONE);
  if (TvrSetPrinterData(printer, u"PrinterHT", REG_BINARY, value, 4) != ERROR_SUCCESS) return 0;
  BYTE bytes[PRINTERDATA_SIZE];
  EncodePrinterData(record, bytes);
  return SavePrinterDataToRegistry(printer, bytes, PRINTERDATA_SIZE, PAIR_PRINTERDATA);
}

BOOL SaveDeviceHalftoneSetup(HANDLE printer, const BYTE* setup) {
  if (setup == nullptr) return 0;
  return TvrSetPrinterData(printer, u"CurDevHTInfo", REG_BINARY, setup, DEVHTINFO_SIZE) == ERROR_SUCCESS;
}

BOOL GetDeviceHalftoneSetup(HANDLE printer, BYTE* buffer) {
  if (buffer == nullptr) return 0;
  // Reading into a local copy keeps a failed or short read from leaving part of a setup in the
  // caller's buffer.
  BYTE copy[DEVHTINFO_SIZE];
  DWORD needed = 0;
  if (TvrGetPrinterData(printer, u"CurDevHTInfo", nullptr, copy, sizeof copy, &needed) != ERROR_SUCCESS ||
      needed != DEVHTINFO_SIZE)
    return 0;
  memcpy(buffer, copy, DEVHTINFO_SIZE);
  return 1;
}

BOOL CanAccessPrinterData(HANDLE printer) {
  const BYTE zero[4] = {};
  if (TvrSetPrinterData(printer, u"TempAccessData", REG_DWORD, zero, 4) != ERROR_SUCCESS) return 0;
  TvrDelPrinterData(printer, u"TempAccessData");
  return 1;
}

PBYTE MyGetPrinter(HANDLE printer, DWORD level) {
  DWORD needed = 0;
  // The query passes no buffer, so failing with ERROR_INSUFFICIENT_BUFFER is its good outcome;
  // success or another error gives no size to allocate.
  if (TvrGetPrinterW(printer, level, nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER ||
      needed == 0)
    return nullptr;
  auto* block = static_cast<PBYTE>(GlobalAlloc(GPTR, needed));
  if (block == nullptr) return nullptr;
  if (!TvrGetPrinter(printer, level, block, needed, &needed)) {
    GlobalFree(block);
    return nullptr;
  }
  return block;
}

PBYTE MyGetPrinterDriver(HANDLE printer, DWORD level) {
  DWORD needed = 0;
  if (TvrGetPrinterDriverW(printer, nullptr, level, nullptr, 0, &needed) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0)
    return nullptr;
  auto* block = static_cast<PBYTE>(GlobalAlloc(GPTR, needed));
  if (block == nullptr) return nullptr;
  // If the information grows after the size query, this read fails and the caller gets null; there
  // is no second try.
  if (!TvrGetPrinterDriver(printer, nullptr, level, block, needed, &needed)) {
    GlobalFree(block);
    return nullptr;
  }
  return block;
}

BOOL GetRegSwitch(HANDLE printer, LPCWSTR name, DWORD* value) {
  if (value == nullptr) return FALSE;
  BYTE bytes[4];
  // The caller's value is loaded first so that a stored value shorter than 4 bytes replaces only
  // the low bytes. With *value 0x100 and the single stored byte 5, the result is 0x105.
  Put32Le(bytes, *value);
  DWORD needed = 0;
  if (TvrGetPrinterData(printer, name, nullptr, bytes, sizeof bytes, &needed) != ERROR_SUCCESS || needed > 4)
    return FALSE;
  *value = Get32Le(bytes);
  return TRUE;
}

BOOL IsMetricCountry(BOOL extended) {
  WCHAR text[16] = {};
  if (GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_ICOUNTRY, text, 16) == 0) return 0;
  DWORD country = 0;
  // The bound is tested before each digit, so the number cannot pass 999999 however many digits
  // follow.
  for (const WCHAR* p = text; *p >= u'0' && *p <= u'9' && country < 100000; p++) country = country * 10 + (*p - u'0');
  if (country == 1 || country == 2) return 0;
  if (extended && ((country >= 50 && country <= 54) || (country >= 56 && country <= 59) ||
                   (country >= 500 && country <= 599)))
    return 0;
  return 1;
}
