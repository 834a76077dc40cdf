// The paper page saved as a picture by the sheet host, read back through
// libpng: its size from the template's dialog units, and a few pixels where
// the layout fixes them.
#include <string>
#include <vector>

#include "picture.h"
#include "tools/tvrsheet/sheethost.h"
#include "tvrtest.h"
#include "win/gdi.h"
#include "win/plat.h"
#include "win/windows.h"

namespace {

class SheetPictureTest : public PlatTest {};

// Template 301 is 252 x 218 dialog units; with base units 6 x 13 that is
// 378 x 354 pixels. Between the two columns (x 125 to 132 units) and above
// the orientation frame (y 4) lies the page's own face; the paper list's
// field (7,17, 118 units wide) is the window colour right of its text.
TEST_F(SheetPictureTest, PaperPageSavedAsPng) {
  const std::string path = std::string(PlatStateDir()) + "/paper.png";
  SheetOptions options;
  options.ppd = TestSourceDir() + "/tests/data/ppd/VJKEW1P3.PPD";
  options.actions.push_back({SheetAction::kPage, 1, path, 0, {}});
  options.actions.push_back({SheetAction::kCancel, 0, {}, 0, {}});
  std::string report, error;
  ASSERT_EQ(RunSheet(options, report, error), kSheetExitOk) << error << "\n" << report;
  EXPECT_NE(report.find("picture saved"), std::string::npos) << report;
  Picture picture;
  ASSERT_TRUE(ReadBack(path, picture));
  EXPECT_EQ(picture.width, 378u);
  EXPECT_EQ(picture.height, 354u);
  struct Row {
    const char* name;
    unsigned x, y;
    COLORREF colour;
  };
  const Row rows[] = {
      {"face between the columns", 193, 60, GetSysColor(COLOR_BTNFACE)},
      {"face below the last control", 150, 350, GetSysColor(COLOR_BTNFACE)},
      {"paper list field", 150, 34, GetSysColor(COLOR_WINDOW)},
  };
  ASSERT_NE(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_WINDOW));
  for (const Row& row : rows) EXPECT_EQ(picture.At(row.x, row.y), row.colour) << row.name;
}

// A page that cannot be written as a picture is reported as such.
TEST_F(SheetPictureTest, PictureThatCannotBeWrittenIsReported) {
  SheetOptions options;
  options.ppd = TestSourceDir() + "/tests/data/ppd/VJKEW1P3.PPD";
  options.actions.push_back({SheetAction::kPage, 1, "/nonexistent/dir/paper.png", 0, {}});
  std::string report, error;
  EXPECT_EQ(RunSheet(options, report, error), kSheetExitAction);
  EXPECT_NE(error.find("cannot be saved"), std::string::npos) << error;
}

}  // namespace
