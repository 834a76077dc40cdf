// The fixture of the job-event tests and its recording graphics DLL.
#include "evtest.h"

#include <cstring>

#include "psui/core/devmode.h"
#include "psui/core/dllinit.h"
#include "psui/core/prtdata.h"
#include "psui/events/devdata.h"
#include "tests/support/driverfolder.h"

namespace {

// Stands in for the printer's graphics DLL: the hooks log each escape, page, reset and text in a
// FakeGraphics and answer from its fields. FakeEscape also keeps state, as a record sent with 5005
// comes back with the next 5003, and a JOBINFO stored with 5007 with the next 5008. The fixture
// binds the hooks in SetUp, and StartJob then fills the DEVDATA that JobRecord() points into.
int FakeEscape(void* context, int code, int inSize, const char* in, int outSize, char* out) {
  auto* f = static_cast<FakeGraphics*>(context);
  EscapeCall call{code, {}};
  if (in != nullptr && inSize > 0) call.in.assign(in, in + inSize);
  f->escapes.push_back(call);
  DWORD flag = 0;
  if (in != nullptr && inSize >= 4) std::memcpy(&flag, in, 4);
  // Serves the two-step read: without a buffer it gives the size, with one it copies the block. An
  // empty block or a buffer that is too small gives 0.
  auto answer = [&](const std::vector<BYTE>& block) -> int {
    if (block.empty()) return 0;
    if (out == nullptr) return static_cast<int>(block.size());
    if (outSize < static_cast<int>(block.size())) return 0;
    std::memcpy(out, block.data(), block.size());
    return static_cast<int>(block.size());
  };
  switch (code) {
    case 8: return (flag == 5006 && f->knowsVersion) ? 1 : 0;
    case 19: {
      // The data starts with a 16-bit count, low byte first. Without the casts a byte such as 200
      // could turn negative as a char and spoil the count.
      const int count = static_cast<BYTE>(in[0]) | static_cast<BYTE>(in[1]) << 8;
      f->passthrough.append(in + 2, static_cast<size_t>(count));
      return f->passthroughAnswer >= 0 ? f->passthroughAnswer : count;
    }
    case 5003: return answer(f->devdata);
    case 5005:
      // The record lies behind the first 4 bytes, hence 4 + 1804 = 1808.
      if (inSize == 1804 && f->devdata.size() >= 1808) std::memcpy(f->devdata.data() + 4, in, 1804);
      return 1;
    case 5006:
      if (out == nullptr || outSize < 4) return 0;
      std::memcpy(out, &f->version, 4);
      return 1;
    case 5007:
      if (in == nullptr) f->jobinfo.clear();
      else f->jobinfo.assign(in, in + inSize);
      return 1;
    case 5008: return answer(f->jobinfo);
    default: return 1;
  }
}

int FakeStartPage(void* context) {
  auto* f = static_cast<FakeGraphics*>(context);
  // Runs before the page is counted, as GDI's own event would.
  if (f->onStartPage) f->onStartPage();
  return ++f->pagesStarted;
}
int FakeEndPage(void* context) { return ++static_cast<FakeGraphics*>(context)->pagesEnded; }
BOOL FakeReset(void* context, const DEVMODEW*) {
  ++static_cast<FakeGraphics*>(context)->resets;
  return TRUE;
}
void FakeText(void* context, int x, int baseline, LPCWSTR text, UINT count, int) {
  auto* f = static_cast<FakeGraphics*>(context);
  // Colour and mapping mode are read at the moment of drawing, so later changes to the context do
  // not alter the log.
  f->texts.push_back(TextCall{x, baseline, std::u16string(text, count), GetTextColor(f->hdc), GetMapMode(f->hdc)});
}

}  // namespace

const PLATPRINTERHOOKS kFakeHooks = {FakeEscape, FakeStartPage, FakeEndPage, FakeReset, FakeText};

std::vector<int> FakeGraphics::Codes() const {
  std::vector<int> codes;
  for (const EscapeCall& e : escapes) codes.push_back(e.code);
  return codes;
}

// Clears the whole field and keeps at least one zero unit at its end: with 40 units at most 39 are
// copied.
void PutWideField(void* record, size_t at, const std::u16string& text, size_t units) {
  auto* bytes = static_cast<BYTE*>(record) + at;
  std::memset(bytes, 0, units * 2);
  for (size_t i = 0; i < text.size() && i + 1 < units; ++i) {
    bytes[2 * i] = static_cast<BYTE>(text[i]);
    bytes[2 * i + 1] = static_cast<BYTE>(text[i] >> 8);
  }
}

void EventTest::SetUp() {
  DmTest::SetUp();
  ASSERT_TRUE(CopyBuilt(folder_, "VJKEW1DL.so", BuiltIn::kDriverFolder));
  ASSERT_TRUE(CopyBuilt(folder_, "TVRLOG.so", BuiltIn::kDriverFolder));
  language_ = LoadLibraryW(DriverFileW("VJKEW1DL.DLL").c_str());
  ASSERT_NE(language_, nullptr);
  ghResource = language_;
  ghInstance = PlatRegisterModule(DriverFileW("VJKEW1DA.DLL").c_str(), nullptr, 0);
  ASSERT_NE(ghInstance, nullptr);
  hdc_ = CreateCompatibleDC(nullptr);
  fake_.hdc = hdc_;
  ASSERT_TRUE(PlatSetPrinterHooks(hdc_, &kFakeHooks, &fake_));
}

void EventTest::TearDown() {
  // The context goes first, as its hooks point to fake_. The null checks cover a SetUp that
  // stopped halfway.
  if (hdc_ != nullptr) DeleteDC(hdc_);
  if (ghInstance != nullptr) PlatUnregisterModule(ghInstance);
  ghInstance = nullptr;
  ghResource = nullptr;
  if (language_ != nullptr) FreeLibrary(language_);
  DmTest::TearDown();
}

void EventTest::StartJob() {
  InstallWith("");
  // The block must have its size before JobRecord() is used, because that pointer leads into it.
  fake_.devdata.assign(kDevDataLeast, 0);
  PSDEVMODE* dm = JobRecord();
  ASSERT_TRUE(SetDefaultDevMode(dm, kPrinterName, ppd_, FALSE));
  std::memcpy(fake_.devdata.data() + kDevDataPrinter, &printer_, sizeof printer_);
}
