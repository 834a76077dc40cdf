// The fixture of storetest.h: installs the printer over a private driver
// folder and reads and writes raw values and files.
#include "tests/pclstores/storetest.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/spooltest.h"

// Gives a test a printer whose driver files and stored values it can set and inspect below the
// level of the code under test. SetUp makes the temporary folder and points the platform at it
// before installing the printer; printer_ then serves PutValue and Value, while driverDir_ is the
// base for DriverFile. TearDown closes the printer and lets the platform shut down before it
// deletes the folder.
void StoreTest::SetUp() {
  PlatTest::SetUp();
  PlatSetCurrentUser(nullptr, TRUE);
  driverDir_ = (std::filesystem::temp_directory_path() /
                ("pclstores-" + std::to_string(GetCurrentProcessId()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                   .string();
  std::filesystem::remove_all(driverDir_);
  std::filesystem::create_directories(driverDir_);
  ASSERT_TRUE(PlatSetDriverDir(driverDir_.c_str()));
  printer_ = InstallTestPrinter(u"Tvr Stores", u"Torvane PCL Driver");
  ASSERT_NE(printer_, nullptr);
}

void StoreTest::TearDown() {
  if (printer_ != nullptr) ClosePrinter(printer_);
  PlatTest::TearDown();
  std::error_code ec;
  std::filesystem::remove_all(driverDir_, ec);
}

void StoreTest::PutValue(const char* name, const Bytes& bytes, DWORD type) {
  // An empty vector's data() may be null, so a zero-length value is stored with the address of a
  // real byte and size 0.
  static const BYTE kNothing = 0;
  ASSERT_EQ(SetPrinterDataA(printer_, name, type, bytes.empty() ? &kNothing : bytes.data(),
                            static_cast<DWORD>(bytes.size())),
            static_cast<DWORD>(ERROR_SUCCESS));
}

Bytes StoreTest::Value(const char* name, bool* exists) {
  DWORD needed = 0;
  DWORD result = GetPrinterDataA(printer_, name, nullptr, nullptr, 0, &needed);
  // Only ERROR_FILE_NOT_FOUND counts as absent; the sizing call passes no buffer, so other results
  // still mean the value exists.
  if (exists != nullptr) *exists = result != ERROR_FILE_NOT_FOUND;
  Bytes bytes(needed);
  if (needed > 0) {
    EXPECT_EQ(GetPrinterDataA(printer_, name, nullptr, bytes.data(), needed, &needed), 0u);
  }
  return bytes;
}

std::string StoreTest::DriverFile(const std::string& name) const { return driverDir_ + "/" + name; }

void StoreTest::PutFile(const std::string& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes StoreTest::FileBytes(const std::string& path, bool* exists) {
  std::ifstream file(path, std::ios::binary);
  if (exists != nullptr) *exists = file.good();
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

Bytes Join(std::initializer_list<Bytes> pieces) {
  Bytes all;
  for (const Bytes& piece : pieces) all.insert(all.end(), piece.begin(), piece.end());
  return all;
}

Bytes Text(const char* text) {
  std::string s(text);
  Bytes bytes(s.begin(), s.end());
  // The terminator is part of the bytes: "Job" gives 4 bytes, not 3.
  bytes.push_back(0);
  return bytes;
}
