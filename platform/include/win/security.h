// The stand-in Windows: security descriptors, ACLs, SIDs, tokens.
#pragma once

#include "win/windef.h"
#include "win/error.h"
