// Test support for the stored lists: a fixture with one installed printer
// whose driver folder is a private temporary folder, and helpers that put
// and read raw printer-data values and files.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tvrtest.h"
#include "win/windows.h"

using Bytes = std::vector<BYTE>;

// The printer every test of this program uses.
inline constexpr char kStorePrinter[] = "Tvr Stores";

class StoreTest : public PlatTest {
 public:
  void SetUp() override;
  void TearDown() override;
  // Stores raw bytes as the printer-data value `name` of `type`.
  void PutValue(const char* name, const Bytes& bytes, DWORD type = REG_BINARY);
  // The value's bytes; *exists false when it is absent.
  Bytes Value(const char* name, bool* exists = nullptr);
  // The host path of a file in the driver folder.
  std::string DriverFile(const std::string& name) const;
  // Writes or reads a whole host file.
  static void PutFile(const std::string& path, const Bytes& bytes);
  static Bytes FileBytes(const std::string& path, bool* exists = nullptr);
  HANDLE printer_ = nullptr;
  std::string driverDir_;
};

// Concatenates byte pieces.
Bytes Join(std::initializer_list<Bytes> pieces);
// The bytes of a narrow text with its NUL.
Bytes Text(const char* text);
