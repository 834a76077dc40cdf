// The code pages: tables built once per code page from glibc iconv (the i386
// gconv modules), one-character decoding and encoding, UTF-8, the current
// ANSI and OEM code pages, and the DBCS lead-byte queries.
#include "kernel/codepage.h"

#include <iconv.h>

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "internal.h"
#include "text.h"

namespace {

struct ByteRange {
  BYTE first;
  BYTE last;
};

// A supported code page: its iconv name and, for a double-byte one, its lead
// byte ranges (as Windows reports them), its smallest trail byte and the
// character that stands for undecodable bytes.
struct CodePageInfo {
  UINT id;
  const char* iconvName;
  std::array<ByteRange, 3> leads;
  BYTE trailMin;
  WCHAR unicodeDefault;
};

constexpr CodePageInfo kCodePages[] = {
    {437, "IBM437", {}, 0, u'?'},
    {850, "IBM850", {}, 0, u'?'},
    {852, "IBM852", {}, 0, u'?'},
    {866, "IBM866", {}, 0, u'?'},
    {932, "CP932", {{{0x81, 0x9F}, {0xE0, 0xFC}}}, 0x40, 0x30FB},
    {936, "CP936", {{{0x81, 0xFE}}}, 0x40, u'?'},
    {949, "CP949", {{{0x81, 0xFE}}}, 0x41, u'?'},
    {950, "CP950", {{{0x81, 0xFE}}}, 0x40, u'?'},
    {1250, "CP1250", {}, 0, u'?'},
    {1251, "CP1251", {}, 0, u'?'},
    {1252, "CP1252", {}, 0, u'?'},
    {1253, "CP1253", {}, 0, u'?'},
    {1254, "CP1254", {}, 0, u'?'},
    {1255, "CP1255", {}, 0, u'?'},
    {1256, "CP1256", {}, 0, u'?'},
    {1257, "CP1257", {}, 0, u'?'},
    {1361, "JOHAB", {{{0x84, 0xD3}, {0xD8, 0xDE}, {0xE0, 0xF9}}}, 0x31, u'?'},
    {28592, "ISO-8859-2", {}, 0, u'?'},
    {28595, "ISO-8859-5", {}, 0, u'?'},
};

constinit std::atomic<UINT> gAnsiCodePage{1252};
constinit std::atomic<UINT> gOemCodePage{437};

const CodePageInfo* FindInfo(UINT id) {
  for (const auto& info : kCodePages) {
    if (info.id == id) return &info;
  }
  return nullptr;
}

// The single UTF-16 unit that `n` bytes decode to, or kNoChar.
WCHAR ConvertWithIconv(iconv_t cd, const BYTE* in, size_t n) {
  char source[2];
  std::memcpy(source, in, n);
  char target[8];
  char* ip = source;
  char* op = target;
  size_t inLeft = n;
  size_t outLeft = sizeof(target);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  size_t r = iconv(cd, &ip, &inLeft, &op, &outLeft);
  // Some converters (1255) hold a letter back for a combining mark: flush it.
  if (r != static_cast<size_t>(-1)) r = iconv(cd, nullptr, nullptr, &op, &outLeft);
  if (r == static_cast<size_t>(-1) || inLeft != 0 || op - target != 2) return tvr::kNoChar;
  return static_cast<WCHAR>(static_cast<BYTE>(target[0]) | (static_cast<BYTE>(target[1]) << 8));
}

void FillSingles(tvr::CodePage& cp, iconv_t cd) {
  for (int b = 0; b < 256; ++b) {
    cp.single[b] = tvr::kNoChar;
    if (cp.lead[b]) continue;
    BYTE byte = static_cast<BYTE>(b);
    cp.single[b] = ConvertWithIconv(cd, &byte, 1);
    // Windows maps the holes of its single-byte tables in 0x80..0x9F to the
    // C1 controls of the same value.
    if (cp.single[b] == tvr::kNoChar && !cp.dbcs && b >= 0x80 && b <= 0x9F) cp.single[b] = static_cast<WCHAR>(b);
  }
}

void FillPairs(tvr::CodePage& cp, iconv_t cd) {
  cp.pairs.assign(65536, tvr::kNoChar);
  for (int lead = 0; lead < 256; ++lead) {
    if (!cp.lead[lead]) continue;
    for (int trail = cp.trailMin; trail < 256; ++trail) {
      BYTE pair[2] = {static_cast<BYTE>(lead), static_cast<BYTE>(trail)};
      cp.pairs[(lead << 8) | trail] = ConvertWithIconv(cd, pair, 2);
    }
  }
}

// The reverse table; where several bytes decode to one unit the single byte,
// then the lowest pair, wins.
void FillReverse(tvr::CodePage& cp) {
  cp.fromUnicode.assign(65536, tvr::kNoBytes);
  for (int b = 0; b < 256; ++b) {
    WCHAR u = cp.single[b];
    if (u != tvr::kNoChar && cp.fromUnicode[u] == tvr::kNoBytes) cp.fromUnicode[u] = static_cast<WORD>(b);
  }
  for (size_t code = 0; code < cp.pairs.size(); ++code) {
    WCHAR u = cp.pairs[code];
    if (u != tvr::kNoChar && cp.fromUnicode[u] == tvr::kNoBytes) cp.fromUnicode[u] = static_cast<WORD>(code);
  }
}

std::unique_ptr<tvr::CodePage> BuildTable(const CodePageInfo& info) {
  iconv_t cd = iconv_open("UTF-16LE", info.iconvName);
  if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
  auto cp = std::make_unique<tvr::CodePage>();
  cp->id = info.id;
  cp->trailMin = info.trailMin;
  cp->unicodeDefault = info.unicodeDefault;
  for (const ByteRange& range : info.leads) {
    for (int b = range.first; range.last != 0 && b <= range.last; ++b) cp->lead[b] = true;
    if (range.last != 0) cp->dbcs = true;
  }
  FillSingles(*cp, cd);
  if (cp->dbcs) FillPairs(*cp, cd);
  iconv_close(cd);
  FillReverse(*cp);
  return cp;
}

struct Tables {
  std::mutex lock;
  std::map<UINT, std::unique_ptr<tvr::CodePage>> built;
};

// Never destroyed: static destructors elsewhere may still convert text.
Tables& GetTables() {
  static Tables* tables = new Tables;
  return *tables;
}

int DecodeUtf8(const BYTE* s, size_t n, size_t& i, WCHAR out[2], bool* invalid) {
  char32_t c = 0;
  if (!tvr::DecodeUtf8Char(s, n, i, &c)) *invalid = true;
  return tvr::EncodeUtf16Char(c, out);
}

int EncodeUtf8(const WCHAR* s, size_t n, size_t& i, BYTE out[4]) {
  return tvr::EncodeUtf8Char(tvr::NextUtf16Char(s, n, i), out);
}

}  // namespace

namespace tvr {

UINT ResolveCodePage(UINT codePage) {
  if (codePage == CP_ACP || codePage == CP_THREAD_ACP) return gAnsiCodePage.load();
  if (codePage == CP_OEMCP) return gOemCodePage.load();
  return codePage;
}

bool IsSupportedCodePage(UINT codePage) { return codePage == CP_UTF8 || FindInfo(codePage) != nullptr; }

const CodePage* FindCodePage(UINT codePage) {
  // Tables are never dropped once built, so the thread keeps the one it last
  // found: the string services ask for the ANSI code page's table at every
  // conversion.
  thread_local UINT lastId = 0;
  thread_local const CodePage* lastTable = nullptr;
  if (lastTable != nullptr && lastId == codePage) return lastTable;
  const CodePageInfo* info = FindInfo(codePage);
  if (info == nullptr) return nullptr;
  Tables& t = GetTables();
  std::lock_guard guard(t.lock);
  auto& slot = t.built[codePage];
  if (slot == nullptr) slot = BuildTable(*info);
  lastId = codePage;
  lastTable = slot.get();
  return slot.get();
}

int DecodeOne(const CodePage* table, const BYTE* s, size_t n, size_t& i, WCHAR out[2], bool* invalid) {
  if (table == nullptr) return DecodeUtf8(s, n, i, out, invalid);
  BYTE b = s[i];
  WCHAR u = kNoChar;
  if (!table->lead[b]) {
    u = table->single[b];
    ++i;
  } else if (i + 1 < n && s[i + 1] >= table->trailMin) {
    u = table->pairs[(b << 8) | s[i + 1]];
    i += 2;
  } else {
    ++i;  // a lead byte without its trail byte
  }
  if (u == kNoChar) {
    *invalid = true;
    u = table->unicodeDefault;
  }
  out[0] = u;
  return 1;
}

int EncodeOne(const CodePage* table, const WCHAR* s, size_t n, size_t& i, BYTE out[4], const BYTE* defaultChar,
              int defaultLen, bool* usedDefault) {
  if (table == nullptr) return EncodeUtf8(s, n, i, out);
  WORD code = table->fromUnicode[s[i++]];
  if (code == kNoBytes) {
    *usedDefault = true;
    std::memcpy(out, defaultChar, static_cast<size_t>(defaultLen));
    return defaultLen;
  }
  if (code > 0xFF) {
    out[0] = static_cast<BYTE>(code >> 8);
    out[1] = static_cast<BYTE>(code & 0xFF);
    return 2;
  }
  out[0] = static_cast<BYTE>(code);
  return 1;
}

void AnsiToUtf16Into(std::string_view in, std::u16string& out) {
  UINT acp = gAnsiCodePage.load();
  const CodePage* table = acp == CP_UTF8 ? nullptr : FindCodePage(acp);
  if (table == nullptr && acp != CP_UTF8) {
    out = Widen(in);
    return;
  }
  out.clear();
  const BYTE* s = reinterpret_cast<const BYTE*>(in.data());
  bool invalid = false;
  if (table != nullptr && !table->dbcs) {
    // A single-byte code page maps byte by byte, as DecodeOne does.
    out.resize(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
      const WCHAR u = table->single[s[i]];
      out[i] = u == kNoChar ? table->unicodeDefault : u;
    }
    return;
  }
  out.reserve(in.size());
  for (size_t i = 0; i < in.size();) {
    WCHAR units[2];
    int count = DecodeOne(table, s, in.size(), i, units, &invalid);
    out.append(units, static_cast<size_t>(count));
  }
}

std::u16string AnsiToUtf16(std::string_view in) {
  std::u16string out;
  AnsiToUtf16Into(in, out);
  return out;
}

std::string Utf16ToAnsi(std::u16string_view in) {
  UINT acp = gAnsiCodePage.load();
  const CodePage* table = acp == CP_UTF8 ? nullptr : FindCodePage(acp);
  if (table == nullptr && acp != CP_UTF8) return Utf16ToUtf8(in);
  std::string out;
  out.reserve(in.size());
  const BYTE question = '?';
  bool used = false;
  for (size_t i = 0; i < in.size();) {
    BYTE bytes[4];
    int count = EncodeOne(table, in.data(), in.size(), i, bytes, &question, 1, &used);
    out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
  }
  return out;
}

size_t Utf16ToAnsiBytes(std::u16string_view in, char* out) {
  UINT acp = gAnsiCodePage.load();
  const CodePage* table = acp == CP_UTF8 ? nullptr : FindCodePage(acp);
  if (table == nullptr && acp != CP_UTF8) {
    const std::string utf8 = Utf16ToUtf8(in);
    if (out != nullptr) std::memcpy(out, utf8.data(), utf8.size());
    return utf8.size();
  }
  size_t length = 0;
  if (table != nullptr) {
    // A table maps each unit alone, as EncodeOne does, written out here:
    // the spooler's ANSI forms measure and lay out every string this way.
    const WORD* from = table->fromUnicode.data();
    for (char16_t unit : in) {
      const WORD code = from[unit];
      if (code == kNoBytes) {
        if (out != nullptr) out[length] = '?';
        ++length;
      } else if (code > 0xFF) {
        if (out != nullptr) {
          out[length] = static_cast<char>(code >> 8);
          out[length + 1] = static_cast<char>(code & 0xFF);
        }
        length += 2;
      } else {
        if (out != nullptr) out[length] = static_cast<char>(code);
        ++length;
      }
    }
    return length;
  }
  const BYTE question = '?';
  bool used = false;
  for (size_t i = 0; i < in.size();) {
    BYTE bytes[4];
    int count = EncodeOne(table, in.data(), in.size(), i, bytes, &question, 1, &used);
    if (out != nullptr) std::memcpy(out + length, bytes, static_cast<size_t>(count));
    length += static_cast<size_t>(count);
  }
  return length;
}

}  // namespace tvr

extern "C" {

UINT WINAPI GetACP() { return gAnsiCodePage.load(); }
UINT WINAPI GetOEMCP() { return gOemCodePage.load(); }

BOOL WINAPI IsDBCSLeadByteEx(UINT codePage, BYTE byte) {
  UINT cp = tvr::ResolveCodePage(codePage);
  const CodePageInfo* info = FindInfo(cp);
  if (info == nullptr) {
    if (cp != CP_UTF8) SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  for (const ByteRange& range : info->leads) {
    if (range.last != 0 && byte >= range.first && byte <= range.last) return TRUE;
  }
  return FALSE;
}

BOOL WINAPI IsDBCSLeadByte(BYTE byte) { return IsDBCSLeadByteEx(CP_ACP, byte); }

BOOL PlatSetACP(UINT codePage) {
  if (!tvr::IsSupportedCodePage(codePage)) return FALSE;
  gAnsiCodePage.store(codePage);
  return TRUE;
}

BOOL PlatSetOEMCP(UINT codePage) {
  if (!tvr::IsSupportedCodePage(codePage)) return FALSE;
  gOemCodePage.store(codePage);
  return TRUE;
}

void TvrResetStrings() {
  gAnsiCodePage.store(1252);
  gOemCodePage.store(437);
  tvr::ResetLocale();
}

}  // extern "C"
