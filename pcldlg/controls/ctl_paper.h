// The page preview's state ("TvrPaper"), all of it in the window extra bytes
// (44): the two watermark records, the paper's size (only its ratio counts)
// and the words set by the pages' messages.
#pragma once

#include "win/windows.h"

inline constexpr int kPaperWatermark1 = 0;    // WATERMARKINFO* or 0
inline constexpr int kPaperWatermark2 = 4;    // WATERMARKINFO* or 0
inline constexpr int kPaperWidth = 8;         // 32-bit
inline constexpr int kPaperHeight = 12;       // 32-bit
inline constexpr int kPaperColumns = 16;      // 16-bit words from here on
inline constexpr int kPaperRows = 18;
inline constexpr int kPaperOrientation = 20;  // 1 portrait
inline constexpr int kPaperBorder = 22;
inline constexpr int kPaperRotate180 = 24;
inline constexpr int kPaperEnvelope = 26;
inline constexpr int kPaperPageOrder = 28;
inline constexpr int kPaperAlternation = 30;

// Positions in a WATERMARKINFO (204 bytes) the preview reads.
inline constexpr size_t kWatermarkSize = 0;       // 16-bit, 204
inline constexpr size_t kWatermarkId = 2;         // 16-bit
inline constexpr size_t kWatermarkText = 68;      // 64 ANSI characters
inline constexpr size_t kWatermarkFont = 132;     // LOGFONTA
inline constexpr size_t kWatermarkColour = 192;   // red, green, blue, spare bytes
inline constexpr size_t kWatermarkIntensity = 196;  // 16-bit percent
