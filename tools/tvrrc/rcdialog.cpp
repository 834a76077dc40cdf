// The dialog, bitmap and icon statements: DIALOG and DIALOGEX become the
// binary dialog templates the dialog manager reads (DLGTEMPLATE with
// DLGITEMTEMPLATE items, or the extended DLGTEMPLATEEX form), BITMAP a .bmp
// file without its 14-byte file header, ICON an .ico file as RT_ICON images
// with their RT_GROUP_ICON directory.
#include <algorithm>
#include <cctype>

#include "rclex.h"
#include "rcnames.h"

namespace tvrrc {
namespace {

// A name or an ordinal of a template (sz_Or_Ord): ordinal 0xFFFF then the
// number, or a NUL-terminated UTF-16 string (empty: just the NUL).
struct NameOrOrd {
  bool ordinal = false;
  uint16_t id = 0;
  std::string text;
};

struct DialogItem {
  uint32_t helpId = 0;
  uint32_t exStyle = 0;
  uint32_t style = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  uint32_t id = 0;
  NameOrOrd cls;
  NameOrOrd text;
};

struct Dialog {
  bool extended = false;
  uint32_t helpId = 0;
  uint32_t exStyle = 0;
  uint32_t style = 0x80880000;  // WS_POPUP | WS_BORDER | WS_SYSMENU unless STYLE says otherwise
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  NameOrOrd menu, cls, caption;
  bool font = false;
  uint16_t pointSize = 0, weight = 0;
  uint8_t italic = 0, charset = 0;
  std::string typeface;
  std::vector<DialogItem> items;
};

constexpr uint32_t kChildVisible = 0x50000000;  // WS_CHILD | WS_VISIBLE
constexpr uint32_t kTabStop = 0x00010000;
constexpr uint32_t kGroup = 0x00020000;
constexpr uint32_t kBorder = 0x00800000;

// A control statement with its class ordinal (0x80 button .. 0x85 combo box),
// its default style and whether it carries a text.
struct ControlKind {
  const char* keyword;
  uint16_t classOrd;
  uint32_t style;
  bool hasText;
};
constexpr ControlKind kControls[] = {
    {"LTEXT", 0x82, kChildVisible | kGroup | 0x0, true},
    {"RTEXT", 0x82, kChildVisible | kGroup | 0x2, true},
    {"CTEXT", 0x82, kChildVisible | kGroup | 0x1, true},
    {"ICON", 0x82, kChildVisible | 0x3, true},
    {"PUSHBUTTON", 0x80, kChildVisible | kTabStop | 0x0, true},
    {"DEFPUSHBUTTON", 0x80, kChildVisible | kTabStop | 0x1, true},
    {"CHECKBOX", 0x80, kChildVisible | kTabStop | 0x2, true},
    {"AUTOCHECKBOX", 0x80, kChildVisible | kTabStop | 0x3, true},
    {"RADIOBUTTON", 0x80, kChildVisible | 0x4, true},
    {"STATE3", 0x80, kChildVisible | kTabStop | 0x5, true},
    {"AUTO3STATE", 0x80, kChildVisible | kTabStop | 0x6, true},
    {"GROUPBOX", 0x80, kChildVisible | 0x7, true},
    {"AUTORADIOBUTTON", 0x80, kChildVisible | 0x9, true},
    {"EDITTEXT", 0x81, kChildVisible | kTabStop | kBorder | 0x0, false},
    {"LISTBOX", 0x83, kChildVisible | kBorder | 0x1, false},
    {"SCROLLBAR", 0x84, kChildVisible | 0x0, false},
    {"COMBOBOX", 0x85, kChildVisible | kTabStop | 0x1, false},
};

// A signed 16-bit coordinate.
bool Coordinate(Parser& p, int16_t* out) {
  if (p.tok.kind != Tok::Number || p.tok.value > (p.tok.negative ? 32768u : 32767u)) {
    return Fail(p.lx, p.tok.line, "expected a coordinate");
  }
  *out = static_cast<int16_t>(p.tok.negative ? -static_cast<int64_t>(p.tok.value) : static_cast<int64_t>(p.tok.value));
  return Advance(p);
}

bool Rect(Parser& p, int16_t* x, int16_t* y, int16_t* cx, int16_t* cy) {
  return Coordinate(p, x) && Coordinate(p, y) && Coordinate(p, cx) && Coordinate(p, cy);
}

// One number of 32 bits: a number (negative ones wrap, so -1 is 0xFFFFFFFF)
// or a name the compiler knows.
bool Value32(Parser& p, uint32_t* out, const char* what) {
  if (p.tok.kind == Tok::Number && p.tok.value <= 0xFFFFFFFFull) {
    *out = static_cast<uint32_t>(p.tok.negative ? 0 - p.tok.value : p.tok.value);
    return Advance(p);
  }
  if (p.tok.kind == Tok::Word && RcNamedValue(p.tok.text, out)) return Advance(p);
  return Fail(p.lx, p.tok.line, std::string("expected ") + what);
}

// Whether the current token can start a style expression.
bool StartsStyle(const Parser& p) {
  if (p.tok.kind == Tok::Number) return true;
  if (p.tok.kind != Tok::Word) return false;
  uint32_t v = 0;
  const std::string first = p.tok.text.substr(0, p.tok.text.find('|'));
  return first.empty() || first == "NOT" || RcNamedValue(first, &v);
}

// A style expression: terms (numbers or names) joined by '|', a term after
// NOT taken out of the value; starts from `value`.
bool Style(Parser& p, uint32_t* value) {
  bool need = true, negate = false;
  const int line = p.tok.line;
  auto apply = [&](uint32_t term) {
    *value = negate ? (*value & ~term) : (*value | term);
    negate = false;
    need = false;
  };
  for (;;) {
    if (p.tok.kind == Tok::Number) {
      if (!need) break;
      uint32_t term = 0;
      if (!Value32(p, &term, "a style")) return false;
      apply(term);
      continue;
    }
    if (p.tok.kind != Tok::Word || (!need && p.tok.text[0] != '|')) break;
    const std::string text = p.tok.text;
    size_t at = 0;
    while (at <= text.size()) {
      const size_t bar = std::min(text.find('|', at), text.size());
      const std::string piece = text.substr(at, bar - at);
      if (!piece.empty()) {
        uint32_t term = 0;
        if (!need) return Fail(p.lx, p.tok.line, "expected '|' before " + piece);
        if (piece == "NOT") {
          negate = true;
        } else if (RcNamedValue(piece, &term)) {
          apply(term);
        } else {
          return Fail(p.lx, p.tok.line, "unknown style '" + piece + "'");
        }
      }
      if (bar < text.size()) need = true;
      at = bar + 1;
    }
    if (!Advance(p)) return false;
  }
  return !need || Fail(p.lx, line, "expected a style");
}

// A control's text or a dialog's menu: a string, or a number as an ordinal.
bool NameOrOrdinal(Parser& p, NameOrOrd* out, const char* what) {
  if (p.tok.kind == Tok::String) {
    out->text = p.tok.text;
    return Advance(p);
  }
  uint64_t v = 0;
  if (!Word16(p, 0xFFFF, &v, what)) return false;
  out->ordinal = true;
  out->id = static_cast<uint16_t>(v);
  return true;
}

// A control's class: a string, the six predefined names becoming their
// ordinals as the resource compiler of the system writes them.
bool ClassName(Parser& p, NameOrOrd* out) {
  if (p.tok.kind != Tok::String) return NameOrOrdinal(p, out, "a class name");
  static const char* const kPredefined[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};
  std::string upper = p.tok.text;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (uint16_t i = 0; i < 6; ++i) {
    if (upper == kPredefined[i]) {
      out->ordinal = true;
      out->id = static_cast<uint16_t>(0x80 + i);
      return Advance(p);
    }
  }
  out->text = p.tok.text;
  return Advance(p);
}

// The trailing style, extended style and (DIALOGEX) help id of a control.
bool Trailer(Parser& p, const Dialog& d, DialogItem* item, bool withStyle) {
  if (withStyle && StartsStyle(p) && !Style(p, &item->style)) return false;
  if (p.tok.kind == Tok::Number || StartsStyle(p)) {
    if (!Style(p, &item->exStyle)) return false;
    if (d.extended && p.tok.kind == Tok::Number && !Value32(p, &item->helpId, "a help id")) return false;
  }
  return true;
}

// CONTROL text id class style x y cx cy [exstyle [helpid]].
bool GenericControl(Parser& p, Dialog* d) {
  DialogItem item;
  item.style = kChildVisible;
  if (!Advance(p) || !NameOrOrdinal(p, &item.text, "the control's text") || !Value32(p, &item.id, "a control id") ||
      !ClassName(p, &item.cls) || !Style(p, &item.style) || !Rect(p, &item.x, &item.y, &item.cx, &item.cy) ||
      !Trailer(p, *d, &item, false)) {
    return false;
  }
  d->items.push_back(item);
  return true;
}

// KEYWORD [text] id x y cx cy [style [exstyle [helpid]]]; ICON may leave out
// its size.
bool ShortControl(Parser& p, Dialog* d, const ControlKind& kind) {
  DialogItem item;
  item.style = kind.style;
  item.cls.ordinal = true;
  item.cls.id = kind.classOrd;
  if (!Advance(p)) return false;
  if (kind.hasText && !NameOrOrdinal(p, &item.text, "the control's text")) return false;
  if (!Value32(p, &item.id, "a control id") || !Coordinate(p, &item.x) || !Coordinate(p, &item.y)) return false;
  const bool sized = std::string(kind.keyword) != "ICON" || p.tok.kind == Tok::Number;
  if (sized && (!Coordinate(p, &item.cx) || !Coordinate(p, &item.cy))) return false;
  if (!Trailer(p, *d, &item, true)) return false;
  d->items.push_back(item);
  return true;
}

// FONT size "face" (DIALOGEX: [weight [italic [charset]]]).
bool Font(Parser& p, Dialog* d) {
  uint64_t v = 0;
  if (!Advance(p) || !Word16(p, 0xFFFF, &v, "a point size")) return false;
  d->pointSize = static_cast<uint16_t>(v);
  if (p.tok.kind != Tok::String) return Fail(p.lx, p.tok.line, "expected a typeface");
  d->typeface = p.tok.text;
  d->font = true;
  if (!Advance(p)) return false;
  if (!d->extended) return true;
  if (p.tok.kind == Tok::Number) {
    if (!Word16(p, 1000, &v, "a weight")) return false;
    d->weight = static_cast<uint16_t>(v);
  }
  if (p.tok.kind == Tok::Number) {
    if (!Word16(p, 1, &v, "0 or 1 for italic")) return false;
    d->italic = static_cast<uint8_t>(v);
  }
  if (p.tok.kind == Tok::Number) {
    if (!Word16(p, 255, &v, "a character set")) return false;
    d->charset = static_cast<uint8_t>(v);
  }
  return true;
}

// One line inside the dialog's braces.
bool DialogLine(Parser& p, Dialog* d) {
  if (p.tok.kind != Tok::Word) return Fail(p.lx, p.tok.line, "expected a dialog statement or a control");
  const std::string word = p.tok.text;
  if (word == "STYLE") {
    d->style = 0;
    return Advance(p) && Style(p, &d->style);
  }
  if (word == "EXSTYLE") return Advance(p) && Style(p, &d->exStyle);
  if (word == "CAPTION") {
    if (!Advance(p)) return false;
    if (p.tok.kind != Tok::String) return Fail(p.lx, p.tok.line, "expected the caption");
    d->caption.text = p.tok.text;
    return Advance(p);
  }
  if (word == "CLASS") return Advance(p) && NameOrOrdinal(p, &d->cls, "a class name");
  if (word == "MENU") return Advance(p) && NameOrOrdinal(p, &d->menu, "a menu");
  if (word == "FONT") return Font(p, d);
  if (word == "CONTROL") return GenericControl(p, d);
  for (const ControlKind& kind : kControls) {
    if (word == kind.keyword) return ShortControl(p, d, kind);
  }
  return Fail(p.lx, p.tok.line, "unknown dialog statement '" + word + "'");
}

void PutName(Parser& p, std::vector<uint8_t>* out, const NameOrOrd& n) {
  if (n.ordinal) {
    PutLE(out, 0xFFFF, 2);
    PutLE(out, n.id, 2);
    return;
  }
  std::u16string wide;
  if (!RcUtf8ToUtf16(n.text, &wide)) Fail(p.lx, p.tok.line, "malformed UTF-8");
  for (char16_t c : wide) PutLE(out, c, 2);
  PutLE(out, 0, 2);
}

void Align4(std::vector<uint8_t>* out) {
  while (out->size() % 4 != 0) out->push_back(0);
}

// The template's bytes, each item starting on a 4-byte boundary of the
// template.
std::vector<uint8_t> Template(Parser& p, const Dialog& d) {
  std::vector<uint8_t> out;
  const uint32_t style = d.font ? d.style | 0x40 : d.style;  // DS_SETFONT
  if (d.extended) {
    PutLE(&out, 1, 2);
    PutLE(&out, 0xFFFF, 2);
    PutLE(&out, d.helpId, 4);
    PutLE(&out, d.exStyle, 4);
    PutLE(&out, style, 4);
  } else {
    PutLE(&out, style, 4);
    PutLE(&out, d.exStyle, 4);
  }
  PutLE(&out, d.items.size(), 2);
  for (int16_t v : {d.x, d.y, d.cx, d.cy}) PutLE(&out, static_cast<uint16_t>(v), 2);
  PutName(p, &out, d.menu);
  PutName(p, &out, d.cls);
  PutName(p, &out, d.caption);
  if (style & 0x40) {
    PutLE(&out, d.pointSize, 2);
    if (d.extended) {
      PutLE(&out, d.weight, 2);
      out.push_back(d.italic);
      out.push_back(d.charset);
    }
    NameOrOrd face;
    face.text = d.typeface;
    PutName(p, &out, face);
  }
  for (const DialogItem& item : d.items) {
    Align4(&out);
    if (d.extended) {
      PutLE(&out, item.helpId, 4);
      PutLE(&out, item.exStyle, 4);
      PutLE(&out, item.style, 4);
    } else {
      PutLE(&out, item.style, 4);
      PutLE(&out, item.exStyle, 4);
    }
    for (int16_t v : {item.x, item.y, item.cx, item.cy}) PutLE(&out, static_cast<uint16_t>(v), 2);
    PutLE(&out, item.id, d.extended ? 4 : 2);
    PutName(p, &out, item.cls);
    PutName(p, &out, item.text);
    PutLE(&out, 0, 2);  // no creation data
  }
  return out;
}

// RcResource with the statement's place for messages.
RcResource NewResource(Parser& p, uint16_t type) {
  RcResource r;
  r.type.id = type;
  r.language = p.language;
  r.where = p.lx.file + ":" + std::to_string(p.tok.line);
  return r;
}

// The bytes of the file named by the current string token.
bool FileOperand(Parser& p, std::vector<uint8_t>* bytes, std::string* path) {
  if (p.tok.kind != Tok::String) return Fail(p.lx, p.tok.line, "expected a file name");
  *path = SourcePath(p, p.tok.text);
  if (!ReadFileBytes(*path, bytes)) return Fail(p.lx, p.tok.line, "cannot read " + *path);
  p.model->inputs.push_back(*path);
  return true;
}

uint32_t GetLE(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(b[at + i]) << (8 * i);
  return v;
}

}  // namespace

bool RcDialog(Parser& p, bool extended) {
  RcResource r = NewResource(p, 5);
  Dialog d;
  d.extended = extended;
  if (!Advance(p) || !NameKey(p, &r.name) || !Rect(p, &d.x, &d.y, &d.cx, &d.cy)) return false;
  if (extended && p.tok.kind == Tok::Number && !Value32(p, &d.helpId, "a help id")) return false;
  if (p.tok.kind != Tok::Open) return Fail(p.lx, p.tok.line, "expected '{' after the dialog's size");
  if (!Advance(p)) return false;
  while (p.tok.kind != Tok::Close) {
    if (p.tok.kind == Tok::End) return Fail(p.lx, p.tok.line, "missing '}'");
    if (!DialogLine(p, &d)) return false;
  }
  if (d.items.size() > 0xFFFF) return Fail(p.lx, p.tok.line, "too many controls");
  r.bytes = Template(p, d);
  if (!p.lx.error.empty()) return false;
  p.model->resources.push_back(std::move(r));
  return Advance(p);
}

bool RcBitmap(Parser& p) {
  RcResource r = NewResource(p, 2);
  std::vector<uint8_t> file;
  std::string path;
  if (!Advance(p) || !NameKey(p, &r.name) || !FileOperand(p, &file, &path)) return false;
  // BITMAPFILEHEADER: "BM", the file size, two reserved words, the offset of
  // the bits; a header of at least the 12-byte core form must follow.
  if (file.size() < 14 + 12 || file[0] != 'B' || file[1] != 'M' || GetLE(file, 14, 4) < 12 ||
      GetLE(file, 14, 4) > file.size() - 14) {
    return Fail(p.lx, p.tok.line, path + " is not a bitmap file");
  }
  r.bytes.assign(file.begin() + 14, file.end());
  p.model->resources.push_back(std::move(r));
  return Advance(p);
}

bool RcIcon(Parser& p) {
  RcResource group = NewResource(p, 14);
  std::vector<uint8_t> file;
  std::string path;
  if (!Advance(p) || !NameKey(p, &group.name) || !FileOperand(p, &file, &path)) return false;
  // ICONDIR: reserved 0, type 1, count; then 16-byte entries (width, height,
  // colours, reserved, planes, bit count, bytes, offset of the image).
  if (file.size() < 6 || GetLE(file, 0, 2) != 0 || GetLE(file, 2, 2) != 1 || GetLE(file, 4, 2) == 0 ||
      file.size() < 6 + 16 * GetLE(file, 4, 2)) {
    return Fail(p.lx, p.tok.line, path + " is not an icon file");
  }
  const uint32_t count = GetLE(file, 4, 2);
  uint32_t nextId = 1;
  for (const RcResource& r : p.model->resources) {
    if (r.type.numeric && r.type.id == 3 && r.name.numeric) nextId = std::max<uint32_t>(nextId, r.name.id + 1u);
  }
  if (nextId + count > 0x10000) return Fail(p.lx, p.tok.line, "too many icon images");
  PutLE(&group.bytes, 0, 2);
  PutLE(&group.bytes, 1, 2);
  PutLE(&group.bytes, count, 2);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t e = 6 + 16 * i;
    const uint32_t size = GetLE(file, e + 8, 4), offset = GetLE(file, e + 12, 4);
    if (offset > file.size() || size > file.size() - offset) return Fail(p.lx, p.tok.line, path + ": image past the end");
    RcResource image = NewResource(p, 3);
    image.name.id = static_cast<uint16_t>(nextId + i);
    image.bytes.assign(file.begin() + offset, file.begin() + offset + size);
    p.model->resources.push_back(std::move(image));
    // GRPICONDIRENTRY: the first 12 bytes of the file's entry, then the image's id.
    group.bytes.insert(group.bytes.end(), file.begin() + e, file.begin() + e + 12);
    PutLE(&group.bytes, nextId + i, 2);
  }
  p.model->resources.push_back(std::move(group));
  return Advance(p);
}

}  // namespace tvrrc
