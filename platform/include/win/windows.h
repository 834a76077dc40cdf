// Everything the drivers use of the stand-in Windows, as <windows.h> and
// <winspool.h> give it on Windows.
#pragma once

#include "win/windef.h"
#include "win/error.h"
#include "win/memory.h"
#include "win/strings.h"
#include "win/files.h"
#include "win/module.h"
#include "win/sync.h"
#include "win/time.h"
#include "win/security.h"
#include "win/process.h"
#include "win/registry.h"
#include "win/spooler.h"
#include "win/user.h"
#include "win/window.h"
#include "win/controls.h"
#include "win/drvui.h"
