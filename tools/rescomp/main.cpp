// tamblo-rescomp SCRIPT -o OUTPUT.cpp [-I DIR]... [--depfile FILE]
// Compiles a resource script into C++ source for the tamblo_resources library.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "CppEmitter.h"
#include "ScriptCompiler.h"

namespace {

struct Options {
  std::string input, output, depfile;
  std::vector<std::string> includeDirs;
};

// Fails on an unknown option, a second script name, an empty argument or an option with no value
// after it. A repeated -o or --depfile overwrites the earlier one, while -I directories add up in
// the order given.
bool ParseArguments(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Captures i by reference, so taking the value also moves the loop past it.
    auto value = [&](std::string& target) {
      if (i + 1 >= argc) return false;
      target = argv[++i];
      return true;
    };
    if (arg == "-o") {
      if (!value(options.output)) return false;
    } else if (arg == "--depfile") {
      if (!value(options.depfile)) return false;
    } else if (arg == "-I") {
      std::string dir;
      if (!value(dir)) return false;
      options.includeDirs.push_back(dir);
    } else if (arg.rfind("-I", 0) == 0) {
      // The joined form: "-Iinclude" gives "include". A bare "-I" was matched above and takes the
      // next argument.
      options.includeDirs.push_back(arg.substr(2));
    } else if (!arg.empty() && arg[0] != '-' && options.input.empty()) {
      options.input = arg;
    } else {
      return false;
    }
  }
  return !options.input.empty() && !options.output.empty();
}

// Writes to a temporary name first so a failed run never leaves a half file
// that the build would take as up to date.
bool WriteFile(const std::string& path, const std::string& content) {
  std::string temporary = path + ".tmp";
  {
    // The inner scope closes the stream before the rename below.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out || !(out << content) || !(out.flush())) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

std::string EscapeForDepfile(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == ' ' || c == '#' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseArguments(argc, argv, options)) {
    std::cerr << "usage: tamblo-rescomp SCRIPT -o OUTPUT.cpp [-I DIR]... [--depfile FILE]\n";
    // Exit code 2 means bad usage; 1 means compiling or writing failed.
    return 2;
  }
  rescomp::CompileResult result = rescomp::CompileScriptFile(options.input, options.includeDirs);
  if (result.error) {
    std::cerr << result.error->Format() << "\n";
    return 1;
  }
  // The emitter gets only the file name, so "res/app.rc" is passed as "app.rc".
  if (!WriteFile(options.output, rescomp::EmitCpp(result.script, std::filesystem::path(options.input).filename().string()))) {
    std::cerr << options.output << ": error: cannot write the output\n";
    return 1;
  }
  if (!options.depfile.empty()) {
    // Builds one make rule, the output depending on each file read, with a backslash continuing
    // the line before every dependency. If writing it fails, the output file is already in place.
    std::string deps = EscapeForDepfile(options.output) + ":";
    for (const std::string& file : result.filesRead) deps += " \\\n  " + EscapeForDepfile(file);
    if (!WriteFile(options.depfile, deps + "\n")) {
      std::cerr << options.depfile << ": error: cannot write the dependency list\n";
      return 1;
    }
  }
  return 0;
}
