// The colour host raster writers, until they exist: a band of colour host
// raster (PDL 5) is not sent.
#include "pclrender/ddi/band/band.h"

void SendColorHostRaster(PDEV*, SURFOBJ*, LONG, LONG) {}
void SendEnhancedColorRaster(PDEV*, SURFOBJ*, LONG, LONG) {}
