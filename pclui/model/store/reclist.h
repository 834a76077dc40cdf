// Record lists, whose format and operations both PCL DLLs share: see
// common/reclist.h.
#pragma once

#include "common/reclist.h"
