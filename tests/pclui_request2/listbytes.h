// Record-list bytes written by hand for the request tests: one item {16-bit
// key, 16-bit data length + 5, the data, one spare byte}, one record {16-bit
// length of the whole record, its items, the end item {0, 5, spare}}.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "win/windows.h"

using Bytes = std::vector<BYTE>;

Bytes Le16(int value);
Bytes Le32(DWORD value);
Bytes Text(const std::string& text);  // with its NUL
Bytes Cat(std::initializer_list<Bytes> parts);
Bytes ListItem(WORD key, const Bytes& data);
Bytes ListRecord(std::initializer_list<Bytes> items);

// One watermark record of the printer's "Watermark" list: items 1 id, 2
// name, 3 text, 4 the 60-byte LOGFONTA (height, escapement = orientation,
// weight, italic, underline, strike-out, character set, face), 5 colour,
// 6-9 intensity, x, y, units.
struct WmFields {
  WORD id = 1;
  std::string name = "Draft", text = "DRAFT";
  LONG height = 1440, angle = 450, weight = 700;
  BYTE italic = 0, underline = 0, strikeOut = 1, charSet = 0;
  std::string face = "Arial";
  DWORD colour = 0xFF;
  int intensity = 25, x = 10, y = -20, units = 1;
};
Bytes WmRecord(const WmFields& w);
