// libFuzzer target for the registry file reader: any bytes load without harm,
// and the text written for what they give reads back to the same text once the
// first round has settled names that UTF-8 cannot carry.
#include <cstdint>
#include <span>
#include <string>

#include "platform/registry/regtree.h"

namespace {

// The text of the tree that `bytes` load into.
std::string Reload(std::span<const BYTE> bytes) {
  tvr::reg::Roots roots = tvr::reg::NewRoots();
  tvr::reg::RegFileParse(bytes, roots);
  return tvr::reg::RegFileWrite(roots);
}

std::span<const BYTE> AsBytes(const std::string& text) {
  return {reinterpret_cast<const BYTE*>(text.data()), text.size()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string first = Reload({data, size});
  std::string second = Reload(AsBytes(first));
  if (Reload(AsBytes(second)) != second) __builtin_trap();
  return 0;
}
