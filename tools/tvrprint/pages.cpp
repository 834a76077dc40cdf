// Pages of the print host: blank pages until the page description exists.
#include "tools/tvrprint/pages.h"

struct TvrPage {};

bool LoadPageFile(const std::string& path, TvrPageList&, std::string& error) {
  error = path + ": page descriptions cannot be read yet";
  return false;
}

TvrPageList BlankPages(int count) {
  TvrPageList pages;
  for (int i = 0; i < count; ++i) pages.push_back(std::make_shared<const TvrPage>());
  return pages;
}

TvrPageList SamplePages(int count, bool) { return BlankPages(count); }

bool PlayPage(const TvrPage&, SURFOBJ*, POINTL, SIZEL, std::string&) { return true; }

bool WritePreview(const TvrPage&, LONG, LONG, bool, const std::string& pngPath, std::string& error) {
  error = pngPath + ": previews cannot be written yet";
  return false;
}
