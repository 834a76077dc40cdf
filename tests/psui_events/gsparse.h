// PostScript checked by Ghostscript: a fragment after a small procset of ours
// that defines the names the graphics DLL would define, run with
// gs -dNODISPLAY so that a syntax or name fault shows.
#pragma once

#include <string>

// The procset: NTPSOct95 with gs, gr and MF.
extern const char kTestProcset[];
// Runs `postscript` (the procset is not added) through Ghostscript; true when
// it ran to its end without an error. `log` receives Ghostscript's output.
bool GsRuns(const std::string& postscript, std::string* log);
