// The sheet host: installs a printer of a PPD in the state folder, opens its
// document or printer properties through the PostScript UI DLL's entry
// points as the spooler does, plays the person through compstui's sheet
// frame, and reports the DEVMODE fields and printer data that changed.
#pragma once

#include <map>
#include <string>
#include <vector>

// Exit codes.
inline constexpr int kSheetExitOk = 0;
inline constexpr int kSheetExitUsage = 1;
inline constexpr int kSheetExitSetup = 2;
inline constexpr int kSheetExitAction = 3;

// One thing the person does, in the order given.
struct SheetAction {
  enum Kind { kPage, kSet, kApply, kOk, kCancel } kind;
  int page = 0;          // kPage: 1-based
  std::string png;       // kPage: save the page as a picture
  unsigned control = 0;  // kSet
  std::string value;     // kSet
};

struct SheetOptions {
  std::string ppd;                     // host path of the PPD
  std::string pclModel;                // --pcl: a PCL printer of this model instead of a PPD
  std::string printer = "Tvr PS Sheet";
  bool printerProperties = false;      // the device sheet instead of the document sheet
  std::vector<SheetAction> actions;
};

// What a run left: the PSDEVMODE the entry point gave before the sheet and
// after it (the defaults again when the sheet was not closed with OK), and
// the printer data after it by value name.
struct SheetStored {
  std::vector<unsigned char> before;
  std::vector<unsigned char> after;
  std::map<std::string, std::vector<unsigned char>> printerData;
};

// The command-line help.
std::string SheetUsage();
// Reads the arguments; -1 when the sheet is to run, otherwise an exit code
// with the text to print (help) or the error in `error`.
int ParseSheetArguments(int argc, char** argv, SheetOptions& options, std::string& text, std::string& error);
// Runs the sheet; the report (what was done, the sheet's answer, what
// changed) in `report`, an error in `error`. Answers an exit code.
// `stored` (may be null) receives what the run left.
int RunSheet(const SheetOptions& options, std::string& report, std::string& error, SheetStored* stored = nullptr);
