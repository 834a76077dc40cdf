// The renderer's output record as the tests use it: a PCLOUT over its own
// store whose spooler writer keeps every byte and the size of each call, and
// can refuse calls or take only half of each.
#pragma once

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

// The spooler writer over a SpoolCapture (the context).
DWORD CaptureSpool(void* context, const BYTE* bytes, DWORD count);

// Owns a PCLOUTSTORE and the PCLOUT over it, writing into `spool`; the
// flushed callback counts its calls in spool.flushedCallbacks.
struct OutputRig {
  std::unique_ptr<PCLOUTSTORE> store = std::make_unique<PCLOUTSTORE>();
  PCLOUT out{};
  SpoolCapture spool;
  explicit OutputRig(BOOL withText = TRUE);
  OutputRig(const OutputRig&) = delete;
  OutputRig& operator=(const OutputRig&) = delete;
  // Everything written so far: the accepted bytes after a full flush.
  std::vector<BYTE> Flushed();
  // The main buffer flushed, and what the spooler got since the last Take.
  std::vector<BYTE> Take();
};
