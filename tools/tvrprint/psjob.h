// The print host's PostScript job (--ppd): a printer of the PPD, and GDI's
// side of the job on the PostScript UI DLL's document events and the
// graphics DLL stand-in, from CreateDC to DeleteDC.
#pragma once

#include <string>

#include "tools/tvrprint/host.h"

// Prints the sample job of the PostScript driver: a text stamp on its
// pages and a fax cover page at its end, as the document events send them.
int RunPsJob(const JobOptions& options, JobResult& result, std::string& error);
