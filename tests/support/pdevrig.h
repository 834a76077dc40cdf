// A PDEV that a test fills by hand, for the bodies that need no enabled
// device: zeroed, valid and portrait, in one language, with the output rig of
// outrig.h for what the writers send.
#pragma once

#include <memory>

#include "pclrender/ddi/pdev/pdev.h"
#include "tests/support/outrig.h"

// Owns the PDEV; at the end releases what it holds: the band surface, the
// n-up cells, the colour caches' block and the heap. The output record has
// no text buffer.
struct PdevRig : OutputRig {
  std::unique_ptr<PDEV> pdev = std::make_unique<PDEV>();
  explicit PdevRig(BYTE pdl);
  ~PdevRig();
  // The PDEV's output state becomes the one the writers see.
  void Bind();
  // Makes the colour caches' block and descriptors as DrvEnablePDEV makes them.
  void MakeColourCaches();
};
