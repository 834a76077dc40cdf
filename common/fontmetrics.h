// Device-font metric records and the building of a DEVFONTLIST, compiled into
// both PCL DLLs so that each builds the same list, with the same record order
// and so the same face numbering, for the same settings.
//
// Metric records come in two layouts, told apart by the 16-bit version word
// at byte 0 (0x100: packed, anything else: aligned). Both carry the Windows
// printer-font-metrics header, an optional width table, an extension with the
// offsets (from the record's start) of the extended text metrics, the extent
// table, the pair-kerning table and the driver information.
//   packed:  header from dfType at 66 to 117, width table at 117 for variable
//            pitch, then the 30-byte extension {16-bit size, 7 x 32-bit}
//   aligned: 16-bit record size at 2, the header from dfType at 68 as 16-bit
//            and 32-bit fields up to byte 126, width table at 126 for variable
//            pitch (bit 0 of byte 94), then the 32-byte extension {16-bit
//            size, 16-bit 0, 7 x 32-bit}
// Driver-information items beyond 1-3: 4 the 10-byte PANOSE, 5 the 24-byte
// font signature, 6 the code-range table. Pair-kerning entries are 4 bytes:
// 16-bit codes (first in the low byte), 16-bit amount.
// Everything read is checked against the record's length first.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "devfont.h"

// String types of a font record: the record field is at 4 + 4 x type.
enum FontStringType : int {
  kFontStrFace = 0,
  kFontStrSelect = 1,
  kFontStrSecond = 2,
  kFontStrDir = 3,
  kFontStrSecondDir = 4,
  kFontStrFile = 5,
  kFontStrSecondFile = 6,
  kFontStrCount = 7
};

// The list never holds more records than the face table of a PDEV.
constexpr size_t kDevFontMaxRecords = 451;
// Sources stop once their shared attempt counter has passed this value.
constexpr int kDevFontMaxAttempts = 450;

// One parsed font, before it goes into the list.
struct DevFontWork {
  DEVFONTREC rec{};                  // metric fields filled; offsets set when stored
  std::string strings[kFontStrCount];
  bool hasString[kFontStrCount] = {};
  std::vector<BYTE> widths;          // 16-bit widths, little-endian; empty when none
  std::vector<BYTE> panose;          // 10 bytes or empty
  std::vector<BYTE> signature;       // 24 bytes or empty
  std::vector<BYTE> ranges;          // code-range table or empty
  std::vector<BYTE> kerns;           // 8 bytes a pair
  bool packed = false;
  bool append = false;               // a double-byte font: goes at the list's end
};

enum class FontParse { kOk, kDamaged, kSkipped };

// Parses the metric record of `size` bytes at `data` into `out` with the
// location type `locationType` (1-5). kDamaged when a count, offset or size
// runs past the record; kSkipped when it has no face name, or when
// `scalableOnly` is set and it is a bitmap font.
FontParse ParseFontMetricRecord(const BYTE* data, size_t size, WORD locationType, bool scalableOnly,
                                DevFontWork* out);

// Moves the font to `target` dots per inch: a scalable font only takes the
// resolution; a bitmap font's heights and widths are rescaled (and, for the
// packed layout, its width table) by target / its own vertical resolution.
// The resolution the metrics were written for stays in record byte 62.
void ScaleFontWork(DevFontWork* font, int target);

// Splits a path at its last ':' or '\' into directory (with that character)
// and file name.
void SplitFontPath(const std::string& path, std::string* dir, std::string* file);

// The list being built: records, string, table and kerning areas, with the
// limits of each area. `error` holds the first failure: -3 a font that
// cannot be stored, -4 no memory (an area's limit counts as no memory).
class DevFontListBuilder {
 public:
  // Stores the font's strings and tables and inserts its record: before the
  // first record whose face name sorts after its own (ASCII case ignored),
  // or at the end for a font marked `append`. False when it could not be
  // stored (the list is then unchanged; `error` is not set, the caller
  // decides).
  bool Add(DevFontWork& font);
  size_t Count() const { return records_.size() / kDevFontRecSize; }
  bool Full() const { return Count() >= kDevFontMaxRecords; }
  // The whole DEVFONTLIST block for `devmode` (1256 bytes).
  std::vector<BYTE> Finish(const BYTE* devmode) const;
  int error = 0;

 private:
  bool AddString(const std::string& text, DWORD* offset);
  bool AddTable(const std::vector<BYTE>& table, DWORD* offset);
  std::vector<BYTE> records_;
  std::vector<BYTE> strings_;
  std::vector<size_t> stringStarts_;
  std::vector<BYTE> tables_;
  std::vector<BYTE> kerns_;
};

// The metric records of a cartridge metrics (.PCM) file: the 16-bit magic
// 0xCAC at byte 0, the file's size at 4 (the records end there, or at the
// bytes' end when that comes first) and the first record's offset at 12;
// each record's 16-bit size stands at its byte 2. The (offset, size) of each
// record that fits, in file order; the walk stops at the first that does not
// (a size below the aligned header's 126 bytes or past the end). Empty for
// another magic or bytes shorter than 16.
std::vector<std::pair<size_t, size_t>> CartridgeFontRecords(const BYTE* data, size_t size);
