// Support of the stream-layer tests: the capturing spooler writer.
#include "streamtest.h"

#include <cstring>

namespace {

// The call is recorded before the refusal test, so refused calls count too. A negative
// refuseFromCall refuses nothing, and halving rounds down.
DWORD CaptureWrite(void* context, const BYTE* bytes, DWORD count) {
  auto* spool = static_cast<SpoolCapture*>(context);
  spool->calls.push_back(count);
  if (spool->refuseFromCall >= 0 && static_cast<int>(spool->calls.size()) > spool->refuseFromCall) return 0;
  DWORD written = spool->writeHalf ? count / 2 : count;
  spool->bytes.insert(spool->bytes.end(), bytes, bytes + written);
  return written;
}

void CountFlushed(void* context) { ++static_cast<SpoolCapture*>(context)->flushedCallbacks; }

}  // namespace

StreamRig::StreamRig(BOOL withText) {
  // The output keeps pointers into this rig, so the rig must stay at its address.
  OutInitStore(&out, store.get(), withText, CaptureWrite, &spool);
  out.pfnFlushed = CountFlushed;
  out.pvFlushedContext = &spool;
}

// Nothing is cleared: the result is everything captured so far.
std::vector<BYTE> StreamRig::Flushed() {
  FlushAllSpoolBuffers(&out);
  return spool.bytes;
}

void Put(PCLOUT* out, const char* text) { OutPutText(out, text); }
