// The forms database of the spooler: the built-in forms (a constexpr table)
// and the user forms kept in the registry.
#pragma once

#include <span>

#include "spooler/spool.h"

namespace tvr::spool {

// One built-in form: its name and size in thousandths of a millimetre.
struct BuiltinForm {
  const char16_t* name;
  LONG cx;
  LONG cy;
};

// The built-in forms; index + 1 is the form's DMPAPER value.
std::span<const BuiltinForm> BuiltinForms();

}  // namespace tvr::spool
