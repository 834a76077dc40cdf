// Tests of the DEVMODE conversion: the driver default, conversion between
// the PCLDEVMODE and older or public-only layouts, and the protocol errors.
#include <cstring>
#include <vector>

#include "pclui/model/devmode/convdm.h"
#include "pclui/model/devmode/devmode.h"
#include "tests/pcldevmode/pcldevtest.h"

namespace {

using ConvertTest = PrinterTest;

// A DEVMODE of `size` public and `extra` private bytes: public bytes 0x11,
// private bytes 0x22, with its header.
std::vector<BYTE> Layout(WORD size, WORD extra, WORD specVersion) {
  // The whole buffer gets 0x11 first and the private tail is then overwritten. Header fields not
  // set below, such as dmFields, keep the fill, so `size` must at least cover the four fields that
  // are set.
  std::vector<BYTE> bytes(size + extra, 0x11);
  std::memset(bytes.data() + size, 0x22, extra);
  auto* dm = reinterpret_cast<DEVMODEW*>(bytes.data());
  dm->dmSpecVersion = specVersion;
  dm->dmDriverVersion = 0x0100;
  dm->dmSize = size;
  dm->dmDriverExtra = extra;
  return bytes;
}

TEST_F(ConvertTest, DriverDefaultSizeQuery) {
  LONG size = 0;
  // Cleared first, so the code checked below must come from this call.
  SetLastError(0);
  EXPECT_FALSE(DrvConvertDevMode(const_cast<LPWSTR>(u"Tvr Conv"), nullptr, nullptr, &size, CDM_DRIVER_DEFAULT));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // The required size is written even though the call fails: 220 public and 1036 private bytes.
  EXPECT_EQ(size, 1256);
  PCLDEVMODE out{};
  // One byte short is answered like a missing buffer: the call fails and the 1255 is replaced by
  // the size needed.
  size = 1255;
  EXPECT_FALSE(DrvConvertDevMode(const_cast<LPWSTR>(u"Tvr Conv"), nullptr, &out.dmPublic, &size, CDM_DRIVER_DEFAULT));
  EXPECT_EQ(size, 1256);
}

TEST_F(ConvertTest, DriverDefaultIsThePrintersDevmode) {
  ASSERT_NE(Install(u"Tvr Conv", u"Torvane TC 3500"), nullptr);
  PCLDEVMODE out{};
  LONG size = sizeof out;
  ASSERT_TRUE(DrvConvertDevMode(const_cast<LPWSTR>(u"Tvr Conv"), nullptr, &out.dmPublic, &size, CDM_DRIVER_DEFAULT));
  EXPECT_EQ(size, 1256);
  EXPECT_TRUE(IsDevmodeCrcValid(&out.dmPublic));
  EXPECT_EQ(out.dmPublic.dmColor, 2);
  // The size is both input and output, so it is set again; with ample room, the failure comes from
  // the printer name.
  size = sizeof out;
  EXPECT_FALSE(DrvConvertDevMode(const_cast<LPWSTR>(u"No Printer"), nullptr, &out.dmPublic, &size, CDM_DRIVER_DEFAULT));
}

TEST_F(ConvertTest, ConvertBetweenLayouts) {
  struct Row {
    const char* name;
    WORD inSize, inExtra, outSize, outExtra;
    // It follows the output's public size, not the input's version, which is 0x0401 in each row:
    // 212 bytes give 0x0400 and 220 give 0x0401.
    WORD specVersion;  // expected dmSpecVersion of the output
  };
  const Row rows[] = {
      {"PCLDEVMODE into public only", 220, 1036, 220, 0, 0x0401},
      {"older public part into PCLDEVMODE", 212, 1036, 220, 1036, 0x0401},
      {"PCLDEVMODE into the older public part", 220, 1036, 212, 1036, 0x0400},
      {"short private part", 220, 100, 220, 1036, 0x0401},
  };
  for (const Row& row : rows) {
    std::vector<BYTE> in = Layout(row.inSize, row.inExtra, 0x0401);
    std::vector<BYTE> out(row.outSize + row.outExtra, 0x00);
    auto* dm = reinterpret_cast<DEVMODEW*>(out.data());
    // The caller describes the wanted layout in the output's own header before the call. The
    // checks below expect these three fields to be kept, so the driver version stays 0x1400 and
    // does not become the input's 0x0100.
    dm->dmSize = row.outSize;
    dm->dmDriverExtra = row.outExtra;
    dm->dmDriverVersion = 0x1400;
    LONG size = static_cast<LONG>(out.size());
    ASSERT_TRUE(DrvConvertDevMode(nullptr, reinterpret_cast<DEVMODEW*>(in.data()), dm, &size, CDM_CONVERT)) << row.name;
    EXPECT_EQ(size, static_cast<LONG>(out.size())) << row.name;
    EXPECT_EQ(dm->dmSize, row.outSize) << row.name;
    EXPECT_EQ(dm->dmDriverExtra, row.outExtra) << row.name;
    EXPECT_EQ(dm->dmDriverVersion, 0x1400) << row.name;
    EXPECT_EQ(dm->dmSpecVersion, row.specVersion) << row.name;
    // Each part is copied up to the shorter of its two lengths. With 100 private bytes going into
    // 1036, output bytes 220 to 319 are filled and byte 320 is still zero.
    const WORD pub = row.inSize < row.outSize ? row.inSize : row.outSize;
    const WORD priv = row.inExtra < row.outExtra ? row.inExtra : row.outExtra;
    // Offset 72 is the first byte after the version and size fields, so it shows the copied fill.
    EXPECT_EQ(out[72], 0x11) << row.name;
    EXPECT_EQ(out[pub - 1], 0x11) << row.name;
    if (pub < row.outSize) {
      EXPECT_EQ(out[pub], 0x00) << row.name;
    }
    if (priv > 0) {
      // Private data starts at the output's public size: in the third row it moves from offset 220
      // to 212.
      EXPECT_EQ(out[row.outSize + priv - 1], 0x22) << row.name;
    }
    if (priv < row.outExtra) {
      EXPECT_EQ(out[row.outSize + priv], 0x00) << row.name;
    }
  }
}

TEST_F(ConvertTest, ProtocolErrors) {
  // Both layouts start out valid, so each call below fails through the argument changed for it.
  std::vector<BYTE> in = Layout(220, 1036, 0x0401);
  std::vector<BYTE> out = Layout(220, 1036, 0x0401);
  auto* input = reinterpret_cast<DEVMODEW*>(in.data());
  auto* output = reinterpret_cast<DEVMODEW*>(out.data());
  SetLastError(0);
  EXPECT_FALSE(DrvConvertDevMode(nullptr, input, output, nullptr, CDM_CONVERT));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // One byte less than the 1256 that the output's header declares.
  LONG size = 1255;
  EXPECT_FALSE(DrvConvertDevMode(nullptr, input, output, &size, CDM_CONVERT));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // A buffer smaller than the header is refused before its sizes are read.
  std::vector<BYTE> tiny(40, 0xFF);
  // dmSize lies at offset 68, beyond these 40 bytes, so the size argument alone must decide.
  size = 40;
  EXPECT_FALSE(DrvConvertDevMode(nullptr, input, reinterpret_cast<DEVMODEW*>(tiny.data()), &size, CDM_CONVERT));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(tiny[0], 0xFF);
  size = 1256;
  EXPECT_FALSE(DrvConvertDevMode(nullptr, input, nullptr, &size, CDM_CONVERT));
  // Zero size and version match no known layout, and both conversion modes must refuse such an
  // input.
  input->dmSize = 0;
  input->dmSpecVersion = 0;
  EXPECT_FALSE(DrvConvertDevMode(nullptr, input, output, &size, CDM_CONVERT));
  EXPECT_FALSE(DrvConvertDevMode(nullptr, input, output, &size, CDM_CONVERT351));
  // After all the refused calls the output still carries the version that Layout gave it.
  EXPECT_EQ(CheckDevmodeVersion(output), 0x0401);
}

}  // namespace
