// Support of the stream-layer tests: the output rig of tests/support and a
// writer of string literals.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/outrig.h"

// Appends the bytes of a string literal.
inline void Put(PCLOUT* out, const char* text) { OutPutText(out, text); }
