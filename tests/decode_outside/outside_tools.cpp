// Running the outside programs, PBM bitmaps, the test pages, and the walk
// over a whole job (PJL, PCL 5, PCL XL and back) with every problem named.
#include "outside_tools.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

// These helpers let the tests run a program, read back what it wrote and judge it, reporting
// failure through return values and problem lists and not through gtest. Bitmaps hold one packed
// byte row per pixel row, leftmost pixel in the highest bit and a set bit for black, which is also
// the raw PBM layout, so reading and writing copy whole rows. DecodeJob alternates the PCL and PCL
// XL decoders along one running offset, and the two check functions add their findings to a single
// list. `environ` hands the test's own environment to the programs started.
extern char** environ;

bool ToolFound(const std::string& program) {
  const char* path = std::getenv("PATH");
  // An unset PATH falls back to the two usual system folders; a PATH that is set but empty finds
  // nothing.
  std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (folder.empty()) continue;
    std::string file = folder + "/" + program;
    struct stat st {};
    // The regular file test matters because a folder can pass the X_OK check too.
    if (stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(file.c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::string MissingToolMessage(const std::string& program) {
  // Any program other than gs is taken to come from netpbm, so a tool from elsewhere needs its own
  // case here.
  std::string package = program == "gs" ? "ghostscript" : "netpbm";
  return program + " is not installed: the test needs Debian's " + package + " package (./tvr setup installs it)";
}

// Returns the program's exit code, or -1 when `argv` is empty, the program cannot be started or it
// does not exit by itself, for example when a signal ends it.
int RunTool(const std::vector<std::string>& argv, const std::string& stdoutPath, const std::string& stderrPath) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  // The pointers refer to the strings in `argv`, which must stay unchanged until the spawn; the
  // cast only satisfies the C signature.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // With standard input at /dev/null, a program that tries to read it gets end of file and cannot
  // hang the test.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::string out = stdoutPath.empty() ? "/dev/null" : stdoutPath;
  std::string err = stderrPath.empty() ? "/dev/null" : stderrPath;
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  int started = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::string MakeScratch() {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp replaces the six X's in place, so it needs a writable
  // buffer ending in a null byte, not the string's own constant text.
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tvr_outside.XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const char* made = mkdtemp(buffer.data());
  return made != nullptr ? made : "";
}

void RemoveScratch(const std::string& folder) {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of TearDown.
  if (!folder.empty()) std::filesystem::remove_all(folder, ec);
}

Bytes ReadFileBytes(const std::string& path) {
  // A file that cannot be opened gives empty bytes, the same as an empty file.
  std::ifstream f(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

bool WriteFileBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

std::string FileHead(const std::string& path, int count) {
  std::ifstream f(path);
  std::string line, text;
  for (int k = 0; k < count && std::getline(f, line); ++k) text += line + "\n";
  return text;
}

// ---- PBM ----

Bitmap BlankBitmap(long width, long height) {
  Bitmap b;
  b.width = width;
  b.height = height;
  // Rounds up to whole bytes: a width of 203 takes 26 bytes, with 5 unused bits in the last.
  b.rowBytes = static_cast<size_t>((width + 7) / 8);
  b.rows.assign(static_cast<size_t>(height), Bytes(b.rowBytes, 0));
  return b;
}

// Places outside the bitmap read as white.
bool BitmapPixel(const Bitmap& b, long x, long y) {
  if (x < 0 || y < 0 || x >= b.width || y >= b.height) return false;
  // For x 9 this takes byte 1 and shifts it right by 6, which brings mask 0x40 down to the lowest
  // bit.
  return (b.rows[static_cast<size_t>(y)][static_cast<size_t>(x / 8)] >> (7 - x % 8) & 1) != 0;
}

namespace {

// Has no bounds check, so the caller must keep x and y inside the bitmap.
void SetPixel(Bitmap& b, long x, long y) {
  b.rows[static_cast<size_t>(y)][static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
}

// One header number after blanks and '#' comments; false at a malformed one.
bool ReadHeaderNumber(const Bytes& f, size_t& i, long& value) {
  // Loops because blanks and comment lines may follow each other in any number before the digits.
  for (;;) {
    while (i < f.size() && std::isspace(f[i])) ++i;
    if (i < f.size() && f[i] == '#') {
      while (i < f.size() && f[i] != '\n') ++i;
      continue;
    }
    break;
  }
  if (i >= f.size() || !std::isdigit(f[i])) return false;
  // Digits are taken only while the value is below 1000000, so it cannot pass 9999999 and
  // overflow; further digits stay unread.
  value = 0;
  while (i < f.size() && std::isdigit(f[i]) && value < 1000000) value = value * 10 + (f[i++] - '0');
  return true;
}

}  // namespace

// Reads images written one after another, as in a file of several pages. Images before a fault are
// still returned, and `fault` is set only on failure, so the caller should pass it in empty and
// check it.
std::vector<Bitmap> ParsePbm(const Bytes& f, std::string* fault) {
  std::vector<Bitmap> images;
  size_t i = 0;
  while (i < f.size()) {
    while (i < f.size() && std::isspace(f[i])) ++i;
    if (i >= f.size()) break;
    long width = 0, height = 0;
    if (f.size() - i < 2 || f[i] != 'P' || f[i + 1] != '4') {
      if (fault) *fault = "no P4 magic at byte " + std::to_string(i);
      break;
    }
    i += 2;
    if (!ReadHeaderNumber(f, i, width) || !ReadHeaderNumber(f, i, height) || i >= f.size()) {
      if (fault) *fault = "malformed PBM header";
      break;
    }
    // Exactly one byte is skipped, since a first pixel byte may itself have the value of a blank.
    // The header check above made sure this byte exists.
    ++i;  // the one blank before the pixels
    Bitmap b = BlankBitmap(width, height);
    if (f.size() - i < b.rowBytes * static_cast<size_t>(height)) {
      if (fault) *fault = "PBM pixels cut short";
      break;
    }
    for (Bytes& row : b.rows) {
      row.assign(f.begin() + static_cast<long>(i), f.begin() + static_cast<long>(i + b.rowBytes));
      // Clears the padding bits so that rows can be compared as bytes: for width 203 the mask is
      // 0xE0, keeping 3 pixels. At a multiple of 8 the mask would come out as 0 and wipe the last
      // byte, hence the condition.
      if (width % 8 != 0) row.back() &= static_cast<uint8_t>(0xFF << (8 - width % 8));
      i += b.rowBytes;
    }
    images.push_back(std::move(b));
  }
  return images;
}

Bytes WritePbm(const Bitmap& b) {
  std::string head = "P4\n" + std::to_string(b.width) + " " + std::to_string(b.height) + "\n";
  Bytes out(head.begin(), head.end());
  for (const Bytes& row : b.rows) out.insert(out.end(), row.begin(), row.end());
  return out;
}

// Two pages of 612 by 792 points, which is 2550 pixels across at 300 dpi. The grey fills turn into
// dot patterns on a 1-bit device, while the black shapes and lines give solid runs and edges.
std::string TestPagesPostScript() {
  return "%!PS\n"
         "<< /PageSize [612 792] >> setpagedevice\n"
         "0 setgray 72 72 144 72 rectfill\n"
         "2 setlinewidth 72 200 moveto 540 700 lineto stroke\n"
         "300 400 60 0 360 arc closepath fill\n"
         "0.5 setgray 350 100 150 200 rectfill\n"
         "0 setgray 1 setlinewidth 100 600 200 50 rectstroke\n"
         "showpage\n"
         "0.25 setgray 40 40 532 300 rectfill\n"
         "0 setgray 6 setlinewidth 40 400 moveto 572 760 lineto 40 760 lineto stroke\n"
         "0.75 setgray 450 550 90 0 360 arc fill\n"
         "0 setgray 1 setlinewidth 0 1 20 { 12 mul 80 add dup 360 moveto 380 lineto stroke } for\n"
         "showpage\n";
}

Bitmap TestBitmap() {
  // The width is not a multiple of 8, so the padding of the last byte is exercised too.
  Bitmap b = BlankBitmap(203, 150);
  for (long y = 0; y < b.height; ++y) {
    for (long x = 0; x < b.width; ++x) {
      long dx = x - 100, dy = y - 75;
      bool disc = dx * dx + dy * dy < 40 * 40;
      bool block = x >= 10 && x < 60 && y >= 14 && y < 30;
      bool hatch = y > 120 && (x + y) % 7 == 0;
      bool stripes = y > 30 && y < 40 && x % 2 == 0;
      bool edge = x == b.width - 1 && y > 40;
      // Every row after the first mark has one: an empty delta row written
      // for a blank row would repeat the row above (see the pbmtolj test).
      bool frame = x == 0;
      // Rows 0 to 9 stay blank, so the only blank rows come before the first mark.
      if (y >= 10 && (disc || block || hatch || stripes || edge || frame)) SetPixel(b, x, y);
    }
  }
  return b;
}

// ---- A whole job ----

namespace {

void CheckPcl(const PclDecoded& d, std::vector<std::string>& problems) {
  for (const std::string& f : d.faults) problems.push_back("PCL fault: " + f);
  for (const std::string& u : PclUnknownEscapes(d)) problems.push_back("unknown PCL command: " + u);
  for (const PclItem& item : d.items) {
    std::string at = " at offset " + std::to_string(item.offset);
    // PjlCommandOf answers "?" for a line whose command it does not know.
    if (item.kind == PclKind::Pjl && PjlCommandOf(item.text) == "?") {
      problems.push_back("unknown PJL line \"" + item.text + "\"" + at);
    }
    if (item.kind != PclKind::Text) continue;
    // Works on a copy, so the message can still quote the item's original text.
    std::string rest = item.text;
    for (const char* allowed : {"<FF>", "<CR>", "<LF>"}) {
      // Each of the three names is 4 characters long, which is the count erased; a longer name in
      // the list would need another count.
      for (size_t p; (p = rest.find(allowed)) != std::string::npos;) rest.erase(p, 4);
    }
    if (!rest.empty()) problems.push_back("bytes outside commands: " + item.text.substr(0, 40) + at);
  }
}

// Operator offsets count from the start of the part; adding `base` turns them into offsets in the
// whole stream.
void CheckXl(const XlDecoded& x, size_t base, std::vector<std::string>& problems) {
  for (const std::string& f : x.faults) {
    problems.push_back("PCL XL fault: " + f + " (part at " + std::to_string(base) + ")");
  }
  for (const XlOp& op : x.ops) {
    std::string at = " at offset " + std::to_string(base + op.offset);
    if (XlOperatorName(op.op).empty()) problems.push_back("unknown PCL XL operator " + std::to_string(op.op) + at);
    for (const XlAttr& a : op.attrs) {
      if (XlAttributeName(a.id).empty()) {
        problems.push_back("unknown PCL XL attribute " + std::to_string(a.id) + " of " + XlOperatorName(op.op) + at);
      }
    }
  }
}

}  // namespace

// For example, if PCL XL starts at byte 200 and its part takes 1000 bytes, PCL is decoded from 0,
// PCL XL from 200 and PCL again from 1200. An empty stream gives no parts and an end of 0.
JobDecoded DecodeJob(const Bytes& stream) {
  JobDecoded job;
  std::span<const uint8_t> all(stream);
  size_t at = 0;
  while (at < stream.size()) {
    PclDecoded d = DecodePcl(all.subspan(at));
    CheckPcl(d, job.problems);
    // Taken before the move below hands `d` over to the list.
    size_t xlStart = d.xlOffset;
    job.pcl.push_back(std::move(d));
    // An offset of 0 means that no PCL XL follows, so the PCL decoder has had the whole rest and
    // the walk is over.
    if (xlStart == 0) {
      at = stream.size();
      break;
    }
    at += xlStart;
    XlDecoded x = DecodeXl(all.subspan(at));
    CheckXl(x, at, job.problems);
    size_t used = x.end;
    job.xl.push_back(std::move(x));
    // Stops here because the offset cannot advance; `job.end` then stays at the start of this
    // part, short of the stream's size.
    if (used == 0) {
      job.problems.push_back("PCL XL part read nothing at offset " + std::to_string(at));
      break;
    }
    at += used;
  }
  job.end = at;
  return job;
}
