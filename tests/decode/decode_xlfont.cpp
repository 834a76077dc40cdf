// Test-tree reader of PCL XL font downloads over the decoded operators.
#include "decode_xlfont.h"

namespace {

constexpr uint8_t kBeginFontHeader = 0x4F, kReadFontHeader = 0x50, kEndFontHeader = 0x51;
constexpr uint8_t kBeginChar = 0x52, kReadChar = 0x53, kEndChar = 0x54, kRemoveFont = 0x55;
constexpr uint8_t kCharCode = 0xA2, kCharDataSize = 0xA3, kFontHeaderLength = 0xA7, kFontFormat = 0xA9;

// Gives -1 for a missing attribute or one without exactly one value. No data size equals -1, so
// the piece readers report a missing length as a disagreement.
long Scalar(const XlOp& op, uint8_t id) {
  const XlAttr* a = XlFind(op, id);
  return a != nullptr && a->values.size() == 1 ? static_cast<long>(a->values[0]) : -1;
}

// What is open between operators. An empty name means that nothing is open, so a header or
// character without a FontName counts as closed.
struct State {
  XlFonts out;
  std::string header;  // the font whose header is open
  std::string chars;   // the font whose character is open
  XlCharDownload open;
};

void Fault(State& s, const XlOp& op, const std::string& what) {
  s.out.faults.push_back("offset " + std::to_string(op.offset) + ": " + what);
}

void ReadFontHeaderPiece(State& s, const XlOp& op) {
  // Returning the void call leaves early, so a misplaced piece adds its fault and no data.
  if (s.header.empty()) return Fault(s, op, "ReadFontHeader outside a font header");
  if (Scalar(op, kFontHeaderLength) != static_cast<long>(op.data.size()))
    Fault(s, op, "FontHeaderLength differs from the data");
  XlFontDownload& f = s.out.fonts[s.header];
  // Reached after a length fault too: the bytes present are kept, whatever length was declared.
  f.header.insert(f.header.end(), op.data.begin(), op.data.end());
  f.headerPieces.push_back(op.data.size());
}

void ReadCharPiece(State& s, const XlOp& op) {
  if (s.chars.empty()) return Fault(s, op, "ReadChar outside a character");
  if (Scalar(op, kCharDataSize) != static_cast<long>(op.data.size()))
    Fault(s, op, "CharDataSize differs from the data");
  // Pieces gather in `open` and reach the font at EndChar. A piece without a CharCode is stored
  // with code -1.
  s.open.pieces.push_back(XlCharPiece{Scalar(op, kCharCode), op.data});
}

}  // namespace

std::string XlFontNameOf(const XlOp& op) {
  const XlAttr* a = XlFind(op, 0xA8);
  if (a == nullptr) return "";
  std::string name;
  // Each element becomes one character, so a ubyte_array holding 0x37 names the font "7".
  for (double v : a->values) name.push_back(static_cast<char>(v));
  return name;
}

XlFonts ReadXlFonts(const XlDecoded& decoded) {
  State s;
  for (const XlOp& op : decoded.ops) {
    switch (op.op) {
      case kBeginFontHeader:
        if (!s.header.empty()) Fault(s, op, "font header inside a font header");
        s.header = XlFontNameOf(op);
        if (s.header.empty()) Fault(s, op, "font header without a name");
        // Assigning the whole entry drops the header pieces and characters of an earlier download
        // of that name, while `order` gains the name a second time.
        s.out.fonts[s.header] = XlFontDownload{Scalar(op, kFontFormat), {}, {}, {}};
        s.out.order.push_back(s.header);
        break;
      case kReadFontHeader: ReadFontHeaderPiece(s, op); break;
      case kEndFontHeader:
        if (s.header.empty()) Fault(s, op, "EndFontHeader without a font header");
        s.header.clear();
        break;
      case kBeginChar:
        if (!s.chars.empty()) Fault(s, op, "character inside a character");
        s.chars = XlFontNameOf(op);
        if (s.out.fonts.count(s.chars) == 0) Fault(s, op, "character of the unknown font \"" + s.chars + "\"");
        // Clears the pieces of the previous character, which EndChar copied but did not empty.
        s.open = {};
        break;
      case kReadChar: ReadCharPiece(s, op); break;
      case kEndChar:
        if (s.chars.empty()) {
          Fault(s, op, "EndChar without a character");
          break;
        }
        // For a font that had no header, this lookup creates an entry with format -1, so the
        // character is kept beside its fault.
        s.out.fonts[s.chars].chars.push_back(s.open);
        s.chars.clear();
        break;
      case kRemoveFont:
        s.out.removed.push_back(XlFontNameOf(op));
        break;
      default:
        // Other operators are ignored outside a download and are faults only while one is open.
        if (!s.header.empty() || !s.chars.empty()) Fault(s, op, "operator inside a font download");
    }
  }
  if (!s.header.empty() || !s.chars.empty()) s.out.faults.push_back("download left open at the end");
  return s.out;
}
