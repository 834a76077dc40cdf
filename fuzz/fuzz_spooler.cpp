// Fuzzes the platform's readers of a caller's records: SetPrinter at any
// level and command with the PRINTER_INFO fields and DEVMODE from the input
// (wide and ANSI), AddForm, SetForm and DeleteForm with the form's name, flags
// and sizes, and RegSetKeySecurity with a self-relative security descriptor,
// each read back. The printer, its forms and the key go back to their first
// state after every input.
// Record: operation (1 byte), then its fields, each read as the input allows.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <type_traits>
#include <vector>

#include "byteorder.h"
#include "fuzz/fuzzprinter.h"

namespace {

constexpr char16_t kPrinter[] = u"Fuzz Spooler";
constexpr char16_t kKey[] = u"SOFTWARE\\Torvane\\FuzzSecurity";
HANDLE gPrinter = nullptr;
std::vector<BYTE> gOriginal;  // the printer's PRINTER_INFO_2W after installing
PRINTER_INFO_7W gPublished;   // and its directory-service state

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  // The strings and blobs the calls point into, kept in place until the input ends.
  std::deque<std::u16string> wide;
  std::deque<std::string> narrow;
  std::deque<std::vector<BYTE>> blobs;

  bool More() const { return at < size; }
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  DWORD Dword() { return Byte() | Byte() << 8 | Byte() << 16 | DWORD(Byte()) << 24; }
  LONG Long() { return static_cast<LONG>(Dword()); }
  // A string of up to 254 characters, or NULL for the length 255.
  LPWSTR Wide() {
    const uint8_t n = Byte();
    if (n == 255) return nullptr;
    std::u16string& s = wide.emplace_back();
    for (uint8_t i = 0; i < n; ++i) s.push_back(static_cast<char16_t>(Byte() | Byte() << 8));
    return s.data();
  }
  LPSTR Narrow() {
    const uint8_t n = Byte();
    if (n == 255) return nullptr;
    std::string& s = narrow.emplace_back();
    for (uint8_t i = 0; i < n; ++i) s.push_back(static_cast<char>(Byte()));
    return s.data();
  }
  // A DEVMODE of up to 65535 bytes (its length first), or NULL for length 0.
  // A DEVMODE carries its size in its header and the caller vouches for it,
  // so the buffer is padded with zeros to what the header claims.
  BYTE* DevMode(bool wideForm) {
    const size_t n = Byte() | Byte() << 8;
    if (n == 0) return nullptr;
    std::vector<BYTE>& b = blobs.emplace_back(std::max<size_t>(n, sizeof(DEVMODEW)), 0);
    for (size_t i = 0; i < n; ++i) b[i] = Byte();
    const size_t sizeAt = wideForm ? offsetof(DEVMODEW, dmSize) : offsetof(DEVMODEA, dmSize);
    const size_t claim = size_t{Get16Le(b.data() + sizeAt)} + Get16Le(b.data() + sizeAt + 2);
    if (claim > b.size()) b.resize(claim, 0);
    return b.data();
  }
};

template <class Info, class Str>
void SetPrinterWith(Reader& in, Str (Reader::*str)(), BOOL(WINAPI* set)(HANDLE, DWORD, LPBYTE, DWORD)) {
  const DWORD level = in.Byte() % 9;
  const DWORD command = in.Byte() % 6;
  alignas(8) BYTE record[sizeof(Info) + 8] = {};
  auto* info = reinterpret_cast<Info*>(record);
  if (level == 2) {
    for (auto field : {&Info::pPrinterName, &Info::pShareName, &Info::pPortName, &Info::pDriverName,
                       &Info::pComment, &Info::pLocation, &Info::pSepFile, &Info::pPrintProcessor, &Info::pDatatype,
                       &Info::pParameters}) {
      info->*field = (in.*str)();
    }
    info->pDevMode = reinterpret_cast<decltype(info->pDevMode)>(in.DevMode(std::is_same_v<Info, PRINTER_INFO_2W>));
    info->Attributes = in.Dword(), info->Priority = in.Dword(), info->DefaultPriority = in.Dword();
    info->StartTime = in.Dword(), info->UntilTime = in.Dword();
  } else {
    // The words of the records of levels 0 (the status), 4, 5 and 7.
    DWORD* words = reinterpret_cast<DWORD*>(record);
    words[0] = level == 0 ? in.Dword() : 0;
    if (level == 5) words[1] = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>((in.*str)()));
    if (level == 7) words[1] = in.Dword();
    if (level == 4 || level == 5) words[2] = in.Dword();
    if (level == 5) words[3] = in.Dword(), words[4] = in.Dword();
  }
  set(gPrinter, level, (in.Byte() & 1) != 0 || level != 0 ? record : nullptr, command);
  DWORD needed = 0;
  GetPrinterW(gPrinter, 2, nullptr, 0, &needed);
  std::vector<BYTE> back(needed);
  if (needed > 0) GetPrinterW(gPrinter, 2, back.data(), needed, &needed);
}

void Form(Reader& in, uint8_t op) {
  FORM_INFO_1W form{};
  form.Flags = in.Byte() % 4;
  form.pName = in.Wide();
  form.Size = SIZEL{in.Long(), in.Long()};
  form.ImageableArea = RECTL{in.Long(), in.Long(), in.Long(), in.Long()};
  LPWSTR name = in.Wide();
  switch (op) {
    case 2: AddFormW(gPrinter, in.Byte() % 3, reinterpret_cast<LPBYTE>(&form)); break;
    case 3: SetFormW(gPrinter, name, in.Byte() % 3, reinterpret_cast<LPBYTE>(&form)); break;
    default: DeleteFormW(gPrinter, name); break;
  }
  DWORD needed = 0, count = 0;
  EnumFormsW(gPrinter, 1, nullptr, 0, &needed, &count);
  std::vector<BYTE> all(needed);
  if (needed > 0) EnumFormsW(gPrinter, 1, all.data(), needed, &needed, &count);
  GetFormW(gPrinter, name, 1, nullptr, 0, &needed);
}

// A security descriptor carries no length: the caller vouches for the bytes
// that its offsets and sizes reach. So the input's descriptor is made
// self-relative (an absolute one holds pointers), its four offsets are cut
// below 4096 and the buffer is padded with zeros beyond the largest ACL and
// SID that can lie there.
std::vector<BYTE> Descriptor(Reader& in) {
  const size_t n = in.Byte() | in.Byte() << 8;
  std::vector<BYTE> sd(std::max<size_t>(n, 20) + 4096 + 65536 + 1028, 0);
  for (size_t i = 0; i < n; ++i) sd[i] = in.Byte();
  sd[3] |= 0x80;  // SE_SELF_RELATIVE
  for (size_t at = 4; at < 20; at += 4) {
    DWORD offset;
    std::memcpy(&offset, &sd[at], 4);
    offset %= 4096;
    std::memcpy(&sd[at], &offset, 4);
  }
  return sd;
}

void Security(Reader& in) {
  const DWORD information = in.Byte() % 16;
  std::vector<BYTE> descriptor = Descriptor(in);
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != 0) return;
  RegSetKeySecurity(key, information, descriptor.data());
  DWORD length = 0;
  RegGetKeySecurity(key, 15, nullptr, &length);
  std::vector<BYTE> back(length + 1);
  RegGetKeySecurity(key, 15, back.data(), &length);
  RegCloseKey(key);
}

// Puts the printer, its forms and the key back as they were.
void Restore() {
  SetPrinterW(gPrinter, 2, gOriginal.data(), 0);
  DWORD status = reinterpret_cast<const PRINTER_INFO_2W*>(gOriginal.data())->Status;
  SetPrinterW(gPrinter, 0, reinterpret_cast<LPBYTE>(&status), PRINTER_CONTROL_SET_STATUS);
  PRINTER_INFO_7W published{nullptr, gPublished.dwAction};
  SetPrinterW(gPrinter, 7, reinterpret_cast<LPBYTE>(&published), 0);
  DWORD needed = 0, count = 0;
  EnumFormsW(gPrinter, 1, nullptr, 0, &needed, &count);
  std::vector<BYTE> all(needed);
  if (needed == 0 || !EnumFormsW(gPrinter, 1, all.data(), needed, &needed, &count)) count = 0;
  const auto* forms = reinterpret_cast<const FORM_INFO_1W*>(all.data());
  for (DWORD i = 0; i < count; ++i) {
    if (forms[i].Flags == FORM_USER) DeleteFormW(gPrinter, forms[i].pName);
  }
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, kKey);
}

void SetUp() {
  gPrinter = FuzzInstallPrinter("spooler", {kPrinter, u"Torvane TL 1200", u"VJKEW2DD.DLL", u"VJKEW2DA.DLL",
                                             u"VJKEW2DA.DLL"});
  DWORD needed = 0;
  GetPrinterW(gPrinter, 2, nullptr, 0, &needed);
  gOriginal.resize(needed);
  if (needed == 0 || !GetPrinterW(gPrinter, 2, gOriginal.data(), needed, &needed)) abort();
  BYTE seven[256];
  if (!GetPrinterW(gPrinter, 7, seven, sizeof seven, &needed)) abort();
  gPublished = *reinterpret_cast<const PRINTER_INFO_7W*>(seven);
  gPublished.pszObjectGUID = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (gPrinter == nullptr) SetUp();
  if (size > 1 << 16) return 0;
  Reader in{data, size, 0, {}, {}, {}};
  for (int n = 0; n < 32 && in.More(); ++n) {
    const uint8_t op = in.Byte() % 6;
    if (op == 0) SetPrinterWith<PRINTER_INFO_2W>(in, &Reader::Wide, SetPrinterW);
    else if (op == 1) SetPrinterWith<PRINTER_INFO_2A>(in, &Reader::Narrow, SetPrinterA);
    else if (op <= 4) Form(in, op);
    else Security(in);
  }
  Restore();
  return 0;
}
