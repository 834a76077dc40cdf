// A reader of recorded metafile streams for the tests, written apart from the
// recorder (it shares none of its types): it walks every record by its size,
// reads and checks the item lists of records 112, 116, 106 and 115, finds the
// page table from the stream's last four bytes and checks each entry's
// offset, and expands the bits of the bitmap records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace temfwalk {

// One record as it lies in the stream.
struct Record {
  uint32_t type = 0;  // with bit 31 of a compressed bitmap record
  uint32_t size = 0;
  size_t offset = 0;  // from the first byte of the signature
  std::span<const uint8_t> bytes;  // the whole record, head included

  uint32_t Number() const { return type & 0x7FFFFFFF; }
  // The 32-bit word at byte `at` of the record (0 past its end).
  uint32_t Word(size_t at) const;
  int32_t Signed(size_t at) const { return static_cast<int32_t>(Word(at)); }
};

// One item {id, size, value} of an item list.
struct Item {
  uint32_t id = 0;
  uint32_t size = 0;
  size_t offset = 0;  // of the item within its record
  std::vector<uint8_t> value;
  // Value word i (0 past the value's end).
  uint32_t Word(size_t i) const;
};

// One page-table entry: the page's first record and the eight columns.
struct PageEntry {
  uint32_t offset = 0;
  uint32_t columns[8] = {};
};

// The result of a walk. `error` is empty when the stream is well formed:
// signature, records back to back up to the page table, each item list
// closed by {0, 12, 0} where its record says, the page table found from the
// last 4 bytes with N entries of 36 bytes, each entry's offset at the start
// of a record of its page (117, 106 or, for an instruction page, 117).
struct Walk {
  std::string error;
  std::vector<Record> records;  // the page table last
  std::vector<PageEntry> pages;
  bool Ok() const { return error.empty(); }
  // The records of one type number (bit 31 ignored).
  std::vector<Record> OfType(uint32_t number) const;
  // The index in `records` of the record at stream offset `offset`, or -1.
  long IndexAt(size_t offset) const;
};

Walk WalkStream(std::span<const uint8_t> stream);

// The item list of record 112, 116, 106 or 115, read from the offsets its
// head gives; `error` is set when the list runs past the record, an item is
// shorter than 8 bytes, the end item is missing or is not the last item, or
// the item bytes in the head disagree.
struct Items {
  std::string error;
  std::vector<Item> items;  // without the end item
  // The items with this id, in order.
  std::vector<Item> All(uint32_t id) const;
  // The first item with this id (id 0xFFFFFFFF when absent).
  Item First(uint32_t id) const;
  bool Has(uint32_t id) const { return First(id).id == id; }
};
Items ReadItems(const Record& record);

// A bitmap of record 76, 81, 94 or 95 with its bits expanded.
struct Bitmap {
  std::string error;
  int32_t width = 0;   // from the bitmap info
  int32_t height = 0;  // negative: top row first
  uint16_t bitsPerPixel = 0;
  std::vector<uint32_t> colours;  // 0x00RRGGBB from the table
  uint32_t stride = 0;
  uint32_t rows = 0;
  bool compressed = false;
  std::vector<uint8_t> bits;  // stride x rows bytes
  // The colour 0x00RRGGBB of pixel (x, y), y counted from the top row.
  uint32_t Pixel(uint32_t x, uint32_t y) const;
};
Bitmap ReadBitmap(const Record& record);

// Expanders of the two codes, for tests of the encoders: PackBits over a
// whole block; RGB runs of `rows` rows of `width` pixels into rows of
// `stride` bytes. Empty on a malformed code.
std::vector<uint8_t> UnpackBits(std::span<const uint8_t> code, size_t expected);
std::vector<uint8_t> UnpackRgbRuns(std::span<const uint8_t> code, uint32_t width, uint32_t stride, uint32_t rows);

// A readable name of a record number ("EMR_SETBKMODE", "TEMFR_PAGESETUP").
std::string RecordName(uint32_t number);
// The record names of the walk in order, one string "NAME size" a record.
std::vector<std::string> Listing(const Walk& walk);

}  // namespace temfwalk
