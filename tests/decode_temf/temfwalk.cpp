// The test tree's own reader of recorded metafile streams: record walk,
// item lists, page table and bitmap bits, from the byte layout alone.
#include "temfwalk.h"

#include <cstring>
#include <map>

namespace temfwalk {

namespace {

// A word that would pass the end reads as 0 instead of failing, so callers must check sizes to
// tell a missing word from a stored zero.
uint32_t Le32(std::span<const uint8_t> bytes, size_t at) {
  if (at + 4 > bytes.size()) return 0;
  return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
         static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}
uint16_t Le16(std::span<const uint8_t> bytes, size_t at) {
  if (at + 2 > bytes.size()) return 0;
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::string Where(const char* what, size_t offset) { return std::string(what) + " at " + std::to_string(offset); }

// Where the item list of a record lies: offset of the first item, the item
// bytes, and where the list must end.
bool ItemBounds(const Record& record, uint32_t* first, uint32_t* bytes, uint32_t* end) {
  switch (record.Number()) {
    case 112:
      *first = record.Word(60);
      *bytes = record.Word(56);
      *end = record.size;
      return true;
    case 116:
      *first = record.Word(12);
      *bytes = record.Word(8);
      *end = record.size;
      return true;
    // This record carries four more bytes after its list, so the list has to end that far before
    // the record does.
    case 115:
      *first = record.Word(12);
      *bytes = record.Word(8);
      *end = record.size - 4;
      return true;
    case 106:
      *first = record.Word(16);
      *bytes = record.Word(12);
      *end = record.size;
      return true;
    default: return false;
  }
}

// Runs once WalkStream has reached the table, so the last record is the table and IndexAt can
// search everything before it. The first fault ends the check and keeps the entries read so far.
std::string CheckPages(Walk* walk, std::span<const uint8_t> stream, size_t tableAt) {
  const Record& table = walk->records.back();
  const uint32_t count = Le16(stream, tableAt + 8);
  const uint32_t entrySize = Le16(stream, tableAt + 10);
  if (entrySize != 36) return "page table entry size " + std::to_string(entrySize);
  // The 16 bytes are the 8-byte record head, two 16-bit fields and the size repeated at the end,
  // so two pages give 16 + 72 = 88. Once this holds, the entries read below lie inside the table.
  if (table.size != 16 + 36 * count) return "page table size does not match its count";
  for (uint32_t p = 0; p < count; ++p) {
    PageEntry entry;
    const size_t at = tableAt + 12 + 36 * p;
    entry.offset = Le32(stream, at);
    for (int c = 0; c < 8; ++c) entry.columns[c] = Le32(stream, at + 4 + 4 * c);
    walk->pages.push_back(entry);
    const long index = walk->IndexAt(entry.offset);
    if (index < 0) return "page " + std::to_string(p + 1) + " offset is not a record start";
    const uint32_t kind = walk->records[static_cast<size_t>(index)].Number();
    // A page starts at its set-up record 106 or at a record 117. The table is among the records
    // too, so an offset that names it is turned away here as record 14.
    if (kind != 106 && kind != 117) return "page " + std::to_string(p + 1) + " offset names record " + std::to_string(kind);
    // The first page set-up at or after the offset is the page's own.
    for (size_t r = static_cast<size_t>(index); r < walk->records.size(); ++r) {
      if (walk->records[r].Number() != 106) continue;
      // Pages count from 1 in the set-up record and from 0 in the loop. An offset at a 117 is
      // followed to the next 106; when none comes after it, the loop runs out and the entry is
      // accepted.
      if (walk->records[r].Word(8) != p + 1) return "page " + std::to_string(p + 1) + " offset reaches another page";
      break;
    }
  }
  return {};
}

}  // namespace

uint32_t Record::Word(size_t at) const { return Le32(bytes, at); }

uint32_t Item::Word(size_t i) const { return Le32(value, 4 * i); }

std::vector<Record> Walk::OfType(uint32_t number) const {
  std::vector<Record> found;
  for (const Record& record : records) {
    if (record.Number() == number) found.push_back(record);
  }
  return found;
}

long Walk::IndexAt(size_t offset) const {
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i].offset == offset) return static_cast<long>(i);
  }
  return -1;
}

// Finds the table from the end first, then walks the records forward from byte 4 and demands that
// the two meet at the same byte. On a fault the records collected so far stay in the result. They
// view `stream` without owning it, so its memory must outlive the walk and any records copied from
// it.
Walk WalkStream(std::span<const uint8_t> stream) {
  Walk walk;
  if (stream.size() < 20 || std::memcmp(stream.data(), "TEMF", 4) != 0) {
    walk.error = "no signature";
    return walk;
  }
  const uint32_t tableSize = Le32(stream, stream.size() - 4);
  if (tableSize < 16 || tableSize > stream.size() - 4) {
    walk.error = "last word is no page table size";
    return walk;
  }
  const size_t tableAt = stream.size() - tableSize;
  for (size_t at = 4; at < stream.size();) {
    if (stream.size() - at < 8) {
      walk.error = Where("short record head", at);
      return walk;
    }
    Record record;
    record.type = Le32(stream, at);
    record.size = Le32(stream, at + 4);
    record.offset = at;
    // A size below 8 cannot hold the head, and a size of 0 would keep the loop at the same byte
    // for good.
    if (record.size < 8 || record.size > stream.size() - at) {
      walk.error = Where("record size out of the stream", at);
      return walk;
    }
    record.bytes = stream.subspan(at, record.size);
    walk.records.push_back(record);
    const uint32_t number = record.Number();
    if (number == 106 || number == 112 || number == 115 || number == 116) {
      const Items items = ReadItems(record);
      if (!items.error.empty()) {
        walk.error = Where(items.error.c_str(), at);
        return walk;
      }
    }
    // The walk ends here and not by running off the stream: `at` starts no higher than the table,
    // and a step beyond it is refused further down.
    if (at == tableAt) {
      if (record.Number() != 14 || record.size != tableSize) walk.error = "page table not found from the end";
      break;
    }
    if (record.Number() == 14) {
      walk.error = Where("page table before the end", at);
      return walk;
    }
    at += record.size;
    if (at > tableAt) {
      walk.error = Where("record runs into the page table", record.offset);
      return walk;
    }
  }
  if (walk.error.empty()) walk.error = CheckPages(&walk, stream, tableAt);
  return walk;
}

std::vector<Item> Items::All(uint32_t id) const {
  std::vector<Item> found;
  for (const Item& item : items) {
    if (item.id == id) found.push_back(item);
  }
  return found;
}

Item Items::First(uint32_t id) const {
  for (const Item& item : items) {
    if (item.id == id) return item;
  }
  Item none;
  none.id = 0xFFFFFFFF;
  return none;
}

// Steps by item size until the end item. In a page set-up of 56 bytes with first = 20 and bytes =
// 36, items at 20 and 32 take 12 bytes each and the end item at 44 closes the list at 56. After an
// error the items read before it are still in the result.
Items ReadItems(const Record& record) {
  Items result;
  uint32_t first = 0, bytes = 0, end = 0;
  if (!ItemBounds(record, &first, &bytes, &end)) {
    result.error = "record has no item list";
    return result;
  }
  // Testing the order first keeps `end - first` from wrapping below zero.
  if (first > end || bytes != end - first) {
    result.error = "item bytes disagree with the record size";
    return result;
  }
  for (size_t at = first; at < end;) {
    if (end - at < 8) {
      result.error = "short item";
      return result;
    }
    Item item;
    item.id = record.Word(at);
    item.size = record.Word(at + 4);
    item.offset = at;
    if (item.size < 8 || item.size > end - at) {
      result.error = "item size out of the record";
      return result;
    }
    item.value.assign(record.bytes.begin() + static_cast<long>(at + 8),
                      record.bytes.begin() + static_cast<long>(at + item.size));
    // Id 0 ends the list and is not stored. Nothing may follow it, so bytes left over are an error
    // even when the items before it are sound.
    if (item.id == 0) {
      if (item.size != 12 || item.Word(0) != 0 || at + 12 != end) {
        result.error = "end item is not {0, 12, 0} at the end of the list";
      }
      return result;
    }
    result.items.push_back(item);
    at += item.size;
  }
  result.error = "no end item";
  return result;
}

// Expects a bitmap read without error, x below `width` and y below `rows`. 0xFFFFFFFF marks a
// pixel without a colour; no table entry can equal it, since ReadBitmap clears their top byte.
uint32_t Bitmap::Pixel(uint32_t x, uint32_t y) const {
  // A positive height means the bottom row is stored first: with 10 rows, the top row y = 0 is
  // stored row 9.
  const uint32_t row = height < 0 ? y : rows - 1 - y;
  const uint8_t* line = bits.data() + static_cast<size_t>(row) * stride;
  uint32_t index = 0;
  switch (bitsPerPixel) {
    case 1: index = (line[x / 8] >> (7 - x % 8)) & 1; break;
    case 4: index = (line[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF; break;
    case 8: index = line[x]; break;
    case 24: return static_cast<uint32_t>(line[3 * x + 2]) << 16 | line[3 * x + 1] << 8 | line[3 * x];
    default: return 0xFFFFFFFF;
  }
  return index < colours.size() ? colours[index] : 0xFFFFFFFF;
}

Bitmap ReadBitmap(const Record& record) {
  Bitmap bitmap;
  uint32_t infoAt = 0, infoSize = 0, bitsAt = 0, bitsSize = 0;
  switch (record.Number()) {
    case 76: infoAt = record.Word(84), infoSize = record.Word(88), bitsAt = record.Word(92), bitsSize = record.Word(96); break;
    case 81: infoAt = record.Word(48), infoSize = record.Word(52), bitsAt = record.Word(56), bitsSize = record.Word(60); break;
    case 94: infoAt = record.Word(16), infoSize = record.Word(20), bitsAt = record.Word(24), bitsSize = record.Word(28); break;
    case 95: infoAt = record.Word(12), infoSize = record.Word(16), bitsAt = record.Word(20), bitsSize = record.Word(24); break;
    default: bitmap.error = "no bitmap record"; return bitmap;
  }
  // The bits must follow the info directly and run to the record's end. The separate bounds come
  // first, by subtraction, so the two sums at the end cannot wrap.
  if (infoSize < 44 || infoAt > record.size || infoSize > record.size - infoAt || bitsAt > record.size ||
      bitsSize > record.size - bitsAt || bitsAt != infoAt + infoSize || bitsAt + bitsSize != record.size) {
    bitmap.error = "bitmap info or bits out of the record";
    return bitmap;
  }
  bitmap.width = static_cast<int32_t>(record.Word(infoAt + 4));
  bitmap.height = static_cast<int32_t>(record.Word(infoAt + 8));
  bitmap.bitsPerPixel = static_cast<uint16_t>(record.Word(infoAt + 12) >> 16);
  const uint32_t used = record.Word(infoAt + 32);
  // A table of no colours still takes the room of one entry: 0 used gives an info size of 44, and
  // 2 used give 48.
  if (record.Word(infoAt) != 40 || infoSize != 40 + 4 * (used > 0 ? used : 1) || bitmap.width <= 0) {
    bitmap.error = "bitmap info header";
    return bitmap;
  }
  for (uint32_t i = 0; i < used; ++i) {
    const uint32_t entry = record.Word(infoAt + 40 + 4 * i);
    bitmap.colours.push_back(entry & 0xFFFFFF);
  }
  // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
  // words, 16 bytes.
  bitmap.stride = (static_cast<uint32_t>(bitmap.width) * bitmap.bitsPerPixel + 31) / 32 * 4;
  bitmap.rows = static_cast<uint32_t>(bitmap.height < 0 ? -bitmap.height : bitmap.height);
  const size_t raw = static_cast<size_t>(bitmap.stride) * bitmap.rows;
  std::span<const uint8_t> stored = record.bytes.subspan(bitsAt, bitsSize);
  // Number() masks this bit off, so the switch above finds the same fields for packed and plain
  // records.
  bitmap.compressed = (record.type & 0x80000000u) != 0;
  if (!bitmap.compressed) {
    if (stored.size() != raw) bitmap.error = "stored bits are not stride x rows";
    bitmap.bits.assign(stored.begin(), stored.end());
  } else if (bitmap.bitsPerPixel == 24) {
    bitmap.bits = UnpackRgbRuns(stored, static_cast<uint32_t>(bitmap.width), bitmap.stride, bitmap.rows);
  } else {
    bitmap.bits = UnpackBits(stored, raw);
  }
  // Both expanders return an empty vector on a bad code, which shows up here as a wrong size. An
  // earlier error is kept.
  if (bitmap.bits.size() != raw && bitmap.error.empty()) bitmap.error = "compressed bits do not expand to stride x rows";
  return bitmap;
}

// A control byte from 0 to 127 copies that many bytes plus one. A negative one repeats the next
// byte 1 - control times, so 0xFD is -3 and gives 4 copies; -128 does nothing.
std::vector<uint8_t> UnpackBits(std::span<const uint8_t> code, size_t expected) {
  std::vector<uint8_t> out;
  for (size_t at = 0; at < code.size();) {
    const int control = static_cast<int8_t>(code[at++]);
    if (control >= 0) {
      const size_t n = static_cast<size_t>(control) + 1;
      if (code.size() - at < n) return {};
      out.insert(out.end(), code.begin() + static_cast<long>(at), code.begin() + static_cast<long>(at + n));
      at += n;
    } else if (control != -128) {
      if (at >= code.size()) return {};
      out.insert(out.end(), static_cast<size_t>(1 - control), code[at++]);
    }
    if (out.size() > expected) return {};
  }
  if (out.size() != expected) return {};
  return out;
}

// Each row is decoded on its own, and a code may not cross the row end. Bytes between 3 * width
// and the stride are not in the code and keep the zeros of the initial fill.
std::vector<uint8_t> UnpackRgbRuns(std::span<const uint8_t> code, uint32_t width, uint32_t stride, uint32_t rows) {
  std::vector<uint8_t> out(static_cast<size_t>(stride) * rows, 0);
  size_t at = 0;
  for (uint32_t r = 0; r < rows; ++r) {
    uint8_t* line = out.data() + static_cast<size_t>(r) * stride;
    for (uint32_t x = 0; x < width;) {
      if (at >= code.size()) return {};
      const uint8_t first = code[at++];
      uint32_t n = 0;
      if (first >= 0x01 && first <= 0x7F) {
        n = first;
        if (x + n > width || code.size() - at < 3 * n) return {};
        std::memcpy(line + 3 * x, code.data() + at, 3 * n);
        at += 3 * n;
      } else if (first >= 0x80 && first <= 0xBF) {
        if (at >= code.size()) return {};
        // A white run has a 14-bit count, six bits from the first byte above eight from the
        // second: 0x81 0x2C is 256 + 44 = 300.
        n = (first & 0x3Fu) << 8 | code[at++];
        if (n < 2 || x + n > width) return {};
        std::memset(line + 3 * x, 0xFF, 3 * n);
      } else if (first >= 0xC2) {
        n = first & 0x3Fu;
        if (x + n > width || code.size() - at < 3) return {};
        for (uint32_t i = 0; i < n; ++i) std::memcpy(line + 3 * (x + i), code.data() + at, 3);
        at += 3;
      } else {
        // 0x00, 0xC0 and 0xC1 end up here. Their low six bits are 0, 0 and 1, and a count of 0
        // would never move x on.
        return {};
      }
      x += n;
    }
  }
  if (at != code.size()) return {};
  return out;
}

std::string RecordName(uint32_t number) {
  static const std::map<uint32_t, const char*> kNames = {
      {5, "EMR_POLYBEZIERTO"}, {6, "EMR_POLYLINETO"}, {13, "EMR_SETBRUSHORGEX"}, {14, "TEMFR_PAGETABLE"},
      {18, "EMR_SETBKMODE"}, {19, "EMR_SETPOLYFILLMODE"}, {20, "EMR_SETROP2"}, {21, "EMR_SETSTRETCHBLTMODE"},
      {22, "EMR_SETTEXTALIGN"}, {23, "EMR_SETCOLORADJUSTMENT"}, {24, "EMR_SETTEXTCOLOR"}, {25, "EMR_SETBKCOLOR"},
      {27, "EMR_MOVETOEX"}, {37, "EMR_SELECTOBJECT"}, {38, "EMR_CREATEPEN"}, {39, "EMR_CREATEBRUSHINDIRECT"},
      {40, "EMR_DELETEOBJECT"}, {58, "EMR_SETMITERLIMIT"}, {59, "EMR_BEGINPATH"}, {60, "EMR_ENDPATH"},
      {61, "EMR_CLOSEFIGURE"}, {62, "EMR_FILLPATH"}, {63, "EMR_STROKEANDFILLPATH"}, {64, "EMR_STROKEPATH"},
      {67, "EMR_SELECTCLIPPATH"}, {75, "EMR_EXTSELECTCLIPRGN"}, {76, "EMR_BITBLT"}, {81, "EMR_STRETCHDIBITS"},
      {82, "EMR_EXTCREATEFONTINDIRECTW"}, {84, "EMR_EXTTEXTOUTW"}, {94, "EMR_CREATEDIBPATTERNBRUSHPT"},
      {95, "EMR_EXTCREATEPEN"}, {106, "TEMFR_PAGESETUP"}, {107, "TEMFR_PASSTHROUGH"}, {108, "TEMFR_PATBLT"},
      {111, "TEMFR_GLYPHBITS"}, {112, "TEMFR_JOBTICKET"}, {115, "TEMFR_ENDPAGE"}, {116, "TEMFR_JOBLIMITS"},
      {117, "TEMFR_OPTIONRECORDS"}};
  // A number without a name still gets a text, such as "record 200".
  const auto found = kNames.find(number);
  return found != kNames.end() ? found->second : "record " + std::to_string(number);
}

std::vector<std::string> Listing(const Walk& walk) {
  std::vector<std::string> lines;
  for (const Record& record : walk.records) {
    lines.push_back(RecordName(record.Number()) + " " + std::to_string(record.size));
  }
  return lines;
}

}  // namespace temfwalk
