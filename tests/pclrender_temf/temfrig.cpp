// The recorder's test rig (temfrig.h).
#include "temfrig.h"

#include <gtest/gtest.h>

#include "byteorder.h"

// Builds expected byte strings from little-endian words and carries one recorded print job from
// start to bytes. Begin enables the PDEV, opens the spool job and starts the document. Finish ends
// the document, disables the PDEV, and closes the spool job before it reads the bytes. A null
// pdev_ and a zero job_ mean already released, so TearDown can follow Finish, or a Begin that
// stopped half way, without releasing twice.
Bytes Words(std::initializer_list<DWORD> words) {
  Bytes out;
  for (DWORD word : words) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(word >> (8 * i)));
  }
  return out;
}

void Append(Bytes* out, const Bytes& more) { out->insert(out->end(), more.begin(), more.end()); }

// The text may be at most width bytes long. The rest of the field stays zero: "ab" in width 4
// gives 61 62 00 00.
void AppendText(Bytes* out, const std::string& text, size_t width) {
  Bytes field(width, 0);
  std::copy(text.begin(), text.end(), field.begin());
  Append(out, field);
}

PCLDEVMODE RecorderTest::Recorded(int model, BYTE pdl) {
  PCLDEVMODE dm = MakeTestDevmode(kTestModels[model], pdl);
  dm.jobOrigin = kOutputRecorded;
  return dm;
}

bool RecorderTest::Begin(PCLDEVMODE* devmode, const char16_t* name) {
  pdev_ = Enable(devmode);
  if (pdev_ == nullptr || pdev_->bOutputMode != kOutputRecorded) return false;
  so_ = SURFOBJ{};
  so_.dhpdev = reinterpret_cast<DHPDEV>(pdev_);
  so_.iType = STYPE_DEVICE;
  DOC_INFO_1W doc{const_cast<LPWSTR>(u"Pages"), nullptr, nullptr};
  job_ = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&doc));
  if (job_ == 0) return false;
  return DrvStartDoc(&so_, const_cast<LPWSTR>(name), job_) != FALSE;
}

Bytes RecorderTest::Finish() {
  if (pdev_ != nullptr) {
    // Kept rather than asserted, so a test can also expect DrvEndDoc to fail.
    endDocResult_ = DrvEndDoc(&so_, 0);
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev_));
    pdev_ = nullptr;
  }
  if (job_ != 0) {
    EndDocPrinter(printer_);
    stream_ = JobFileBytes(job_);
    job_ = 0;
  }
  return stream_;
}

temfwalk::Walk RecorderTest::FinishAndWalk() {
  Finish();
  temfwalk::Walk walk = temfwalk::WalkStream(stream_);
  EXPECT_TRUE(walk.Ok()) << walk.error;
  return walk;
}

ULONG RecorderTest::Escape(ULONG code, const Bytes& in, Bytes* out) {
  // An empty input goes in as a null pointer with size 0.
  return DrvEscape(&so_, code, static_cast<ULONG>(in.size()), in.empty() ? nullptr : const_cast<BYTE*>(in.data()),
                   out != nullptr ? static_cast<ULONG>(out->size()) : 0,
                   out != nullptr && !out->empty() ? out->data() : nullptr);
}

void RecorderTest::TearDown() {
  if (pdev_ != nullptr) DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev_));
  pdev_ = nullptr;
  if (job_ != 0) EndDocPrinter(printer_);
  job_ = 0;
  PdevTest::TearDown();
}
