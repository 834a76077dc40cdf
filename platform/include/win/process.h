// The stand-in Windows: CreateProcess, WinExec, user and computer names.
#pragma once

#include "win/windef.h"
#include "win/error.h"
