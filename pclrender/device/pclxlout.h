// PCL XL writers: one few-line function per data type, writing low byte first
// (DataOrg 1) into the output buffers. An attribute is its tagged value, 0xF8
// and the attribute id; an operator is one byte after its attributes.
#pragma once

#include "pclrender/device/outbuf.h"
#include "pclrender/device/pclxl.h"

// Length of the stream header that XlWriteStreamHeader writes.
constexpr DWORD kXlStreamHeaderSize = 58;

// Raw little-endian values, no tag.
void XlPutUByte(PCLOUT* out, BYTE value);
void XlPutUInt16(PCLOUT* out, WORD value);
void XlPutUInt32(PCLOUT* out, DWORD value);
void XlPutSInt16(PCLOUT* out, SHORT value);
void XlPutSInt32(PCLOUT* out, LONG value);
// The 4 bytes of an IEEE single as stored.
void XlPutReal32(PCLOUT* out, float value);
// F8 and the attribute id.
void XlPutAttrId(PCLOUT* out, XLATTR attribute);
// The element count of an array: C0 n below 256, C1 n(2) up to 0xFFFF, else
// C2 n(4).
void XlPutArrayLength(PCLOUT* out, DWORD count);

// The operator byte.
void XlOperator(PCLOUT* out, XLOP op);
// C0 v F8 id; C1 v(2) F8 id; C2 v(4) F8 id; C3 v(2) F8 id; C4 v(4) F8 id.
void XlUByteAttr(PCLOUT* out, XLATTR attribute, BYTE value);
void XlUInt16Attr(PCLOUT* out, XLATTR attribute, WORD value);
void XlUInt32Attr(PCLOUT* out, XLATTR attribute, DWORD value);
void XlSInt16Attr(PCLOUT* out, XLATTR attribute, SHORT value);
void XlSInt32Attr(PCLOUT* out, XLATTR attribute, LONG value);
// C5 b0 b1 b2 b3 F8 id.
void XlReal32Attr(PCLOUT* out, XLATTR attribute, const float* value);
// D1 x(2) y(2) F8 id; D3 likewise signed; D5 x(4) y(4) F8 id.
void XlUInt16XYAttr(PCLOUT* out, XLATTR attribute, WORD x, WORD y);
void XlSInt16XYAttr(PCLOUT* out, XLATTR attribute, SHORT x, SHORT y);
void XlReal32XYAttr(PCLOUT* out, XLATTR attribute, const float* x, const float* y);
// E1 and E3: four 16-bit values (left, top, right, bottom) then F8 id.
void XlUInt16BoxAttr(PCLOUT* out, XLATTR attribute, WORD x1, WORD y1, WORD x2, WORD y2);
void XlSInt16BoxAttr(PCLOUT* out, XLATTR attribute, SHORT x1, SHORT y1, SHORT x2, SHORT y2);
// C9 count, the values, F8 id.
void XlUInt16ArrayAttr(PCLOUT* out, XLATTR attribute, const WORD* values, DWORD count);
// C9 count, the low 16 bits of each value, F8 id.
void XlUInt16ArrayFromLongs(PCLOUT* out, XLATTR attribute, const LONG* values, DWORD count);
// CB count, the values, F8 id.
void XlSInt16ArrayAttr(PCLOUT* out, XLATTR attribute, const SHORT* values, DWORD count);
// C8 count, the bytes, F8 id.
void XlUByteArrayAttr(PCLOUT* out, XLATTR attribute, const BYTE* bytes, DWORD count);
// C8 with a byte count of count x 3, the first three bytes (red, green, blue)
// of each 4-byte colour, F8 id.
void XlRgbArrayAttr(PCLOUT* out, XLATTR attribute, const BYTE* colors, DWORD count);
// C8 count, one grey byte a 4-byte colour: (5 red + 9 green + 2 blue) >> 4
// mapped through the 256-byte `toneCurve` (identity when null), F8 id. The
// PDEV wrapper passes the curve of its tone-curve index (Part of the brushes).
void XlGrayArrayAttr(PCLOUT* out, XLATTR attribute, const BYTE* colors, DWORD count, const BYTE* toneCurve);
// FA and the 32-bit length of the embedded data that follows.
void XlDataLength(PCLOUT* out, DWORD length);
// FB and the 8-bit length of the embedded data that follows (short form).
void XlDataLengthByte(PCLOUT* out, BYTE length);
// `a` and `b` as two raw little-endian 16-bit values (embedded point data).
void XlRawUInt16Pair(PCLOUT* out, WORD a, WORD b);

// The 58-byte stream header: ") HP-PCL XL;1;1;Comment Torvane Emulation, NT
// 4.0 Driver", a NUL and LF (low byte first binding).
void XlWriteStreamHeader(PCLOUT* out);
// The session start after the stream header: UnitsPerMeasure (dpi, dpi),
// Measure inch, ErrorReport 3, BeginSession; SourceType 0, DataOrg 1,
// OpenDataSource; the comment "Torvane Enhanced XL=1.0".
void XlWriteSessionStart(PCLOUT* out, WORD dpi);
