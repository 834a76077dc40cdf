// Support of the band raster tests: an enabled PDEV on a GDI device with its
// device surface and a spooler job that takes its bytes, small 1-bit and
// 24-bit bitmaps, and the decoded raster laid out as a page of rows.
#pragma once

#include <vector>

#include "decode_pcl.h"
#include "tests/support/pdevtest.h"

class BandTest : public PdevTest {
 protected:
  void TearDown() override;
  // Enables a PDEV for `devmode` with the band memory limit `bandMemory`,
  // completes it on a GDI device, enables its surface and starts a spooler
  // job and the document (output flows, no page header yet).
  void Open(PCLDEVMODE* devmode, DWORD bandMemory);
  // Every byte written so far: the PDEV's buffers flushed, the job ended.
  std::vector<BYTE> Finish();
  // Ends the job and releases the surface, the PDEV and the device.
  void Close();
  // After Finish: a new spooler job takes the PDEV's further bytes.
  void NextJob();
  PDEV* pdev_ = nullptr;
  SURFOBJ* surface_ = nullptr;
  HDEV hdev_ = nullptr;
  DWORD job_ = 0;
  bool jobOpen_ = false;
};

// A locked top-down bitmap of `format`, white (1-bit: all ones; 24-bit: FF).
struct TestBitmap {
  HBITMAP bitmap = nullptr;
  SURFOBJ* so = nullptr;
  TestBitmap(LONG width, LONG height, ULONG format);
  ~TestBitmap();
  TestBitmap(const TestBitmap&) = delete;
  TestBitmap& operator=(const TestBitmap&) = delete;
  BYTE* Row(LONG y) const;
};

// The decoded raster of `decoded` as `height` rows of `rowBytes` bytes (PCL's
// set bits black) placed by the decoder at 600 dpi; rows outside are faults.
std::vector<Bytes> PlacedRows(const PclDecoded& decoded, size_t height, size_t rowBytes);
// `rows` of a 1-bit GDI bitmap (set bits white) as PCL rows (set bits black).
std::vector<Bytes> InkRows(const SURFOBJ* so, size_t rowBytes);
// A PCLDEVMODE of a colour PCL 5 raster job on a 1280 x 800 page.
PCLDEVMODE SmallColourDevmode();
