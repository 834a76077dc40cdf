// Support of the stream-layer tests: an output record over its own store
// whose spooler writer captures the bytes and the size of each call, and can
// refuse calls or write only part of them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "pclrender/device/outbuf.h"

struct SpoolCapture {
  std::vector<BYTE> bytes;     // what the spooler accepted
  std::vector<DWORD> calls;    // the size asked for in each call
  int refuseFromCall = -1;     // this call and later ones write nothing
  BOOL writeHalf = FALSE;      // each call writes only half its bytes
  int flushedCallbacks = 0;
};

// Owns a PCLOUTSTORE and the PCLOUT over it.
struct StreamRig {
  std::unique_ptr<PCLOUTSTORE> store = std::make_unique<PCLOUTSTORE>();
  PCLOUT out{};
  SpoolCapture spool;
  explicit StreamRig(BOOL withText = TRUE);
  // Everything written so far: the accepted bytes after a full flush.
  std::vector<BYTE> Flushed();
};

// Appends the bytes of a string literal.
void Put(PCLOUT* out, const char* text);
