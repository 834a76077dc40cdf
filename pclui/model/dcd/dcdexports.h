// The exports of VJKEW2DA that serve the driver-configuration utility: what
// the driver offers, the matching of a configuration to a printer, a
// printer's settings as a DCD block, and a block forced into a printer.
// Their records are laid out for the 32-bit build (pointers 4 bytes).
#pragma once

#include "win/windows.h"

// Support record: filled by version (2: access flags, 3: model masks and
// brand code). 0, or 1 for a null record.
TVR_EXPORT DWORD WINAPI EnumDrvCfgSupport(LPBYTE record);
// Stores the configuration's value into the context's out value when it
// fits the context's PCLDEVMODE; always 0.
TVR_EXPORT DWORD WINAPI EnumSpecificDrvCfgCallBack(LPBYTE context, LPBYTE configuration);
// Builds the block of a printer's PCLDEVMODE into the request: 0 success,
// 1 bad request or DEVMODE, 3 failure, 24 nothing to write. The block is a
// fixed GlobalAlloc block that the caller frees.
TVR_EXPORT DWORD WINAPI ConvertPrtIntoDCD(LPBYTE request);
// Applies the request's block (the caller's, not freed) to the printer's
// settings and stores them: 0 success, 1 request not usable, 2 out of memory
// or printer not opened, 3 block not applied, 14 the printer's settings
// could not be built.
TVR_EXPORT DWORD WINAPI Kvn2DrvForceDCDIntoPrtObj(LPBYTE request);
