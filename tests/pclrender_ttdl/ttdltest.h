// Support of the TrueType download tests: fonts of their own made by
// make_font.py with fontTools, Debian's fonts read as they are, small sfnt
// files laid out by hand from tables given as bytes, and fontTools run on
// bytes the renderer wrote.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using FontBytes = std::vector<uint8_t>;

// The bytes of a file, empty when it cannot be read.
FontBytes ReadWholeFile(const std::string& path);
// Writes `bytes` to a new file in the test's temporary folder; its path.
std::string WriteTempFile(const std::string& name, const FontBytes& bytes);
// A font made by make_font.py with `flags` ("" , "--symbol", "--no-pclt");
// empty when fontTools is missing.
FontBytes MakeTestFont(const std::string& flags);
// Runs Debian's python3 with fontTools on `script` (the program text) and
// `args`; its exit status, its output in *output.
int RunFontToolsScript(const std::string& script, const std::vector<std::string>& args, std::string* output);
// A Debian font by file name (fonts-dejavu-core, fonts-liberation2).
FontBytes DebianFont(const std::string& file);

// An sfnt laid out by hand: the offset table, a directory of the tables in
// the order given (offsets in file order, each table padded to 4), the
// tables. Checksums are 0; the reader does not check them.
FontBytes LayOutSfnt(const std::vector<std::pair<std::string, FontBytes>>& tables);
// Big-endian values appended to a table under construction.
void Be16(FontBytes* v, uint16_t x);
void Be32(FontBytes* v, uint32_t x);
// The minimal tables of a face with `glyphs` glyphs: "head" (units per em
// 2048, bounding box -100 -200 1000 900, loca format `longLoca`), "hhea"
// (numberOfHMetrics `metrics`), "maxp".
FontBytes HeadTable(bool longLoca);
FontBytes HheaTable(uint16_t metrics);
FontBytes MaxpTable(uint16_t glyphs);
