// Test-tree decoder of PCL XL binary streams (low byte first): the stream
// header line, then operators with their attribute lists (every data type:
// scalars, arrays, xy pairs, boxes) and the embedded data that follows them,
// up to the end or an ESC (the UEL that ends the job).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct XlAttr {
  uint8_t id;
  uint8_t type;                 // the data-type tag
  std::vector<double> values;   // scalars one, xy two, boxes four, arrays their elements
};

struct XlOp {
  uint8_t op;
  std::vector<XlAttr> attrs;
  std::vector<uint8_t> data;    // embedded data after the operator
  size_t offset;
};

struct XlDecoded {
  std::string header;           // the stream header line without its LF
  std::vector<XlOp> ops;
  std::vector<std::string> faults;
  size_t end = 0;               // offset after the last byte read
};

// Decodes a stream that starts with its header line; `withHeader` false
// decodes bare operator bytes.
XlDecoded DecodeXl(std::span<const uint8_t> stream, bool withHeader = true);
// "BeginSession UnitsPerMeasure=uint16_xy(600,600) Measure=ubyte(0)", and
// " data(n)" after an operator with embedded data.
std::string XlOpText(const XlOp& op);
std::vector<std::string> XlTexts(const XlDecoded& decoded);
// The attribute `id` of `op`, or null.
const XlAttr* XlFind(const XlOp& op, uint8_t id);

// Names of the code chart, for readable text and for the text-to-bytes
// helper; "" when unknown.
std::string XlOperatorName(uint8_t op);
std::string XlAttributeName(uint8_t id);
std::string XlTypeName(uint8_t tag);
// Reverse look-ups; -1 when unknown.
int XlOperatorCode(const std::string& name);
int XlAttributeCode(const std::string& name);
int XlTypeCode(const std::string& name);
