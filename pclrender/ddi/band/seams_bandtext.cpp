// The band text replay of colour host raster pages, until the text layer
// keeps text for bands: no record is ever kept, and the replay says so by
// failing, leaving everything as it is.
#include "pclrender/ddi/band/band.h"

BOOL PlayBandTextRecords(PDEV*) { return FALSE; }
