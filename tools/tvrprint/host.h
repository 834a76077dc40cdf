// The print host: installs a printer of a chosen PCL model in the state
// folder, builds the job's PCLDEVMODE through the PCL UI DLL and plays GDI,
// the spooler and the application for VJKEW2DD through a whole job.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pcldevmode.h"

// Exit codes of the host: a job printed, a driver or spooler call that
// failed, a bad option, model or value, an input or output file that failed.
inline constexpr int kExitOk = 0;
inline constexpr int kExitPrintFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitFile = 3;

// What one job is to be. Empty strings and zeros keep the model's default.
struct JobOptions {
  std::string model;        // a model name as the driver lists it (any case); "" the first
  std::string paper;        // a paper name of the model (any case)
  std::string orientation;  // "portrait" or "landscape"
  int copies = 0;
  std::string duplex;    // "none", "long" or "short"
  std::string language;  // "pcl5" or "pclxl"
  std::string spool;     // the DEVMODE's spool choice: "direct" (also ""), "recorded" or "auto"
  std::string trueType;  // "outline", "bitmap" or "graphics": how TrueType text that no device font stands for prints
  int resolution = 0;    // dpi, one the model offers
  int pages = 0;         // pages of the sample job, up to kTvrMostPages; 0: 2 sample pages
  int pagesPerSheet = 0;  // n-up: 1, 2, 3, 4, 6, 9, 12 or 16; 0 the driver's default
  std::string pageFile;  // pages from a page description instead
  std::string previewPrefix;  // also write PREFIX-N.png per page
  bool colour = false;        // an RGB job (colour models only)
  bool blank = false;         // the sample job's pages without drawing
  std::string output;         // the print file; "" the job's name + ".prn"
  std::string ppd;            // a PPD: the job goes through the PostScript driver (psjob.cpp)
  std::string watermark;      // the sample watermark on every page: "over", "behind" or "both" the content
  std::string holdUser;       // a held job: the user name it is held under (1 to 24 bytes)
  std::string pin;            // and its PIN (4 digits): a private held job
  bool manualDuplex = false;  // both sides printed by hand (with duplex "long" or "short")
  // Called with the job's PCLDEVMODE as the document events prepared it
  // (at CreateDC and at each ResetDC), before the renderer sees it: private
  // settings a test or caller adds.
  std::function<void(PCLDEVMODE&)> editDevmode;
  // Called after each escape the renderer answers on the job's DC, with
  // the code, the result and the output: a test may change the answer.
  std::function<void(ULONG code, ULONG& result, char* out, int outSize)> editEscape;
  // Called after each page with the page number and the page count.
  std::function<void(int page, int count)> progress;
};

// What a job did.
struct JobResult {
  std::string model;
  std::string printer;
  std::string language;  // "PCL 5", "PCL 5 colour", "colour host raster", "PCL XL", "HP-GL/2"
  std::string output;    // where the print file went
  int pages = 0;
  unsigned long long bytes = 0;
  double seconds = 0;
  DWORD jobId = 0;
};

// Prints the job. Answers kExitOk, or another exit code with a one-line
// reason in `error` (a bad model lists the valid ones; a failed driver call
// names the call and the page).
int PrintJob(const JobOptions& options, JobResult& result, std::string& error);

// The model names the PCL UI DLL offers, in its order. FALSE with a reason
// when the driver folder or the DLL cannot be used.
bool ListModels(std::vector<std::string>& models, std::string& error);

// The paper names a model offers (DC_PAPERNAMES), in the driver's order.
bool ListPapers(const std::string& model, std::vector<std::string>& papers, std::string& error);

// The host's driver folder: $TVR_DRIVER_DIR, else bin/../driver beside the
// running program. "" when neither holds VJKEW2DD.so.
std::string FindDriverDir();

// Command line: fills `options` from argv. Answers -1 to go on and print, or
// an exit code to stop with (kExitOk after --help or --list-models, whose
// text is in `text`; kExitUsage with the reason in `error`).
int ParseArguments(int argc, const char* const* argv, JobOptions& options, std::string& text,
                   std::string& error);
// The text of --help.
std::string UsageText();
