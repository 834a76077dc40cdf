// PCL XL writers: tagged values, attributes, arrays and embedded data lengths
// in the binary protocol with low byte first, and the stream header and
// session start of a job.
#include "pclrender/device/pclxlout.h"

#include <cstring>

#include "byteorder.h"

namespace {

constexpr char kStreamHeader[] = ") HP-PCL XL;1;1;Comment Torvane Emulation, NT 4.0 Driver";
constexpr char kSessionComment[] = "Torvane Enhanced XL=1.0";
// The text without the literal's own NUL plus the two bytes written after it must fill the header
// exactly, here 56 + 2 = 58. A change to the text stops the build until the constant follows,
// which keeps the copy in XlWriteStreamHeader inside its buffer.
static_assert(sizeof(kStreamHeader) - 1 + 2 == kXlStreamHeaderSize);

void PutTag(PCLOUT* out, XLTAG tag) {
  const BYTE b = tag;
  OutPutBytes(out, &b, 1);
}

// Converts the array `values` of `count` elements into little-endian 16-bit
// units in pieces, so that an array of any length needs no large buffer.
template <typename T>
void PutWordArray(PCLOUT* out, const T* values, DWORD count) {
  // Holds 256 values. The size must stay even, since the flush test below looks for an exact match
  // after each two-byte step.
  BYTE piece[512];
  DWORD used = 0;
  for (DWORD i = 0; i < count; ++i) {
    // Keeps the low 16 bits whatever T is: the SHORT -2 goes out as FE FF, and the LONG 70000
    // (0x11170) as 70 11.
    Put16Le(piece + used, static_cast<WORD>(values[i]));
    used += 2;
    if (used == sizeof(piece)) {
      OutPutBytes(out, piece, used);
      used = 0;
    }
  }
  // Sends the remainder: 300 values leave as one piece of 512 bytes and then 88. A count of 0 or
  // an exact multiple of 256 leaves nothing to send here.
  if (used != 0) OutPutBytes(out, piece, used);
}

// A 16-bit array attribute: the array tag, its length, the values, the id.
template <typename T>
void PutWordArrayAttr(PCLOUT* out, XLTAG tag, XLATTR attribute, const T* values, DWORD count) {
  PutTag(out, tag);
  // The length counts elements, not bytes, so the printer needs the tag before it to know that
  // each takes two bytes.
  XlPutArrayLength(out, count);
  PutWordArray(out, values, count);
  XlPutAttrId(out, attribute);
}

// A 16-bit box attribute (x1, y1, x2, y2) under `tag`.
template <typename T>
void PutBoxAttr(PCLOUT* out, XLTAG tag, XLATTR attribute, T x1, T y1, T x2, T y2) {
  // Unlike an array, a box has no length field, because its tag already implies four values.
  PutTag(out, tag);
  const T box[4] = {x1, y1, x2, y2};
  PutWordArray(out, box, 4);
  XlPutAttrId(out, attribute);
}

}  // namespace

void XlPutUByte(PCLOUT* out, BYTE value) { OutPutBytes(out, &value, 1); }

void XlPutUInt16(PCLOUT* out, WORD value) {
  BYTE b[2];
  Put16Le(b, value);
  OutPutBytes(out, b, 2);
}

void XlPutUInt32(PCLOUT* out, DWORD value) {
  BYTE b[4];
  Put32Le(b, value);
  OutPutBytes(out, b, 4);
}

// The cast keeps the two's complement bit pattern, so signed values share the unsigned writer;
// only the tag sent before them tells the two apart.
void XlPutSInt16(PCLOUT* out, SHORT value) { XlPutUInt16(out, static_cast<WORD>(value)); }

void XlPutSInt32(PCLOUT* out, LONG value) { XlPutUInt32(out, static_cast<DWORD>(value)); }

void XlPutReal32(PCLOUT* out, float value) {
  DWORD bits = 0;
  static_assert(sizeof(bits) == sizeof(value));
  // Copies the bit pattern instead of converting the number: 1.0f becomes 0x3F800000 and is sent
  // as 00 00 80 3F.
  std::memcpy(&bits, &value, sizeof(bits));
  XlPutUInt32(out, bits);
}

void XlPutAttrId(PCLOUT* out, XLATTR attribute) {
  const BYTE b[2] = {XLTAG_AttrUByte, attribute};
  OutPutBytes(out, b, 2);
}

// Picks the narrowest type that holds the count: 255 is sent as C0 FF, 256 as C1 00 01 and 70000
// as C2 70 11 01 00.
void XlPutArrayLength(PCLOUT* out, DWORD count) {
  if (count < 256) {
    PutTag(out, XLTAG_UByte);
    XlPutUByte(out, static_cast<BYTE>(count));
  } else if (count <= 0xFFFF) {
    PutTag(out, XLTAG_UInt16);
    XlPutUInt16(out, static_cast<WORD>(count));
  } else {
    PutTag(out, XLTAG_UInt32);
    XlPutUInt32(out, count);
  }
}

void XlOperator(PCLOUT* out, XLOP op) {
  const BYTE b = op;
  OutPutBytes(out, &b, 1);
}

void XlUByteAttr(PCLOUT* out, XLATTR attribute, BYTE value) {
  PutTag(out, XLTAG_UByte);
  XlPutUByte(out, value);
  XlPutAttrId(out, attribute);
}

void XlUInt16Attr(PCLOUT* out, XLATTR attribute, WORD value) {
  PutTag(out, XLTAG_UInt16);
  XlPutUInt16(out, value);
  XlPutAttrId(out, attribute);
}

void XlUInt32Attr(PCLOUT* out, XLATTR attribute, DWORD value) {
  PutTag(out, XLTAG_UInt32);
  XlPutUInt32(out, value);
  XlPutAttrId(out, attribute);
}

void XlSInt16Attr(PCLOUT* out, XLATTR attribute, SHORT value) {
  PutTag(out, XLTAG_SInt16);
  XlPutSInt16(out, value);
  XlPutAttrId(out, attribute);
}

void XlSInt32Attr(PCLOUT* out, XLATTR attribute, LONG value) {
  PutTag(out, XLTAG_SInt32);
  XlPutSInt32(out, value);
  XlPutAttrId(out, attribute);
}

void XlReal32Attr(PCLOUT* out, XLATTR attribute, const float* value) {
  PutTag(out, XLTAG_Real32);
  XlPutReal32(out, *value);
  XlPutAttrId(out, attribute);
}

void XlUInt16XYAttr(PCLOUT* out, XLATTR attribute, WORD x, WORD y) {
  PutTag(out, XLTAG_UInt16XY);
  XlPutUInt16(out, x);
  XlPutUInt16(out, y);
  XlPutAttrId(out, attribute);
}

void XlSInt16XYAttr(PCLOUT* out, XLATTR attribute, SHORT x, SHORT y) {
  PutTag(out, XLTAG_SInt16XY);
  XlPutSInt16(out, x);
  XlPutSInt16(out, y);
  XlPutAttrId(out, attribute);
}

void XlReal32XYAttr(PCLOUT* out, XLATTR attribute, const float* x, const float* y) {
  PutTag(out, XLTAG_Real32XY);
  XlPutReal32(out, *x);
  XlPutReal32(out, *y);
  XlPutAttrId(out, attribute);
}

void XlUInt16BoxAttr(PCLOUT* out, XLATTR attribute, WORD x1, WORD y1, WORD x2, WORD y2) {
  PutBoxAttr(out, XLTAG_UInt16Box, attribute, x1, y1, x2, y2);
}

void XlSInt16BoxAttr(PCLOUT* out, XLATTR attribute, SHORT x1, SHORT y1, SHORT x2, SHORT y2) {
  PutBoxAttr(out, XLTAG_SInt16Box, attribute, x1, y1, x2, y2);
}

void XlUInt16ArrayAttr(PCLOUT* out, XLATTR attribute, const WORD* values, DWORD count) {
  PutWordArrayAttr(out, XLTAG_UInt16Array, attribute, values, count);
}

void XlUInt16ArrayFromLongs(PCLOUT* out, XLATTR attribute, const LONG* values, DWORD count) {
  PutWordArrayAttr(out, XLTAG_UInt16Array, attribute, values, count);
}

void XlSInt16ArrayAttr(PCLOUT* out, XLATTR attribute, const SHORT* values, DWORD count) {
  PutWordArrayAttr(out, XLTAG_SInt16Array, attribute, values, count);
}

void XlUByteArrayAttr(PCLOUT* out, XLATTR attribute, const BYTE* bytes, DWORD count) {
  PutTag(out, XLTAG_UByteArray);
  XlPutArrayLength(out, count);
  OutPutBytes(out, bytes, count);
  XlPutAttrId(out, attribute);
}

void XlRgbArrayAttr(PCLOUT* out, XLATTR attribute, const BYTE* colors, DWORD count) {
  PutTag(out, XLTAG_UByteArray);
  // The length is in bytes, three for each colour, and must match what the loop sends, or the
  // printer would read the attribute id at the wrong place.
  XlPutArrayLength(out, count * 3);
  // Steps four bytes but sends three, so the fourth byte of each colour is skipped: two colours
  // send offsets 0 to 2 and 4 to 6.
  for (DWORD i = 0; i < count; ++i) OutPutBytes(out, colors + 4 * i, 3);
  XlPutAttrId(out, attribute);
}

void XlGrayArrayAttr(PCLOUT* out, XLATTR attribute, const BYTE* colors, DWORD count, const BYTE* toneCurve) {
  PutTag(out, XLTAG_UByteArray);
  XlPutArrayLength(out, count);
  for (DWORD i = 0; i < count; ++i) {
    const BYTE* c = colors + 4 * i;
    // The weights add up to 16, so the shift by 4 brings the sum back to 0..255: white gives 4080
    // >> 4 = 255 and pure red 1275 >> 4 = 79. The result is therefore a valid index into a
    // 256-byte curve.
    BYTE grey = static_cast<BYTE>((5 * c[0] + 9 * c[1] + 2 * c[2]) >> 4);
    XlPutUByte(out, toneCurve != nullptr ? toneCurve[grey] : grey);
  }
  XlPutAttrId(out, attribute);
}

// Embedded data has no end mark, so `length` must equal the number of bytes the caller sends next.
void XlDataLength(PCLOUT* out, DWORD length) {
  PutTag(out, XLTAG_DataLength);
  XlPutUInt32(out, length);
}

void XlDataLengthByte(PCLOUT* out, BYTE length) {
  PutTag(out, XLTAG_DataLengthByte);
  XlPutUByte(out, length);
}

// With no tag or id, these four bytes count towards the embedded data length announced before
// them.
void XlRawUInt16Pair(PCLOUT* out, WORD a, WORD b) {
  XlPutUInt16(out, a);
  XlPutUInt16(out, b);
}

void XlWriteStreamHeader(PCLOUT* out) {
  BYTE header[kXlStreamHeaderSize];
  // Leaves out the literal's NUL; the two assignments below write the closing bytes at offsets 56
  // and 57.
  std::memcpy(header, kStreamHeader, sizeof(kStreamHeader) - 1);
  header[kXlStreamHeaderSize - 2] = 0x00;
  header[kXlStreamHeaderSize - 1] = 0x0A;
  OutPutBytes(out, header, kXlStreamHeaderSize);
}

// Belongs directly after XlWriteStreamHeader. Each operator takes the attributes sent before it,
// so the order of these calls is part of the protocol.
void XlWriteSessionStart(PCLOUT* out, WORD dpi) {
  XlUInt16XYAttr(out, XLATTR_UnitsPerMeasure, dpi, dpi);
  XlUByteAttr(out, XLATTR_Measure, 0);
  XlUByteAttr(out, XLATTR_ErrorReport, 3);
  XlOperator(out, XLOP_BeginSession);
  XlUByteAttr(out, XLATTR_SourceType, 0);
  // Declares low byte first for the data source, which matches the order Put16Le and Put32Le
  // produce.
  XlUByteAttr(out, XLATTR_DataOrg, 1);
  XlOperator(out, XLOP_OpenDataSource);
  // Sent as a counted byte array, so the literal's NUL is left out: the length is 23, written as
  // C0 17.
  XlUByteArrayAttr(out, XLATTR_CommentData, reinterpret_cast<const BYTE*>(kSessionComment),
                   sizeof(kSessionComment) - 1);
  XlOperator(out, XLOP_Comment);
}
