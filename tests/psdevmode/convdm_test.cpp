// Tests of the DEVMODE conversion: the version of each public size, the copy
// between layouts, each mode of the spooler's conversion with its size
// protocol, the copy-out to a caller, and the driver default.
#include <cstring>

#include "dmtest.h"
#include "psui/core/convdm.h"
#include "psui/core/devmode.h"

namespace {

// A record of `publicSize` + `extra` bytes with the given header, public
// bytes set to 0x11 and private bytes to 0x22.
std::vector<BYTE> Record(WORD publicSize, WORD extra, WORD driverVersion, WORD specVersion = 0) {
  // The buffer never drops below 220 bytes, so the header fields can be written through a DEVMODEW
  // pointer even for Record(0, 0, 0); a 188 + 112 record gets its exact 300.
  std::vector<BYTE> bytes(publicSize + extra < 220 ? 220 : publicSize + extra, 0x11);
  std::fill(bytes.begin() + publicSize, bytes.begin() + publicSize + extra, BYTE(0x22));
  auto* dm = reinterpret_cast<DEVMODEW*>(bytes.data());
  // The header goes in after both fills, since it lies inside the filled bytes; public fields not
  // set here, dmFields among them, keep the 0x11 pattern.
  dm->dmSpecVersion = specVersion;
  dm->dmDriverVersion = driverVersion;
  dm->dmSize = publicSize;
  dm->dmDriverExtra = extra;
  return bytes;
}

// The pointer aims into the vector's own storage, so it holds only while the vector lives and is
// not resized.
DEVMODEW* Dm(std::vector<BYTE>& bytes) { return reinterpret_cast<DEVMODEW*>(bytes.data()); }

TEST(ConvDm, SpecVersionOfEachSize) {
  struct Row {
    // The own version 7 shows where the answer comes from: sizes 188, 212 and 220 override it,
    // while 200 is no known size and hands the 7 back.
    WORD size, own, version;
  } rows[] = {{188, 7, 0x0320}, {212, 7, 0x0400}, {220, 7, 0x0401}, {200, 7, 7}, {0, 0, 0}};
  for (const Row& row : rows) {
    DEVMODEW dm{};
    dm.dmSize = row.size;
    dm.dmSpecVersion = row.own;
    EXPECT_EQ(CheckDevmodeVersion(&dm), row.version) << row.size;
  }
  EXPECT_EQ(CheckDevmodeVersion(nullptr), 0);
}

TEST(ConvDm, CopiesTheSmallerPartsAndKeepsTheOutputHeader) {
  std::vector<BYTE> in = Record(220, 1584, 0x0100, 0x0401);
  // The output is exactly 332 bytes long, so the private part has room for 112 of the input's 1584
  // bytes, and out[331] below is both the last byte copied and the last one allocated.
  std::vector<BYTE> out(220 + 112, 0);
  Dm(out)->dmSize = 220;
  Dm(out)->dmDriverExtra = 112;
  Dm(out)->dmDriverVersion = 0x0350;
  EXPECT_EQ(ConvertDevmode(Dm(in), Dm(out)), 220 + 112);
  EXPECT_EQ(Dm(out)->dmDriverVersion, 0x0350);
  EXPECT_EQ(Dm(out)->dmSize, 220);
  EXPECT_EQ(Dm(out)->dmDriverExtra, 112);
  // Unlike the three header fields above, the spec version was left at 0 in the output, so the
  // conversion itself has to set it.
  EXPECT_EQ(Dm(out)->dmSpecVersion, 0x0401);
  EXPECT_EQ(out[100], 0x11);
  EXPECT_EQ(out[220], 0x22);
  EXPECT_EQ(out[331], 0x22);
  // A record of size 0 and version 0 has no version.
  std::vector<BYTE> none = Record(0, 0, 0);
  EXPECT_EQ(ConvertDevmode(Dm(none), Dm(out)), -1);
  EXPECT_EQ(ConvertDevmode(Dm(in), nullptr), -1);
}

TEST(ConvDm, Modes) {
  // The size is both input and output. The 351 layout needs 188 + 112 = 300 bytes and the default
  // 220 + 1584 = 1804; these two modes report the need on success too, so 400 comes back as 300. A
  // plain convert that is too short gives ERROR_INVALID_PARAMETER and leaves the size alone.
  // Answer 2 is distinct from 1 for converted and 0 for failed.
  struct Row {
    const char* name;
    DWORD mode;
    LONG size;
    bool withOut;
    LONG answer;
    DWORD error;
    LONG sizeAfter;
  } rows[] = {
      {"351 into 200 bytes", CDM_CONVERT351, 200, true, 0, ERROR_INSUFFICIENT_BUFFER, 300},
      {"351 without output", CDM_CONVERT351, 300, false, 0, ERROR_INSUFFICIENT_BUFFER, 300},
      {"351", CDM_CONVERT351, 400, true, 1, 0, 300},
      {"default too small", CDM_DRIVER_DEFAULT, 1803, true, 0, ERROR_INSUFFICIENT_BUFFER, 1804},
      {"default", CDM_DRIVER_DEFAULT, 1804, true, 2, 0, 1804},
      {"convert", CDM_CONVERT, 1804, true, 1, 0, 1804},
      {"convert into less than the header says", CDM_CONVERT, 1803, true, 0, ERROR_INVALID_PARAMETER, 1803},
      {"convert without output", CDM_CONVERT, 1804, false, 0, ERROR_INVALID_PARAMETER, 1804},
      {"unknown mode", 8, 10, true, 2, 0, 10},
  };
  for (const Row& row : rows) {
    std::vector<BYTE> in = Record(220, 1584, 0x0100, 0x0401);
    std::vector<BYTE> out = Record(220, 1584, 0x0100);
    // The last error is cleared for each row because the rows that expect 0 would otherwise see
    // what an earlier failure left.
    SetLastError(0);
    LONG size = row.size;
    LONG answer = CommonDrvConvertDevmode(u"p", Dm(in), row.withOut ? Dm(out) : nullptr, &size, row.mode,
                                          kDriverVersions);
    EXPECT_EQ(answer, row.answer) << row.name;
    EXPECT_EQ(GetLastError(), row.error) << row.name;
    EXPECT_EQ(size, row.sizeAfter) << row.name;
    // The output started with a 220/1584/0x0100 header, so these values show that this mode
    // replaces the header, where ConvertDevmode keeps it.
    if (row.mode == CDM_CONVERT351 && answer == 1) {
      EXPECT_EQ(Dm(out)->dmSize, 188) << row.name;
      EXPECT_EQ(Dm(out)->dmSpecVersion, 0x0320) << row.name;
      EXPECT_EQ(Dm(out)->dmDriverVersion, 0x0350) << row.name;
      EXPECT_EQ(Dm(out)->dmDriverExtra, 112) << row.name;
      EXPECT_EQ(out[188], 0x22) << row.name;  // the private part follows the 188 public bytes
    }
  }
  SetLastError(0);
  EXPECT_EQ(CommonDrvConvertDevmode(u"p", nullptr, nullptr, nullptr, CDM_CONVERT, kDriverVersions), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  std::vector<BYTE> out = Record(220, 1584, 0x0100);
  LONG size = 1804;
  // Output and size are valid here, which leaves the missing input as the cause of the failure.
  EXPECT_EQ(CommonDrvConvertDevmode(u"p", nullptr, Dm(out), &size, CDM_CONVERT, kDriverVersions), 0);
  EXPECT_FALSE(DrvConvertDevMode(nullptr, nullptr, nullptr, nullptr, CDM_CONVERT));
}

TEST(ConvDm, CopyOut) {
  std::vector<BYTE> working = Record(220, 1584, 0x0100, 0x0401);
  struct Row {
    const char* name;
    // Only the header of the caller's record matters: it picks the layout in which the working
    // record is written out.
    WORD inSize, inExtra, inVersion;
    WORD outSize, outExtra, outVersion, outSpec;
  } rows[] = {
      {"same layout", 220, 1584, 0x0100, 220, 1584, 0x0100, 0x0401},
      {"no private part", 220, 0, 0x0100, 220, 0, 0x0100, 0x0401},
      {"older client", 188, 112, 0x0350, 188, 112, 0x0350, 0x0320},
  };
  for (const Row& row : rows) {
    std::vector<BYTE> in = Record(row.inSize, row.inExtra, row.inVersion);
    // The four extra bytes keep the check after the record inside the buffer even for the longest
    // one, where it reads index 1804.
    std::vector<BYTE> out(1804 + 4, 0xEE);
    EXPECT_TRUE(ConvertDevmodeOut(Dm(working), Dm(in), Dm(out))) << row.name;
    EXPECT_EQ(Dm(out)->dmSize, row.outSize) << row.name;
    EXPECT_EQ(Dm(out)->dmDriverExtra, row.outExtra) << row.name;
    EXPECT_EQ(Dm(out)->dmDriverVersion, row.outVersion) << row.name;
    EXPECT_EQ(Dm(out)->dmSpecVersion, row.outSpec) << row.name;
    EXPECT_EQ(out[row.outSize + row.outExtra], 0xEE) << row.name;  // nothing written past the record
  }
  std::vector<BYTE> out(1804, 0);
  // Without a caller's record there is no layout to match, and the working record comes out whole,
  // byte for byte.
  EXPECT_TRUE(ConvertDevmodeOut(Dm(working), nullptr, Dm(out)));
  EXPECT_EQ(out, working);
}

class ConvDmDefault : public DmTest {};

TEST_F(ConvDmDefault, DriverDefaultFromThePrintersPpd) {
  InstallWith("");
  // The locale is set before the default is built, so the paper expected below, 9 for DMPAPER_A4,
  // is checked under a known locale, German.
  ASSERT_TRUE(PlatSetLocale(0x0407));
  std::vector<BYTE> out(1804, 0);
  LONG size = 1804;
  ASSERT_TRUE(DrvConvertDevMode(const_cast<LPWSTR>(kPrinterName), nullptr, Dm(out), &size, CDM_DRIVER_DEFAULT));
  EXPECT_EQ(size, 1804);
  auto* dm = reinterpret_cast<PSDEVMODE*>(out.data());
  EXPECT_TRUE(IsLatestPSDEVMODE(dm, u"x", ppd_));
  EXPECT_EQ(WideAt(out.data(), 0, 32), "Torvane PS Test");  // the driver name
  EXPECT_EQ(dm->dm.dmPaperSize, 9);
  size = 1804;
  // The printer is found by its name alone, so an unknown name fails even with a good buffer, and
  // the size stays as passed.
  EXPECT_FALSE(DrvConvertDevMode(const_cast<LPWSTR>(u"No Such Printer"), nullptr, Dm(out), &size, CDM_DRIVER_DEFAULT));
  EXPECT_EQ(size, 1804);
}

}  // namespace
