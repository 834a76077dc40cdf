#include "tvrtest.h"
#include "win/windef.h"

// The widths that every laid-out record of the drivers depends on.
TEST(WindefTest, WindowsWidths) {
  EXPECT_EQ(sizeof(void*), 4u);
  EXPECT_EQ(sizeof(HANDLE), 4u);
  EXPECT_EQ(sizeof(WCHAR), 2u);
  EXPECT_EQ(sizeof(LONG), 4u);
  EXPECT_EQ(sizeof(LPARAM), 4u);
  EXPECT_EQ(alignof(LONGLONG), 8u);
  EXPECT_EQ(alignof(DOUBLE), 8u);
  struct WithDouble {
    DWORD a;
    DOUBLE d;
  };
  EXPECT_EQ(offsetof(WithDouble, d), 8u);
  EXPECT_EQ(sizeof(DEVMODEW), 220u);
  EXPECT_EQ(sizeof(DEVMODEA), 156u);
}
