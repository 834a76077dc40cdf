// The driver-INI update from the setup INI beside the DLL (the update-control
// entries as one table over a small INI fixture, the version key, the
// additional fonts, the failures and their message), and the font tables of
// the driver INI copied into printer data as the bytes they must be.
#include "eventstest.h"
#include "pclui/model/devmode/prtevents.h"

namespace {

constexpr char kIni[] = "VJKEW2DD.INI";

class IniFilesTest : public EventsTest {};

// The driver INI the entries work on: version 3 installed under the tag "v".
constexpr char kDriverIniFixture[] =
    "[VJKEW2DD]\nv=3\n"
    "[Sec]\nKey=old\nOther=1\n"
    "[Gone]\na=1\nb=2\n";

TEST_F(IniFilesTest, UpdateControlEntries) {
  struct Check {
    const char* section;
    const char* key;
    const char* value;  // "<none>" for an absent key
  };
  struct Row {
    const char* name;
    const char* entries;  // the lines of [UpdateControl]
    const char* extra;    // more sections of the setup INI
    BOOL result;
    std::vector<Check> checks;
  };
  const Row rows[] = {
      {"EXIST then REPLACE keeps a key that is there",
       "|EXIST|0|VJKEW2DD.INI|Sec|Key|REPLACE|0|VJKEW2DD.INI|Sec|Key=x\n", "", TRUE, {{"Sec", "Key", "old"}}},
      {"EXIST then REPLACE writes a key that is not there",
       "|EXIST|0|VJKEW2DD.INI|Sec|New|REPLACE|0|VJKEW2DD.INI|Sec|New=x\n", "", TRUE, {{"Sec", "New", "x"}}},
      {"a single EXIST writes when the key is absent", "|EXIST|0|VJKEW2DD.INI|Sec|Fresh=y\n", "", TRUE,
       {{"Sec", "Fresh", "y"}}},
      {"a single EXIST leaves a present key", "|EXIST|0|VJKEW2DD.INI|Sec|Key=y\n", "", TRUE, {{"Sec", "Key", "old"}}},
      {"NOTEXIST ends the chain when the key is absent", "#NOTEXIST#0#VJKEW2DD.INI#Sec#Nope#REPLACE#0#VJKEW2DD.INI#Sec#Nope=z\n",
       "", TRUE, {{"Sec", "Nope", "<none>"}}},
      {"NOTEXIST goes on when the key is there", "#NOTEXIST#0#VJKEW2DD.INI#Sec#Key#REPLACE#0#VJKEW2DD.INI#Sec#Key=z\n",
       "", TRUE, {{"Sec", "Key", "z"}}},
      {"REPLACE of a key, any case of the word", "|replace|0|VJKEW2DD.INI|Sec|Key=new\n", "", TRUE,
       {{"Sec", "Key", "new"}, {"Sec", "Other", "1"}}},
      {"REMOVE of a key", "|REMOVE|0|VJKEW2DD.INI|Sec|Key=\n", "", TRUE,
       {{"Sec", "Key", "<none>"}, {"Sec", "Other", "1"}}},
      {"REMOVE of a whole section", "|REMOVE|0|VJKEW2DD.INI|Gone|*=\n", "", TRUE,
       {{"Gone", "a", "<none>"}, {"Gone", "b", "<none>"}, {"Sec", "Key", "old"}}},
      {"REPLACE of a whole section copies the setup's file|section", "|REPLACE|0|VJKEW2DD.INI|Copied|*=ignored\n",
       "[VJKEW2DD.INI|Copied]\nk1=v1\nk2=v2\n", TRUE, {{"Copied", "k1", "v1"}, {"Copied", "k2", "v2"}}},
      {"entries run in order", "|REPLACE|0|VJKEW2DD.INI|Sec|A=1\n#REPLACE#0#VJKEW2DD.INI#Sec#A=2\n", "", TRUE,
       {{"Sec", "A", "2"}}},
      // Failures: the message box, 0, and the version key left as it was.
      {"a section not ended by the separator", "|REPLACE|0|VJKEW2DD.INI|Sec=x\n", "", FALSE, {}},
      {"an unknown action word", "|MOVE|0|VJKEW2DD.INI|Sec|Key=x\n", "", FALSE, {{"Sec", "Key", "old"}}},
      {"an empty update-control section", "", "", FALSE, {}},
      {"what came before a failing entry stays written",
       "|REPLACE|0|VJKEW2DD.INI|Sec|Before=1\n|MOVE|0|VJKEW2DD.INI|Sec|Key=x\n", "", FALSE, {{"Sec", "Before", "1"}}},
      // Only the driver's own INI files, by bare name, may be changed.
      {"another INI file of the Windows directory", "|REPLACE|0|WIN.INI|Windows|device=x\n", "", FALSE, {}},
      {"a path out of the Windows directory", "|REPLACE|0|..\\VJKEW2XX.INI|Sec|Key=x\n", "", FALSE, {}},
      {"a drive", "|REPLACE|0|C:\\VJKEW2DD.INI|Sec|Key=x\n", "", FALSE, {{"Sec", "Key", "old"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WriteDriverIni(kDriverIniFixture);
    WriteSetupIni(std::string("[VJKEW2DD]\ntag=v\nver=4\n[UpdateControl]\n") + row.entries + row.extra);
    PlatClearMessageBoxes();
    EXPECT_EQ(UpdateDriverIniFiles(u"Tvr Events", printer_), row.result);
    for (const Check& c : row.checks) EXPECT_EQ(Ini(kIni, c.section, c.key), c.value) << c.section << " " << c.key;
    const std::vector<PlatMessageBoxShown> boxes = PlatMessageBoxes();
    if (row.result) {
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(Ini(kIni, "VJKEW2DD", "v"), "4") << "the new version recorded";
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, "Failed to update initialization files.");
      EXPECT_EQ(boxes[0].caption, "Tvr Events");
      EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONWARNING));
      EXPECT_EQ(Ini(kIni, "VJKEW2DD", "v"), "3") << "the version left for the next try";
    }
  }
  EXPECT_EQ(Ini("WIN.INI", "Windows", "device"), "<none>");
}

TEST_F(IniFilesTest, NothingHappensWhenTheVersionsAgree) {
  struct Row {
    const char* name;
    const char* setup;  // null: no setup INI
    const char* driver;
  };
  const Row rows[] = {
      {"the same version", "[VJKEW2DD]\ntag=v\nver=3\n[UpdateControl]\n|REPLACE|0|VJKEW2DD.INI|Sec|Key=x\n",
       "[VJKEW2DD]\nv=3\n[Sec]\nKey=old\n"},
      {"equal in the low 16 bits", "[VJKEW2DD]\ntag=v\nver=65539\n[UpdateControl]\n|REPLACE|0|VJKEW2DD.INI|Sec|Key=x\n",
       "[VJKEW2DD]\nv=3\n[Sec]\nKey=old\n"},
      {"no setup INI beside the DLL", nullptr, "[Sec]\nKey=old\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WriteDriverIni(row.driver);
    std::remove((folder_ + "/VJKEW2D$.INI").c_str());
    if (row.setup != nullptr) WriteSetupIni(row.setup);
    PlatClearMessageBoxes();
    EXPECT_TRUE(UpdateDriverIniFiles(u"Tvr Events", printer_));
    EXPECT_EQ(Ini(kIni, "Sec", "Key"), "old");
    EXPECT_TRUE(PlatMessageBoxes().empty());
  }
}

TEST_F(IniFilesTest, AdditionalFontsGetTheDriverDirectory) {
  WriteDriverIni("[VJKEW2DD]\nv=1\n");
  WriteSetupIni(
      "[VJKEW2DD]\ntag=v\nver=2\n[UpdateControl]\n|REPLACE|0|VJKEW2DD.INI|Sec|Key=x\n"
      "[AdditionalFonts]\nF1=FONTS\\ARDEN.TTF\nF2=MONO.TTF\n");
  ASSERT_TRUE(UpdateDriverIniFiles(u"Tvr Events", printer_));
  EXPECT_EQ(Ini(kIni, "AdditionalFonts", "F1"), "C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\FONTS\\ARDEN.TTF");
  EXPECT_EQ(Ini(kIni, "AdditionalFonts", "F2"), "C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\MONO.TTF");
  EXPECT_EQ(Ini(kIni, "VJKEW2DD", "v"), "2");
}

TEST_F(IniFilesTest, FontTablesGoIntoPrinterDataAsText) {
  WriteDriverIni(
      "[FontSubstitutes]\nArial=Arden Sans\nTimes New Roman=Arden Serif\n"
      "[ALIAS]\nWORD.EXE=WordSet\nEMPTY.EXE=NoKeys\nCALC.EXE=CalcSet\n"
      "[WordSet]\na=1\nb=2\n"
      "[NoKeys]\n"
      "[CalcSet]\nGraphicMode=3\n"
      "[AdditionalFonts]\nF1=C:\\FONTS\\A.TTF\nF2=C:\\FONTS\\B.TTF\n");
  EXPECT_TRUE(SetupFontPrinterData(printer_));
  EXPECT_EQ(Data(u"FontSubstitutes"), std::string("Arial=Arden Sans;Times New Roman=Arden Serif;\0", 46));
  // Each program's settings, "!" between them and ";" after its last; no NUL.
  EXPECT_EQ(Data(u"ALIAS"), "WORD.EXE!a=1!WORD.EXE!b=2;CALC.EXE!GraphicMode=3;");
  EXPECT_EQ(Data(u"AdditionalFonts"), std::string("C:\\FONTS\\A.TTF;C:\\FONTS\\B.TTF;\0", 31));
  EXPECT_EQ(Data(u"DBCSpfm"), "<none>") << "not a double-byte code page";

  // Sections that are missing or too short leave the values as they were.
  WriteDriverIni("[FontSubstitutes]\n[ALIAS]\n");
  EXPECT_TRUE(SetupFontPrinterData(printer_));
  EXPECT_EQ(Data(u"FontSubstitutes"), std::string("Arial=Arden Sans;Times New Roman=Arden Serif;\0", 46));
  EXPECT_EQ(Data(u"ALIAS"), "WORD.EXE!a=1!WORD.EXE!b=2;CALC.EXE!GraphicMode=3;");

  // On a double-byte code page the page's entry of [DBCSpfm] goes too, when
  // it is longer than two characters.
  WriteDriverIni("[DBCSpfm]\n932=JPNFONTS.DFM\n936=CN\n");
  ASSERT_TRUE(PlatSetACP(932));
  EXPECT_TRUE(SetupFontPrinterData(printer_));
  EXPECT_EQ(Data(u"DBCSpfm"), std::string("JPNFONTS.DFM\0", 13));
  ASSERT_TRUE(PlatSetACP(936));
  ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"DBCSpfm"), REG_BINARY, nullptr, 0), ERROR_SUCCESS);
  EXPECT_TRUE(SetupFontPrinterData(printer_));
  EXPECT_EQ(Data(u"DBCSpfm"), "") << "too short: left as it was";
  PlatSetACP(1252);
}

}  // namespace
