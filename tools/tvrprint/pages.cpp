// Pages of the print host without drawing. The page description reader is in
// pages_parse.cpp, the banded play in pages_play.cpp, the built-in pages in
// pages_sample.cpp and the PNG preview in preview.cpp. Here also: the
// quoting of outside text in the host's messages.
#include "tools/tvrprint/pages_impl.h"

TvrPageList BlankPages(int count) {
  TvrPageList pages;
  for (int i = 0; i < count; ++i) pages.push_back(std::make_shared<const TvrPage>());
  return pages;
}

std::string TvrEscaped(std::string_view text, size_t most) {
  static constexpr char kHex[] = "0123456789abcdef";
  const bool cut = most != 0 && text.size() > most;
  if (cut) text = text.substr(0, most);
  std::string out;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else if (c == '\\' || c == '\'') out += std::string("\\") + ch;
    else if (c < 0x20 || c >= 0x7F) out += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
    else out += ch;
  }
  return cut ? out + "..." : out;
}

std::string TvrQuoted(std::string_view text) { return "'" + TvrEscaped(text, 40) + "'"; }
