// The fixture of the document-event tests: VJKEW2DA's code registered as its
// module, a printer of the TL 1200, and a printer DC bound to the built
// renderer VJKEW2DD, whose DrvEscape answers every escape the events send;
// the DC records each escape as the renderer saw it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "modeltest.h"
#include "pcldevmode.h"
#include "spooltest.h"
#include "win/ddi.h"
#include "win/ddi_driver.h"
#include "win/docevent.h"
#include "win/printdc.h"
#include "win/windows.h"

inline constexpr char16_t kDocPrinter[] = u"Tvr DocEvents";
inline constexpr char16_t kDocDriver[] = u"Torvane TL 1200";

// One escape that reached the DC: its code (for QUERYESCSUPPORT the code
// asked about, written "?code"), its input and output sizes and input bytes,
// and the renderer's answer.
struct SentEscape {
  std::string name;
  int inSize;
  int outSize;
  std::vector<BYTE> in;
  int answer;
};

// The printer DC of one job: the renderer's PDEV for the job's DEVMODE and
// what was sent to it.
struct RendererDc {
  HMODULE dll = nullptr;
  DRVENABLEDATA hooks{};
  DHPDEV pdev = nullptr;
  SURFOBJ so{};
  HDC dc = nullptr;
  std::vector<SentEscape> sent;
  // An answer that replaces the renderer's for one code: out bytes and result.
  // `asked` is the code a QUERYESCSUPPORT asks about, else 0.
  std::function<bool(int code, ULONG asked, int outSize, char* out, int* answer)> override;
  template <class Fn>
  Fn Get(ULONG index) const {
    for (ULONG i = 0; i < hooks.c; ++i)
      if (hooks.pdrvfn[i].iFunc == index) return reinterpret_cast<Fn>(hooks.pdrvfn[i].pfn);
    return nullptr;
  }
  // The names of the escapes sent, in order.
  std::vector<std::string> Names() const;
  // The last escape named `name`, or null.
  const SentEscape* Last(const std::string& name) const;
};

class DocEventsTest : public ModelTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // CREATEDCPRE for the printer with `input` (may be null): the job DEVMODE
  // copied out and freed as GDI's CREATEDCPOST would, or empty when it failed.
  std::vector<BYTE> PrepareDevmode(const DEVMODEW* input);
  // Loads the renderer and enables a PDEV for `devmode` on a fresh DC bound
  // to it; false when any step fails.
  bool OpenDc(std::vector<BYTE>& devmode);
  // Ends the DC's PDEV, the DC (unless the events deleted it) and the renderer.
  void CloseDc();
  int Event(int event, ULONG inSize = 0, PVOID in = nullptr, ULONG outSize = 0, PVOID out = nullptr);
  // The renderer's own copy of the job DEVMODE (escape 5013 out).
  std::vector<BYTE> RendererDevmode();
  HANDLE printer_ = nullptr;
  RendererDc rdc_;
  bool dcOpen_ = false;
};

// Little-endian readers at byte offsets.
WORD WordAt(const std::vector<BYTE>& bytes, size_t at);
DWORD DwordAt(const std::vector<BYTE>& bytes, size_t at);
std::string TextAt(const std::vector<BYTE>& bytes, size_t at, size_t width);
