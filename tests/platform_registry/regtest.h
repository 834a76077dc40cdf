// Helpers shared by the registry tests: making keys, UTF-16LE bytes of a
// text, and reading the registry file of the state folder.
#pragma once

#include <string>
#include <vector>

#include "tvrtest.h"
#include "win/registry.h"

// Creates (or opens) root\path with KEY_ALL_ACCESS; fails the test when it
// cannot. The caller closes the key.
HKEY MakeKey(HKEY root, const char16_t* path);
// Whether root\path exists.
bool KeyExists(HKEY root, const char16_t* path);
// The UTF-16LE bytes of the text, with its NUL when `withNul`.
std::vector<BYTE> Utf16Bytes(std::u16string_view text, bool withNul = true);
// The registry file's bytes as a string (empty when there is none).
std::string ReadRegFile();
// Replaces the registry file by `text`.
void WriteRegFile(const std::string& text);
