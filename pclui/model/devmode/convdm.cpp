// DEVMODE conversion: ConvertDevmode copies the public and private parts of
// two layouts by the smaller sizes; CommonDrvConvertDevmode is the spooler's
// protocol; DrvConvertDevMode adds the PCLDEVMODE as the driver default.
#include "pclui/model/devmode/convdm.h"

#include <cstring>

#include "pclui/model/devmode/devmode.h"
#include "pclui/model/devmode/pclenv.h"
#include "pclui/model/tables/pclutil.h"

namespace {

// The PCL driver's one private layout.
constexpr DRIVER_VERSION_ENTRY kPclVersions[] = {{0x0400, kPclDriverExtra}};

// The sum is formed as a LONG; two WORDs add up to at most 131070, so it cannot overflow.
LONG WholeSize(const DEVMODEW* dm) { return static_cast<LONG>(dm->dmSize) + dm->dmDriverExtra; }

}  // namespace

int ConvertDevmode(const DEVMODEW* input, DEVMODEW* output) {
  if (input == nullptr || output == nullptr) return -1;
  // Both structures must hold the whole header before any further field is trusted to exist.
  if (input->dmSize < kDmHeaderSize || output->dmSize < kDmHeaderSize) return -1;
  if (CheckDevmodeVersion(input) == 0 || CheckDevmodeVersion(output) == 0) return -1;
  // These three fields describe the output's own layout. The public copy below overwrites them
  // with the input's values, so they are kept here and put back afterwards.
  const WORD driverVersion = output->dmDriverVersion, size = output->dmSize, extra = output->dmDriverExtra;
  const WORD publicCount = input->dmSize < size ? input->dmSize : size;
  const WORD privateCount = input->dmDriverExtra < extra ? input->dmDriverExtra : extra;
  const BYTE* from = reinterpret_cast<const BYTE*>(input);
  BYTE* to = reinterpret_cast<BYTE*>(output);
  // The private part lands behind the output's public size, not the input's. With input 220 + 100
  // and output 156 + 200, 100 bytes move from 220 to 156, 156 public bytes are copied, and the
  // answer is 256; the output's last 100 private bytes keep their content.
  std::memmove(to + size, from + input->dmSize, privateCount);
  std::memmove(to, from, publicCount);
  output->dmDriverVersion = driverVersion;
  output->dmSize = size;
  output->dmDriverExtra = extra;
  // The copy brought in the input's version, so it is determined again, after the output's own
  // size is back in place.
  output->dmSpecVersion = CheckDevmodeVersion(output);
  return publicCount + privateCount;
}

int CommonDrvConvertDevmode(LPCWSTR, const DEVMODEW* input, DEVMODEW* output, LPLONG size, DWORD mode,
                            const DRIVER_VERSION_ENTRY* versions) {
  if (size == nullptr || versions == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (mode == CDM_CONVERT) {
    // The output's own sizes are read only once the buffer holds its header.
    if (output != nullptr && *size >= static_cast<LONG>(kDmHeaderSize) && output->dmSize >= kDmHeaderSize &&
        *size >= WholeSize(output) &&
        ConvertDevmode(input, output) > 0) {
      *size = WholeSize(output);
      // The answers are 1 for done, 0 for failed with the last error set, and 2 for work left to
      // the caller.
      return 1;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (mode == CDM_DRIVER_DEFAULT) {
    const LONG needed = kPclPublicSize + versions[0].driverExtra;
    // The room is judged before `*size` is replaced by the needed size, which the caller receives
    // in either case.
    const bool room = output != nullptr && *size >= needed;
    *size = needed;
    if (room) return 2;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // Other modes also answer 2, with buffer and size untouched, so the caller must look at the mode
  // itself.
  return 2;
}

TVR_EXPORT BOOL WINAPI DrvConvertDevMode(LPWSTR printerName, PDEVMODEW input, PDEVMODEW output, PLONG size,
                                         DWORD mode) {
  const int result = CommonDrvConvertDevmode(printerName, input, output, size, mode, kPclVersions);
  if (result == 1) return TRUE;
  if (result != 2) return FALSE;
  if (mode != CDM_DRIVER_DEFAULT) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  HANDLE printer = nullptr;
  if (!OpenPrinterW(printerName, &printer, nullptr)) return FALSE;
  // The answer 2 for this mode guarantees a non-null output with room for the public part and
  // kPclDriverExtra.
  const WORD built = MakePclEnvironment(printer, gPclUiModule, reinterpret_cast<PCLDEVMODE*>(output), printerName,
                                        nullptr, 0);
  // The printer is closed before the error is set, so that closing cannot replace the error code.
  ClosePrinter(printer);
  if (built == kPclEnvFailed) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  return TRUE;
}
