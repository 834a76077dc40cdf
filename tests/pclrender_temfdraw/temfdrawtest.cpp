// The drawing-record test support: the recorded-mode PDEV and the hand-written
// records.
#include "temfdrawtest.h"

#include "byteorder.h"
#include "pclrender/ddi/pdev/pjl.h"

// Shifting out one byte at a time gives the same stream on a host of either byte order.
Bytes Words(std::initializer_list<uint32_t> words) {
  Bytes out;
  for (uint32_t w : words) {
    out.push_back(static_cast<uint8_t>(w));
    out.push_back(static_cast<uint8_t>(w >> 8));
    out.push_back(static_cast<uint8_t>(w >> 16));
    out.push_back(static_cast<uint8_t>(w >> 24));
  }
  return out;
}

// The size word counts the 8-byte header too: Rec(37, {1}) is 12 bytes long. Records with byte or
// 16-bit data are put together from Words instead.
Bytes Rec(uint32_t type, std::initializer_list<uint32_t> fields) {
  Bytes out = Words({type, static_cast<uint32_t>(8 + 4 * fields.size())});
  const Bytes body = Words(fields);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// An empty part adds nothing, which lets a table row use {} for a state record that is not
// expected.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A word that does not fit in the bytes reads as 0, so a test that expects 0 has to check the size
// as well.
uint32_t WordAt(const Bytes& bytes, size_t at) { return at + 4 <= bytes.size() ? Get32Le(bytes.data() + at) : 0; }

void TemfDrawTest::Open(BYTE pdl) {
  PCLDEVMODE dm = MakeTestDevmode(kTestModels[0], pdl);
  // The output mode has to be in the devmode before Enable, which builds the PDEV from it.
  dm.jobOrigin = kOutputRecorded;
  pdev_ = Enable(&dm);
  ASSERT_NE(pdev_, nullptr) << "last error " << GetLastError();
  ASSERT_EQ(pdev_->bOutputMode, kOutputRecorded);
  DOC_INFO_1W doc{const_cast<LPWSTR>(u"Recorded"), nullptr, nullptr};
  job_ = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&doc));
  // A failed assertion leaves Open but not the calling test; TearDown copes with a PDEV or job
  // that was never made.
  ASSERT_NE(job_, 0u);
  so_.dhpdev = reinterpret_cast<DHPDEV>(pdev_);
  so_.iType = STYPE_DEVICE;
  so_.iBitmapFormat = BMF_24BPP;
  so_.sizlBitmap = SIZEL{5100, 6600};
  // As the page set-up leaves the recorder.
  pdev_->sOutputState = 3;
  pdev_->dwNextObject = 1;
  pdev_->dwCompress = 0;
  // A state record is written only when a value differs from its slot here. A test that changes a
  // slot decides what the next call finds recorded.
  DWORD* v = pdev_->adwRecorded;
  v[0] = 1;         // background mode
  v[1] = 13;        // ROP2
  v[2] = 1;         // fill mode
  v[3] = 1;         // stretch mode
  v[4] = 0xFFFFFF;  // background colour
  v[5] = 0;         // text colour
  v[6] = 0x41200000;  // miter limit 10.0
  v[23] = 0xFFFFFFFF;  // no last pen
}

// The job ends while the PDEV still exists, and the base class comes last because printer_ is
// still needed here.
void TemfDrawTest::TearDown() {
  for (PATHOBJ* p : paths_) EngDeletePath(p);
  for (BRUSHOBJ* b : brushes_) PlatBrushDelete(b);
  for (CLIPOBJ* c : clips_) PlatClipDelete(c);
  if (job_ != 0) EndDocPrinter(printer_);
  if (pdev_ != nullptr) DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev_));
  PdevTest::TearDown();
}

Bytes TemfDrawTest::Take() {
  // Once a flush had happened, the main buffer would no longer hold the whole stream and taken_
  // would point at the wrong place.
  EXPECT_EQ(pdev_->cbStream, pdev_->cbMain) << "the test expects nothing flushed";
  Bytes all(pdev_->pbMain, pdev_->pbMain + pdev_->cbMain);
  // The buffer itself is left alone; taken_ remembers how far earlier calls have read.
  Bytes out(all.begin() + static_cast<long>(taken_), all.end());
  taken_ = all.size();
  return out;
}

uint32_t TemfDrawTest::PageFlags() const {
  return Get32Le(static_cast<const uint8_t*>(pdev_->pPageTable) + 4);
}

PATHOBJ* TemfDrawTest::Path(std::initializer_list<POINTL> points, bool close) {
  PATHOBJ* p = EngCreatePath();
  paths_.push_back(p);
  bool first = true;
  for (POINTL pt : points) {
    // Path coordinates are fixed point with 4 fraction bits, so pixel 10 becomes 160.
    POINTFIX fx{pt.x << 4, pt.y << 4};
    if (first) PATHOBJ_bMoveTo(p, fx);
    else PATHOBJ_bPolyLineTo(p, &fx, 1);
    first = false;
  }
  if (close) PATHOBJ_bCloseFigure(p);
  return p;
}

BRUSHOBJ* TemfDrawTest::Solid(ULONG rgb) {
  // Each call returns a new object, even for a colour used before, and TearDown deletes it.
  BRUSHOBJ* b = PlatBrushCreateSolid(&so_, rgb, rgb);
  brushes_.push_back(b);
  return b;
}
