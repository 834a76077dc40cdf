// The fixture of the job-event tests: a PostScript printer of the fixture
// PPD over a driver folder of the test's own with the language DLL and the
// uninstall log, this DLL's module placed in that folder, and a recording
// graphics DLL bound to a memory context as GDI binds the printer's.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dmtest.h"
#include "psui/core/uidata.h"
#include "win/printdc.h"

// What the recording graphics DLL was sent and what it answers.
struct EscapeCall {
  int code;
  std::vector<BYTE> in;
};
struct TextCall {
  int x, baseline;
  std::u16string text;
  COLORREF colour;
  int mapMode;
};
struct FakeGraphics {
  DWORD version = 28;
  bool knowsVersion = true;
  std::vector<BYTE> devdata;  // answered to 5003; empty: no DEVDATA
  std::vector<BYTE> jobinfo;  // answered to 5008, replaced by 5007
  std::vector<EscapeCall> escapes;
  std::vector<TextCall> texts;
  std::string passthrough;    // every PASSTHROUGH's bytes, joined
  int pagesStarted = 0, pagesEnded = 0, resets = 0;
  int passthroughAnswer = -1;  // -1: the byte count
  HDC hdc = nullptr;
  std::function<void()> onStartPage;  // what GDI does at StartPage besides the driver's page
  std::vector<int> Codes() const;
};

class EventTest : public DmTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Installs the fixture printer and builds a job's DEVDATA from its default
  // record, with `edit` applied to the record.
  void StartJob();
  PSDEVMODE* JobRecord() { return reinterpret_cast<PSDEVMODE*>(fake_.devdata.data() + 4); }

  HMODULE language_ = nullptr;
  HDC hdc_ = nullptr;
  FakeGraphics fake_;
};

// The hooks of the recording graphics DLL.
extern const PLATPRINTERHOOKS kFakeHooks;
// A UTF-16 text as bytes of a record field.
void PutWideField(void* record, size_t at, const std::u16string& text, size_t units);
