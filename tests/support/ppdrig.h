// PPD objects for tests: bytes held in memory parsed, packed and unpacked as
// the driver keeps them, owned until the test lets them go.
#pragma once

#include <memory>
#include <string>

#include "psui/core/ppd/bpd.h"
#include "win/windows.h"

struct PackedPpdDeleter {
  void operator()(PPDOBJ* ppd) const { PpdDelete(ppd); }
};
using PackedPpd = std::unique_ptr<PPDOBJ, PackedPpdDeleter>;

// Parses `bytes` as the PPD file `path` last written at `time`, packs the
// object and unpacks the block: the form every query works on. Null when the
// parse, the packing or the unpacking fails.
PackedPpd PackPpdBytes(const std::string& bytes, LPCWSTR path, FILETIME time);
