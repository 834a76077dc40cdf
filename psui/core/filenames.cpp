// The table of the package's file names and its accessors: each name is
// spelled once in filenames.def; the wide and ANSI forms are the same literal
// with and without the u prefix.
#include "psui/core/filenames.h"

namespace {

struct FileName {
  LPCWSTR wide;
  LPCSTR ansi;
};

enum FileRole : int {
#define TVR_FILE_NAME(role, name) kRole_##role,
#include "psui/core/filenames.def"
#undef TVR_FILE_NAME
  kRoleCount
};
static_assert(kRoleCount == kFileNameRoles);

// Both forms of one spelling: the u prefix of the first literal carries over
// to the concatenation.
#define TVR_BOTH_FORMS(text) {u"" text, text}

constexpr FileName kFileNames[kRoleCount] = {
#define TVR_FILE_NAME(role, name) TVR_BOTH_FORMS(name),
#include "psui/core/filenames.def"
#undef TVR_FILE_NAME
};

constexpr FileName kManufacturer = TVR_BOTH_FORMS("VJ");

#undef TVR_BOTH_FORMS

}  // namespace

#define TVR_FILE_NAME(role, name)                                                     \
  LPCWSTR GetFileName_##role() { return kFileNames[kRole_##role].wide; }               \
  LPCSTR GetFileName_##role##_A() { return kFileNames[kRole_##role].ansi; }
#include "psui/core/filenames.def"
#undef TVR_FILE_NAME

LPCWSTR GetBuildInfo_Manufacturer() { return kManufacturer.wide; }

LPCSTR GetBuildInfo_Manufacturer_A() { return kManufacturer.ansi; }
