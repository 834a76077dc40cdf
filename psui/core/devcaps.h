// Device capabilities and the print-job query of the PostScript UI DLL:
// DrvDeviceCapabilities answered from the PPD, the forms database and a
// record built for the question; DevQueryPrintEx with its two checks and
// the formatter of its error texts; and the list builders behind both.
#pragma once

#include "psui/core/forms.h"
#include "psui/core/ppd/ppdtypes.h"
#include "psui/core/prtdata.h"
#include "psui/core/psdevmode.h"
#include "win/windows.h"

// Widths of the list entries, in characters.
inline constexpr DWORD kBinNameUnits = 24;
inline constexpr DWORD kPaperNameUnits = 64;
inline constexpr DWORD kPersonalityUnits = 32;

// The printer's PPD through the one-entry cache (its data file from
// DRIVER_INFO_2); null when it cannot be had. Give it back with UnloadPpdFile.
PPDOBJ* LoadPrinterPpd(HANDLE printer);

// The list builders: each answers the number of entries and fills `output`
// (when not null) with them.
DWORD PsEnumBinNames(WCHAR (*output)[kBinNameUnits], PPDOBJ* ppd);
DWORD PsEnumBins(WORD* output, PPDOBJ* ppd, BOOL useWindowsBins);
DWORD PsEnumResolutions(LONG* output, PPDOBJ* ppd);
// DC_MINEXTENT or DC_MAXEXTENT over the papers: width in the low 16 bits,
// height in the high, each capped at 0x7FFF; GDI_ERROR without papers. The
// first argument is not used.
DWORD PsCalcMinMaxExtent(PVOID unused, PVOID output, PPDOBJ* ppd, FORM_INFO_1W* forms, DWORD formCount,
                         WORD capability, BOOL margins);
// The papers loaded in the printer's trays, asked through the printer query
// (the device name, the printer's first port, request kind 8); when the
// printer cannot be asked, every PageSize option of the PPD.
DWORD PsEnumMediaReady(HANDLE printer, LPCWSTR deviceName, WCHAR (*output)[kPaperNameUnits], PPDOBJ* ppd);

// The media-ready entries of the tray records: each tray's paper code
// (16-bit at byte 38) that the code table maps to a PageSize option of the
// PPD, each option once.
DWORD MediaReadyFromTrays(const BYTE (*trays)[64], DWORD trayCount, PPDOBJ* ppd, WCHAR (*output)[kPaperNameUnits]);

// One capability from the record `dm` and the printer properties; the
// answer of DrvDeviceCapabilities.
DWORD DeviceCapability(HANDLE printer, LPCWSTR deviceName, WORD capability, PVOID output, PSDEVMODE* dm,
                       const PRINTERDATA* printerData, PPDOBJ* ppd);
// The spooler's export: the PPD through the cache, the record through
// ExtDeviceModeNT, then DeviceCapability; GDI_ERROR (-1) when the PPD or the
// record cannot be made or the capability is unknown.
TVR_EXPORT DWORD WINAPI DrvDeviceCapabilities(HANDLE printer, LPWSTR deviceName, WORD capability, PVOID output,
                                              PDEVMODEW callerDm);

// The checks of DevQueryPrintEx. Each answers 1 when the job can print;
// QueryPrintForm writes its own error text and answers 0; QueryPrinterFeatures
// answers 0 at the first document option in conflict (error text 223).
// QueryPrintForm checks the paper of the caller's DEVMODE (info->pDevMode,
// not written) and the tray of the rebuilt record `dm`.
BOOL QueryPrintForm(PDEVQUERYPRINT_INFO info, PPDOBJ* ppd, PSDEVMODE* dm);
BOOL QueryPrinterFeatures(const PRINTERDATA* printerData, PPDOBJ* ppd, PSDEVMODE* dm);
// The spooler's job query: 1 when the job's DEVMODE can print on the
// printer as it is configured, else 0 with an error text in the record.
TVR_EXPORT BOOL WINAPI DevQueryPrintEx(PDEVQUERYPRINT_INFO info);
// Formats the error text into `buffer` of `size` characters, always
// terminated when `size` is above 0: %! a string of `module` by id (at most
// 256 characters), %s a wide string (null: one space), %c a character, %d
// %u %x %X a 32-bit number; any other character after % is copied. Stores
// the characters the whole text needs (terminator included) in *needed when
// given; without it, stops once the buffer is full. Answers the characters
// written.
DWORD DQPsprintf(HINSTANCE module, LPWSTR buffer, DWORD size, DWORD* needed, LPCWSTR format, ...);
