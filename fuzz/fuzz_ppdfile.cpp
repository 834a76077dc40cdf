// Fuzzes the PPD and BPD file readers as the driver meets them on disk: the
// input is written as the PPD file (then loaded twice: parsed and its BPD
// written, then the BPD read back, which must be taken) or as the BPD file
// beside a small PPD of our own (read, checked and unpacked, or refused and
// the PPD parsed and the BPD rewritten).
// Input: a first byte whose low bit picks the PPD (0) or the BPD (1); with
// the BPD, bit 1 keeps the input's size word and stored time as they are.
// PPDs are taken up to 4 KB: the parser's depth is fuzz_ppd's, this target
// is the files'.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzzprinter.h"
#include "psui/core/ppd/bpd.h"

namespace {

constexpr char16_t kPpdPath[] = u"C:\\ppd\\VJKEW1P3.PPD";
constexpr char kPpd[] =
    "*PPD-Adobe: \"4.3\"\n*LanguageLevel: \"3\"\n*OpenUI *PageSize: PickOne\n*DefaultPageSize: A4\n"
    "*PageSize Letter: \"a\"\n*PageSize A4: \"b\"\n*CloseUI: *PageSize\n*PaperDimension Letter: \"612 792\"\n"
    "*PaperDimension A4: \"595 842\"\n*OpenUI *Duplex: PickOne\n*DefaultDuplex: None\n*Duplex None: \"e\"\n"
    "*Duplex DuplexTumble: \"f\"\n*CloseUI: *Duplex\n";

WCHAR gBpdPath[MAX_PATH];
bool gOwnPpd = false;  // the PPD file holds kPpd (not an input's PPD)

bool WriteWhole(LPCWSTR path, const BYTE* data, DWORD size) {
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = (size == 0 || WriteFile(file, data, size, &written, nullptr)) && written == size;
  CloseHandle(file);
  return ok;
}

// A private state folder (its C:\ drive holds the files), made once, in
// memory where it can be: every input writes and removes files there.
void SetUp() {
  setenv("TVR_STATE", FuzzMakeStateFolder("ppdfile").c_str(), 1);
  PlatResetState();
  PlatRegAutoSave(FALSE);
  CreateDirectoryW(u"C:\\ppd", nullptr);
  if (!GenerateBpdFilename(gBpdPath, kPpdPath)) abort();
}

void FromPpd(const BYTE* data, DWORD size) {
  if (size > 4096) return;
  DeleteFileW(gBpdPath);
  gOwnPpd = false;
  if (!WriteWhole(kPpdPath, data, size)) return;
  PPDCREATEINFO first{};
  PpdDelete(PpdCreateEx(kPpdPath, &first));
  if (!first.bpdWritten) return;
  // The cache file just written for this PPD is current: it must be taken.
  PPDCREATEINFO second{};
  PPDOBJ* again = PpdCreateEx(kPpdPath, &second);
  if (again == nullptr || !second.fromBpd) __builtin_trap();
  PpdDelete(again);
}

void FromBpd(const BYTE* data, DWORD size, bool asGiven) {
  if (!gOwnPpd) {
    gOwnPpd = WriteWhole(kPpdPath, reinterpret_cast<const BYTE*>(kPpd), sizeof kPpd - 1);
    if (!gOwnPpd) return;
  }
  std::vector<BYTE> bpd(data, data + size);
  if (!asGiven && bpd.size() >= 356) {
    // The size word and the PPD time stored in the head, as a current file
    // holds them, so the unpacker sees the rest.
    for (int i = 0; i < 4; i++) bpd[i] = static_cast<BYTE>(size >> (8 * i));
    std::memset(&bpd[348], 0xFF, 7);
    bpd[355] = 0x7F;
  }
  if (!WriteWhole(gBpdPath, bpd.data(), size)) return;
  PPDCREATEINFO info{};
  PpdDelete(PpdCreateEx(kPpdPath, &info));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 20) return 0;
  if (FuzzStateDir().empty()) SetUp();
  const DWORD n = static_cast<DWORD>(size - 1);
  if ((data[0] & 1) == 0) FromPpd(data + 1, n);
  else FromBpd(data + 1, n, (data[0] & 2) != 0);
  return 0;
}
