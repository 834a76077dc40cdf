// The printer events' services that the settings store uses too: the driver
// INI brought up to date from the setup INI beside this DLL (the entries of
// its update-control section, the additional fonts, the version key), the
// font tables of the driver INI copied into printer data, and the
// OEM-edition test.
#include "pclui/model/devmode/prtevents.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/spoolaccess.h"
#include "common/uninstlog.h"
#include "res_ids.h"
#include "pclui/model/devmode/devmode.h"
#include "pclui/model/tables/pclutil.h"

namespace {

constexpr char kDriverIni[] = "VJKEW2DD.INI";
constexpr char kDriverSection[] = "VJKEW2DD";
constexpr char kSetupIniName[] = "VJKEW2D$.INI";
constexpr DWORD kListBytes = 0x4000;
constexpr DWORD kValueChars = 256;
// The byte a presence test reads back when the entry is missing.
constexpr char kAbsentMarker = '\xAD';

// This DLL's directory with its closing ':' or '\', ANSI; empty when the
// module path cannot be read.
std::string OwnDirectoryA() {
  char path[MAX_PATH + 1] = {};
  return ModuleFolderFile("", path) ? std::string(path) : std::string();
}

// The setup INI's path, empty when there is none beside this DLL.
std::string SetupIniPath(const std::string& directory) {
  if (directory.empty()) return {};
  std::string path = directory + kSetupIniName;
  OFSTRUCT of{};
  return OpenFile(path.c_str(), &of, OF_EXIST) == HFILE_ERROR ? std::string() : path;
}

// An INI read of the setup file; with no setup file every read gives its
// default, as a read of a missing file does.
DWORD ReadSetup(const std::string& setup, LPCSTR section, LPCSTR key, LPCSTR fallback, char* out, DWORD size) {
  if (setup.empty()) {
    if (size == 0) return 0;
    if (key == nullptr) {
      out[0] = 0;
      if (size > 1) out[1] = 0;
      return 0;
    }
    const size_t n = std::min<size_t>(std::strlen(fallback), size - 1);
    std::memcpy(out, fallback, n);
    out[n] = 0;
    return static_cast<DWORD>(n);
  }
  return GetPrivateProfileStringA(section, key, fallback, out, size, setup.c_str());
}

// The names of a NUL-separated list ended by an empty name.
std::vector<std::string> ListNames(const char* list, DWORD length) {
  std::vector<std::string> names;
  for (DWORD i = 0; i < length && list[i] != 0; i += static_cast<DWORD>(std::strlen(list + i)) + 1)
    names.emplace_back(list + i);
  return names;
}

std::string LoadOwnString(UINT id, int chars) {
  std::vector<char16_t> text(static_cast<size_t>(chars) + 1, 0);
  const int n = LoadStringW(gPclUiModule, id, reinterpret_cast<LPWSTR>(text.data()), chars + 1);
  std::string out;
  for (int i = 0; i < n; ++i) out += static_cast<char>(text[static_cast<size_t>(i)] < 0x80 ? text[static_cast<size_t>(i)] : '?');
  return out;
}

bool SameWord(const std::string& a, const char* b) { return lstrcmpiA(a.c_str(), b) == 0; }

// A file a clause may name: a bare INI file name of the driver's own set,
// which the profile functions find in the Windows directory. Paths, drives
// and other files are refused, so a setup file cannot reach beyond the
// driver's INI files.
bool IsDriverIniName(const std::string& file) {
  if (file.size() < 10 || file.find_first_of("\\/:") != std::string::npos) return false;
  if (lstrcmpiA(file.substr(file.size() - 4).c_str(), ".INI") != 0) return false;
  return lstrcmpiA(file.substr(0, 6).c_str(), "VJKEW2") == 0;
}

struct Clause {
  std::string action, file, section, key;
};

// Reads the field that starts at `at` up to the separator; false when the
// separator does not end it.
bool Field(const std::string& name, size_t& at, char separator, std::string& out) {
  const size_t end = name.find(separator, at);
  if (end == std::string::npos) return false;
  out = name.substr(at, end - at);
  at = end + 1;
  return true;
}

// Whether the entry (a key, or for "*" the section's keys) is in the file.
bool EntryPresent(const Clause& c) {
  char probe[4] = {};
  const char marker[2] = {kAbsentMarker, 0};
  const DWORD n = GetPrivateProfileStringA(c.section.c_str(), c.key == "*" ? nullptr : c.key.c_str(), marker, probe,
                                           sizeof probe, c.file.c_str());
  if (c.key == "*") return n > 0 && probe[0] != kAbsentMarker;
  return probe[0] != kAbsentMarker;
}

// The last clause's action.
void Act(const Clause& c, char separator, const std::string& value, const std::string& setup, char* list) {
  const bool remove = SameWord(c.action, "REMOVE");
  if (c.key != "*") {
    WritePrivateProfileStringA(c.section.c_str(), c.key.c_str(), remove ? nullptr : value.c_str(), c.file.c_str());
    return;
  }
  if (remove) {
    WritePrivateProfileStringA(c.section.c_str(), nullptr, nullptr, c.file.c_str());
    return;
  }
  const std::string source = c.file + separator + c.section;
  const DWORD n = ReadSetup(setup, source.c_str(), nullptr, "", list, kListBytes);
  for (const std::string& key : ListNames(list, n)) {
    char v[kValueChars] = {};
    ReadSetup(setup, source.c_str(), key.c_str(), "", v, sizeof v);
    WritePrivateProfileStringA(c.section.c_str(), key.c_str(), v, c.file.c_str());
  }
}

// Runs one entry of the update-control section; false for a malformed one.
bool RunEntry(const std::string& name, const std::string& value, const std::string& setup, char* list) {
  if (name.size() < 2) return false;
  const char separator = name[0];
  size_t at = 1;
  for (;;) {
    Clause c;
    std::string flags;
    if (!Field(name, at, separator, c.action) || !Field(name, at, separator, flags) ||
        !Field(name, at, separator, c.file) || !Field(name, at, separator, c.section)) {
      return false;
    }
    const size_t end = name.find(separator, at);
    c.key = name.substr(at, end == std::string::npos ? std::string::npos : end - at);
    const bool last = end == std::string::npos;
    if (!last) at = end + 1;
    const bool exist = SameWord(c.action, "EXIST"), notExist = SameWord(c.action, "NOTEXIST");
    if (!exist && !notExist && !SameWord(c.action, "REPLACE") && !SameWord(c.action, "REMOVE")) return false;
    if (!IsDriverIniName(c.file)) return false;
    if (exist || notExist) {
      const bool present = EntryPresent(c);
      if ((exist && present) || (notExist && !present)) return true;
    }
    if (last) {
      Act(c, separator, value, setup, list);
      return true;
    }
  }
}

// The driver INI's full path for the uninstall log; empty past MAX_PATH.
std::u16string DriverIniPathW() {
  WCHAR dir[MAX_PATH] = {};
  const UINT n = GetWindowsDirectoryW(dir, MAX_PATH);
  std::u16string path(reinterpret_cast<const char16_t*>(dir), n);
  path += u"\\VJKEW2DD.INI";
  return n == 0 || path.size() >= MAX_PATH ? std::u16string() : path;
}

}  // namespace

void LogDriverIniForUninstall(HANDLE printer) {
  const std::u16string path = DriverIniPathW();
  if (!path.empty())
    LogDataForUninstall(nullptr, nullptr, printer, path.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        1);
}

BOOL UpdateDriverIniFiles(LPCWSTR caption, HANDLE printer) {
  const std::string directory = OwnDirectoryA();
  if (directory.empty()) return TRUE;
  const std::string setup = SetupIniPath(directory);
  std::vector<char> list(kListBytes, 0), list2(kListBytes, 0);
  char tag[kListBytes] = {};
  ReadSetup(setup, kDriverSection, "tag", "", tag, sizeof tag);
  const UINT installed = GetPrivateProfileIntA(kDriverSection, tag, 0, kDriverIni);
  const UINT version =
      setup.empty() ? 0 : GetPrivateProfileIntA(kDriverSection, "ver", 0, setup.c_str());
  if (((installed ^ version) & 0xFFFF) == 0) return TRUE;

  bool ok = true;
  const std::string control = LoadOwnString(IDS_INI_UPDATE_CONTROL, 15);
  const DWORD n = ReadSetup(setup, control.c_str(), nullptr, "", list.data(), kListBytes);
  const std::vector<std::string> entries = ListNames(list.data(), n);
  if (entries.empty()) ok = false;
  for (const std::string& entry : entries) {
    if (!ok) break;
    char value[kValueChars] = {};
    ReadSetup(setup, control.c_str(), entry.c_str(), "", value, sizeof value);
    ok = RunEntry(entry, value, setup, list2.data());
  }
  if (ok) {
    const std::string fonts = LoadOwnString(IDS_INI_ADDITIONAL_FONTS, 31);
    const DWORD m = ReadSetup(setup, fonts.c_str(), nullptr, "", list.data(), kListBytes);
    for (const std::string& key : ListNames(list.data(), m)) {
      char value[kValueChars] = {};
      ReadSetup(setup, fonts.c_str(), key.c_str(), "", value, sizeof value);
      WritePrivateProfileStringA("AdditionalFonts", key.c_str(), (directory + value).c_str(), kDriverIni);
    }
    char number[16];
    std::snprintf(number, sizeof number, "%u", version);
    WritePrivateProfileStringA(kDriverSection, tag, number, kDriverIni);
    LogDriverIniForUninstall(printer);
    return TRUE;
  }
  WCHAR text[81] = {};
  LoadStringW(gPclUiModule, IDS_INI_UPDATE_FAILED, text, 81);
  MessageBoxW(nullptr, text, caption, MB_ICONWARNING);
  return FALSE;
}

namespace {

// The text of a value and where it goes: one output area of 8,192 bytes,
// whose appends stop at its end rather than run past it.
struct Output {
  std::string text;
  void Add(const std::string& part) {
    const size_t room = 8191 - std::min<size_t>(text.size(), 8191);
    text += part.substr(0, room);
  }
};

// The key list of a section of the driver INI and its length.
std::vector<std::string> DriverIniKeys(const char* section, DWORD& length) {
  std::vector<char> list(4096, 0);
  length = GetPrivateProfileStringA(section, nullptr, "", list.data(), 4096, kDriverIni);
  return ListNames(list.data(), length);
}

std::string DriverIniValue(const char* section, const std::string& key, DWORD chars) {
  std::vector<char> value(chars + 1, 0);
  GetPrivateProfileStringA(section, key.c_str(), "", value.data(), chars + 1, kDriverIni);
  return value.data();
}

void StoreText(HANDLE printer, const char* name, const std::string& text, bool withNul) {
  TvrSetPrinterDataA(printer, name, REG_BINARY, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>(text.size() + (withNul ? 1 : 0)));
}

}  // namespace

BOOL SetupFontPrinterData(HANDLE printer) {
  DWORD length = 0;
  std::vector<std::string> keys = DriverIniKeys("FontSubstitutes", length);
  if (length > 2) {
    Output out;
    for (const std::string& key : keys) out.Add(key + "=" + DriverIniValue("FontSubstitutes", key, 8191) + ";");
    StoreText(printer, "FontSubstitutes", out.text, true);
  }
  keys = DriverIniKeys("ALIAS", length);
  if (length > 2) {
    Output out;
    for (const std::string& program : keys) {
      const std::string section = DriverIniValue("ALIAS", program, 31);
      DWORD n = 0;
      const std::vector<std::string> settings = DriverIniKeys(section.c_str(), n);
      if (n <= 2 || settings.empty()) continue;
      for (const std::string& k : settings) out.Add(program + "!" + k + "=" + DriverIniValue(section.c_str(), k, 255) + "!");
      if (!out.text.empty() && out.text.back() == '!') out.text.back() = ';';
    }
    StoreText(printer, "ALIAS", out.text, false);
  }
  keys = DriverIniKeys("AdditionalFonts", length);
  if (length > 2) {
    Output out;
    for (const std::string& key : keys) out.Add(DriverIniValue("AdditionalFonts", key, 255) + ";");
    StoreText(printer, "AdditionalFonts", out.text, true);
  }
  const UINT codePage = GetDBCSAnsiCodePage();
  if (codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950) {
    char key[8];
    std::snprintf(key, sizeof key, "%u", codePage);
    const std::string value = DriverIniValue("DBCSpfm", key, 255);
    if (value.size() > 2) StoreText(printer, "DBCSpfm", value, true);
  }
  return TRUE;
}

BOOL IsOemEditionPrinter(HANDLE, LPCWSTR name) { return IsVoskName(name); }
