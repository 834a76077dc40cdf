// DEVMODE conversion: the version table, the size-aware copy between
// layouts, the modes of the spooler's DrvConvertDevMode and the driver
// default built from the printer's PPD.
#include "psui/core/convdm.h"

#include <cstring>

#include "common/strfmt.h"
#include "psui/core/devmode.h"
#include "psui/core/environ.h"
#include "psui/core/ppd/bpd.h"
#include "psui/core/ppdcache.h"

namespace {

// The dmSpecVersion that a public size stands for, 0 when no row matches.
WORD SpecVersionOfSize(WORD size) {
  // Only exact sizes match: 188 gives 0x0320, while 200 gives 0 and leaves the choice of a version
  // to the caller.
  switch (size) {
    case 188: return 0x0320;
    case 212: return 0x0400;
    case 220: return 0x0401;
    default: return 0;
  }
}

// Whether `size` bytes of output can hold its header and what it declares.
bool OutputFits(const DEVMODEW* out, LONG size) {
  // The size is tested before the header is read, because dmSize itself lies in the caller's
  // buffer. The signed comparison also turns down negative sizes.
  if (size < LONG(PSDM_MIN_PUBLIC)) return false;
  return out->dmSize >= PSDM_MIN_PUBLIC && LONG(out->dmSize) + LONG(out->dmDriverExtra) <= size;
}

// Whether the input's header can be read and describes itself.
bool InputReadable(const DEVMODEW* in) {
  return in != nullptr && CheckCallerDevMode(in, DWORD(in->dmSize) + in->dmDriverExtra);
}

// Sets the output's header to a layout and fills it from `in`.
LONG ConvertInto(const DEVMODEW* in, DEVMODEW* out, WORD publicSize, const DRVVERSION& version) {
  // The header has to be complete before ConvertDevmode runs, which takes the output's sizes and
  // version from it.
  out->dmSpecVersion = SpecVersionOfSize(publicSize);
  out->dmSize = publicSize;
  out->dmDriverVersion = version.driverVersion;
  out->dmDriverExtra = version.driverExtra;
  return ConvertDevmode(in, out);
}

}  // namespace

WORD CheckDevmodeVersion(const DEVMODEW* dm) {
  if (dm == nullptr) return 0;
  WORD version = SpecVersionOfSize(dm->dmSize);
  // A size outside the table falls back on the record's own dmSpecVersion, so 0 means that neither
  // gives a version.
  return version != 0 ? version : dm->dmSpecVersion;
}

LONG ConvertDevmode(const DEVMODEW* in, DEVMODEW* out) {
  if (in == nullptr || out == nullptr) return -1;
  if (CheckDevmodeVersion(in) == 0 || CheckDevmodeVersion(out) == 0) return -1;
  // The copy of the public part overwrites these header fields, so they are saved here and put
  // back after it.
  WORD outSize = out->dmSize;
  WORD outVersion = out->dmDriverVersion;
  WORD outExtra = out->dmDriverExtra;
  WORD publicSize = in->dmSize < outSize ? in->dmSize : outSize;
  memmove(out, in, publicSize);
  out->dmSize = outSize;
  out->dmDriverVersion = outVersion;
  out->dmDriverExtra = outExtra;
  out->dmSpecVersion = CheckDevmodeVersion(out);
  WORD privateSize = in->dmDriverExtra < outExtra ? in->dmDriverExtra : outExtra;
  // Each private part starts after its own record's public part, so the offsets can differ. From
  // 220 + 1584 bytes to 188 + 112, the source is at 220 and the target at 188; 112 bytes are
  // copied and the result is 300.
  memmove(reinterpret_cast<BYTE*>(out) + outSize, reinterpret_cast<const BYTE*>(in) + in->dmSize, privateSize);
  return LONG(publicSize) + privateSize;
}

LONG CommonDrvConvertDevmode(LPCWSTR, const DEVMODEW* in, DEVMODEW* out, LONG* outSize, DWORD mode,
                             const DRVVERSION* versions) {
  if (outSize == nullptr || versions == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  LONG needed = 0;
  switch (mode) {
    case CDM_CONVERT:
      // The order of the tests matters: both records are checked before ConvertDevmode touches
      // them.
      if (out == nullptr || !OutputFits(out, *outSize) || !InputReadable(in) || ConvertDevmode(in, out) <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      *outSize = LONG(out->dmSize) + out->dmDriverExtra;
      return 1;
    case CDM_CONVERT351:
      // With the 112 private bytes of the shown version table this is 300. A null or smaller
      // output leaves the switch, and the caller gets the needed size with
      // ERROR_INSUFFICIENT_BUFFER.
      needed = 188 + versions[1].driverExtra;
      if (out == nullptr || *outSize < needed) break;
      *outSize = needed;
      if (!InputReadable(in) || ConvertInto(in, out, 188, versions[1]) <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      return 1;
    case CDM_DRIVER_DEFAULT:
      needed = PSDEVMODE_PUBLIC_SIZE + versions[0].driverExtra;
      if (out == nullptr || *outSize < needed) break;
      *outSize = needed;
      // Only the size has been settled at this point; the output is still unwritten and the caller
      // has to fill it.
      return 2;
    default:
      // An unknown mode leaves *outSize and the last error alone. DrvConvertDevMode turns this 2
      // into FALSE, as the mode isn't CDM_DRIVER_DEFAULT.
      return 2;
  }
  *outSize = needed;
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return 0;
}

BOOL ConvertDevmodeOut(const DEVMODEW* working, const DEVMODEW* callerIn, DEVMODEW* callerOut) {
  if (working == nullptr || callerOut == nullptr) return FALSE;
  if (callerIn == nullptr) {
    // The output must have room for the whole working record, as no size is passed in to check.
    memmove(callerOut, working, DWORD(working->dmSize) + working->dmDriverExtra);
    return TRUE;
  }
  WORD publicSize = callerIn->dmSize < working->dmSize ? callerIn->dmSize : working->dmSize;
  // The driver version goes with the smaller private part, chosen apart from the public size. A
  // caller's 188 + 112 against a working 220 + 1584 gives 188 + 112 with the caller's driver
  // version; equal private sizes take the working one.
  bool inPrivateSmaller = callerIn->dmDriverExtra < working->dmDriverExtra;
  DRVVERSION version{inPrivateSmaller ? callerIn->dmDriverVersion : working->dmDriverVersion,
                     inPrivateSmaller ? callerIn->dmDriverExtra : working->dmDriverExtra};
  WORD specVersion = SpecVersionOfSize(publicSize);
  // The output's header is written from scratch, so its earlier contents don't matter to
  // ConvertDevmode.
  callerOut->dmSize = publicSize;
  callerOut->dmSpecVersion = specVersion != 0 ? specVersion : working->dmSpecVersion;
  callerOut->dmDriverVersion = version.driverVersion;
  callerOut->dmDriverExtra = version.driverExtra;
  return ConvertDevmode(working, callerOut) > 0;
}

namespace {

// The driver default: the printer's PPD parsed outside the cache, the
// defaults with the driver name and the country's paper.
BOOL FillDriverDefault(LPWSTR printerName, DEVMODEW* out) {
  HANDLE printer = nullptr;
  if (!OpenPrinterW(printerName, &printer, nullptr)) return FALSE;
  auto* driver = reinterpret_cast<DRIVER_INFO_2W*>(MyGetPrinterDriver(printer, 2));
  PPDOBJ* ppd = nullptr;
  if (driver != nullptr && driver->pDataFile != nullptr) {
    // The lock is held for the parsing only, not while the defaults are set.
    EnterCriticalSection(&psuiSemaphore);
    ppd = PpdCreate(driver->pDataFile);
    LeaveCriticalSection(&psuiSemaphore);
  }
  // Stays FALSE when there is no driver record, no data file or no parsed PPD, and the cleanup
  // below still runs.
  BOOL ok = FALSE;
  if (ppd != nullptr) {
    ok = SetDefaultDevMode(reinterpret_cast<PSDEVMODE*>(out), driver->pName, ppd, IsMetricCountry(1));
    // The PPD was parsed outside the cache, so it belongs to this function and is deleted here.
    PpdDelete(ppd);
  }
  // Freed only now, because SetDefaultDevMode still reads the driver's name from this record.
  if (driver != nullptr) GlobalFree(driver);
  ClosePrinter(printer);
  return ok;
}

}  // namespace

BOOL WINAPI DrvConvertDevMode(LPWSTR printerName, PDEVMODEW in, PDEVMODEW out, PLONG outSize, DWORD mode) {
  char name[64];
  char trace[256];
  NarrowForTrace(printerName, name, sizeof(name));
  SPRINTF(trace, "TorvaneDLL--DrvConvertDevMode()\n,%s,%x,%x,%x,%u", name, DWORD(uintptr_t(in)),
          DWORD(uintptr_t(out)), DWORD(uintptr_t(outSize)), mode);
  LONG result = CommonDrvConvertDevmode(printerName, in, out, outSize, mode, kDriverVersions);
  // A 2 for the driver default means the output was found large enough, so the defaults can be
  // written. With any other result only 1 counts as success.
  if (result == 2 && mode == CDM_DRIVER_DEFAULT) return FillDriverDefault(printerName, out);
  return result == 1;
}
