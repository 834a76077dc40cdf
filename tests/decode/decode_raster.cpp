// Test-tree decoders of PCL raster compression: each mode turns the data of
// one transfer into rows, keeping the seed row as the printer does.
#include "decode_raster.h"

#include <zlib.h>

#include "byteorder.h"

namespace {

// Reads an extension count: bytes added while they are 255.
bool ReadExtension(std::span<const uint8_t> d, size_t& i, size_t& value) {
  for (;;) {
    if (i >= d.size()) return false;
    uint8_t b = d[i++];
    // Adds to what the caller already holds: an offset of 31 followed by bytes 255 and 4 becomes
    // 290. A 255 demands another byte, so data ending there fails.
    value += b;
    if (b != 255) return true;
  }
}

void Put(Bytes& seed, size_t at, uint8_t b) {
  // Growth fills the gap with zeros, so a delta against an empty or short seed acts as if the seed
  // were a row of zeros.
  if (at >= seed.size()) seed.resize(at + 1, 0);
  seed[at] = b;
}

// A `rowBytes` of 0 means no fixed width, and the row keeps its decoded length.
Bytes Finish(const Bytes& row, size_t rowBytes) { return rowBytes == 0 ? row : PadRow(row, rowBytes); }

// One adaptive block (modes 5 and 1008).
std::string DecodeAdaptive(bool wide, std::span<const uint8_t> data, size_t rowBytes, Bytes& seed,
                           std::vector<Bytes>& rows, std::vector<AdaptiveRecord>* records) {
  size_t i = 0;
  while (i < data.size()) {
    if (data.size() - i < 3) return "adaptive record head cut short";
    uint8_t method = data[i];
    uint16_t value = Get16Be(data.data() + i + 1);
    i += 3;
    // Stored before the record is carried out, so a record that then fails is still listed.
    if (records != nullptr) records->push_back({method, value});
    // For these two methods the value counts rows, not bytes, and no body follows. Method 4 zeroes
    // the seed first, even with a count of 0; method 5 repeats the seed as it stands.
    if (method == 4 || method == 5) {
      if (method == 4) seed.assign(seed.size(), 0);
      for (uint16_t k = 0; k < value; ++k) rows.push_back(Finish(seed, rowBytes));
      continue;
    }
    if (data.size() - i < value) return "adaptive record data cut short";
    std::span<const uint8_t> body = data.subspan(i, value);
    i += value;
    std::string fault;
    Bytes row;
    switch (method) {
      case 0: row.assign(body.begin(), body.end()); break;
      case 1: fault = UnpackRunLength(body, row); break;
      case 2: fault = UnpackBits(body, row); break;
      // The delta edits the seed in place; the copy lets the shared steps below pad and store it
      // like the other methods.
      case 3: fault = ApplyDeltaRow(body, seed); row = seed; break;
      case 0xFE:
        if (!wide) return "method 0xFE outside mode 1008";
        fault = UnpackBits16(body, row);
        break;
      default: return "unknown adaptive method " + std::to_string(method);
    }
    // Rows from earlier records stay in `rows`, and a failed delta may have changed part of the
    // seed.
    if (!fault.empty()) return fault;
    seed = Finish(row, rowBytes);
    rows.push_back(seed);
  }
  return "";
}

}  // namespace

// Cuts a longer row at `width` and extends a shorter one with `fill`.
Bytes PadRow(const Bytes& row, size_t width, uint8_t fill) {
  Bytes r(row.begin(), row.begin() + static_cast<long>(std::min(row.size(), width)));
  r.resize(width, fill);
  return r;
}

std::string UnpackBits(std::span<const uint8_t> d, Bytes& row) {
  row.clear();
  for (size_t i = 0; i < d.size();) {
    uint8_t n = d[i++];
    // A control byte below 128 copies the next n + 1 bytes, and one above 128 repeats the next
    // byte 257 - n times: 02 is followed by three literals, FE 55 gives 55 55 55. The value 128
    // does nothing.
    if (n < 128) {
      if (d.size() - i < n + 1u) return "PackBits literal cut short";
      row.insert(row.end(), d.begin() + static_cast<long>(i), d.begin() + static_cast<long>(i + n + 1));
      i += n + 1u;
    } else if (n > 128) {
      if (i >= d.size()) return "PackBits run cut short";
      row.insert(row.end(), 257u - n, d[i++]);
    }
  }
  return "";
}

std::string UnpackBits16(std::span<const uint8_t> d, Bytes& row) {
  row.clear();
  for (size_t i = 0; i < d.size();) {
    uint8_t n = d[i++];
    if (n < 128) {
      // The same control bytes count two-byte units here: n = 1 copies 4 bytes, and FE repeats the
      // next pair three times.
      size_t bytes = 2u * (n + 1u);
      if (d.size() - i < bytes) return "16-bit PackBits literal cut short";
      row.insert(row.end(), d.begin() + static_cast<long>(i), d.begin() + static_cast<long>(i + bytes));
      i += bytes;
    } else if (n > 128) {
      if (d.size() - i < 2) return "16-bit PackBits run cut short";
      for (unsigned k = 0; k < 257u - n; ++k) row.insert(row.end(), {d[i], d[i + 1]});
      i += 2;
    }
  }
  return "";
}

std::string UnpackRunLength(std::span<const uint8_t> d, Bytes& row) {
  row.clear();
  // Data comes in pairs of count and value; the even length keeps the second index of the loop in
  // range.
  if (d.size() % 2 != 0) return "run-length data of odd length";
  // The count is stored less one, so 0 gives one byte and 255 gives 256.
  for (size_t i = 0; i < d.size(); i += 2) row.insert(row.end(), d[i] + 1u, d[i + 1]);
  return "";
}

std::string ApplyDeltaRow(std::span<const uint8_t> d, Bytes& seed) {
  size_t at = 0;
  for (size_t i = 0; i < d.size();) {
    uint8_t command = d[i++];
    // The top three bits hold the count less one, the low five the offset: 0x41 skips 1 byte and
    // replaces 3.
    size_t count = (command >> 5) + 1u;
    size_t offset = command & 31u;
    if (offset == 31 && !ReadExtension(d, i, offset)) return "delta offset cut short";
    // Offsets run from the byte after the last replacement, as `at` carries over between commands.
    // Empty data leaves the seed unchanged, which repeats the previous row.
    at += offset;
    if (d.size() - i < count) return "delta replacement cut short";
    for (size_t k = 0; k < count; ++k) Put(seed, at++, d[i++]);
  }
  return "";
}

std::string ApplyReplacementDelta(std::span<const uint8_t> d, Bytes& seed) {
  size_t at = 0;
  for (size_t i = 0; i < d.size();) {
    uint8_t command = d[i++];
    bool run = (command & 0x80) != 0;
    // The high bit selects the layout. A run has 2 offset bits and 5 count bits, so 0xA1 skips 1
    // byte and writes 3 copies; a literal has 4 and 3, so 0x0A skips 1 byte and replaces 3.
    size_t offset = run ? (command >> 5) & 3u : (command >> 3) & 15u;
    size_t count = run ? (command & 31u) + 2u : (command & 7u) + 1u;
    // A field at its maximum is extended, and the offset's extra bytes precede the count's. The
    // count is compared after its bias is added, hence 33 for 31 + 2 and 8 for 7 + 1.
    if (offset == (run ? 3u : 15u) && !ReadExtension(d, i, offset)) return "mode 9 offset cut short";
    if (count == (run ? 33u : 8u) && !ReadExtension(d, i, count)) return "mode 9 count cut short";
    at += offset;
    if (run) {
      if (i >= d.size()) return "mode 9 run cut short";
      uint8_t b = d[i++];
      for (size_t k = 0; k < count; ++k) Put(seed, at++, b);
    } else {
      if (d.size() - i < count) return "mode 9 replacement cut short";
      for (size_t k = 0; k < count; ++k) Put(seed, at++, d[i++]);
    }
  }
  return "";
}

std::string InflateTile(std::span<const uint8_t> d, Bytes& out) {
  // Two header and four trailer bytes are the minimum; this test also keeps the size subtractions
  // below from wrapping.
  if (d.size() < 6 || d[0] != 0x68 || d[1] != 0x05) return "tile stream without the 68 05 header";
  for (size_t k = d.size() - 4; k < d.size(); ++k) {
    if (d[k] != 0) return "tile stream trailer not zero";
  }
  z_stream z{};
  // Negative window bits select raw deflate, without a zlib header or checksum.
  if (inflateInit2(&z, -15) != Z_OK) return "inflateInit2 failed";
  // The output is limited to 1 MiB; a larger tile cannot reach the stream end and is reported as a
  // fault.
  out.assign(1 << 20, 0);
  z.next_in = const_cast<Bytef*>(d.data() + 2);
  z.avail_in = static_cast<uInt>(d.size() - 6);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  int status = inflate(&z, Z_FINISH);
  out.resize(z.total_out);
  bool whole = z.avail_in == 0;
  inflateEnd(&z);
  if (status != Z_STREAM_END) return "deflate data does not end";
  return whole ? "" : "bytes after the deflate data";
}

std::string DecodeRasterTransfer(long mode, std::span<const uint8_t> data, size_t rowBytes, Bytes& seed,
                                 std::vector<Bytes>& rows, std::vector<AdaptiveRecord>* records) {
  // Adaptive blocks can add many rows and update the seed per record, so they bypass the
  // single-row ending below.
  if (mode == 5 || mode == 1008) return DecodeAdaptive(mode == 1008, data, rowBytes, seed, rows, records);
  Bytes row;
  std::string fault;
  switch (mode) {
    case 0: row.assign(data.begin(), data.end()); break;
    case 1: fault = UnpackRunLength(data, row); break;
    case 2: fault = UnpackBits(data, row); break;
    case 3: fault = ApplyDeltaRow(data, seed); row = seed; break;
    case 9: fault = ApplyReplacementDelta(data, seed); row = seed; break;
    case 1009: fault = InflateTile(data, row); break;
    default: return "unknown compression mode " + std::to_string(mode);
  }
  // A failed transfer adds no row. Modes that decode into `row` leave the seed alone, but modes 3
  // and 9 may have edited it already.
  if (!fault.empty()) return fault;
  // The padded row becomes the reference for a following delta transfer, whichever mode produced
  // it.
  seed = Finish(row, rowBytes);
  rows.push_back(seed);
  return "";
}
