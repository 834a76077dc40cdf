// Fuzzes tvrprint's page description reader: parses the input as a page
// description held in memory and plays every page it reads into a small
// one-bit and a small 24-bit bitmap with the engine alone.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/tvrprint/pages_impl.h"

namespace {

// Small bitmaps keep a run fast; the calls are clipped to them as to a band.
constexpr LONG kSide = 96;

void PlayInto(const TvrPage& page, ULONG format, ULONG white) {
  HSURF h = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{kSide, kSide}, 0, format, BMF_TOPDOWN, nullptr));
  SURFOBJ* pso = h != nullptr ? EngLockSurface(h) : nullptr;
  if (pso != nullptr) {
    RECTL all{0, 0, kSide, kSide};
    std::string error;
    if (EngEraseSurface(pso, &all, white)) {
      // A band in the middle of the page as well as its top-left corner, and
      // one across the page's right and bottom edges.
      const SIZEL pageSize{4 * kSide, 4 * kSide};
      (void)PlayPage(page, pso, POINTL{0, 0}, SIZEL{kSide, kSide}, pageSize, error);
      (void)PlayPage(page, pso, POINTL{-kSide / 2, 300}, SIZEL{kSide, kSide}, pageSize, error);
      (void)PlayPage(page, pso, POINTL{3 * kSide + kSide / 2, 3 * kSide + kSide / 2}, SIZEL{kSide, kSide}, pageSize,
                     error);
    }
    EngUnlockSurface(pso);
  }
  if (h != nullptr) EngDeleteSurface(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  TvrPageList pages;
  std::string error;
  // PNG names are looked up in a folder that does not exist.
  if (!ParsePageText(text, "fuzz.txt", "/nonexistent", pages, error)) return 0;
  for (const auto& page : pages) {
    PlayInto(*page, BMF_1BPP, 1);
    PlayInto(*page, BMF_24BPP, kTvrWhite);
  }
  return 0;
}
