// Fuzzes tvrprint's page description reader and its PNG reader: the input is
// a page description, optionally followed by a line "#png" and the bytes of a
// PNG file that the description's image lines name as "in.png". The PNG goes
// into a file of the harness's own folder; every page read is played into a
// small one-bit and a small 24-bit bitmap with the engine alone.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "byteorder.h"
#include "fuzzprinter.h"
#include "tools/tvrprint/pages_impl.h"

namespace {

// Small bitmaps keep a run fast; the calls are clipped to them as to a band.
constexpr LONG kSide = 96;
// The line between the description and the PNG; a comment to the reader.
constexpr std::string_view kPngMark = "\n#png\n";
// PNGs whose header asks for more pixels than this are not decoded: the
// reader's bounds are tested in the host's tests, and a run stays fast.
constexpr uint64_t kMostFuzzPixels = 1 << 20;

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

// The harness's folder fuzz-pages-<pid> (in memory where it can be), made once and removed at exit.
const std::string& ImageDir() {
  static const std::string& dir = FuzzMakeStateFolder("pages");
  return dir;
}

// The pixels the PNG's IHDR asks for (bytes 16..23, big-endian), 0 when
// the bytes are too short to say.
uint64_t PngPixels(std::string_view png) {
  if (png.size() < 24) return 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(png.data());
  return uint64_t{Get32Be(bytes + 16)} * Get32Be(bytes + 20);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string& dir = ImageDir();
  const std::string png = dir + "/in.png";
  std::error_code ec;
  std::filesystem::remove(png, ec);
  const size_t mark = text.find(kPngMark);
  if (mark != std::string_view::npos) {
    std::string_view bytes = text.substr(mark + kPngMark.size());
    if (PngPixels(bytes) > kMostFuzzPixels) return 0;
    std::ofstream(png, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    text = text.substr(0, mark);
  }
  TvrPageList pages;
  std::string error;
  if (!ParsePageText(text, "fuzz.txt", dir, pages, error)) return 0;
  for (const auto& page : pages) {
    PlayInto(*page, BMF_1BPP, 1);
    PlayInto(*page, BMF_24BPP, kTvrWhite);
  }
  return 0;
}
