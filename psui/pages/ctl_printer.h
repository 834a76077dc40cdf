// The printer picture control ("TvrPtrBmp"): the outside DLLs that paint
// the printer (the bitmap utility VJKEW1BT and a per-model picture DLL), the
// configuration record handed to them, and what fills it from the PPD, the
// printer properties and the working PSDEVMODE.
#pragma once

#include "psui/core/uidata.h"
#include "win/windows.h"

// Window extra bytes of the printer picture.
inline constexpr int kPrinterUiData = 0;     // UIDATA*
inline constexpr int kPrinterInput = 4;      // WORD: picture index of the selected input
inline constexpr int kPrinterOutput = 6;     // WORD: selected output-bin option
inline constexpr int kPrinterTwoCarts = 8;   // WORD: 1 for a two-cartridge model
inline constexpr int kPrinterMode = 10;      // WORD: 0 marks input and output, 1 the configuration alone

// The entry points of the bitmap utility DLL.
typedef int(WINAPI* MANAGEPALPROC)(HDC dc, HWND window, UINT code);
typedef int(WINAPI* PAINTPRTPROC)(HDC dc, HMODULE pictures, HMODULE pictures2, int x, int y, int cx, int cy,
                                  int cx2, int cy2, int zero1, int zero2, int percent, DWORD* configuration,
                                  int flags, int zero3);
// ManagePal's codes: realise as usual, realise the other way (while the
// summary dialog's event exists), release at destruction.
inline constexpr UINT kManagePalRealize = 783;
inline constexpr UINT kManagePalWorkaround = 1025;
inline constexpr UINT kManagePalRelease = 2;

// The four slots in UIDATA's printerPicture bytes, in this order.
struct PRINTERPICTURESLOTS {
  HMODULE utility;
  HMODULE pictures;
  MANAGEPALPROC managePal;
  PAINTPRTPROC paintPrt;
};
static_assert(sizeof(PRINTERPICTURESLOTS) == sizeof(UIDATA::printerPicture));

// The printer configuration of one paint: seven 32-bit words (see the
// fillers below for the fields).
struct PRINTERCONFIG {
  DWORD word[7];
};
static_assert(sizeof(PRINTERCONFIG) == 28);

PRINTERPICTURESLOTS GetPictureSlots(const UIDATA* uidata);
// Loads the bitmap utility DLL and the per-model picture DLL (as a data
// file) from the driver directory and looks up ManagePal and PaintPrt;
// nothing when all four slots are set. When a step fails whatever was
// loaded is released and the slots stay empty: FALSE.
BOOL LoadBitmapDLLs(UIDATA* uidata);
// Releases both DLLs and clears the slots.
void UnloadBitmapDLLs(UIDATA* uidata);
// The per-model picture DLL's file name: the PPD's bitmap file entry, else
// the fixed name of the model's bitmap id (printer data "BitmapId", else the
// PPD's). FALSE when there is none or it does not fit `size` units.
BOOL GetBitmapDllName(HANDLE printer, const PPDOBJ* ppd, LPWSTR buffer, DWORD size);
// The picture index of InputSlot option `selection`: the option's first
// bitmap digit, else by its keyword; 0 for a selection out of range.
WORD FindBitmapInputIndex(const UIDATA* uidata, WORD selection);
// The fillers of the configuration record, run in this order.
void InitInputPrinterConfig(const UIDATA* uidata, WORD selectedInput, PRINTERCONFIG* config);
void InitOutputPrinterConfig(const UIDATA* uidata, PRINTERCONFIG* config);
void InitDuplexPrinterConfig(const UIDATA* uidata, PRINTERCONFIG* config);
void InitCartridgePrinterConfig(const UIDATA* uidata, BOOL twoCartridges, PRINTERCONFIG* config);
// The tray state of an installable option keyword: 0 without "True", else
// the low two bits of its first character ("2True" gives 2).
WORD IsInputInstalled(const char* keyword);
// Whether the installable feature "Duplexer" exists and selects neither
// None nor False.
BOOL IsDuplexInstalled(const UIDATA* uidata);
// The cartridge kind (1 or 2, else 0) that the feature selects.
WORD IsCartridgeInstalled(const UIDATA* uidata, const char* feature);
// The control's sunken frame 1 and 2 pixels inside the rectangle.
void DrawEdge1(HDC dc, int left, int top, int right, int bottom);
