// Inside the print host: the platform and printer set-up, the UI DLL's
// answers and the job's PCLDEVMODE built from the options.
#pragma once

#include <string>
#include <vector>

#include "tools/tvrprint/host.h"
#include "win/windows.h"

// A module freed when it goes.
struct HostModule {
  HMODULE handle = nullptr;
  HostModule() = default;
  HostModule(const HostModule&) = delete;
  HostModule& operator=(const HostModule&) = delete;
  ~HostModule() {
    if (handle != nullptr) FreeLibrary(handle);
  }
};

// The printer of one job: its name, the open handle and the UI DLL loaded.
struct HostPrinter {
  std::u16string name;
  std::string model;
  HANDLE handle = nullptr;
  HostModule ui;
  HostPrinter() = default;
  HostPrinter(const HostPrinter&) = delete;
  HostPrinter& operator=(const HostPrinter&) = delete;
  ~HostPrinter() {
    if (handle != nullptr) ClosePrinter(handle);
  }
};

std::u16string HostWide(const std::string& text);
std::string HostNarrow(const char16_t* text);
bool EqualNoCase(const std::string& a, const std::string& b);

// The Windows path of a file of the spooler's driver folder.
std::u16string DriverFilePath(const char16_t* file);
// Mounts the driver folder and answers FALSE with a reason when it is missing.
bool PrepareDriverFolder(std::string& error);
// Loads the UI DLL of the driver folder into `module`.
bool LoadUiDll(HostModule& module, std::string& error);
// Installs (again, when it exists) the printer of model `model` (the exact
// name) as an installer does: AddPrinterDriver with the UI DLL's driver
// event, AddPrinter with its printer event PRINTER_EVENT_INITIALIZE; opens
// it with full access, loads the UI DLL and puts the sample watermark in
// the printer's list.
bool InstallPrinter(const std::string& model, HostPrinter& printer, std::string& error);
// Builds the application's DEVMODE of the job: the driver default with the
// options as the UI sets them (the document events make the job's DEVMODE
// of it). Answers an exit code.
int BuildJobDevmode(HostPrinter& printer, const JobOptions& options, PCLDEVMODE& dm, std::string& error);
// For a model whose fonts use the double-byte metrics file (MODEL_FONT_DBCS)
// and a driver folder that holds VJKEW2F0.DFM, records the file in printer
// data "DBCSpfm" as a double-byte installation does.
void InstallDoubleByteFonts(HostPrinter& printer, const PCLDEVMODE& dm);
// Records the TrueType faces that print in device fonts in printer data
// "FontSubstitutes" (DejaVu Sans Mono in Arden Mono), as the driver's set-up
// copies them from its INI file.
void InstallFontSubstitutes(HostPrinter& printer);
// Sets the paper of that name (any case) that the printer's model offers;
// kExitUsage naming the offered papers when it has none of the name.
int SetPaper(HostPrinter& printer, const std::string& paper, PCLDEVMODE& dm, std::string& error);
// The id of the sample watermark that InstallPrinter puts in the printer's
// "Watermark" list.
inline constexpr BYTE kHostWatermarkId = 1;
// What the job's choices need of the job DEVMODE the document events made
// (the model as the job has it): a held job a model that holds jobs.
// kExitOk, or kExitUsage with the reason.
int CheckJobChoices(const PCLDEVMODE& job, const JobOptions& options, std::string& error);
// The paper names and ids of the printer's model.
bool PrinterPapers(HostPrinter& printer, std::vector<std::string>& names, std::vector<WORD>& ids, std::string& error);
