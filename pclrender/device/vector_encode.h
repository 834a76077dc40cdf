// Number and point encodings of the vector languages: HP-GL/2's Polyline
// Encoded numbers (zig-zag sign, base-64 digits least significant first), the
// shift of a one-bit image row to a byte boundary, and the cut of a figure to
// the box whose coordinates every encoding can hold.
#pragma once

#include <cstddef>
#include <vector>

#include "win/windows.h"

// The most characters one PE number takes (16 bits in digits of 6 bits).
inline constexpr size_t kPeNumberMost = 3;
// Writes `value` as a PE number into `text` (at least kPeNumberMost bytes):
// v >= 0 becomes 2v, v < 0 becomes 2|v| + 1; the low 16 bits of that go out in
// base 64, least significant digit first, each digit but the last as 63 +
// digit, the last as 191 + digit. Answers the characters written.
size_t EncodePeNumber(LONG value, char* text);

// Byte i of `dst` = (src[i] << shift) | (src[i + 1] >> (8 - shift)), after
// first skipping one source byte when shift is 8 or more (shift - 8 is then
// used); each result inverted when `invert` is set. Reads no source byte at or
// past `srcBytes`: the bits past the row's end are 0. shift is 0 .. 15.
void ShiftRowBits(BYTE* dst, const BYTE* src, UINT shift, size_t count, size_t srcBytes, BOOL invert);

// A point of a figure in whole device pixels.
struct VECPOINT {
  LONG x;
  LONG y;
};

// The box whose coordinates PE numbers and PCL XL sint16 points hold with
// room for relative steps across it: far enough outside any page that the
// edges a cut adds along it never print.
inline constexpr LONG kVectorBoxMin = -16000;
inline constexpr LONG kVectorBoxMax = 16000;

// Whether every point lies inside the box.
bool InsideVectorBox(const std::vector<VECPOINT>& points);
// Cuts the closed polygon `points` to the box (Sutherland-Hodgman, one side
// at a time); the result is empty when nothing of it lies inside.
std::vector<VECPOINT> ClipPolygonToVectorBox(const std::vector<VECPOINT>& points);
// Cuts the open polyline `points` to the box: the pieces inside it, each of 2
// or more points.
std::vector<std::vector<VECPOINT>> ClipPolylineToVectorBox(const std::vector<VECPOINT>& points);
// Appends the cubic Bezier from `p0` over `p1`, `p2` to `p3` as line points
// (p3 last, p0 not repeated), in steps of about 4 pixels.
void FlattenBezier(VECPOINT p0, VECPOINT p1, VECPOINT p2, VECPOINT p3, std::vector<VECPOINT>& out);
