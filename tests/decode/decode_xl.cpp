// Test-tree decoder of PCL XL: a walk over the tokens of a low-byte-first
// stream, collecting attribute values until an operator takes them.
#include "decode_xl.h"

#include <cmath>
#include <cstring>

namespace {

// A cursor whose position must stay at or below the stream size: Has subtracts unsigned values,
// and Uint indexes without checking. Call Has with the same count before Uint.
struct Reader {
  std::span<const uint8_t> s;
  size_t i = 0;
  bool Has(size_t n) const { return s.size() - i >= n; }
  uint32_t Uint(size_t n) {
    uint32_t v = 0;
    // The first byte lands in the lowest bits, so bytes 58 02 give 0x58 | 0x0200 = 600. More than
    // four bytes would shift past the 32-bit result.
    for (size_t k = 0; k < n; ++k) v |= static_cast<uint32_t>(s[i + k]) << (8 * k);
    i += n;
    return v;
  }
};

size_t ElementSize(uint8_t tag) {
  // The low three bits alone pick the size, so 0xC1, 0xC9 and 0xD1 all give 2. The zeros for codes
  // 6 and 7 are not reached from ReadValue, which rejects those tags first.
  static const size_t sizes[8] = {1, 2, 4, 2, 4, 4, 0, 0};
  return sizes[tag & 7];
}

// Reads one element of the base type of `tag`.
double ReadElement(Reader& r, uint8_t tag) {
  uint32_t v = r.Uint(ElementSize(tag));
  switch (tag & 7) {
    // The narrowing cast brings the sign back: bytes FF FF arrive as 65535 and leave as -1.
    case 3: return static_cast<int16_t>(v);
    case 4: return static_cast<int32_t>(v);
    case 5: {
      float f;
      // Copies the bit pattern rather than converting the number, so 0x3F800000 becomes 1.0.
      std::memcpy(&f, &v, 4);
      return f;
    }
    default: return v;
  }
}

// Reads the value after a data-type tag; "" or the fault.
std::string ReadValue(Reader& r, uint8_t tag, std::vector<double>& values) {
  if ((tag & 7) > 5) return "unknown data type";
  size_t count = 1;
  // The upper five bits give the structure and the lower three the base type: 0xD1 is 0xD0 (two
  // elements) plus 1 (two bytes each), four bytes in all.
  switch (tag & 0xF8) {
    case 0xC0: break;
    case 0xD0: count = 2; break;
    case 0xE0: count = 4; break;
    case 0xC8: {
      if (!r.Has(1)) return "array length cut short";
      uint8_t lengthTag = r.s[r.i++];
      // An array's length is itself a tagged value, and just the three unsigned scalar tags are
      // accepted for it.
      if (lengthTag < 0xC0 || lengthTag > 0xC2) return "array length of a wrong type";
      size_t bytes = lengthTag == 0xC0 ? 1 : lengthTag == 0xC1 ? 2 : 4;
      if (!r.Has(bytes)) return "array length cut short";
      count = r.Uint(bytes);
      break;
    }
    default: return "unknown data type";
  }
  // One check covers the whole value, so the loop reads unchecked and a huge array length fails
  // before anything is stored.
  if (!r.Has(count * ElementSize(tag))) return "value cut short";
  for (size_t k = 0; k < count; ++k) values.push_back(ReadElement(r, tag));
  return "";
}

std::string Number(double v) {
  // Whole values print without a fraction (600.0 as "600"), and the bound keeps the cast within
  // long long. Others lose their trailing zeros: "0.500000" becomes "0.5".
  if (v == std::floor(v) && std::fabs(v) < 1e10) return std::to_string(static_cast<long long>(v));
  std::string t = std::to_string(v);
  while (!t.empty() && t.back() == '0') t.pop_back();
  return t;
}

bool IsWhiteSpace(uint8_t b) { return b == 0x00 || (b >= 0x09 && b <= 0x0D) || b == 0x20; }

}  // namespace

XlDecoded DecodeXl(std::span<const uint8_t> stream, bool withHeader) {
  XlDecoded out;
  Reader r{stream};
  if (withHeader) {
    while (r.i < stream.size() && stream[r.i] != '\n') out.header += static_cast<char>(stream[r.i++]);
    if (r.i < stream.size()) ++r.i;
    // A wrong header is recorded but does not stop the decoding.
    if (out.header.empty() || out.header[0] != ')') out.faults.push_back("stream header not low byte first");
  }
  std::vector<XlAttr> attrs;
  // True while `value` holds a complete value whose attribute id has not come yet.
  bool pending = false;
  XlAttr value{};
  while (r.i < stream.size()) {
    size_t at = r.i;
    uint8_t b = stream[r.i++];
    std::string fault;
    if (b == 0x1B) {
      // Steps back so that `end` is the offset of the ESC itself.
      r.i = at;
      break;
    } else if (IsWhiteSpace(b)) {
      continue;
    } else if (b >= 0xC0 && b <= 0xEF) {
      value = XlAttr{0, b, {}};
      fault = ReadValue(r, b, value.values);
      pending = fault.empty();
    } else if (b == 0xF8 || b == 0xF9) {
      if (!r.Has(b == 0xF8 ? 1 : 2)) {
        fault = "attribute id cut short";
      } else if (!pending) {
        fault = "attribute id without a value";
        // The id is consumed even without a value; otherwise its bytes would be taken for the next
        // token.
        r.Uint(b == 0xF8 ? 1 : 2);
      } else {
        value.id = static_cast<uint8_t>(r.Uint(b == 0xF8 ? 1 : 2));
        attrs.push_back(value);
        pending = false;
      }
    } else if (b == 0xFA || b == 0xFB) {
      size_t n = b == 0xFA ? 4 : 1;
      size_t length = r.Has(n) ? r.Uint(n) : 0;
      if (out.ops.empty()) fault = "embedded data before any operator";
      if (!r.Has(length)) {
        fault = "embedded data cut short";
        // Keeps the bytes that are there, so the operator still shows its partial data.
        length = stream.size() - r.i;
      }
      if (!out.ops.empty()) {
        auto& data = out.ops.back().data;
        // Appends, so several data blocks after one operator join into one.
        data.insert(data.end(), stream.begin() + static_cast<long>(r.i),
                    stream.begin() + static_cast<long>(r.i + length));
      }
      r.i += length;
    } else if (b >= 0x41 && b <= 0xBF) {
      if (pending) fault = "value without an attribute id";
      out.ops.push_back(XlOp{b, std::move(attrs), {}, at});
      // A moved-from vector has no specified content, so it is emptied before the next operator
      // collects into it.
      attrs.clear();
      pending = false;
    } else {
      fault = "unknown byte";
    }
    if (!fault.empty()) {
      out.faults.push_back(fault + " at offset " + std::to_string(at));
      // After a cut-short token there is no boundary to resume from, so the walk ends; after other
      // faults it goes on with the next byte.
      if (fault.find("cut short") != std::string::npos) r.i = stream.size();
    }
  }
  if (pending || !attrs.empty()) out.faults.push_back("attributes without an operator at the end");
  out.end = r.i;
  return out;
}

std::string XlOpText(const XlOp& op) {
  std::string name = XlOperatorName(op.op);
  std::string t = name.empty() ? "op(" + std::to_string(op.op) + ")" : name;
  for (const XlAttr& a : op.attrs) {
    std::string attr = XlAttributeName(a.id);
    t += " " + (attr.empty() ? "attr(" + std::to_string(a.id) + ")" : attr) + "=" + XlTypeName(a.type) + "(";
    for (size_t k = 0; k < a.values.size(); ++k) t += (k ? "," : "") + Number(a.values[k]);
    t += ")";
  }
  if (!op.data.empty()) t += " data(" + std::to_string(op.data.size()) + ")";
  return t;
}

std::vector<std::string> XlTexts(const XlDecoded& decoded) {
  std::vector<std::string> texts;
  for (const XlOp& op : decoded.ops) texts.push_back(XlOpText(op));
  return texts;
}

const XlAttr* XlFind(const XlOp& op, uint8_t id) {
  for (const XlAttr& a : op.attrs) {
    // With a repeated id, the first attribute in stream order wins.
    if (a.id == id) return &a;
  }
  return nullptr;
}
