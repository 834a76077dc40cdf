// The manual-duplex instructions after a job: the renderer's answers are the
// fixture here (a PDEV copy and a DEVMODE written byte by byte at their
// offsets), so the DC is bound to hooks that hand them out; the command
// lines are checked as the platform recorded them.
#include <array>
#include <cstring>

#include "jobrig.h"
#include "pclui/events/jobprogs.h"
#include "win/printdc.h"

namespace {

// What the fake renderer answers: 5012 the PDEV copy, 5013 the DEVMODE.
struct FakeRenderer {
  std::array<BYTE, 2076> pdev{};
  std::array<BYTE, 1256> devmode{};
  bool answers = true;
  int escapes = 0;
};

int FakeEscape(void* context, int code, int, const char*, int outSize, char* out) {
  auto* fake = static_cast<FakeRenderer*>(context);
  ++fake->escapes;
  if (!fake->answers || out == nullptr) return 0;
  if (code == 5012 && outSize >= 2076) return std::memcpy(out, fake->pdev.data(), 2076), 1;
  if (code == 5013 && outSize >= 1256) return std::memcpy(out, fake->devmode.data(), 1256), 1;
  return 0;
}

constexpr PLATPRINTERHOOKS kFakeHooks{FakeEscape, nullptr, nullptr, nullptr, nullptr};

class ManualDuplexTest : public JobRigTest {
 protected:
  void Bind() { ASSERT_TRUE(PlatSetPrinterHooks(dc_, &kFakeHooks, &fake_)); }
  // The manual-duplex word at 2056, the duplex binding at 280 and the
  // job-origin byte at 1076.
  void Job(DWORD word, BYTE binding, BYTE origin) {
    fake_.pdev.fill(0);
    fake_.devmode.fill(0);
    for (int i = 0; i < 4; ++i) fake_.pdev[2056 + i] = static_cast<BYTE>(word >> (8 * i));
    fake_.pdev[280] = binding;
    fake_.devmode[1076] = origin;
  }
  FakeRenderer fake_;
};

std::string RundllLine(int mode) {
  return std::string("\"C:\\WINNT\\System32\\rundll32.exe\" \"") + kDriverDirA +
         "\\VJKEW2DU.DLL\",showManualDuplexDlg " + std::to_string(mode) + " VJKEW2B1.DLL";
}

TEST_F(ManualDuplexTest, WordsAndJobsToCommandLines) {
  Bind();
  struct Row {
    const char* name;
    DWORD word;
    BYTE binding;
    BYTE origin;
    int mode;  // 0: nothing started
  };
  const Row rows[] = {
      {"0x21 gives mode 3 whatever the binding", 0x21, 2, 0x80, 3},
      {"0x21 on the first binding", 0x21, 1, 0x80, 3},
      {"0x05 on the second binding gives mode 2", 0x05, 2, 0x80, 2},
      {"0x05 on the first binding gives mode 1", 0x05, 1, 0x80, 1},
      {"an ordinary job never shows them", 0x21, 2, 0x01, 0},
      {"bit 1 with bit 2 is no kind shown", 0x07, 2, 0x80, 0},
      {"bit 1 alone", 0x03, 2, 0x80, 0},
      {"manual duplex off (bit 0 clear)", 0x24, 2, 0x80, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PlatClearStartedProcesses();
    Job(row.word, row.binding, row.origin);
    EXPECT_EQ(ShowManualDuplexInstructions(printer_, dc_), 1);
    if (row.mode == 0) {
      EXPECT_TRUE(PlatStartedProcesses().empty());
      continue;
    }
    EXPECT_EQ(PlatStartedProcesses(), std::vector<std::string>{RundllLine(row.mode)});
    ExpectHiddenStartIn(kDriverDirA);
  }
  EXPECT_EQ(PlatMessageBoxCount(), 0u);
}

TEST_F(ManualDuplexTest, InOwnProcessCallsTheDialogDllsWideEntry) {
  SetPrinterDword(u"ShowInstructionsInOwnProcess", 1);
  Bind();
  Job(0x05, 2, 0x80);
  const int loads = PlatCallCount("LoadLibraryW");
  SetLastError(0);
  EXPECT_EQ(ShowManualDuplexInstructions(printer_, dc_), 1);
  // The entry is still a seam, which says so in the last error.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));
  EXPECT_GT(PlatCallCount("LoadLibraryW"), loads);
  EXPECT_TRUE(PlatStartedProcesses().empty());
}

TEST_F(ManualDuplexTest, RendererThatDoesNotAnswerShowsNothing) {
  Bind();
  Job(0x21, 2, 0x80);
  fake_.answers = false;
  EXPECT_EQ(ShowManualDuplexInstructions(printer_, dc_), 1);
  EXPECT_TRUE(PlatStartedProcesses().empty());
  EXPECT_EQ(PlatMessageBoxCount(), 0u);
}

TEST_F(ManualDuplexTest, AllocationFailureShowsTheSystemsMessageUnderThePrintersName) {
  Bind();
  Job(0x21, 2, 0x80);
  PlatFailCall("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY, 1, 0);
  EXPECT_EQ(ShowManualDuplexInstructions(printer_, dc_), 1);
  const std::vector<PlatMessageBoxShown> boxes = PlatMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Not enough storage is available to process this command.\r\n");
  EXPECT_EQ(boxes[0].caption, "Tvr Jobs");
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONINFORMATION));
  EXPECT_EQ(fake_.escapes, 0);
  EXPECT_TRUE(PlatStartedProcesses().empty());
}

}  // namespace
