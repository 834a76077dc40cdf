// tvrrc: the resource compiler. Reads resource text sources and writes one
// C++ source with the module's table of resources.
// Usage: tvrrc -o OUT.cpp [-d OUT.d] SOURCE...
#include <cstdio>
#include <cstring>
#include <fstream>

#include "rc.h"

namespace {

// Compiles resource sources into one C++ file: main gathers every source into a single model,
// finishes it, then writes the emitted text and, if asked, a make dependency file. The order
// matters, as the dependencies are the inputs collected while parsing. A bad command line exits
// with 2, any later failure with 1.
int Usage() {
  std::fprintf(stderr, "usage: tvrrc -o OUT.cpp [-d DEPFILE] SOURCE...\n");
  return 2;
}

// Writes `text` to `path`.
bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

std::string Depfile(const std::string& target, const std::vector<std::string>& inputs) {
  std::string text = target + ":";
  for (const auto& in : inputs) {
    text += " \\\n  ";
    for (char c : in) {
      if (c == ' ') text += '\\';
      text += c;
    }
  }
  return text + "\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::string output, depfile;
  std::vector<std::string> sources;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
      output = argv[++i];
    } else if (std::strcmp(argv[i], "-d") == 0 && i + 1 < argc) {
      // A "-d" or "-o" without a following value falls through to the usage branch.
      depfile = argv[++i];
    } else if (argv[i][0] == '-') {
      return Usage();
    } else {
      sources.emplace_back(argv[i]);
    }
  }
  if (output.empty()) return Usage();
  tvrrc::RcModel model;
  for (const auto& src : sources) {
    if (!tvrrc::RcParseFile(src, &model)) return 1;
  }
  if (!tvrrc::RcFinish(&model)) return 1;
  if (!WriteText(output, tvrrc::RcEmit(model))) {
    std::fprintf(stderr, "tvrrc: cannot write %s\n", output.c_str());
    return 1;
  }
  if (!depfile.empty() && !WriteText(depfile, Depfile(output, model.inputs))) {
    std::fprintf(stderr, "tvrrc: cannot write %s\n", depfile.c_str());
    return 1;
  }
  return 0;
}
