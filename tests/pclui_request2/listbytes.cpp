// The hand-written record-list bytes of listbytes.h.
#include "listbytes.h"

// Builds record-list bytes from the bottom up: numbers and NUL-terminated text become items, items
// become a record, and Cat joins records into a list. Lengths are computed from the finished data,
// so callers never pass them.
Bytes Le16(int value) { return {static_cast<BYTE>(value & 0xFF), static_cast<BYTE>((value >> 8) & 0xFF)}; }

Bytes Le32(DWORD value) {
  return {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
          static_cast<BYTE>(value >> 24)};
}

Bytes Text(const std::string& text) {
  Bytes out(text.begin(), text.end());
  out.push_back(0);
  return out;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Text("Heavy") has 6 bytes, so the length field holds 11, which is also the size of the whole
// item: 2 + 2 + 6 + 1.
Bytes ListItem(WORD key, const Bytes& data) {
  return Cat({Le16(key), Le16(static_cast<int>(data.size()) + 5), data, Bytes{0}});
}

Bytes ListRecord(std::initializer_list<Bytes> items) {
  Bytes body;
  for (const Bytes& item : items) body.insert(body.end(), item.begin(), item.end());
  const Bytes end = {0, 0, 5, 0, 0};
  body.insert(body.end(), end.begin(), end.end());
  return Cat({Le16(static_cast<int>(body.size()) + 2), body});
}

Bytes WmRecord(const WmFields& w) {
  Bytes font = Cat({Le32(static_cast<DWORD>(w.height)), Le32(0), Le32(static_cast<DWORD>(w.angle)),
                    Le32(static_cast<DWORD>(w.angle)), Le32(static_cast<DWORD>(w.weight)),
                    Bytes{w.italic, w.underline, w.strikeOut, w.charSet, 0, 0, 0, 0}, Text(w.face)});
  // The fields before the face take 28 bytes, leaving 32: 31 characters and the NUL.
  font.resize(60, 0);
  return ListRecord({ListItem(1, Le16(w.id)), ListItem(2, Text(w.name)), ListItem(3, Text(w.text)), ListItem(4, font),
                 ListItem(5, Le32(w.colour)), ListItem(6, Le16(w.intensity)), ListItem(7, Le16(w.x)), ListItem(8, Le16(w.y)),
                 ListItem(9, Le16(w.units))});
}
