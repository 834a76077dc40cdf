// The OEM-edition test of the printer events' services (the driver-INI
// update has its tests with the events, tests/pclui_events).
#include "pclui/model/devmode/prtevents.h"

#include <gtest/gtest.h>

#include "tvrtest.h"

namespace {

class PrtEventsTest : public PlatTest {};

TEST_F(PrtEventsTest, OemEditionByTheNamesFirstLetters) {
  struct Row {
    const char* name;
    const char16_t* driver;
    BOOL oem;
  };
  const Row rows[] = {
      {"the OEM firm's name", u"Vosk TL 2400", TRUE},
      {"any case", u"vOSK Laser", TRUE},
      {"the name alone", u"Vosk", TRUE},
      {"the maker's name", u"Torvane TL 2400 XL", FALSE},
      {"shorter than the prefix", u"Vos", FALSE},
      {"the prefix later in the name", u"Torvane Vosk", FALSE},
      {"no name", nullptr, FALSE},
  };
  for (const Row& row : rows) EXPECT_EQ(IsOemEditionPrinter(nullptr, row.driver), row.oem) << row.name;
}

}  // namespace
