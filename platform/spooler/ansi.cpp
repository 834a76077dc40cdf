// ANSI forms for the spooler: names through the ANSI code page, and the
// DEVMODE checks and wide/ANSI conversions (names of 32 characters, the
// private part after dmSize carried over unchanged).
#include "byteorder.h"
#include "spooler/spool.h"
#include "win/strings.h"

namespace tvr::spool {

namespace {

// Offsets that differ between DEVMODEW and DEVMODEA.
constexpr DWORD kWideFields = offsetof(DEVMODEW, dmSpecVersion);     // 64
constexpr DWORD kWideForm = offsetof(DEVMODEW, dmFormName);           // 102
constexpr DWORD kWideAfterForm = offsetof(DEVMODEW, dmLogPixels);     // 166
constexpr DWORD kAnsiFields = offsetof(DEVMODEA, dmSpecVersion);      // 32
constexpr DWORD kAnsiForm = offsetof(DEVMODEA, dmFormName);           // 70
constexpr DWORD kAnsiAfterForm = offsetof(DEVMODEA, dmLogPixels);     // 102
static_assert(kWideForm - kWideFields == kAnsiForm - kAnsiFields);

// A name field of `count` WCHARs (not always terminated) into `count` ANSI
// bytes with a NUL.
void NameToAnsi(const BYTE* wide, BYTE* ansi, DWORD count) {
  std::u16string name(count, u'\0');
  std::memcpy(name.data(), wide, count * 2);
  name.resize(std::char_traits<char16_t>::length(name.c_str()));
  std::string a = ToAnsi(name);
  if (a.size() > count - 1) a.resize(count - 1);
  std::memset(ansi, 0, count);
  std::memcpy(ansi, a.data(), a.size());
}

// An ANSI name field of `count` bytes into `count` WCHARs with a NUL.
void NameFromAnsi(const BYTE* ansi, BYTE* wide, DWORD count) {
  std::string name(reinterpret_cast<const char*>(ansi), count);
  name.resize(std::strlen(name.c_str()));
  Str w = FromAnsi(name.c_str());
  if (w.size() > count - 1) w.resize(count - 1);
  std::memset(wide, 0, count * 2);
  std::memcpy(wide, w.data(), w.size() * 2);
}

}  // namespace

// The spooler converts through the code-page tables directly: its own name
// handling is no call of the application's, so failure injection of the
// conversion calls does not reach it.
std::string ToAnsi(StrView text) { return Utf16ToAnsi(text); }

Str FromAnsi(const char* text) {
  if (text == nullptr) return Str();
  return AnsiToUtf16(std::string_view(text));
}

Str FromAnsiBytes(const char* text, size_t count) {
  if (count == 0) return Str();
  return AnsiToUtf16(std::string_view(text, count));
}

OptStr FromAnsiOpt(const char* text) {
  OptStr s;
  s.present = text != nullptr;
  s.text = FromAnsi(text);
  return s;
}

DWORD DevModeBytes(const void* devMode, bool wide) {
  if (devMode == nullptr) return 0;
  const BYTE* dm = static_cast<const BYTE*>(devMode);
  DWORD sizeAt = wide ? offsetof(DEVMODEW, dmSize) : offsetof(DEVMODEA, dmSize);
  DWORD minimum = wide ? offsetof(DEVMODEW, dmFields) + 4 : offsetof(DEVMODEA, dmFields) + 4;
  DWORD maximum = wide ? sizeof(DEVMODEW) : sizeof(DEVMODEA);
  DWORD size = Get16Le(dm + sizeAt);
  if (size < minimum || size > maximum) return 0;
  // A form name cut in the middle has no counterpart in the other form.
  DWORD form = wide ? kWideForm : kAnsiForm;
  DWORD afterForm = wide ? kWideAfterForm : kAnsiAfterForm;
  if (size > form && size < afterForm) return 0;
  return size + Get16Le(dm + sizeAt + 2);
}

std::vector<BYTE> DevModeToAnsi(const std::vector<BYTE>& wide) {
  DWORD size = Get16Le(wide.data() + offsetof(DEVMODEW, dmSize));
  DWORD extra = Get16Le(wide.data() + offsetof(DEVMODEW, dmDriverExtra));
  DWORD ansiSize = size > kWideForm ? size - 64 : size - 32;
  std::vector<BYTE> out(ansiSize + extra, 0);
  NameToAnsi(wide.data(), out.data(), CCHDEVICENAME);
  if (size > kWideForm) {
    std::memcpy(out.data() + kAnsiFields, wide.data() + kWideFields, kWideForm - kWideFields);
    NameToAnsi(wide.data() + kWideForm, out.data() + kAnsiForm, CCHFORMNAME);
    if (size > kWideAfterForm) std::memcpy(out.data() + kAnsiAfterForm, wide.data() + kWideAfterForm, size - kWideAfterForm);
  } else {
    std::memcpy(out.data() + kAnsiFields, wide.data() + kWideFields, size - kWideFields);
  }
  std::memcpy(out.data() + ansiSize, wide.data() + size, extra);
  Put16Le(out.data() + offsetof(DEVMODEA, dmSize), static_cast<WORD>(ansiSize));
  return out;
}

std::vector<BYTE> DevModeFromAnsi(const BYTE* ansi, DWORD bytes) {
  DWORD size = Get16Le(ansi + offsetof(DEVMODEA, dmSize));
  DWORD extra = bytes - size;
  DWORD wideSize = size > kAnsiForm ? size + 64 : size + 32;
  std::vector<BYTE> out(wideSize + extra, 0);
  NameFromAnsi(ansi, out.data(), CCHDEVICENAME);
  if (size > kAnsiForm) {
    std::memcpy(out.data() + kWideFields, ansi + kAnsiFields, kAnsiForm - kAnsiFields);
    NameFromAnsi(ansi + kAnsiForm, out.data() + kWideForm, CCHFORMNAME);
    if (size > kAnsiAfterForm) std::memcpy(out.data() + kWideAfterForm, ansi + kAnsiAfterForm, size - kAnsiAfterForm);
  } else {
    std::memcpy(out.data() + kWideFields, ansi + kAnsiFields, size - kAnsiFields);
  }
  std::memcpy(out.data() + wideSize, ansi + size, extra);
  Put16Le(out.data() + offsetof(DEVMODEW, dmSize), static_cast<WORD>(wideSize));
  return out;
}

}  // namespace tvr::spool
