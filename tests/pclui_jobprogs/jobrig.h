// The job-time programs' test rig: VJKEW2DA's code as its module in a driver
// folder of the test's own (with the built renderer, dialog and language
// DLLs), a printer "Tvr Jobs" whose driver file is VJKEW2DD, and a printer DC
// bound to a PDEV of the built renderer, each of its escapes carried to the
// renderer's DrvEscape as GDI carries them.
#pragma once

#include <string>
#include <vector>

#include "driverfolder.h"
#include "modeltest.h"
#include "spooltest.h"
#include "win/ddi.h"
#include "win/ddi_driver.h"
#include "win/docevent.h"
#include "win/windows.h"

inline constexpr char16_t kJobPrinter[] = u"Tvr Jobs";
inline constexpr char kDriverDirA[] = "C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3";

class JobRigTest : public ModelTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A fresh machine and rig, for the next row of a table.
  void Restart();
  // Copies the conversion component's stand-in VJKEW2LU beside VJKEW2DA.
  void InstallConverter();
  // Binds `dc_` to a PDEV of VJKEW2DD for the TL 1200's default settings,
  // recording the job (metafile spooling on) or printing it directly.
  void BindRenderer(bool recorded);
  // Another DC of the process on a PDEV of its own, recording its job, as
  // BindRenderer(true) makes `dc_` (call that first). Deleted by TearDown.
  HDC AddRecordingDc();
  // ExtEscape on `dc_` with a 32-bit output: the output, or -1 when the
  // escape did not answer above 0.
  long long EscapeDword(ULONG code) { return EscapeDword(dc_, code); }
  static long long EscapeDword(HDC dc, ULONG code);
  // The job the way GDI runs it after STARTDOC: a spool job into the
  // DOCINFOW's output file, DrvStartDoc, one empty page, DrvEndDoc.
  bool PrintRecordedPage(const DOCINFOW& doc);
  // Expects the first recorded program start to be hidden, with no creation
  // flags, in `directory`.
  static void ExpectHiddenStartIn(const char* directory);
  // Sets a DWORD printer-data value of the test printer.
  void SetPrinterDword(const char16_t* name, DWORD value);

  std::string folder_;
  HANDLE printer_ = nullptr;
  HDC dc_ = nullptr;
  HMODULE renderer_ = nullptr;
  DRVENABLEDATA hooks_{};
  DHPDEV pdev_ = nullptr;
  SURFOBJ so_{};

 private:
  // A PDEV for the TL 1200's defaults, recording or direct; null on failure.
  DHPDEV EnablePdev(bool recorded);
  struct Extra {
    HDC dc;
    DHPDEV pdev;
    SURFOBJ so;
    std::pair<const DRVENABLEDATA*, SURFOBJ*> binding;
  };
  std::vector<Extra*> extras_;
};

// The lines of <state>/vjkew2lu.txt, each split at its tabs.
std::vector<std::vector<std::string>> ConverterCalls();
// Whether the Windows path names an existing file.
bool FileExists(const std::u16string& path);
// UTF-8 of a wide string (as the platform records command lines).
std::string Utf8(const std::u16string& text);
