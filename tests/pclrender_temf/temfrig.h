// The recorder's test rig: a PDEV that DrvEnablePDEV builds in recorded mode
// for the test printer, a spool job around it, and the job's bytes walked by
// the test tree's own stream reader; hand-made record bytes for the expected
// streams.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/pdevtest.h"
#include "temfwalk.h"

using Bytes = std::vector<BYTE>;

// Little-endian words and strings appended to a byte vector.
Bytes Words(std::initializer_list<DWORD> words);
void Append(Bytes* out, const Bytes& more);
void AppendText(Bytes* out, const std::string& text, size_t width);

class RecorderTest : public PdevTest {
 protected:
  // A PCLDEVMODE of test model `model` in language `pdl` that the PDEV records.
  static PCLDEVMODE Recorded(int model, BYTE pdl);
  // Enables the PDEV, opens a spool job and calls DrvStartDoc with `name`
  // (none when NULL). FALSE when a step failed.
  bool Begin(PCLDEVMODE* devmode, const char16_t* name = u"Pages");
  // DrvEndDoc (its result in endDocResult_), the PDEV disabled, the job
  // closed; the job's bytes.
  Bytes Finish();
  // Finish, then walks the bytes, failing the test when the walk finds a fault.
  temfwalk::Walk FinishAndWalk();
  ULONG Escape(ULONG code, const Bytes& in, Bytes* out);
  void TearDown() override;

  PDEV* pdev_ = nullptr;
  SURFOBJ so_{};
  DWORD job_ = 0;
  BOOL endDocResult_ = FALSE;
  Bytes stream_;
};
