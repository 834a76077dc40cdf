// Pages of the print host without drawing. The page description reader is in
// pages_parse.cpp, the banded play in pages_play.cpp, the built-in pages in
// pages_sample.cpp and the PNG preview in preview.cpp.
#include "tools/tvrprint/pages_impl.h"

TvrPageList BlankPages(int count) {
  TvrPageList pages;
  for (int i = 0; i < count; ++i) pages.push_back(std::make_shared<const TvrPage>());
  return pages;
}
