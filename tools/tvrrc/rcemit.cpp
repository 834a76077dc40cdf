// Turns the parsed model into string-table blocks (16 counted UTF-16 strings
// each, block id/16+1) and writes the C++ source with the constexpr table
// of PLATRESOURCE records that a module exports.
#include <cstdio>
#include <set>
#include <sstream>

#include "rc.h"

namespace tvrrc {
namespace {

std::string Quote16(const std::string& utf8) {
  std::u16string wide;
  RcUtf8ToUtf16(utf8, &wide);
  std::ostringstream out;
  out << "u\"";
  for (char16_t c : wide) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
      out << static_cast<char>(c);
    } else {
      char hex[16];
      std::snprintf(hex, sizeof hex, "\\x%04X\" u\"", static_cast<unsigned>(c));
      out << hex;
    }
  }
  out << "\"";
  return out.str();
}

std::string KeyText(const RcKey& k) { return k.numeric ? std::to_string(k.id) : "\"" + k.name + "\""; }

}  // namespace

bool RcFinish(RcModel* model) {
  // One block per (language, id/16+1): 16 strings, each a WORD count of
  // UTF-16 units followed by the units, no terminator; missing ones empty.
  std::map<std::pair<uint16_t, uint16_t>, std::vector<std::u16string>> blocks;
  for (const auto& [key, text] : model->strings) {
    std::u16string wide;
    if (!RcUtf8ToUtf16(text, &wide) || wide.size() > 0xFFFF) {
      std::fprintf(stderr, "%s: string %u is malformed or too long\n", model->stringWhere[key].c_str(), key.second);
      return false;
    }
    auto& block = blocks[{key.first, static_cast<uint16_t>((key.second >> 4) + 1)}];
    block.resize(16);
    block[key.second & 15] = wide;
  }
  for (const auto& [key, strings] : blocks) {
    RcResource r;
    r.type.id = 6;
    r.name.id = key.second;
    r.language = key.first;
    r.where = "string table block " + std::to_string(key.second);
    for (const auto& s : strings) {
      r.bytes.push_back(static_cast<uint8_t>(s.size()));
      r.bytes.push_back(static_cast<uint8_t>(s.size() >> 8));
      for (char16_t c : s) {
        r.bytes.push_back(static_cast<uint8_t>(c));
        r.bytes.push_back(static_cast<uint8_t>(c >> 8));
      }
    }
    model->resources.push_back(std::move(r));
  }
  std::set<std::tuple<RcKey, RcKey, uint16_t>> seen;
  for (const auto& r : model->resources) {
    if (!seen.insert({r.type, r.name, r.language}).second) {
      std::fprintf(stderr, "%s: resource %s %s language %u defined twice\n", r.where.c_str(), KeyText(r.type).c_str(),
                   KeyText(r.name).c_str(), r.language);
      return false;
    }
  }
  return true;
}

std::string RcEmit(const RcModel& model) {
  std::ostringstream out;
  out << "// The resource table of this module, written by the resource compiler\n"
         "// from the module's resource sources; do not edit.\n"
         "#include \"win/module.h\"\n\nnamespace {\n";
  for (size_t i = 0; i < model.resources.size(); ++i) {
    const auto& bytes = model.resources[i].bytes;
    out << "alignas(4) constexpr BYTE kData" << i << "[" << (bytes.empty() ? 1 : bytes.size()) << "] = {";
    for (size_t b = 0; b < bytes.size(); ++b) out << (b % 16 == 0 ? "\n    " : " ") << static_cast<unsigned>(bytes[b]) << ",";
    out << (bytes.empty() ? "0" : "") << "};\n";
  }
  out << "}  // namespace\n\nconstinit const PLATRESOURCE _tvr_resources[] = {\n";
  for (size_t i = 0; i < model.resources.size(); ++i) {
    const RcResource& r = model.resources[i];
    out << "    {" << (r.type.numeric ? "nullptr" : Quote16(r.type.name)) << ", " << (r.type.numeric ? r.type.id : 0)
        << ", " << (r.name.numeric ? r.name.id : 0) << ", " << (r.name.numeric ? "nullptr" : Quote16(r.name.name))
        << ", " << r.language << ", 0, kData" << i << ", " << r.bytes.size() << "},\n";
  }
  if (model.resources.empty()) out << "    {nullptr, 0, 0, nullptr, 0, 0, nullptr, 0},\n";
  out << "};\nconstinit const DWORD _tvr_resource_count = " << model.resources.size() << ";\n";
  return out.str();
}

}  // namespace tvrrc
