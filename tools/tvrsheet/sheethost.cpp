// The sheet host's work: the printer of a PPD in a driver folder of its own
// under the state folder, the UI DLL's sheet entry points run through
// compstui with the actions of the command line, and the report of what the
// sheet stored.
#include "tools/tvrsheet/sheethost.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <map>
#include <sstream>

#include "win/compstui.h"
#include "win/gdi.h"
#include "win/plat.h"
#include "win/windows.h"

namespace {

namespace fs = std::filesystem;

// The whole DEVMODE of each driver (public and private parts).
constexpr DWORD kPsRecordSize = 1804;
// Buffers for Defaults are made this large, so both sizes must cover the offsets in their field
// tables. The tables do not mix: docOptions of the PostScript table ends at byte 1284, beyond this
// record.
constexpr DWORD kPclRecordSize = 1256;
constexpr UINT kPclModelNameBase = 10000;
// The UI DLLs are loaded through this path, so PrepareFolder must have set the driver folder
// first.
constexpr char16_t kDriverDir[] = u"C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3";

typedef LONG(WINAPI* DocumentPropertiesFn)(HWND, HANDLE, LPWSTR, DEVMODEW*, DEVMODEW*, DWORD);
typedef BOOL(WINAPI* PrinterPropertiesFn)(HWND, HANDLE);

// Copies char by char with no UTF-8 decoding, so callers should pass ASCII.
std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Gives ASCII for reports and comparisons: other units become '?', and a null pointer gives an
// empty string.
std::string Narrow(const char16_t* text) {
  std::string out;
  for (; text != nullptr && *text != 0; ++text) out.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
  return out;
}

// Casts by way of void (*)(), which GCC's function-cast warning accepts as a neutral type. An
// export that was not found stays null for RunSheet to test.
template <typename Proc>
Proc Export(HMODULE module, const char* name) {
  return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// The build's driver folder: $TVR_DRIVER_DIR, else ../driver beside the program.
std::string BuiltDriverDir() {
  std::error_code ec;
  const char* env = std::getenv("TVR_DRIVER_DIR");
  // A set variable is final: if its folder lacks VJKEW1DA.so, the answer is empty and the folder
  // beside the program is not tried.
  if (env != nullptr && *env != 0) return fs::exists(fs::path(env) / "VJKEW1DA.so", ec) ? env : "";
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "";
  // For a program /b/bin/tvrsheet this gives /b/driver.
  const fs::path dir = (self.parent_path() / ".." / "driver").lexically_normal();
  return fs::exists(dir / "VJKEW1DA.so", ec) ? dir.string() : "";
}

// A driver folder of the host's own in the state folder: the built modules
// and the PPD, mounted as the spooler's driver directory.
bool PrepareFolder(const SheetOptions& options, std::string& error) {
  const std::string built = BuiltDriverDir();
  if (built.empty()) {
    error = "the driver folder (VJKEW1DA.so and its neighbours) was not found: build the drivers or set TVR_DRIVER_DIR";
    return false;
  }
  std::error_code ec;
  const bool pcl = !options.pclModel.empty();
  // Only the PostScript path needs a PPD; with a PCL model options.ppd is empty.
  if (!pcl && !fs::is_regular_file(options.ppd, ec)) {
    error = "the PPD " + options.ppd + " cannot be read";
    return false;
  }
  // The folder has a fixed name and is used again by later runs, with files of the same name
  // overwritten. The build's modules and the PPD are only read.
  const fs::path folder = fs::path(PlatStateDir()) / "tvrsheet-driver";
  fs::create_directories(folder, ec);
  for (const auto& entry : fs::directory_iterator(built, ec))
    if (entry.path().extension() == ".so")
      fs::copy_file(entry.path(), folder / entry.path().filename(), fs::copy_options::overwrite_existing, ec);
  if (!pcl)
    fs::copy_file(options.ppd, folder / fs::path(options.ppd).filename(), fs::copy_options::overwrite_existing, ec);
  if (ec || !PlatSetDriverDir(folder.c_str())) {
    error = "the driver folder " + folder.string() + " cannot be prepared";
    return false;
  }
  return true;
}

// Installs the driver and a printer that uses it, and answers the open printer handle, which the
// caller must close. Null means failure, with the reason in `error`. An empty pclDriver selects
// the PostScript driver.
HANDLE Install(const SheetOptions& options, const std::u16string& pclDriver, std::string& error) {
  const std::u16string name = Wide(options.printer);
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE old = nullptr;
  // A printer of this name left from an earlier run is deleted, so that the sheet starts from a
  // new one. Deleting needs a handle opened with administrative access, and the handle must still
  // be closed afterwards.
  if (OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &old, &all)) {
    DeletePrinter(old);
    ClosePrinter(old);
  }
  // Only the file name is given, as PrepareFolder copied the PPD into the driver folder. The
  // string must live until AddPrinterDriverW returns, since the record points into it.
  const std::u16string ppd = Wide(fs::path(options.ppd).filename().string());
  DRIVER_INFO_2W driver{};
  // Version 3 agrees with the last folder of kDriverDir.
  driver.cVersion = 3;
  if (pclDriver.empty()) {
    driver.pName = const_cast<LPWSTR>(u"Torvane PS Sheet");
    driver.pDriverPath = const_cast<LPWSTR>(u"VJKEW1DD.DLL");
    driver.pDataFile = const_cast<LPWSTR>(ppd.c_str());
    driver.pConfigFile = const_cast<LPWSTR>(u"VJKEW1DA.DLL");
  } else {
    // The PCL driver finds its model by the driver's name.
    driver.pName = const_cast<LPWSTR>(pclDriver.c_str());
    driver.pDriverPath = const_cast<LPWSTR>(u"VJKEW2DD.DLL");
    driver.pDataFile = const_cast<LPWSTR>(u"VJKEW2DA.DLL");
    driver.pConfigFile = const_cast<LPWSTR>(u"VJKEW2DA.DLL");
  }
  if (!AddPrinterDriverW(nullptr, 2, reinterpret_cast<LPBYTE>(&driver))) {
    error = "AddPrinterDriver failed (error " + std::to_string(GetLastError()) + ")";
    return nullptr;
  }
  PRINTER_INFO_2W info{};
  info.pPrinterName = const_cast<LPWSTR>(name.c_str());
  info.pPortName = const_cast<LPWSTR>(u"LPT1:");
  // Must be the name just installed, as the spooler finds the driver by it.
  info.pDriverName = driver.pName;
  info.pPrintProcessor = const_cast<LPWSTR>(u"WinPrint");
  info.pDatatype = const_cast<LPWSTR>(u"RAW");
  HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  if (printer == nullptr) error = "AddPrinter failed (error " + std::to_string(GetLastError()) + ")";
  return printer;
}

using DataMap = std::map<std::u16string, std::pair<DWORD, std::vector<BYTE>>>;

// Takes a snapshot of the printer's stored values by name, each with its type and bytes. RunSheet
// takes one before and one after the sheet for ReportData to compare.
DataMap ReadPrinterData(HANDLE printer) {
  DataMap values;
  for (DWORD i = 0;; ++i) {
    WCHAR name[256] = {};
    std::vector<BYTE> data(65536);
    DWORD nameSize = 0, type = 0, dataSize = 0;
    // Both buffer sizes are in bytes, so the name's is sizeof and not its 256 characters. Any
    // answer but success ends the list; a value must fit the 65536-byte buffer to be read.
    if (EnumPrinterDataW(printer, i, name, sizeof(name), &nameSize, &type, data.data(),
                         static_cast<DWORD>(data.size()), &dataSize) != ERROR_SUCCESS)
      break;
    // Cuts the buffer to the bytes delivered, so that comparing two snapshots compares only real
    // data.
    data.resize(dataSize);
    values[name] = {type, data};
  }
  return values;
}

std::string Describe(DWORD type, const std::vector<BYTE>& data) {
  std::ostringstream out;
  if (type == REG_DWORD && data.size() == 4) {
    // Puts the number together lowest byte first: 2C 01 00 00 prints as 300. The top byte is made
    // unsigned before its shift, as it could otherwise reach the sign bit of an int.
    out << "REG_DWORD " << (data[0] | data[1] << 8 | data[2] << 16 | unsigned(data[3]) << 24);
    return out.str();
  }
  out << (type == REG_SZ ? "REG_SZ" : type == REG_BINARY ? "REG_BINARY" : "type " + std::to_string(type)) << ", "
      << data.size() << " bytes";
  return out.str();
}

// Compares two snapshots in two passes: the first finds values that are new or differ in type or
// bytes, the second those that are gone.
void ReportData(const DataMap& before, const DataMap& after, std::ostringstream& out) {
  bool any = false;
  for (const auto& [name, value] : after) {
    auto old = before.find(name);
    if (old != before.end() && old->second == value) continue;
    out << "  printer data " << Narrow(name.c_str()) << ": " << (old == before.end() ? "new, " : "changed, ")
        << Describe(value.first, value.second) << "\n";
    any = true;
  }
  for (const auto& [name, value] : before)
    if (after.find(name) == after.end()) {
      out << "  printer data " << Narrow(name.c_str()) << ": removed\n";
      any = true;
    }
  if (!any) out << "  printer data: no change\n";
}

// A named stretch of a DEVMODE: `at` is its byte offset and `size` its length. The length also
// decides how FieldValue prints it, so a wrong size changes the format as well as the range.
struct Field {
  const char* name;
  size_t at;
  size_t size;
};
// The fields of the PSDEVMODE the report names; other changed bytes are
// given by offset.
constexpr Field kFields[] = {
    {"dmFields", 72, 4},        {"dmOrientation", 76, 2}, {"dmPaperSize", 78, 2},   {"dmCopies", 86, 2},
    {"dmDefaultSource", 88, 2}, {"dmColor", 92, 2},       {"dmDuplex", 94, 2},      {"dmCollate", 100, 2},
    {"dmFormName", 102, 64},    {"flags1", 224, 4},       {"flags2", 228, 4},       {"nupIndex", 408, 2},
    {"nupOrder", 410, 1},       {"nupBorders", 411, 1},   {"printerNup", 412, 1},   {"printerNup2", 413, 1},
    {"docOptions", 1220, 64},   {"qdfLayout", 1684, 2},   {"reverseOrder", 1688, 4},
};

// The PCLDEVMODE's public fields and a few private ones.
constexpr Field kPclFields[] = {
    {"dmFields", 72, 4},        {"dmOrientation", 76, 2}, {"dmPaperSize", 78, 2},   {"dmCopies", 86, 2},
    {"dmDefaultSource", 88, 2}, {"dmColor", 92, 2},       {"dmDuplex", 94, 2},      {"dmCollate", 100, 2},
    {"dmFormName", 102, 64},    {"checkValue", 1224, 2},  {"statusWindow", 652, 1}, {"holdPin", 849, 5},
};

std::string FieldValue(const std::vector<BYTE>& dm, const Field& f) {
  // The offset is tested too because docOptions is also 64 bytes long but holds plain bytes. The
  // form name has up to 32 UTF-16 units and may fill them without a closing zero.
  if (f.size == 64 && f.at == 102) {
    std::u16string text;
    for (size_t i = 0; i < 32 && (dm[f.at + 2 * i] | dm[f.at + 2 * i + 1]) != 0; ++i)
      text.push_back(static_cast<char16_t>(dm[f.at + 2 * i] | dm[f.at + 2 * i + 1] << 8));
    return "\"" + Narrow(text.c_str()) + "\"";
  }
  // Longer fields print as a list of decimal bytes; those of up to 4 bytes print as one
  // little-endian number, so 01 02 gives 513.
  if (f.size > 4) {
    std::ostringstream out;
    for (size_t i = 0; i < f.size; ++i) out << (i ? " " : "") << unsigned(dm[f.at + i]);
    return out.str();
  }
  unsigned value = 0;
  for (size_t i = 0; i < f.size; ++i) value |= unsigned(dm[f.at + i]) << (8 * i);
  return std::to_string(value);
}

// Prints the changes between two records of equal size, first by field name, then by offset for
// bytes that no table entry covers.
void ReportDevmode(const std::vector<BYTE>& before, const std::vector<BYTE>& after, bool pcl, std::ostringstream& out) {
  const size_t size = before.size();
  std::vector<bool> named(size, false);
  bool any = false;
  const Field* fields = pcl ? kPclFields : kFields;
  const size_t count = pcl ? std::size(kPclFields) : std::size(kFields);
  for (size_t k = 0; k < count; ++k) {
    const Field& f = fields[k];
    // Marked even when the field is unchanged, and before the `continue`, so the byte pass below
    // never reports part of a named field.
    for (size_t i = 0; i < f.size; ++i) named[f.at + i] = true;
    if (std::memcmp(before.data() + f.at, after.data() + f.at, f.size) == 0) continue;
    out << "  DEVMODE " << f.name << ": " << FieldValue(before, f) << " -> " << FieldValue(after, f) << "\n";
    any = true;
  }
  for (size_t i = 0; i < size; ++i)
    if (!named[i] && before[i] != after[i]) {
      out << "  DEVMODE byte " << i << ": " << unsigned(before[i]) << " -> " << unsigned(after[i]) << "\n";
      any = true;
    }
  if (!any) out << "  DEVMODE: no change\n";
}

// What the host does while the sheet is up.
struct Playing {
  // The pointers refer to objects of RunSheet and are valid only while it runs. An empty `failure`
  // means that all went well so far.
  const SheetOptions* options;
  std::ostringstream* out;
  std::string failure;
};

// Saves the picture of a page's window (with its controls) as a PNG.
void SavePicture(HWND page, const std::string& path, Playing& play) {
  HBITMAP picture = PlatWindowPicture(page);
  if (picture == nullptr || !PlatSaveBitmapPng(picture, path.c_str())) {
    play.failure = "the page cannot be saved as " + path;
  } else {
    *play.out << "  picture saved\n";
  }
  // The bitmap is owned here and is released whether or not saving worked.
  if (picture != nullptr) DeleteObject(picture);
}

bool IsNumber(const std::string& text, long* value) {
  char* end = nullptr;
  *value = std::strtol(text.c_str(), &end, 10);
  // The whole text must be a number; a sign is accepted, and ListEntry turns negative numbers
  // away.
  return !text.empty() && *end == 0;
}

// The entry of a list that `value` names: its number from 0, else the entry
// whose text is `value`; -1 for none.
int ListEntry(HWND item, bool combo, const std::string& value) {
  long number = 0;
  const LRESULT count = SendMessageW(item, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
  // A value that reads as a number is taken as an index and never as text: in a list of "300" and
  // "600", the value 600 is out of range and gives -1, while 1 picks "600".
  if (IsNumber(value, &number)) return number >= 0 && number < count ? int(number) : -1;
  const std::u16string text = Wide(value);
  // Starting at -1 searches the list from its first entry. The match covers the whole text but
  // ignores case.
  const LRESULT found = SendMessageW(item, combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, WPARAM(-1),
                                     reinterpret_cast<LPARAM>(text.c_str()));
  return found >= 0 ? int(found) : -1;
}

// Sets control `action.control` of the page shown as a person would: picks a
// list entry, clicks a check box until it holds 0 or 1, clicks a radio
// button or push button, or types a text into an edit field.
void SetControl(HANDLE sheet, const SheetAction& action, Playing& play) {
  const std::string id = std::to_string(action.control);
  // Looks only on the page now shown, so a --page for the right page has to come before its --set.
  HWND page = PlatSheetPageWindow(sheet, PlatSheetCurrentPage(sheet));
  HWND item = page != nullptr ? GetDlgItem(page, int(action.control)) : nullptr;
  if (item == nullptr) {
    play.failure = "the page shown has no control " + id;
    return;
  }
  // A person could not operate a disabled control, so this counts as a failure and is not forced.
  if (!IsWindowEnabled(item)) {
    play.failure = "control " + id + " is disabled";
    return;
  }
  WCHAR name[32] = {};
  GetClassNameW(item, name, 32);
  const std::string cls = Narrow(name);
  bool done = false;
  if (cls == "Button") {
    // The button types are numbers within the masked bits and not separate flags, so they are
    // compared for equality after masking.
    const LONG type = GetWindowLongW(item, GWL_STYLE) & BS_TYPEMASK;
    const bool check = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
    const bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
    if (check) {
      if (action.value != "0" && action.value != "1") {
        play.failure = "control " + id + " is a check box: set it to 0 or 1";
        return;
      }
      const LRESULT want = action.value == "1" ? BST_CHECKED : BST_UNCHECKED;
      done = true;
      // Clicks until the wanted state shows. A three-state box going from checked to unchecked
      // passes through the third state and needs two clicks; the limit of three ends the loop on a
      // box that does not change.
      for (int i = 0; i < 3 && done && SendMessageW(item, BM_GETCHECK, 0, 0) != want; ++i)
        done = PlatClickWindow(item) != FALSE;
      // Reads the state again, since the loop can also end on its count or on a failed click.
      done = done && SendMessageW(item, BM_GETCHECK, 0, 0) == want;
    } else if (radio && action.value != "1") {
      play.failure = "control " + id + " is a radio button: set it to 1";
      return;
    } else {
      // Reached by a radio button with value 1 and by other buttons, for which the value is not
      // looked at.
      done = PlatClickWindow(item) != FALSE;
    }
  } else if (cls == "ComboBox" || cls == "ListBox") {
    const int entry = ListEntry(item, cls == "ComboBox", action.value);
    if (entry < 0) {
      play.failure = "control " + id + " has no entry " + action.value;
      return;
    }
    done = PlatChooseItem(item, entry) != FALSE;
  } else if (cls == "Edit" || GetDlgItem(item, 1) != nullptr) {
    // An edit field, or a field made of one (the numeric field's edit is its
    // child 1).
    HWND edit = cls == "Edit" ? item : GetDlgItem(item, 1);
    // For a composite field the text goes to its inner edit, not to the outer window.
    done = PlatTypeText(edit, Wide(action.value).c_str()) != FALSE;
  } else {
    play.failure = "control " + id + " (" + cls + ") cannot be set";
    return;
  }
  if (!done) {
    play.failure = "control " + id + " did not take " + action.value;
    return;
  }
  *play.out << "  control " << id << " set to " << action.value << "\n";
}

// Carries out one action and logs it, or sets play.failure, which makes Play stop.
void PlayAction(HANDLE sheet, const SheetAction& action, Playing& play) {
  std::ostringstream& out = *play.out;
  switch (action.kind) {
    case SheetAction::kPage:
      // Pages count from 1 on the command line and from 0 in the sheet calls, hence the page - 1
      // below. The test for less than 1 comes first, as a negative number would turn into a huge
      // DWORD.
      if (action.page < 1 || DWORD(action.page) > PlatSheetPageCount(sheet)) {
        play.failure = "the sheet has no page " + std::to_string(action.page);
      } else if (!PlatSheetActivate(sheet, DWORD(action.page - 1)) ||
                 PlatSheetPageWindow(sheet, DWORD(action.page - 1)) == nullptr) {
        play.failure = "page " + std::to_string(action.page) + " could not be created (error " +
                       std::to_string(GetLastError()) + ")";
      } else {
        out << "  page " << action.page << " shown\n";
        // Taken at once, so the picture shows the page before any later --set.
        if (!action.png.empty()) SavePicture(PlatSheetPageWindow(sheet, DWORD(action.page - 1)), action.png, play);
      }
      break;
    case SheetAction::kSet:
      SetControl(sheet, action, play);
      break;
    case SheetAction::kApply:
      // An Apply button that is not enabled is only noted in the report; the remaining actions
      // still run.
      out << (PlatSheetPress(sheet, PLATSHEET_APPLY) ? "  applied\n" : "  Apply is not enabled: nothing changed\n");
      break;
    case SheetAction::kOk:
      if (PlatSheetPress(sheet, PLATSHEET_OK))
        out << "  closed with OK\n";
      else
        play.failure = "a page kept the sheet open at OK";
      break;
    case SheetAction::kCancel:
      PlatSheetPress(sheet, PLATSHEET_CANCEL);
      out << "  closed with Cancel\n";
      break;
  }
}

// The callback that RunSheet registers; it receives the open sheet and the Playing record as its
// context. It runs the actions in command-line order.
void Play(HANDLE sheet, void* context) {
  auto& play = *static_cast<Playing*>(context);
  *play.out << "  sheet of " << PlatSheetPageCount(sheet) << " pages\n";
  for (const SheetAction& action : play.options->actions) {
    PlayAction(sheet, action, play);
    if (!play.failure.empty()) {
      // Cancels after the first failure, so the sheet does not stay open; RunSheet later returns
      // the failure as its error.
      PlatSheetPress(sheet, PLATSHEET_CANCEL);
      return;
    }
  }
}

// The printer's document defaults as the UI DLL gives them without a sheet.
std::vector<BYTE> Defaults(DocumentPropertiesFn properties, HANDLE printer, const std::u16string& name,
                           DWORD recordSize) {
  // The buffer must hold the driver's whole record, because DM_COPY writes there. Without
  // DM_PROMPT no sheet opens.
  std::vector<BYTE> dm(recordSize, 0);
  properties(nullptr, printer, const_cast<LPWSTR>(name.c_str()), reinterpret_cast<DEVMODEW*>(dm.data()), nullptr,
             DM_COPY);
  return dm;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  // The casts matter because tolower is defined only for unsigned char values and EOF.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The PCL model named `asked` among the PCL UI DLL's model names (strings
// 10000, 10001, ...); empty with the list in `error` when there is none.
std::u16string ChoosePclModel(const std::string& asked, std::string& error) {
  HMODULE ui = LoadLibraryW((std::u16string(kDriverDir) + u"\\VJKEW2DA.DLL").c_str());
  if (ui == nullptr) {
    error = "VJKEW2DA cannot be loaded (error " + std::to_string(GetLastError()) + ")";
    return {};
  }
  std::u16string found;
  std::string all;
  // The model names have consecutive ids, so the first id without a string ends the list. The loop
  // goes on after a match, collecting names for the error text.
  for (UINT id = kPclModelNameBase;; ++id) {
    WCHAR name[64] = {};
    if (LoadStringW(ui, id, name, 64) <= 0) break;
    all += "\n  " + Narrow(name);
    // Keeps the DLL's own spelling and not the one typed, as this becomes the driver name by which
    // the model is found.
    if (found.empty() && EqualNoCase(Narrow(name), asked)) found = name;
  }
  FreeLibrary(ui);
  if (found.empty()) error = "unknown model \"" + asked + "\"; the models are:" + all;
  return found;
}

}  // namespace

// Runs the whole job: prepare the folder, install the printer, record its state, open the sheet
// with Play as host, then report the differences. The order is fixed, as the DLLs load from the
// prepared folder and the first snapshot must precede the sheet. `report` is filled once the sheet
// has run, even if an action failed; a set-up failure leaves it untouched. `stored` may be null.
int RunSheet(const SheetOptions& options, std::string& report, std::string& error, SheetStored* stored) {
  if (!PrepareFolder(options, error)) return kSheetExitSetup;
  const bool pcl = !options.pclModel.empty();
  std::u16string pclDriver;
  // The model is chosen before installing because its exact name is the driver name. A failure
  // here returns the usage status, with the reason in `error`.
  if (pcl && (pclDriver = ChoosePclModel(options.pclModel, error)).empty()) return kSheetExitUsage;
  HANDLE printer = Install(options, pclDriver, error);
  if (printer == nullptr) return kSheetExitSetup;
  const DWORD recordSize = pcl ? kPclRecordSize : kPsRecordSize;
  HMODULE ui = LoadLibraryW((std::u16string(kDriverDir) + (pcl ? u"\\VJKEW2DA.DLL" : u"\\VJKEW1DA.DLL")).c_str());
  auto document = Export<DocumentPropertiesFn>(ui, "DrvDocumentProperties");
  auto device = Export<PrinterPropertiesFn>(ui, "PrinterProperties");
  if (ui == nullptr || document == nullptr || device == nullptr) {
    error = std::string(pcl ? "VJKEW2DA" : "VJKEW1DA") + " cannot be loaded (error " + std::to_string(GetLastError()) +
            ")";
    if (ui != nullptr) FreeLibrary(ui);
    ClosePrinter(printer);
    return kSheetExitSetup;
  }
  const std::u16string name = Wide(options.printer);
  std::ostringstream out;
  Playing play{&options, &out, {}};
  const std::vector<BYTE> before = Defaults(document, printer, name, recordSize);
  const DataMap dataBefore = ReadPrinterData(printer);
  // Must be registered before the entry point is called, since that call returns only when the
  // sheet is done. `play` has to outlive the registration, which is cleared afterwards.
  PlatSheetSetHost(Play, &play);
  std::vector<BYTE> after = before;
  if (options.printerProperties) {
    out << (options.printer) << ": printer properties\n";
    const BOOL saved = device(nullptr, printer);
    out << "  PrinterProperties answered " << saved << "\n";
    // The printer-properties call hands back no DEVMODE, so the defaults are asked for again to
    // see what changed.
    after = Defaults(document, printer, name, recordSize);
  } else {
    out << (options.printer) << ": document properties\n";
    // DM_PROMPT opens the sheet, DM_COPY puts the result into `after`, and DM_UPDATE asks for it
    // to be stored.
    const LONG answer = document(nullptr, printer, const_cast<LPWSTR>(name.c_str()),
                                 reinterpret_cast<DEVMODEW*>(after.data()), nullptr, DM_PROMPT | DM_COPY | DM_UPDATE);
    out << "  DrvDocumentProperties answered " << answer << (answer == IDOK ? " (IDOK)" : answer == IDCANCEL ? " (IDCANCEL)" : "")
        << "\n";
    // Without IDOK the buffer is not a result, so it is reset and the report shows no DEVMODE
    // change.
    if (answer != IDOK) after = before;
  }
  PlatSheetSetHost(nullptr, nullptr);
  ReportDevmode(before, after, pcl, out);
  // Needs the printer handle, so it comes before ClosePrinter. Printer data is compared even after
  // Cancel.
  const DataMap dataAfter = ReadPrinterData(printer);
  ReportData(dataBefore, dataAfter, out);
  if (stored != nullptr) {
    stored->before.assign(before.begin(), before.end());
    stored->after.assign(after.begin(), after.end());
    // Old entries are cleared, so a record used for several runs holds only the values of the last
    // one.
    stored->printerData.clear();
    for (const auto& [valueName, value] : dataAfter)
      stored->printerData[Narrow(valueName.c_str())].assign(value.second.begin(), value.second.end());
  }
  FreeLibrary(ui);
  ClosePrinter(printer);
  report = out.str();
  if (!play.failure.empty()) {
    error = play.failure;
    return kSheetExitAction;
  }
  return kSheetExitOk;
}
