// Constant pair tables of the special converters: standard papers, media
// codes, economy modes, screening, colour-plane modes and options, and the
// stapling rows, each {PCLDEVMODE value, DCD value} searched in order.
#pragma once

#include <iterator>

#include "pclui/model/dcd/dvcfg.h"

// The item of the second paper (the first is item 1).
inline constexpr WORD kDcdSecondPaperItem = 30;

// Neither column repeats a value, so the order of the rows does not affect a search in either
// direction. Paper 9 is written as 6, and a 6 read back gives 9 again.
inline constexpr DVCFGPAIR kStandardPaperPairs[] = {
    {1, 1},       {2, 2},       {5, 3},       {8, 4},       {9, 6},       {10, 7},      {11, 8},     {12, 9},
    {13, 10},     {3, 11},      {7, 12},      {4, 13},      {6, 14},      {14, 15},     {15, 16},    {37, 65538},
    {19, 65539},  {20, 65540},  {21, 65541},  {22, 65542},  {23, 65543},  {27, 65544},  {29, 65545}, {30, 65546},
    {28, 65547},  {31, 65548},  {33, 65552},  {34, 65553},  {35, 65554},  {36, 65555},  {257, 19},   {258, 5},
    {259, 27},    {260, 28},    {261, 29},    {262, 30}};
// The count is pinned so that a row lost or added by accident stops the build.
static_assert(std::size(kStandardPaperPairs) == 36);
inline constexpr DVCFGMAP kStandardPaperMap = {std::size(kStandardPaperPairs), kStandardPaperPairs};

// Here the order counts, because codes 1 and 6 both map to 257. A search by DCD value meets code 1
// first, and MediaKeyByDcd goes on to code 6 when the tray has no entry for 1. The second {4, 259}
// row changes no first match. The LONG casts are needed because values from 0x80000001 up do not
// fit a signed 32-bit number without one.
inline constexpr DVCFGPAIR kMediaCodePairs[] = {
    {0, 0},    {1, 257},  {2, 271},  {3, 260},  {4, 259},  {5, 262},  {6, 257},  {7, 265},
    {4, 259},  {8, 263},  {9, 264},  {10, 258}, {11, 266}, {12, LONG(0x80000001)}, {13, LONG(0x80000002)},
    {14, LONG(0x80000003)}, {15, LONG(0x80000004)}, {16, LONG(0x80000005)}, {17, LONG(0x80000006)},
    {18, 267}, {19, 268}, {20, 269}, {21, 270}, {22, 287}};
static_assert(std::size(kMediaCodePairs) == 24);
inline constexpr DVCFGMAP kMediaCodeMap = {std::size(kMediaCodePairs), kMediaCodePairs};

// This mapping is not one to one. Mode 2 is written as 256, but 256 is read back as 4, whose row
// stands earlier. The last row serves reading alone: 3 becomes mode 0, while mode 0 is written as
// 0 by the first row.
inline constexpr DVCFGPAIR kEconomyMonoPairs[] = {{0, 0}, {4, 256}, {1, 2}, {2, 256}, {3, 257}, {0, 3}};
inline constexpr DVCFGMAP kEconomyMonoMap = {std::size(kEconomyMonoPairs), kEconomyMonoPairs};
inline constexpr DVCFGPAIR kEconomyColorPairs[] = {{0, 0}, {1, 2}, {2, 256}};
inline constexpr DVCFGMAP kEconomyColorMap = {std::size(kEconomyColorPairs), kEconomyColorPairs};

inline constexpr DVCFGPAIR kScreeningModelPairs[] = {{0, 0}, {1, 260}};
inline constexpr DVCFGMAP kScreeningModelMap = {std::size(kScreeningModelPairs), kScreeningModelPairs};
inline constexpr DVCFGPAIR kScreeningPairs[] = {{0, 0}, {1, 258}, {2, 256}, {3, 257}};
inline constexpr DVCFGMAP kScreeningMap = {std::size(kScreeningPairs), kScreeningPairs};

// Mode 0 has a DCD value of its own here, 258, so a zero field must still go through the table.
inline constexpr DVCFGPAIR kPlaneModePairs[] = {{0, 258}, {1, 259}, {2, 257}, {3, 256}};
inline constexpr DVCFGMAP kPlaneModeMap = {std::size(kPlaneModePairs), kPlaneModePairs};
inline constexpr DVCFGPAIR kPlaneOptionPairs[] = {{0, 34}, {1, 260}, {2, 261}};
inline constexpr DVCFGMAP kPlaneOptionMap = {std::size(kPlaneOptionPairs), kPlaneOptionPairs};

// Stapling: the staple byte and the values of children 1, 3 and 4.
typedef struct _STAPLEROW {
  BYTE staple;
  DWORD child1, child3, child4;
} STAPLEROW;
// A row is identified by its three child values together: staples 2, 4, 5 and 6 share 1 and 1 and
// differ in child4 alone, as do 3 and 7.
inline constexpr STAPLEROW kStapleRows[] = {{0, 0, 0, 0},   {1, 2, 0, 0},   {2, 1, 1, 0},   {3, 1, 2, 0},
                                            {4, 1, 1, 258}, {5, 1, 1, 256}, {6, 1, 1, 257}, {7, 1, 2, 258}};
