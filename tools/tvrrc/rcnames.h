// The named numbers of dialog statements (styles, extended styles, the
// standard dialog answers) with the values the window manager gives them.
#pragma once

#include <cstdint>
#include <string>

namespace tvrrc {

// The value of a style or id name such as WS_CHILD, CBS_DROPDOWNLIST or IDOK;
// false for a name the compiler does not know.
bool RcNamedValue(const std::string& name, uint32_t* value);

}  // namespace tvrrc
