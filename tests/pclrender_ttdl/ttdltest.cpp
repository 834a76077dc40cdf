/*
 * Turns font files, script output and hand-written tables into byte vectors, and hands bytes to
 * Python through temporary files. A font that cannot be had comes back as an empty vector, not as
 * an exception, so callers test for that first. For fonts built by hand, the table functions
 * append big-endian fields and LayOutSfnt joins the results into one file.
 */
#include "ttdltest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include <unistd.h>

FontBytes ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A stream that did not open gives the end iterator at once, so a missing file and an empty one
  // both yield an empty vector.
  return FontBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {

// A path of the test's temporary folder of its own to this process, since
// CTest runs the tests of one program side by side.
std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "/tvr_ttdl_" + std::to_string(getpid()) + "_" + name;
}

}  // namespace

std::string WriteTempFile(const std::string& name, const FontBytes& bytes) {
  const std::string path = TempPath(name);
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // its path is returned.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return path;
}

FontBytes MakeTestFont(const std::string& flags) {
  // Each flag gets its own file: "--symbol" loses one dash and gives font-symbol.ttf, no flag
  // gives font.ttf.
  const std::string path = TempPath("font" + (flags.empty() ? "" : flags.substr(1)) + ".ttf");
  const std::string command = std::string(TVR_FONTTOOLS_PYTHON) + " " + TVR_TTDL_DIR + "/make_font.py " + path + " " +
                              flags;
  if (std::system(command.c_str()) != 0) return {};
  return ReadWholeFile(path);
}

int RunFontToolsScript(const std::string& script, const std::vector<std::string>& args, std::string* output) {
  const std::string program = WriteTempFile("script.py", FontBytes(script.begin(), script.end()));
  std::string command = std::string(TVR_FONTTOOLS_PYTHON) + " " + program;
  for (const std::string& a : args) command += " " + a;
  // Python's error text joins the output, so a failing test can show it.
  command += " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[512];
  output->clear();
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) *output += buffer;
  // This is the wait status: 0 for success, while exit code 1 arrives as 256 on Linux.
  return pclose(pipe);
}

FontBytes DebianFont(const std::string& file) {
  const char* dirs[] = {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/truetype/liberation2/"};
  for (const char* dir : dirs) {
    FontBytes bytes = ReadWholeFile(std::string(dir) + file);
    if (!bytes.empty()) return bytes;
  }
  return {};
}

void Be16(FontBytes* v, uint16_t x) {
  v->push_back(static_cast<uint8_t>(x >> 8));
  v->push_back(static_cast<uint8_t>(x));
}

void Be32(FontBytes* v, uint32_t x) {
  Be16(v, static_cast<uint16_t>(x >> 16));
  Be16(v, static_cast<uint16_t>(x));
}

FontBytes LayOutSfnt(const std::vector<std::pair<std::string, FontBytes>>& tables) {
  FontBytes out;
  Be32(&out, 0x00010000);
  Be16(&out, static_cast<uint16_t>(tables.size()));
  Be16(&out, 0), Be16(&out, 0), Be16(&out, 0);
  // Data starts after the 12-byte header and 16 bytes per table, which needs four-character tags.
  // Tables of 54 and 36 bytes start at 44 and 100, since 54 is padded to 56; the directory keeps
  // the unpadded length.
  uint32_t offset = 12 + 16 * static_cast<uint32_t>(tables.size());
  for (const auto& [tag, bytes] : tables) {
    for (char c : tag) out.push_back(static_cast<uint8_t>(c));
    Be32(&out, 0);
    Be32(&out, offset);
    Be32(&out, static_cast<uint32_t>(bytes.size()));
    offset += (static_cast<uint32_t>(bytes.size()) + 3) & ~3u;
  }
  for (const auto& entry : tables) {
    out.insert(out.end(), entry.second.begin(), entry.second.end());
    while (out.size() % 4 != 0) out.push_back(0);
  }
  return out;
}

FontBytes HeadTable(bool longLoca) {
  FontBytes t;
  Be32(&t, 0x00010000), Be32(&t, 0x00010000), Be32(&t, 0), Be32(&t, 0x5F0F3CF5);  // version .. magic
  Be16(&t, 0), Be16(&t, 2048);                                                     // flags, unitsPerEm
  for (int i = 0; i < 4; ++i) Be32(&t, 0);                                         // created, modified
  Be16(&t, static_cast<uint16_t>(-100)), Be16(&t, static_cast<uint16_t>(-200)), Be16(&t, 1000), Be16(&t, 900);
  Be16(&t, 0), Be16(&t, 8), Be16(&t, 2), Be16(&t, longLoca ? 1 : 0), Be16(&t, 0);
  return t;
}

FontBytes HheaTable(uint16_t metrics) {
  FontBytes t;
  Be32(&t, 0x00010000);
  // Fifteen zero words fill bytes 4 to 33, putting the metrics count at offset 34.
  for (int i = 0; i < 15; ++i) Be16(&t, 0);
  Be16(&t, metrics);
  return t;
}

FontBytes MaxpTable(uint16_t glyphs) {
  FontBytes t;
  Be32(&t, 0x00005000);
  Be16(&t, glyphs);
  return t;
}
