// Support of the PJL tests: a zeroed PDEV of a monochrome 600 dpi job and an
// output record whose spooler writer captures every byte.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pclrender/ddi/pdev/pjl.h"
#include "tvrtest.h"

struct PjlRig {
  std::unique_ptr<PDEV> pdev = std::make_unique<PDEV>();
  std::unique_ptr<PCLOUTSTORE> store = std::make_unique<PCLOUTSTORE>();
  PCLOUT out{};
  std::vector<BYTE> spooled;
  PjlRig();
  // The job header, then everything it handed to the spooler.
  std::vector<BYTE> Header();
};

// The PJL lines (without LF) of a stream, in order.
std::vector<std::string> PjlLines(const std::vector<BYTE>& stream);
