// Expected print streams written as readable text, turned into bytes.
//
// PclBytes: blanks are ignored outside double quotes; ESC is the byte 0x1B;
// <FF>, <LF>, <CR>, <NUL>, <ETX>, <ESC> and <xHH> are single bytes; "..." is
// literal text with \n, \t, \", \\ and \xHH; every other character stands
// for itself. PclBytes("ESC&l1S ESC*p300X \"@PJL SET A = B\\n\"").
//
// XlBytes: blank-separated tokens: type(values) such as ubyte(3),
// uint16_xy(600,600), sint16_box(1,2,3,4), real32(1.5), ubyte_array(1,2) or
// ubyte_array("text") (arrays get their C0/C1 length); an attribute name
// (F8 id) or an operator name (its byte); attr(N) and op(N) by number;
// data(N) and databyte(N) for embedded data lengths; hex(41 42) raw bytes;
// "text" raw text. XlBytes("ubyte(0) Measure BeginSession").
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

std::vector<uint8_t> PclBytes(std::string_view text);
std::vector<uint8_t> XlBytes(std::string_view text);
