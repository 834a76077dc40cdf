// Helpers shared by the registry tests.
#include "regtest.h"

#include <fstream>
#include <iterator>

// These helpers wrap the registry calls and raw access to registry.reg in the state folder, so
// that tests can set up or inspect either side directly.
HKEY MakeKey(HKEY root, const char16_t* path) {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS)
      << Narrow(path);
  return key;
}

bool KeyExists(HKEY root, const char16_t* path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

std::vector<BYTE> Utf16Bytes(std::u16string_view text, bool withNul) {
  std::vector<BYTE> out;
  for (char16_t c : text) {
    // Low byte first on any host: U+20AC gives AC 20.
    out.push_back(static_cast<BYTE>(c & 0xFF));
    out.push_back(static_cast<BYTE>(c >> 8));
  }
  if (withNul) out.insert(out.end(), {0, 0});
  return out;
}

std::string ReadRegFile() {
  // Binary mode keeps CR LF and stray bytes exactly as stored.
  std::ifstream in(std::string(PlatStateDir()) + "/registry.reg", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteRegFile(const std::string& text) {
  std::ofstream out(std::string(PlatStateDir()) + "/registry.reg", std::ios::binary | std::ios::trunc);
  out << text;
}
