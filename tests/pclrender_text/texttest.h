// Support of the device-text tests: an enabled PDEV of a model's resident
// fonts on a GDI device with a spooler job, its faces found by name, fonts
// and strings made as GDI makes them, and the text hook body called.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bytes_text.h"
#include "decode_pcl.h"
#include "tests/pclrender_band/bandtest.h"

class TextOutTest : public BandTest {
 protected:
  void TearDown() override;
  // Opens a PDEV of model table `model` (its resident fonts listed, code
  // pages `mask1`, the substitution of device fonts on) in language `pdl`.
  void OpenModel(int model, BYTE pdl, DWORD mask1 = 1);
  // The device face of the name, 0 when the PDEV offers none; its IFIMETRICS
  // is kept until the test ends.
  ULONG Face(const char* name, IFIMETRICS** ifi = nullptr);
  // A device font of face `iFace` of `points` at the PDEV's resolution,
  // turned `angle` degrees (0, 90, 180 or 270) counter-clockwise.
  FONTOBJ* DeviceFont(ULONG iFace, LONG points, LONG angle = 0);
  // A TrueType font as the engine realizes one.
  FONTOBJ* TrueTypeFont(const char* family, LONG points, LONG angle = 0);
  // A string of the glyph handles (the codes for a device font) at the given
  // positions; for TrueType fonts with `positions` empty, the text's glyphs
  // placed by their advances from `origin`.
  STROBJ* String(FONTOBJ* fo, const std::u16string& text, const std::vector<HGLYPH>& handles,
                 const std::vector<POINTL>& positions, POINTL origin = {0, 0});
  // PclTextOut of the string in a black (or `rgb`) foreground, no clip.
  BOOL Draw(STROBJ* so, FONTOBJ* fo, CLIPOBJ* clip = nullptr, ULONG rgb = 0, RECTL* opaque = nullptr,
            RECTL* extra = nullptr);
  // The readable items of everything written so far.
  std::vector<std::string> Texts() { return PclTexts(DecodePcl(Finish())); }
  std::vector<IFIMETRICS*> ifis_;
  std::vector<FONTOBJ*> fonts_;
  std::vector<STROBJ*> strings_;
  std::vector<BRUSHOBJ*> brushes_;
  PCLDEVMODE dm_{};
};

// The handles of a device font of the ANSI set: the codes themselves.
std::vector<HGLYPH> Codes(const std::u16string& text);
// `count` positions from (x, y), `step` pixels apart along x.
std::vector<POINTL> Row(LONG x, LONG y, LONG step, size_t count);
// Whether `part` occurs in `stream`.
bool Contains(const std::vector<BYTE>& stream, const std::vector<uint8_t>& part);
// The items of `texts` from the first that equals `from`, at most `count`.
std::vector<std::string> From(const std::vector<std::string>& texts, const std::string& from, size_t count);
