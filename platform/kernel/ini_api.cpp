// The profile services over the INI model: GetPrivateProfileString and its
// lists, Int, Section and SectionNames, the Write calls, and the WIN.INI
// forms; the A forms convert with the ANSI code page and cut in bytes.
#include <cstring>

#include "files_internal.h"
#include "ini.h"
#include "text.h"

namespace tvr {
namespace {

// What a Get call answers before it is cut to the caller's buffer: a single
// string, or a list of strings each followed by a NUL.
struct IniAnswer {
  // In a list the NUL after the last string is included, but not the extra one that ends the list;
  // CopyAnswer adds that.
  std::u16string text;
  bool list = false;
};

// Null and the empty string must stay apart: a null section or key asks for a list, and a null
// value deletes, while an empty string is an ordinary argument.
std::optional<std::u16string> Opt(const WCHAR* s) {
  return s == nullptr ? std::nullopt : std::optional<std::u16string>(s);
}
std::optional<std::u16string> Opt(const char* s) {
  return s == nullptr ? std::nullopt : std::optional<std::u16string>(AcpToWide(s));
}

// Copies an answer as Windows cuts it: a string to size-1 characters, a list
// to size-2 characters and two NULs. Answers the characters stored without
// the final NUL.
template <typename Char>
DWORD CopyAnswer(const std::basic_string<Char>& text, bool list, Char* buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  // Strictly less, so that there is room for the closing NUL.
  if (text.size() < size) {
    std::memcpy(buffer, text.data(), text.size() * sizeof(Char));
    buffer[text.size()] = 0;
    // A list with items already ends in a NUL, so the one just stored is its second. An empty list
    // has none yet and gets another at index 1, if the buffer has room for it.
    if (list) buffer[text.size() + (text.empty() && size > 1 ? 1 : 0)] = 0;
    return static_cast<DWORD>(text.size());
  }
  // "abcdef" with size 4 stores "abc" and a NUL and returns 3. A result of size - 1 thus tells the
  // caller that the buffer was filled.
  if (!list) {
    std::memcpy(buffer, text.data(), (size - 1) * sizeof(Char));
    buffer[size - 1] = 0;
    return size - 1;
  }
  // One character cannot hold two NULs, and size - 2 would wrap around below.
  if (size < 2) {
    buffer[0] = 0;
    return 0;
  }
  // The list "ab", "cd" takes 6 characters with its NULs. With size 6 it does not fit, so "ab", a
  // NUL and "c" are copied, two NULs follow and 4 is returned. The last string may thus be cut in
  // the middle.
  std::memcpy(buffer, text.data(), (size - 2) * sizeof(Char));
  buffer[size - 2] = 0;
  buffer[size - 1] = 0;
  return size - 2;
}

IniAnswer List(const std::vector<std::u16string>& items) {
  IniAnswer a;
  a.list = true;
  for (const auto& item : items) {
    a.text += item;
    a.text.push_back(u'\0');
  }
  return a;
}

// The host path of the INI file `name`, or false with the last error when
// the file cannot be named.
bool HostPathOf(const std::optional<std::u16string>& name, std::string* host) {
  // The last error is touched only on failure, so a call that succeeds here leaves the caller's
  // value alone.
  DWORD err = IniHostPath(name ? &*name : nullptr, host);
  if (err != NO_ERROR) SetLastError(err);
  return err == NO_ERROR;
}

// The answer of GetPrivateProfileString, or false with the last error when
// the file cannot be named.
bool GetString(const std::optional<std::u16string>& section, const std::optional<std::u16string>& key,
               const std::optional<std::u16string>& fallback, const std::optional<std::u16string>& name,
               IniAnswer* out) {
  std::string host;
  if (!HostPathOf(name, &host)) return false;
  // Held until the return, so the file is not read in the middle of another thread's edit.
  std::lock_guard guard(IniLock());
  const IniFile file = IniRead(host);
  // The section is tested before the key: with a null section the names are listed even if a key
  // was given.
  if (!section) {
    *out = List(IniSectionNames(file));
    return true;
  }
  const auto entries = IniEntries(file, *section);
  if (!key) {
    std::vector<std::u16string> keys;
    // A missing section gives the same empty list as a section without entries.
    for (const auto& e : entries.value_or(std::vector<IniEntry>{})) keys.push_back(e.key);
    *out = List(keys);
    return true;
  }
  // The first matching key wins, which is also the one that IniSetKey changes.
  for (const auto& e : entries.value_or(std::vector<IniEntry>{})) {
    if (EqualNoCase(e.key, *key)) {
      out->text = IniUnquote(e.value);
      return true;
    }
  }
  // The default loses its trailing blanks, as on Windows.
  out->text = fallback.value_or(u"");
  while (!out->text.empty() && out->text.back() == u' ') out->text.pop_back();
  // Falling back to the default still counts as an answer, so true is returned; only the last
  // error tells the caller that the key was not found.
  SetLastError(ERROR_FILE_NOT_FOUND);
  return true;
}

// The lines of one section as "key=value" strings.
bool GetSection(const std::u16string& section, const std::optional<std::u16string>& name, IniAnswer* out) {
  std::string host;
  if (!HostPathOf(name, &host)) return false;
  std::lock_guard guard(IniLock());
  const IniFile file = IniRead(host);
  std::vector<std::u16string> lines;
  for (const auto& e : IniEntries(file, section).value_or(std::vector<IniEntry>{})) {
    // Lines are rebuilt from the trimmed parts, so "a = 1" comes out as "a=1", with any quotes
    // kept. The original line is looked at because an entry with an empty value could be "a=" or
    // plain "a".
    lines.push_back(file.lines[e.line].find(u'=') == std::u16string::npos ? e.key : e.key + u"=" + e.value);
  }
  *out = List(lines);
  return true;
}

// Reads, edits and writes the file under the INI lock.
template <typename Edit>
BOOL EditFile(const std::optional<std::u16string>& name, Edit edit) {
  std::string host;
  if (!HostPathOf(name, &host)) return FALSE;
  // One lock spans read, edit and write; if it were let go in between, another thread's change
  // could be overwritten with stale lines.
  std::lock_guard guard(IniLock());
  IniFile file = IniRead(host);
  // An edit that answers false changed nothing: the write is skipped and the call still succeeds,
  // as when the section to delete does not exist.
  if (!edit(&file)) return TRUE;
  DWORD err = IniWrite(host, file);
  if (err != NO_ERROR) {
    SetLastError(err);
    return FALSE;
  }
  return TRUE;
}

BOOL WriteString(const std::optional<std::u16string>& section, const std::optional<std::u16string>& key,
                 const std::optional<std::u16string>& value, const std::optional<std::u16string>& name) {
  if (!section) {
    // All three null only flushes the cache, which there is none of.
    if (!key && !value) return TRUE;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A null key deletes the whole section, and a null value deletes one key. The key branch answers
  // true whether or not the key was there, so the file is then written back in either case.
  return EditFile(name, [&](IniFile* file) {
    if (!key) return IniDeleteSection(file, *section);
    IniSetKey(file, *section, *key, value ? &*value : nullptr);
    return true;
  });
}

// The strings of a NUL-separated list that ends in an empty string.
template <typename Char>
std::vector<std::u16string> SplitList(const Char* lines) {
  std::vector<std::u16string> out;
  // The input must end in an empty string, since that alone stops the loop: "a=1", NUL, "b=2",
  // NUL, NUL gives two strings. An empty list gives an empty vector.
  while (*lines != 0) {
    std::basic_string<Char> one(lines);
    if constexpr (sizeof(Char) == 1) {
      out.push_back(AcpToWide(one.c_str()));
    } else {
      out.push_back(one);
    }
    // The extra 1 steps over the string's own NUL.
    lines += one.size() + 1;
  }
  return out;
}

BOOL WriteSection(const std::u16string& section, const std::optional<std::vector<std::u16string>>& lines,
                  const std::optional<std::u16string>& name) {
  return EditFile(name, [&](IniFile* file) {
    // No list deletes the section with its header, while an empty list keeps the header and clears
    // the lines below it.
    if (!lines) return IniDeleteSection(file, section);
    IniReplaceSection(file, section, *lines);
    return true;
  });
}

// The number that GetPrivateProfileInt reads from a value.
UINT ParseInt(const std::u16string& text, INT fallback) {
  // Only an empty text gives the fallback. A value that does not start with a number gives 0, and
  // digits are read up to the first other character: "12x" is 12.
  if (text.empty()) return static_cast<UINT>(fallback);
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  // The index moves past either sign, but only '-' sets the flag.
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  UINT value = 0;
  // Unsigned arithmetic wraps on overflow: "4294967297" gives 1.
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) value = value * 10 + (text[i] - u'0');
  // Negative values come back as their two's complement bits: "-5" gives 4294967291.
  return negative ? 0u - value : value;
}

DWORD Answer(const IniAnswer& a, LPWSTR buffer, DWORD size) { return CopyAnswer(a.text, a.list, buffer, size); }
// The text is converted before it is cut, so both the size and the returned count are in bytes of
// the ANSI code page.
DWORD Answer(const IniAnswer& a, LPSTR buffer, DWORD size) { return CopyAnswer(WideToAcp(a.text), a.list, buffer, size); }

// The Get and WriteSection calls for either character type; `api` names the
// call for failure injection.
template <typename Char>
DWORD GetStringT(const char* api, const Char* section, const Char* key, const Char* fallback, Char* buffer,
                 DWORD size, const Char* file) {
  if (InjectedFailure(api)) return 0;
  IniAnswer a;
  // When the file cannot be named, an empty answer still puts a NUL in the caller's buffer and
  // gives 0. An injected failure leaves the buffer untouched.
  if (!GetString(Opt(section), Opt(key), Opt(fallback), Opt(file), &a)) return Answer({}, buffer, size);
  return Answer(a, buffer, size);
}

template <typename Char>
UINT GetIntT(const char* api, const Char* section, const Char* key, INT fallback, const Char* file) {
  if (InjectedFailure(api)) return static_cast<UINT>(fallback);
  IniAnswer a;
  // Null section or key is ruled out first, because GetString would answer those with a list. The
  // empty default turns a missing key into empty text, for which ParseInt gives the fallback; a
  // key with an empty value ends the same way.
  if (section == nullptr || key == nullptr || !GetString(Opt(section), Opt(key), u"", Opt(file), &a)) {
    return static_cast<UINT>(fallback);
  }
  return ParseInt(a.text, fallback);
}

template <typename Char>
DWORD GetSectionT(const char* api, const Char* section, Char* buffer, DWORD size, const Char* file) {
  if (InjectedFailure(api)) return 0;
  IniAnswer a;
  // Set beforehand because GetSection may be skipped or fail; the caller then still gets an empty
  // list with its two NULs, where the buffer has room.
  a.list = true;
  if (section != nullptr) GetSection(*Opt(section), Opt(file), &a);
  return Answer(a, buffer, size);
}

template <typename Char>
DWORD GetSectionNamesT(const char* api, Char* buffer, DWORD size, const Char* file) {
  if (InjectedFailure(api)) return 0;
  IniAnswer a;
  a.list = true;
  // The null section makes GetString list the section names. Its result can be ignored, since on
  // failure `a` is still the empty list prepared above.
  GetString(std::nullopt, std::nullopt, std::nullopt, Opt(file), &a);
  return Answer(a, buffer, size);
}

template <typename Char>
BOOL WriteSectionT(const char* api, const Char* section, const Char* lines, const Char* file) {
  if (InjectedFailure(api)) return FALSE;
  if (section == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::optional<std::vector<std::u16string>> list;
  // Null lines leave `list` unset, which WriteSection takes as a request to delete the section.
  if (lines != nullptr) list = SplitList(lines);
  return WriteSection(*Opt(section), list, Opt(file));
}

}  // namespace
}  // namespace tvr

using tvr::Opt;

extern "C" DWORD WINAPI GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR fallback, LPWSTR buffer,
                                                 DWORD size, LPCWSTR file) {
  return tvr::GetStringT("GetPrivateProfileStringW", section, key, fallback, buffer, size, file);
}
extern "C" DWORD WINAPI GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR fallback, LPSTR buffer,
                                                 DWORD size, LPCSTR file) {
  return tvr::GetStringT("GetPrivateProfileStringA", section, key, fallback, buffer, size, file);
}

extern "C" UINT WINAPI GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT fallback, LPCWSTR file) {
  return tvr::GetIntT("GetPrivateProfileIntW", section, key, fallback, file);
}
extern "C" UINT WINAPI GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT fallback, LPCSTR file) {
  return tvr::GetIntT("GetPrivateProfileIntA", section, key, fallback, file);
}

extern "C" BOOL WINAPI WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file) {
  // Tested before the arguments are converted or the file is touched, so an injected failure
  // changes nothing on disk.
  if (tvr::InjectedFailure("WritePrivateProfileStringW")) return FALSE;
  return tvr::WriteString(Opt(section), Opt(key), Opt(value), Opt(file));
}
extern "C" BOOL WINAPI WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  if (tvr::InjectedFailure("WritePrivateProfileStringA")) return FALSE;
  return tvr::WriteString(Opt(section), Opt(key), Opt(value), Opt(file));
}

extern "C" DWORD WINAPI GetPrivateProfileSectionW(LPCWSTR section, LPWSTR buffer, DWORD size, LPCWSTR file) {
  return tvr::GetSectionT("GetPrivateProfileSectionW", section, buffer, size, file);
}
extern "C" DWORD WINAPI GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR file) {
  return tvr::GetSectionT("GetPrivateProfileSectionA", section, buffer, size, file);
}

extern "C" DWORD WINAPI GetPrivateProfileSectionNamesW(LPWSTR buffer, DWORD size, LPCWSTR file) {
  return tvr::GetSectionNamesT("GetPrivateProfileSectionNamesW", buffer, size, file);
}
extern "C" DWORD WINAPI GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR file) {
  return tvr::GetSectionNamesT("GetPrivateProfileSectionNamesA", buffer, size, file);
}

extern "C" BOOL WINAPI WritePrivateProfileSectionW(LPCWSTR section, LPCWSTR lines, LPCWSTR file) {
  return tvr::WriteSectionT("WritePrivateProfileSectionW", section, lines, file);
}
extern "C" BOOL WINAPI WritePrivateProfileSectionA(LPCSTR section, LPCSTR lines, LPCSTR file) {
  return tvr::WriteSectionT("WritePrivateProfileSectionA", section, lines, file);
}

// The WIN.INI forms pass a relative name, which IniHostPath places in the Windows directory. They
// go through the exported private calls, so failure injection sees the name
// GetPrivateProfileStringW here.
extern "C" DWORD WINAPI GetProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR fallback, LPWSTR buffer, DWORD size) {
  return GetPrivateProfileStringW(section, key, fallback, buffer, size, u"win.ini");
}
extern "C" DWORD WINAPI GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR fallback, LPSTR buffer, DWORD size) {
  return GetPrivateProfileStringA(section, key, fallback, buffer, size, "win.ini");
}
extern "C" UINT WINAPI GetProfileIntW(LPCWSTR section, LPCWSTR key, INT fallback) {
  return GetPrivateProfileIntW(section, key, fallback, u"win.ini");
}
extern "C" UINT WINAPI GetProfileIntA(LPCSTR section, LPCSTR key, INT fallback) {
  return GetPrivateProfileIntA(section, key, fallback, "win.ini");
}
extern "C" BOOL WINAPI WriteProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value) {
  return WritePrivateProfileStringW(section, key, value, u"win.ini");
}
extern "C" BOOL WINAPI WriteProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value) {
  return WritePrivateProfileStringA(section, key, value, "win.ini");
}
