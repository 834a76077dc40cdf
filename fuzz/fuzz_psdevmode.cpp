// Fuzzes the readers of a caller's DEVMODE: the input's first byte picks the
// mode (merge, conversion in each mode, copy-out) and the second the size of
// the output, the rest is the DEVMODE as given, with any dmSize, dmDriverExtra
// and fields. The PPD is a small built-in one, parsed and packed once.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "byteorder.h"
#include "psui/core/convdm.h"
#include "psui/core/devmode.h"
#include "psui/core/ppd/bpd.h"
#include "psui/core/ppd/ppdobj.h"

namespace {

constexpr char kPpd[] =
    "*PPD-Adobe: \"4.3\"\n*LanguageLevel: \"3\"\n*ColorDevice: True\n*Protocols: TBCP\n"
    "*OpenUI *PageSize: PickOne\n*DefaultPageSize: A4\n*PageSize Letter: \"a\"\n*PageSize A4: \"b\"\n"
    "*CloseUI: *PageSize\n*PaperDimension Letter: \"612 792\"\n*PaperDimension A4: \"595 842\"\n"
    "*OpenUI *InputSlot: PickOne\n*DefaultInputSlot: Tray1\n*InputSlot Tray1: \"c\"\n*InputSlot Tray2: \"d\"\n"
    "*CloseUI: *InputSlot\n*OpenUI *Duplex: PickOne\n*DefaultDuplex: None\n*Duplex None: \"e\"\n"
    "*Duplex DuplexTumble: \"f\"\n*CloseUI: *Duplex\n*OpenUI *Collate: Boolean\n*DefaultCollate: True\n"
    "*Collate True: \"g\"\n*Collate False: \"h\"\n*CloseUI: *Collate\n*OpenUI *Resolution: PickOne\n"
    "*DefaultResolution: 600dpi\n*Resolution 600dpi: \"i\"\n*Resolution 1200dpi: \"j\"\n*CloseUI: *Resolution\n";

// The built-in PPD, parsed, packed and unpacked once per process.
PPDOBJ* Ppd() {
  static PPDOBJ* ppd = [] () -> PPDOBJ* {
    FILETIME time{};
    PPDOBJ* parsed = PPDOBJ_CreateFromBytes(u"C:\\ppd\\VJKEW1P3.PPD", reinterpret_cast<const BYTE*>(kPpd),
                                            sizeof(kPpd) - 1, &time, nullptr);
    PBYTE block = parsed != nullptr ? PackPpdData(parsed) : nullptr;  // deletes the parsed object
    if (block == nullptr) return nullptr;
    DWORD size = Get32Le(block);
    return UnpackPpdData(block, size) ? reinterpret_cast<PPDOBJ*>(block) : nullptr;
  }();
  return ppd;
}

// The spooler's conversion gives no size for its input: its header is what
// the caller vouches for, so only inputs whose header fits what they hold go in.
bool HeaderFits(const DEVMODEW* dm, DWORD size) { return CheckCallerDevMode(dm, size); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t length) {
  if (length < 2 || length > 1 << 16) return 0;
  PPDOBJ* ppd = Ppd();
  if (ppd == nullptr) return 0;
  BYTE selector = input[0];
  DWORD outSize = DWORD(input[1]) * 8;
  std::vector<BYTE> caller(input + 2, input + length);  // exactly the bytes given
  DWORD given = static_cast<DWORD>(caller.size());
  auto* in = reinterpret_cast<DEVMODEW*>(caller.data());
  PSDEVMODE dm;
  SetDefaultDevMode(&dm, u"Fuzz PS", ppd, selector & 1);
  switch (selector % 5) {
    case 0:
      MergeDEVMODEEx(&dm, given > 0 ? in : nullptr, given, ppd);
      DevModeFieldsToOptions(&dm, dm.dm.dmFields, ppd);
      break;
    case 1:
    case 2:
    case 3: {
      static constexpr DWORD kModes[] = {CDM_CONVERT, CDM_CONVERT351, CDM_DRIVER_DEFAULT};
      if (!HeaderFits(in, given)) break;
      // The output's header comes from the input too, so its own checks are exercised.
      std::vector<BYTE> out(outSize + 1, 0);
      memcpy(out.data(), caller.data(), given < out.size() ? given : out.size());
      LONG size = LONG(outSize);
      CommonDrvConvertDevmode(u"Fuzz PS", in, reinterpret_cast<DEVMODEW*>(out.data()), &size,
                              kModes[selector % 5 - 1], kDriverVersions);
      break;
    }
    default:
      if (!HeaderFits(in, given)) break;
      {
        std::vector<BYTE> out(PSDEVMODE_SIZE, 0);
        ConvertDevmodeOut(&dm.dm, in, reinterpret_cast<DEVMODEW*>(out.data()));
      }
      break;
  }
  return 0;
}
