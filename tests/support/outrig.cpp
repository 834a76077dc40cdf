// The output rig of outrig.h: the capturing spooler writer.
#include "tests/support/outrig.h"

namespace {

// Stands in for the spooler behind an output record: the writer and the flushed callback both
// receive the same SpoolCapture as their context, so a test sets the failures there and reads the
// results there.
void CountFlushed(void* context) { ++static_cast<SpoolCapture*>(context)->flushedCallbacks; }

}  // namespace

DWORD CaptureSpool(void* context, const BYTE* bytes, DWORD count) {
  auto* spool = static_cast<SpoolCapture*>(context);
  spool->calls.push_back(count);
  // The call is already counted, so 2 lets two calls through and refuses the third, whose size is
  // still recorded.
  if (spool->refuseFromCall >= 0 && static_cast<int>(spool->calls.size()) > spool->refuseFromCall) return 0;
  DWORD written = spool->writeHalf ? count / 2 : count;
  spool->bytes.insert(spool->bytes.end(), bytes, bytes + written);
  return written;
}

OutputRig::OutputRig(BOOL withText) {
  OutInitStore(&out, store.get(), withText, CaptureSpool, &spool);
  out.pfnFlushed = CountFlushed;
  out.pvFlushedContext = &spool;
}

std::vector<BYTE> OutputRig::Flushed() {
  FlushAllSpoolBuffers(&out);
  return spool.bytes;
}

std::vector<BYTE> OutputRig::Take() {
  FlushSpoolBuffer(&out);
  std::vector<BYTE> taken;
  taken.swap(spool.bytes);
  return taken;
}
