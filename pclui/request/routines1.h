// The request routines of the document options that are more than one
// plain field, and of the printer's installed configuration: each serves
// the request code in its comment and answers 0 done, 1 not done,
// E_INVALIDARG for a direction it does not take, or the result of the tree
// operation it ended with.
#pragma once

#include "pclui/request/request.h"
#include "uiengine.h"
#include "win/windows.h"

// Document options.
HRESULT doPrintQuality(UIREQUEST* request);      // 160, the resolution record (type 50)
HRESULT doSaveSettings(UIREQUEST* request);      // 1000, the engine's OK and Apply
HRESULT getIsAdministrator(UIREQUEST* request);  // 1010 (get only)
HRESULT getPermission(UIREQUEST* request);       // 1011 (get only)
HRESULT doMultiPage(UIREQUEST* request);         // 1050, pages per sheet (type 47, low byte)
HRESULT doPageLayout(UIREQUEST* request);        // 1080, their order (type 47, high byte)
HRESULT getPrintBW(UIREQUEST* request);          // 1130, dmColor (type 45)
HRESULT doBooklet(UIREQUEST* request);           // 1150 (type 72)
HRESULT getKeepDuplicates(UIREQUEST* request);   // 1605, print and hold (type 77)
HRESULT getPHUserName(UIREQUEST* request);       // 1610
HRESULT getPHPssd(UIREQUEST* request);           // 1620, the PIN: set only, a get answers ""

// The installed configuration: the body of "PrinterConfig" in the context
// (+88) and the option records that mirror it.
// 3000, 3010, 3020, 3030, 3040: input sources of kinds 2, 3, 4, 5, 6.
HRESULT doInstalledInput(UIREQUEST* request, WORD kind);
HRESULT doInstalledSourceKind8(UIREQUEST* request);   // 3045
HRESULT doInstalledSourceKind3(UIREQUEST* request);   // 3046
HRESULT doInstalledDuplexUnit(UIREQUEST* request);    // 3050
HRESULT doInstalledModelOption1(UIREQUEST* request);  // 3060 (type 51)
HRESULT doInstalledModelOption2(UIREQUEST* request);  // 3070 (type 52)
// 3500, 3520, 3530, 3560: output units of kinds 1, 2, 3, 6.
HRESULT doInstalledOutputUnit(UIREQUEST* request, WORD kind);
// 3600, 3610: mailboxes of kinds 1, 2.
HRESULT doInstalledMailbox(UIREQUEST* request, WORD kind);
HRESULT doInstalledOutputKind4(UIREQUEST* request);   // 3700
HRESULT doFinisherOptions(UIREQUEST* request);        // 3800

// The output slots of the installed configuration: twenty three-bit kind
// codes, slots 1-6 in word 0 from bit 14, 7-16 in word 1, 17-20 in word 2.
inline constexpr int kOutputSlots = 20;
DWORD GetOutputSlot(const DWORD* config, int slot);
void SetOutputSlot(DWORD* config, int slot, DWORD kind);
