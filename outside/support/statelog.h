// Call records of the outside stand-ins: each recorded call is one line of a
// text file in the platform's state folder, so tests of either driver can
// read what the stand-in was asked.
#pragma once

#include <initializer_list>

// Appends one line to <state folder>/<fileName>: `fields` separated by tabs.
// A null field is written as "(null)"; control characters in a field are
// written as '?', so each call stays one line. Best effort: a file that
// cannot be opened drops the line.
void AppendStateLine(const char* fileName, std::initializer_list<const char*> fields);
