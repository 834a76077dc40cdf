// The stand-in Windows: window classes, message boxes, the headless user layer.
#pragma once

#include "win/windef.h"
#include "win/error.h"
