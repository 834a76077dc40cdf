// The PCL 5 commands as the test tree knows them: group, parameter and
// terminator of each escape sequence with its name, so that a stream test
// can tell a command that no printer knows from one it merely does not track.
#include <cctype>

#include "decode_pcl.h"

namespace {

// One row of the command table. A zero group marks a two-character escape, and a zero parameter a
// command without a parameter character, such as ESC%0A.
struct PclCommand {
  char group;
  char param;
  char term;
  const char* name;
};

// Searched front to back with exact, case-sensitive matches. Case matters in the two-character
// escapes, where 'Z' turns display functions off and 'z' starts the self test. For the longer
// commands the terminators are in upper case, so callers must fold theirs first, as
// PclUnknownEscapes does.
constexpr PclCommand kCommands[] = {
    {0, 0, 'E', "Printer reset"}, {0, 0, '9', "Clear horizontal margins"}, {0, 0, '=', "Half line feed"},
    {0, 0, 'Y', "Display functions on"}, {0, 0, 'Z', "Display functions off"}, {0, 0, 'z', "Self test"},
    {'%', 0, 'X', "Universal exit language"}, {'%', 0, 'A', "Enter PCL mode"},
    {'%', 0, 'B', "Enter HP-GL/2 mode"},
    // Job and page control.
    {'&', 'l', 'A', "Page size"}, {'&', 'l', 'C', "Vertical motion index"}, {'&', 'l', 'D', "Line spacing"},
    {'&', 'l', 'E', "Top margin"}, {'&', 'l', 'F', "Text length"}, {'&', 'l', 'G', "Output bin"},
    {'&', 'l', 'H', "Paper source"}, {'&', 'l', 'L', "Perforation skip"}, {'&', 'l', 'M', "Media type"},
    {'&', 'l', 'O', "Orientation"}, {'&', 'l', 'P', "Page length"}, {'&', 'l', 'S', "Simplex/duplex print"},
    {'&', 'l', 'T', "Job separation"}, {'&', 'l', 'U', "Left offset registration"},
    {'&', 'l', 'X', "Number of copies"}, {'&', 'l', 'Z', "Top offset registration"},
    {'&', 'a', 'C', "Horizontal cursor position (columns)"}, {'&', 'a', 'G', "Duplex page side selection"},
    {'&', 'a', 'H', "Horizontal cursor position (decipoints)"}, {'&', 'a', 'L', "Left margin"},
    {'&', 'a', 'M', "Right margin"}, {'&', 'a', 'N', "Negative motion"}, {'&', 'a', 'P', "Print direction"},
    {'&', 'a', 'R', "Vertical cursor position (rows)"}, {'&', 'a', 'V', "Vertical cursor position (decipoints)"},
    {'&', 'u', 'D', "Unit of measure"}, {'&', 'k', 'H', "Horizontal motion index"},
    {'&', 'k', 'G', "Line termination"}, {'&', 'k', 'S', "Pitch mode"}, {'&', 's', 'C', "End-of-line wrap"},
    {'&', 'd', 'D', "Underline on"}, {'&', 'd', '@', "Underline off"}, {'&', 'p', 'X', "Transparent print data"},
    {'&', 'p', 'S', "Select palette"}, {'&', 'p', 'I', "Palette control ID"}, {'&', 'p', 'C', "Palette control"},
    {'&', 'f', 'S', "Push/pop cursor position"}, {'&', 'f', 'Y', "Macro ID"}, {'&', 'f', 'X', "Macro control"},
    {'&', 'r', 'F', "Flush all pages"}, {'&', 't', 'P', "Text parsing method"},
    {'&', 'c', 'T', "Text path direction"}, {'&', 'n', 'W', "Alphanumeric ID"},
    {'&', 'b', 'W', "I/O configuration"},
    // Cursor, raster and colour.
    {'*', 'p', 'X', "Horizontal cursor position (units)"}, {'*', 'p', 'Y', "Vertical cursor position (units)"},
    {'*', 'p', 'P', "Push/pop palette"}, {'*', 'p', 'R', "Pattern reference point"},
    {'*', 't', 'R', "Raster resolution"}, {'*', 't', 'J', "Render algorithm"}, {'*', 't', 'I', "Gamma correction"},
    {'*', 't', 'H', "Destination raster width"}, {'*', 't', 'V', "Destination raster height"},
    {'*', 't', 'K', "Scale algorithm"}, {'*', 'r', 'A', "Start raster graphics"},
    {'*', 'r', 'B', "End raster graphics"}, {'*', 'r', 'C', "End raster graphics (reset)"},
    {'*', 'r', 'F', "Raster presentation"}, {'*', 'r', 'S', "Source raster width"},
    {'*', 'r', 'T', "Source raster height"}, {'*', 'r', 'U', "Simple colour"},
    {'*', 'b', 'M', "Compression method"}, {'*', 'b', 'W', "Transfer raster data by row"},
    {'*', 'b', 'V', "Transfer raster data by plane"}, {'*', 'b', 'Y', "Raster Y offset"},
    {'*', 'g', 'W', "Configure raster data"}, {'*', 'v', 'W', "Configure image data"},
    {'*', 'v', 'A', "Colour component one"}, {'*', 'v', 'B', "Colour component two"},
    {'*', 'v', 'C', "Colour component three"}, {'*', 'v', 'I', "Assign colour index"},
    {'*', 'v', 'S', "Foreground colour"}, {'*', 'v', 'N', "Source transparency mode"},
    {'*', 'v', 'O', "Pattern transparency mode"}, {'*', 'v', 'T', "Select current pattern"},
    {'*', 'l', 'O', "Logical operation"}, {'*', 'l', 'R', "Pixel placement"}, {'*', 'l', 'W', "Colour lookup tables"},
    {'*', 'm', 'W', "Download dither matrix"}, {'*', 'i', 'W', "Viewing illuminant"},
    {'*', 'o', 'W', "Driver configuration"}, {'*', 'o', 'M', "Print quality"},
    // Rectangles, patterns, fonts and HP-GL/2 pictures.
    {'*', 'c', 'A', "Rectangle width (units)"}, {'*', 'c', 'B', "Rectangle height (units)"},
    {'*', 'c', 'H', "Rectangle width (decipoints)"}, {'*', 'c', 'V', "Rectangle height (decipoints)"},
    {'*', 'c', 'P', "Fill rectangular area"}, {'*', 'c', 'G', "Pattern ID"}, {'*', 'c', 'Q', "Pattern control"},
    {'*', 'c', 'W', "User-defined pattern"}, {'*', 'c', 'D', "Font ID"}, {'*', 'c', 'E', "Character code"},
    {'*', 'c', 'F', "Font control"}, {'*', 'c', 'K', "HP-GL/2 plot horizontal size"},
    {'*', 'c', 'L', "HP-GL/2 plot vertical size"}, {'*', 'c', 'T', "Picture frame anchor point"},
    {'*', 'c', 'X', "Picture frame horizontal size"}, {'*', 'c', 'Y', "Picture frame vertical size"},
    {'*', 'c', 'R', "Symbol set ID code"}, {'*', 'c', 'S', "Symbol set control"},
    {'*', 's', 'T', "Set status readback location type"}, {'*', 's', 'U', "Set status readback location unit"},
    {'*', 's', 'I', "Inquire status readback entity"}, {'*', 's', 'X', "Echo"}, {'*', 's', 'M', "Free memory space"},
    {'(', 0, 'X', "Primary font selection by ID"}, {')', 0, 'X', "Secondary font selection by ID"},
    {'(', 0, '@', "Primary default font"}, {')', 0, '@', "Secondary default font"},
    {'(', 'f', 'W', "Define symbol set"}, {')', 's', 'W', "Font header"}, {'(', 's', 'W', "Character data"},
};

// The commands of the job language: job control, settings, status and the
// file system.
constexpr const char* kPjlCommands[] = {
    "COMMENT", "DEFAULT",  "DINQUIRE", "DMCMD",   "DMINFO",  "ECHO",    "ENTER",    "EOJ",     "FSAPPEND",
    "FSDELETE", "FSDIRLIST", "FSDOWNLOAD", "FSINIT", "FSMKDIR", "FSQUERY", "FSUPLOAD", "INFO", "INITIALIZE",
    "INQUIRE", "JOB",      "OPMSG",    "RDYMSG",  "RESET",   "SET",     "STMSG",    "USTATUS", "USTATUSOFF",
};

// The font attributes of ESC(s and ESC)s.
constexpr char kFontAttributes[] = "PHVSBT";

}  // namespace

// Looks for an exact row first and then tries the two font families that the table does not list
// one by one. An empty result means that the command is unknown.
std::string PclCommandName(char group, char param, char term) {
  for (const PclCommand& c : kCommands) {
    // The table has to come before the symbol set rule below: ESC(3X ends in a capital letter too,
    // but it selects a font by ID and would otherwise be named a symbol set.
    if (c.group == group && c.param == param && c.term == term) return c.name;
  }
  bool font = group == '(' || group == ')';
  if (font && param == 's') {
    // Reached for terminators the table lacks under ( or ) with 's': ESC(s12V is a font attribute,
    // while ESC(s with 'W' was already found as character data.
    for (const char* a = kFontAttributes; *a != 0; ++a) {
      if (*a == term) return "Font attribute";
    }
  }
  // ESC(8U, ESC)0N: a symbol set named by its number and letter.
  if (font && param == 0 && std::isupper(static_cast<unsigned char>(term))) return "Symbol set";
  return "";
}

// Returns the command word in upper case, "" for a bare prefix with nothing but blanks after it,
// and "?" for a line that is not a known command. "@PJL set COPIES=2" gives "SET".
std::string PjlCommandOf(const std::string& line) {
  // The prefix must stand at the very start and in capitals.
  if (line.rfind("@PJL", 0) != 0) return "?";
  size_t at = 4;
  // Comes before the next test, which reads the character after the prefix.
  if (at == line.size()) return "";
  // A blank must follow the prefix, so "@PJLSET" gives "?" rather than "SET".
  if (line[at] != ' ' && line[at] != '\t') return "?";
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  // The word runs over letters only and stops at the first other character, so options after it
  // are not looked at.
  size_t end = at;
  while (end < line.size() && std::isalpha(static_cast<unsigned char>(line[end]))) ++end;
  std::string word = line.substr(at, end - at);
  // No letters were found: either the line ended after its blanks, which is allowed, or something
  // like a digit stands where the command should be.
  if (word.empty()) return at == line.size() ? "" : "?";
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char above 0x7F may have.
  for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const char* known : kPjlCommands) {
    if (word == known) return word;
  }
  return "?";
}

// Lists the escapes whose commands have no name, in stream order and with repeats. An escape that
// combines several commands is checked one parameter at a time, so it can add several entries,
// each showing the whole text and the terminator that failed.
std::vector<std::string> PclUnknownEscapes(const PclDecoded& decoded) {
  std::vector<std::string> unknown;
  for (const PclItem& item : decoded.items) {
    if (item.kind != PclKind::Escape) continue;
    const std::string& t = item.text;
    // The first three characters are skipped as the prefix, so a length of four leaves one
    // character: a two-character escape, looked up with zero group and parameter and without case
    // folding.
    if (t.size() == 4) {
      if (PclCommandName(0, 0, t[3]).empty()) unknown.push_back(t + " (" + t[3] + ")");
      continue;
    }
    // Only texts shorter than four characters get here; they have no character at index 3 to look
    // up and are reported whole.
    if (t.size() < 5) {
      unknown.push_back(t);
      continue;
    }
    char group = t[3];
    size_t i = 4;
    char param = 0;
    // A parameter character lies in 0x60 to 0x7E. In ESC&l1O it is 'l'; in ESC%0A the digit falls
    // below the range, so the parameter stays zero, as in the table rows for '%'.
    if (t[i] >= 0x60 && t[i] <= 0x7E) param = t[i++];
    for (const PclParam& p : item.params) {
      // In a combined escape the inner terminators are lower case: in ESC&l1o2A the 'o' has to
      // become 'O' to find the orientation row. Group and parameter are shared by all the commands
      // of the escape.
      char term = static_cast<char>(std::toupper(static_cast<unsigned char>(p.term)));
      if (PclCommandName(group, param, term).empty()) unknown.push_back(t + " (" + term + ")");
    }
  }
  return unknown;
}
