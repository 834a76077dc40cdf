// The preview PNG read back through libpng (the sheet's size, the page at its
// offset, format and hand-checked pixels) and images of a page description
// read from PNG files.
#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "byteorder.h"
#include "tests/support/tvrtest.h"
#include "tests/tvrprint_pages/pages_testutil.h"

namespace {

using PagesPreview = PlatTest;

struct Png {
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colourType = -1;
  std::vector<BYTE> pixels;  // read as 8-bit RGB
  BYTE Channel(png_uint_32 x, png_uint_32 y, int c) const { return pixels[(y * width + x) * 3 + static_cast<size_t>(c)]; }
};

// The header of the file (bytes 16..25 of a PNG: width, height, depth, type)
// and its pixels as RGB through libpng's simplified reader.
Png ReadBack(const std::string& path) {
  Png png;
  std::ifstream in(path, std::ios::binary);
  std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 26) {
    ADD_FAILURE() << path << " is too short";
    return png;
  }
  png.width = Get32Be(bytes.data() + 16);
  png.height = Get32Be(bytes.data() + 20);
  png.bitDepth = bytes[24];
  png.colourType = bytes[25];
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  EXPECT_TRUE(png_image_begin_read_from_memory(&img, bytes.data(), bytes.size()));
  img.format = PNG_FORMAT_RGB;
  png.pixels.resize(PNG_IMAGE_SIZE(img));
  EXPECT_TRUE(png_image_finish_read(&img, nullptr, png.pixels.data(), 0, nullptr)) << img.message;
  return png;
}

// Writes a small RGB (or grey + alpha) PNG with libpng's simplified writer.
void WriteTestPng(const std::string& path, png_uint_32 w, png_uint_32 h, png_uint_32 format,
                  const std::vector<BYTE>& pixels) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = w;
  img.height = h;
  img.format = format;
  ASSERT_TRUE(png_image_write_to_file(&img, path.c_str(), 0, pixels.data(), 0, nullptr)) << img.message;
}

TEST_F(PagesPreview, MonochromePreviewIsTheSheetWithThePageAtItsOffset) {
  std::filesystem::path dir = FreshTempDir("mono");
  // The page is 61 x 47 pixels at (5, 7) of a 71 x 60 sheet; the last fill
  // runs off the page's bottom-right corner.
  TvrPageList pages = ParseOk("fillrect 10 10 30 20\nline 0 40 50 40\nbrush solid 128\nfillrect 40 0 48 8\n"
                              "brush solid 0\nfillrect 58 44 70 70\n");
  const TvrSheet sheet{SIZEL{61, 47}, SIZEL{71, 60}, POINTL{5, 7}};
  std::string path = (dir / "p.png").string(), error;
  ASSERT_TRUE(WritePreview(*pages[0], sheet, false, nullptr, path, error)) << error;
  Png png = ReadBack(path);
  EXPECT_EQ(png.width, 71u);
  EXPECT_EQ(png.height, 60u);
  EXPECT_EQ(png.bitDepth, 1);
  EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_GRAY);
  ASSERT_EQ(png.pixels.size(), 71u * 60u * 3u);
  struct Px {
    png_uint_32 x, y;  // page pixels
    BYTE grey;
  };
  for (Px p : {Px{10, 10, 0}, Px{29, 19, 0}, Px{30, 19, 255}, Px{9, 15, 255}, Px{20, 20, 255},  // the rectangle
               Px{0, 40, 0}, Px{49, 40, 0}, Px{50, 40, 255}, Px{25, 39, 255},                   // the line
               Px{44, 4, 255},  // grey 128 on a bitmap of no device: the nearer white
               Px{58, 44, 0}, Px{60, 46, 0}}) {
    EXPECT_EQ(png.Channel(p.x + 5, p.y + 7, 0), p.grey) << p.x << "," << p.y;
  }
  // Nothing lies outside the page: the margins and the paper below are white.
  int black = 0;
  for (png_uint_32 y = 0; y < 60; ++y)
    for (png_uint_32 x = 0; x < 71; ++x)
      if (x < 5 || x >= 66 || y < 7 || y >= 54) black += png.Channel(x, y, 0) == 0;
  EXPECT_EQ(black, 0);
  std::filesystem::remove_all(dir);
}

TEST_F(PagesPreview, ColourPreviewIsAnEightBitRgbPng) {
  std::filesystem::path dir = FreshTempDir("colour");
  TvrPageList pages = ParseOk("brush solid 255,0,0\nfillrect 2 2 8 6\npen 1 0,0,255\nline 0 9 10 9\n");
  std::string path = (dir / "c.png").string(), error;
  ASSERT_TRUE(WritePreview(*pages[0], TvrSheet{SIZEL{12, 11}, SIZEL{12, 11}, POINTL{0, 0}}, true, nullptr, path, error))
      << error;
  Png png = ReadBack(path);
  EXPECT_EQ(png.width, 12u);
  EXPECT_EQ(png.height, 11u);
  EXPECT_EQ(png.bitDepth, 8);
  EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_RGB);
  struct Px {
    png_uint_32 x, y;
    BYTE r, g, b;
  };
  for (Px p : {Px{2, 2, 255, 0, 0}, Px{7, 5, 255, 0, 0}, Px{8, 5, 255, 255, 255}, Px{1, 2, 255, 255, 255},
               Px{0, 9, 0, 0, 255}, Px{9, 9, 0, 0, 255}, Px{10, 9, 255, 255, 255}, Px{5, 8, 255, 255, 255}}) {
    EXPECT_EQ(png.Channel(p.x, p.y, 0), p.r) << p.x << "," << p.y;
    EXPECT_EQ(png.Channel(p.x, p.y, 1), p.g) << p.x << "," << p.y;
    EXPECT_EQ(png.Channel(p.x, p.y, 2), p.b) << p.x << "," << p.y;
  }
  std::filesystem::remove_all(dir);
}

TEST_F(PagesPreview, ReportsBadSizesAndUnwritablePaths) {
  TvrPageList pages = BlankPages(1);
  std::string error;
  const TvrSheet sheet{SIZEL{10, 10}, SIZEL{10, 10}, POINTL{0, 0}};
  EXPECT_FALSE(WritePreview(*pages[0], TvrSheet{SIZEL{0, 10}, SIZEL{10, 10}, POINTL{0, 0}}, false, nullptr,
                            "/tmp/never.png", error));
  EXPECT_FALSE(WritePreview(*pages[0], TvrSheet{SIZEL{10, 10}, SIZEL{10, 0}, POINTL{0, 0}}, false, nullptr,
                            "/tmp/never.png", error));
  EXPECT_FALSE(WritePreview(*pages[0], sheet, false, nullptr, "/nonexistent-dir/p.png", error));
  EXPECT_EQ(error, "/nonexistent-dir/p.png: cannot create the file");
}

// A 3 x 2 image: red, green, blue / black, white, grey 128.
const std::vector<BYTE> kPicture = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 128, 128, 128};

TEST_F(PagesPreview, ImagesComeFromPngFiles) {
  std::filesystem::path dir = FreshTempDir("image");
  WriteTestPng((dir / "pic.png").string(), 3, 2, PNG_FORMAT_RGB, kPicture);
  TvrPageList pages = ParseOk("image 1 1 3 2 pic.png\nimage 0 4 6 4 pic.png\n", dir.string());
  ASSERT_EQ(pages.size(), 1u);
  TestBitmap bm(8, 8, BMF_24BPP);
  std::string error;
  ASSERT_TRUE(PlayPage(*pages[0], bm.so, POINTL{0, 0}, SIZEL{8, 8}, SIZEL{8, 8}, error)) << error;
  const ULONG want[2][3] = {{0x0000FF, 0x00FF00, 0xFF0000}, {0x000000, 0xFFFFFF, 0x808080}};
  for (LONG y = 0; y < 2; ++y) {
    for (LONG x = 0; x < 3; ++x) {
      EXPECT_EQ(bm.Pixel(1 + x, 1 + y), want[y][x]) << "copied " << x << "," << y;
      for (LONG k = 0; k < 4; ++k)  // stretched twice in each direction
        EXPECT_EQ(bm.Pixel(2 * x + k % 2, 4 + 2 * y + k / 2), want[y][x]) << "stretched " << x << "," << y;
    }
  }
  EXPECT_EQ(bm.Pixel(0, 0), 0xFFFFFFu);
  EXPECT_EQ(bm.Pixel(4, 1), 0xFFFFFFu);
  // On one bit the image is halftoned: black stays black, white stays white.
  TestBitmap mono(8, 8, BMF_1BPP);
  ASSERT_TRUE(PlayPage(*pages[0], mono.so, POINTL{0, 0}, SIZEL{8, 8}, SIZEL{8, 8}, error)) << error;
  EXPECT_EQ(mono.Pixel(1, 2), 0u);
  EXPECT_EQ(mono.Pixel(2, 2), 1u);
  std::filesystem::remove_all(dir);
}

TEST_F(PagesPreview, TransparentPixelsOfAnImageAreWhite) {
  std::filesystem::path dir = FreshTempDir("alpha");
  WriteTestPng((dir / "ga.png").string(), 2, 1, PNG_FORMAT_GA, {0, 255, 0, 0});  // black opaque, black clear
  TvrImage img;
  std::string error;
  ASSERT_TRUE(ReadPngRgb((dir / "ga.png").string(), kTvrImageBytesLimit, img, error)) << error;
  EXPECT_EQ(img.cx, 2);
  EXPECT_EQ(img.cy, 1);
  EXPECT_EQ(img.rgb, (std::vector<BYTE>{0, 0, 0, 255, 255, 255}));
  std::filesystem::remove_all(dir);
}

// Writes a white 8-bit grey PNG of w x h pixels row by row: a few KB of file
// that decodes into w * h * 3 bytes of RGB.
void WriteWhitePng(const std::string& path, png_uint_32 w, png_uint_32 h) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<BYTE> row(w, 255);
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < h; ++y) png_write_row(png, row.data());
    png_write_end(png, info);
  } else {
    ADD_FAILURE() << "libpng failed writing " << path;
  }
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

// One file named by many image lines, by any path, is decoded once: the
// calls share one image.
TEST_F(PagesPreview, AnImageFileIsDecodedOncePerJob) {
  std::filesystem::path dir = FreshTempDir("shared");
  std::filesystem::create_directories(dir / "sub");
  WriteWhitePng((dir / "big.png").string(), 2000, 2000);
  WriteTestPng((dir / "pic.png").string(), 3, 2, PNG_FORMAT_RGB, kPicture);
  std::string text;
  for (int i = 0; i < 20; ++i) text += "image 0 0 10 10 big.png\n";
  text += "page\nimage 0 0 10 10 ./big.png\nimage 0 0 10 10 sub/../big.png\nimage 0 0 10 10 " +
          (dir / "big.png").string() + "\nimage 0 0 3 2 pic.png\n";
  TvrPageList pages = ParseOk(text, dir.string());
  ASSERT_EQ(pages.size(), 2u);
  ASSERT_EQ(pages[0]->calls.size(), 20u);
  ASSERT_EQ(pages[1]->calls.size(), 4u);
  const TvrImage* big = pages[0]->calls[0].image.get();
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->rgb.size(), 2000u * 2000u * 3u);
  for (const auto& page : pages)
    for (size_t i = 0; i < page->calls.size(); ++i)
      if (page != pages[1] || i < 3) {
        EXPECT_EQ(page->calls[i].image.get(), big) << i;
      }
  EXPECT_NE(pages[1]->calls[3].image.get(), big);
  // A page of them plays, each call over the one decoded copy.
  TestBitmap bm(16, 16, BMF_1BPP);
  std::string error;
  EXPECT_TRUE(PlayPage(*pages[0], bm.so, POINTL{0, 0}, SIZEL{16, 16}, SIZEL{16, 16}, error)) << error;
  std::filesystem::remove_all(dir);
}

// Images whose decoded bytes together pass the job's bound: the line of the
// one that passes it fails, from its header and before it is decoded.
TEST_F(PagesPreview, ImagesPastTheJobsBoundAreRefusedBeforeDecoding) {
  std::filesystem::path dir = FreshTempDir("bound");
  WriteWhitePng((dir / "a.png").string(), 6000, 6000);  // 103 MB decoded
  WriteWhitePng((dir / "b.png").string(), 8000, 8000);  // 184 MB decoded
  TvrPageList pages;
  std::string error;
  ASSERT_TRUE(ParsePageText("image 0 0 9 9 b.png\nimage 0 0 9 9 b.png\n", "t.txt", dir.string(), pages, error))
      << error;
  pages.clear();
  EXPECT_FALSE(ParsePageText("image 0 0 9 9 a.png\npage\nimage 0 0 9 9 a.png\nimage 0 0 9 9 b.png\n", "t.txt",
                             dir.string(), pages, error));
  EXPECT_EQ(error, "t.txt:4: cannot read PNG 'b.png': its 8000 x 8000 pixels need 184 MB decoded, more than the "
                   "153 MB left of the 256 MB of decoded images a job may hold");
  EXPECT_TRUE(pages.empty());
  std::filesystem::remove_all(dir);
}

TEST_F(PagesPreview, MissingOrBrokenPngsAreErrorsOfTheirLine) {
  std::filesystem::path dir = FreshTempDir("badpng");
  std::ofstream(dir / "junk.png") << "this is not a PNG file at all";
  WriteTestPng((dir / "ok.png").string(), 3, 2, PNG_FORMAT_RGB, kPicture);
  struct Row {
    const char* name;
    const char* text;
    const char* prefix;
  };
  const Row rows[] = {
      {"missing", "line 0 0 1 1\nimage 0 0 5 5 none.png\n", "t.txt:2: cannot read PNG 'none.png': "},
      {"not a PNG", "image 0 0 5 5 junk.png\n", "t.txt:1: cannot read PNG 'junk.png': "},
      {"a folder", "image 0 0 5 5 .\n", "t.txt:1: cannot read PNG '.': "},
  };
  for (const Row& row : rows) {
    TvrPageList pages;
    std::string error;
    EXPECT_FALSE(ParsePageText(row.text, "t.txt", dir.string(), pages, error)) << row.name;
    EXPECT_EQ(error.rfind(row.prefix, 0), 0u) << row.name << ": " << error;
    EXPECT_GT(error.size(), std::string(row.prefix).size()) << row.name;  // with libpng's reason
  }
  // An absolute path ignores the folder of the description.
  TvrPageList pages;
  std::string error;
  EXPECT_TRUE(ParsePageText("image 0 0 3 2 " + (dir / "ok.png").string() + "\n", "t.txt", "/nowhere", pages, error))
      << error;
  std::filesystem::remove_all(dir);
}

TEST_F(PagesPreview, PreviewMatchesTheBandedPlayOfASamplePage) {
  std::filesystem::path dir = FreshTempDir("sample");
  TvrPageList pages = SamplePages(2, false);
  std::string path = (dir / "s.png").string(), error;
  const TvrSheet sheet{SIZEL{2400, 3200}, SIZEL{2500, 3300}, POINTL{50, 40}};
  ASSERT_TRUE(WritePreview(*pages[1], sheet, false, nullptr, path, error)) << error;
  Png png = ReadBack(path);
  ASSERT_EQ(png.width, 2500u);
  ASSERT_EQ(png.height, 3300u);
  TestBitmap band(2400, 250, BMF_1BPP);
  ASSERT_TRUE(PlayPage(*pages[1], band.so, POINTL{0, 100}, SIZEL{2400, 250}, sheet.page, error)) << error;
  for (LONG y = 0; y < 250; ++y)
    for (LONG x = 0; x < 2400; ++x)
      if ((png.Channel(static_cast<png_uint_32>(50 + x), static_cast<png_uint_32>(140 + y), 0) != 0) !=
          (band.Pixel(x, y) != 0))
        FAIL() << "pixel " << x << "," << 100 + y;
  std::filesystem::remove_all(dir);
}

}  // namespace
