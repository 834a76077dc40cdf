// The default halftone pattern size by resolution, a table of steps.
#include "common/htpattern.h"

DWORD PickDefaultHTPatSize(DWORD xdpi, DWORD ydpi, BOOL smaller) {
  struct Step {
    DWORD dpi;
    DWORD size;
  };
  static constexpr Step kSteps[] = {{2400, 15}, {1800, 13}, {1200, 11}, {900, 9}, {400, 7}, {180, 5}, {0, 3}};
  const DWORD dpi = xdpi < ydpi ? xdpi : ydpi;
  DWORD size = 3;
  for (const Step& step : kSteps) {
    if (dpi >= step.dpi) {
      size = step.size;
      break;
    }
  }
  return smaller ? size - 2 : size;
}
