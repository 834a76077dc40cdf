// Reads dialog templates: the header (DLGTEMPLATE, or DLGTEMPLATEEX when it
// starts with version 1 and signature 0xFFFF), the menu, class and title, the
// font when DS_SETFONT is set, then the items, each on a 4-byte boundary.
#include "user/dlgtemplate.h"

#include "byteorder.h"

namespace tvr {
namespace {

// Walks a template's bytes with a bounds-checked cursor and fills a DlgTemplate from them.
// DlgTemplateRead picks the form, reads the header and optional font, then calls ReadItem for each
// counted item. A failed read clears `ok` for good and later reads yield zeros, so callers can
// read several fields and test `ok` once at the end.
struct Reader {
  const BYTE* base;
  size_t size;
  size_t at = 0;
  bool ok = true;

  bool Need(size_t n) {
    // Comparing with what is left, rather than adding n to `at`, cannot wrap round, because `at`
    // never passes `size`.
    if (!ok || n > size - at) ok = false;
    return ok;
  }
  WORD Word() {
    if (!Need(2)) return 0;
    const WORD v = Get16Le(base + at);
    at += 2;
    return v;
  }
  DWORD Dword() {
    if (!Need(4)) return 0;
    const DWORD v = Get32Le(base + at);
    at += 4;
    return v;
  }
  BYTE Byte() {
    if (!Need(1)) return 0;
    return base[at++];
  }
  void Align4() {
    // Rounds up from the template's start, not from the memory address: 13 becomes 16, and 16
    // stays.
    const size_t to = (at + 3) & ~static_cast<size_t>(3);
    if (to > size) {
      ok = false;
      return;
    }
    at = to;
  }
  std::u16string String() {
    std::u16string s;
    for (WORD c = Word(); ok && c != 0; c = Word()) s.push_back(static_cast<char16_t>(c));
    return s;
  }
  DlgName Name() {
    DlgName n;
    if (!Need(2)) return n;
    const WORD first = Get16Le(base + at);
    // 0xFFFF announces an ordinal in the next word; any other word already belongs to the string,
    // so it is left unread for String.
    if (first == 0xFFFF) {
      at += 2;
      n.ordinal = true;
      n.id = Word();
    } else {
      n.text = String();
    }
    return n;
  }
};

void ReadItem(Reader& r, bool extended, DlgItem* item) {
  r.Align4();
  if (extended) {
    item->helpId = r.Dword();
    item->exStyle = r.Dword();
    item->style = r.Dword();
  } else {
    item->style = r.Dword();
    item->exStyle = r.Dword();
  }
  item->x = static_cast<short>(r.Word());
  item->y = static_cast<short>(r.Word());
  item->cx = static_cast<short>(r.Word());
  item->cy = static_cast<short>(r.Word());
  // The id is 4 bytes wide in the extended form and 2 in the plain one; the wrong width would
  // shift everything after it.
  item->id = extended ? r.Dword() : r.Word();
  item->cls = r.Name();
  item->text = r.Name();
  const WORD extra = r.Word();
  if (extra != 0 && r.Need(extra)) {
    item->data.assign(r.base + r.at, r.base + r.at + extra);
    r.at += extra;
  }
}

}  // namespace

bool DlgTemplateRead(const BYTE* bytes, size_t size, DlgTemplate* out) {
  if (bytes == nullptr) return false;
  Reader r{bytes, size};
  DlgTemplate& t = *out;
  t = DlgTemplate{};
  t.extended = size >= 4 && Get16Le(bytes) == 1 && Get16Le(bytes + 2) == 0xFFFF;
  if (t.extended) {
    r.at = 4;
    t.helpId = r.Dword();
    t.exStyle = r.Dword();
    t.style = r.Dword();
  } else {
    t.style = r.Dword();
    t.exStyle = r.Dword();
  }
  const WORD count = r.Word();
  t.x = static_cast<short>(r.Word());
  t.y = static_cast<short>(r.Word());
  t.cx = static_cast<short>(r.Word());
  t.cy = static_cast<short>(r.Word());
  t.menu = r.Name();
  t.cls = r.Name();
  t.caption = r.Name();
  if ((t.style & 0x40) != 0) {  // DS_SETFONT
    t.hasFont = true;
    t.pointSize = r.Word();
    if (t.extended) {
      t.weight = r.Word();
      t.italic = r.Byte();
      t.charset = r.Byte();
    }
    t.typeface = r.String();
  }
  for (WORD i = 0; i < count && r.ok; ++i) {
    DlgItem item;
    ReadItem(r, t.extended, &item);
    // An item cut short is dropped, but the items before it stay in `out` even though the result
    // is false.
    if (r.ok) t.items.push_back(std::move(item));
  }
  return r.ok;
}

}  // namespace tvr
