// The band steps, until they exist: nothing is sent and every page is one band.
#include "pclrender/ddi/bodies.h"

void SendBand(PDEV*) {}
int GetNextBand(PDEV*, POINTL* origin) {
  origin->x = -1;
  origin->y = -1;
  return 0;
}
