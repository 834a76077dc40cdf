// Output buffers: where appends go, when buffers flush, the 2048-byte chunks,
// the end of output after a refused write, and the recorded-mode forms.
#include <cstring>

#include "pclrender/device/outbuf.h"
#include "streamtest.h"

namespace {

// The step of 7 shares no factor with 256, so the bytes run through all 256 values before they
// repeat. A different start shifts the sequence, which lets a test tell two fills apart.
std::vector<BYTE> Pattern(size_t n, BYTE start = 0) {
  std::vector<BYTE> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<BYTE>(start + i * 7);
  return v;
}

// Appends `n` bytes in calls of at most 32,767.
void Fill(PCLOUT* out, const std::vector<BYTE>& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    // 32,767 is the largest SHORT. A longer piece would turn negative in the cast below and be
    // ignored as a bad length. 65,500 bytes go as 32,767 + 32,733.
    size_t piece = std::min<size_t>(bytes.size() - done, 32767);
    WriteSpoolBuffer(out, bytes.data() + done, static_cast<SHORT>(piece));
    done += piece;
  }
}

TEST(OutBuf, FlushHandsOverChunksOf2048) {
  OutputRig rig;
  std::vector<BYTE> data = Pattern(5000);
  Fill(&rig.out, data);
  EXPECT_TRUE(rig.spool.calls.empty()) << "appends alone do not write";
  EXPECT_EQ(FlushSpoolBuffer(&rig.out), 5000);
  // 2048 + 2048 + 904 = 5000: only the last chunk may be short.
  EXPECT_EQ(rig.spool.calls, (std::vector<DWORD>{2048, 2048, 904}));
  EXPECT_EQ(rig.spool.bytes, data);
  EXPECT_EQ(rig.store->cbMain, 0u);
}

// `before` is what the main buffer already holds, `append` the length of one further call, and
// `flushes` whether that call must send the held bytes first.
struct FillCase {
  const char* name;
  DWORD before;
  SHORT append;
  bool flushes;
};

// The limit counts the sum: 65,435 + 100 = 65,535 is 0xFFFF and flushes, while 65,434 + 100 =
// 65,534 still fits. After a flush the new bytes start an empty buffer, so the count is 100.
TEST(OutBuf, FlushesBeforeAnAppendThatWouldReach0xFFFF) {
  const FillCase cases[] = {
      {"65,440 + 100 flushes", 65440, 100, true},
      {"reaching 0xFFFF exactly flushes", 65435, 100, true},
      {"ending one below 0xFFFF does not", 65434, 100, false},
  };
  for (const FillCase& c : cases) {
    OutputRig rig;
    Fill(&rig.out, Pattern(c.before));
    // Clears the capture, so that bytes seen below can only come from the append under test.
    rig.spool = SpoolCapture{};
    // Starting at 3 makes these bytes differ from the fill at the places compared, so stale buffer
    // contents cannot pass the memcmp.
    std::vector<BYTE> more = Pattern(static_cast<size_t>(c.append), 3);
    WriteSpoolBuffer(&rig.out, more.data(), c.append);
    EXPECT_EQ(!rig.spool.bytes.empty(), c.flushes) << c.name;
    EXPECT_EQ(rig.store->cbMain, c.flushes ? DWORD(c.append) : c.before + c.append) << c.name;
    EXPECT_LT(rig.store->cbMain, kPclOutBufferSize) << c.name;
    EXPECT_EQ(0, std::memcmp(rig.store->abMain + rig.store->cbMain - c.append, more.data(), more.size())) << c.name;
  }
}

TEST(OutBuf, RefusedWriteEndsAllLaterOutput) {
  OutputRig rig;
  // The number is zero-based: with 1 the first call is taken and the second returns 0. The 5000
  // bytes would need three calls, so two calls prove that the loop stopped.
  rig.spool.refuseFromCall = 1;
  Fill(&rig.out, Pattern(5000));
  FlushSpoolBuffer(&rig.out);
  EXPECT_EQ(rig.spool.calls.size(), 2u) << "the loop stops at the call that wrote nothing";
  EXPECT_EQ(rig.store->sOutputState, 0);
  EXPECT_EQ(rig.store->cbMain, 0u);
  Put(&rig.out, "more");
  EXPECT_EQ(rig.store->cbMain, 0u) << "nothing is appended once output has ended";
  // An ended output must not reach the spooler again, so the call count stays at 2.
  FlushAllSpoolBuffers(&rig.out);
  EXPECT_EQ(rig.spool.calls.size(), 2u);
}

// Of each 2048-byte chunk 1024 bytes are taken, and the next call moves on to the next chunk
// instead of resuming. A short write is not a refusal: the output state stays 1.
TEST(OutBuf, PartWrittenChunksAreNotRepeated) {
  OutputRig rig;
  rig.spool.writeHalf = TRUE;
  Fill(&rig.out, Pattern(4096));
  EXPECT_EQ(FlushSpoolBuffer(&rig.out), 2048) << "the result counts the bytes the spooler took";
  EXPECT_EQ(rig.spool.calls, (std::vector<DWORD>{2048, 2048}));
  EXPECT_EQ(rig.spool.bytes.size(), 2048u);
  EXPECT_EQ(rig.store->sOutputState, 1);
}

TEST(OutBuf, FlushAnswersTheBytesWritten) {
  struct Row {
    const char* name;
    // A negative value means that no call is refused.
    int refuseFromCall;
    BOOL writeHalf;
    size_t fill;
    WORD written;
  };
  // 65,534 is the fullest the main buffer gets without flushing by itself, so it is the largest
  // count this flush has to return here.
  const Row rows[] = {
      {"all taken", -1, FALSE, 5000, 5000},
      {"the second call refused", 1, FALSE, 5000, 2048},
      {"the first call refused", 0, FALSE, 5000, 0},
      {"half of each chunk: 1024 + 1024 + 452", -1, TRUE, 5000, 2500},
      {"65,534 bytes: the low 16 bits", -1, FALSE, 65534, 65534},
  };
  for (const Row& row : rows) {
    OutputRig rig;
    rig.spool.refuseFromCall = row.refuseFromCall;
    rig.spool.writeHalf = row.writeHalf;
    Fill(&rig.out, Pattern(row.fill));
    EXPECT_EQ(FlushSpoolBuffer(&rig.out), row.written) << row.name;
    EXPECT_EQ(rig.spool.bytes.size(), row.written) << row.name;
  }
}

// While fTextSwitch is set, appends go to the separate text buffer. The full flush sends the main
// buffer first, so "more" overtakes "text" although it was appended later.
TEST(OutBuf, TextSwitchSendsTextAfterPendingRaster) {
  OutputRig rig;
  Put(&rig.out, "raster");
  rig.store->fTextSwitch = 1;
  Put(&rig.out, "text");
  rig.store->fTextSwitch = 0;
  Put(&rig.out, "more");
  EXPECT_EQ(rig.store->cbText, 4u);
  FlushAllSpoolBuffers(&rig.out);
  EXPECT_EQ(std::string(rig.spool.bytes.begin(), rig.spool.bytes.end()), "rastermoretext");
  EXPECT_EQ(rig.spool.flushedCallbacks, 1);
}

TEST(OutBuf, FullTextBufferFlushesEverythingAndTheNewText) {
  OutputRig rig;
  Put(&rig.out, "main");
  rig.store->fTextSwitch = 1;
  // 65,500 bytes stay below the limit; the next 100 would make 65,600 and force the flush. It
  // sends the main buffer too, not just the text.
  Fill(&rig.out, Pattern(65500));
  Put(&rig.out, std::string(100, 'x').c_str());
  EXPECT_EQ(rig.store->cbText, 0u) << "the text that caused the flush does not wait";
  EXPECT_EQ(rig.store->cbMain, 0u);
  EXPECT_EQ(rig.spool.bytes.size(), 4u + 65500u + 100u);
  EXPECT_EQ(rig.spool.flushedCallbacks, 2);
}

// The FALSE builds the rig without a text buffer; text then has to fall back to the main buffer
// rather than be lost.
TEST(OutBuf, WithoutTextBufferTheSwitchIsIgnored) {
  OutputRig rig(FALSE);
  rig.store->fTextSwitch = 1;
  Put(&rig.out, "abc");
  EXPECT_EQ(rig.store->cbMain, 3u);
  EXPECT_EQ(rig.store->cbText, 0u);
}

TEST(OutBuf, LengthsOutsideTheRangeAreIgnored) {
  OutputRig rig;
  BYTE b[4] = {};
  WriteSpoolBuffer(&rig.out, b, 0);
  WriteSpoolBuffer(&rig.out, b, -1);
  EXPECT_EQ(rig.store->cbMain, 0u);
}

// Appends of any length arrive whole, in order: a piece of more than 32,767
// bytes, which WriteSpoolBuffer alone would refuse, is split.
TEST(OutBuf, PutBytesTakesAnyLength) {
  OutputRig rig;
  // 100,000 bytes need at least four pieces (3 x 32,767 = 98,301) and exceed the main buffer, so
  // flushes happen between the pieces.
  std::vector<BYTE> data = Pattern(100000);
  OutPutBytes(&rig.out, data.data(), data.size());
  OutPutBytes(&rig.out, data.data(), 0);
  OutPutText(&rig.out, "end");
  std::vector<BYTE> want = data;
  want.insert(want.end(), {'e', 'n', 'd'});
  EXPECT_EQ(rig.Flushed(), want);
}

TEST(OutBuf, LargeAppendCountsAndFlushesInBigChunks) {
  OutputRig rig;
  std::vector<BYTE> data = Pattern(200000);
  WriteSpoolBufferLarge(&rig.out, data.data(), static_cast<DWORD>(data.size()));
  // The large form takes a DWORD length and keeps its own running count, which is not bound by the
  // 0xFFFF limit of the ordinary append.
  EXPECT_EQ(rig.store->cbRecorded, 200000u);
  FlushSpoolBufferLarge(&rig.out);
  EXPECT_EQ(rig.spool.bytes, data);
  for (DWORD call : rig.spool.calls) EXPECT_LE(call, kPclOutLargeChunk);
  EXPECT_EQ(rig.store->cbMain, 0u);
}

// Unlike FlushSpoolBuffer, the large flush does not end the output on a refusal. It stops after
// the refused call and drops the bytes, but the state stays 1.
TEST(OutBuf, LargeFlushRefusalLeavesTheOutputState) {
  OutputRig rig;
  rig.spool.refuseFromCall = 0;
  std::vector<BYTE> data = Pattern(1000);
  WriteSpoolBufferLarge(&rig.out, data.data(), 1000);
  FlushSpoolBufferLarge(&rig.out);
  EXPECT_EQ(rig.store->sOutputState, 1);
  EXPECT_EQ(rig.store->cbMain, 0u);
  EXPECT_EQ(rig.spool.calls.size(), 1u);
}

}  // namespace
