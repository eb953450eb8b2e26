// The part of the C preprocessor that resource scripts use: comments,
// #include, object-like #define/#undef and #ifdef/#ifndef/#else/#endif.
// Included headers (.h) contribute only their directives, so a header
// shared with C++ code may hold declarations too.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "CompileError.h"
#include "Token.h"

namespace rescomp {

struct Macro {
  std::vector<Token> body;
  std::string file;
  int line = 0;
};

struct PreprocessedScript {
  std::vector<Token> tokens;             // the script's tokens, macros not yet expanded
  std::map<std::string, Macro> macros;   // every #define still in force at the end
  std::vector<std::string> filesRead;    // for the build's dependency list
};

class Preprocessor {
 public:
  explicit Preprocessor(std::vector<std::string> includeDirs) : includeDirs_(std::move(includeDirs)) {}

  // Reads the script at `path` and everything it includes.
  std::optional<CompileError> RunFile(const std::string& path, PreprocessedScript& out);
  // The same for a script held in memory; `name` stands for its path
  // (messages, and the folder its quoted includes are looked up in).
  std::optional<CompileError> RunText(const std::string& text, const std::string& name, PreprocessedScript& out);

 private:
  struct Conditional {
    bool active;        // lines under the current branch are taken
    bool parentActive;  // the enclosing branch was taken
    bool sawElse;
    int line;
  };

  struct FileState {
    std::string path;
    bool directivesOnly;
    std::vector<Conditional> conditionals;
  };

  std::optional<CompileError> Process(const std::string& text, FileState& state, int depth, PreprocessedScript& out);
  std::optional<CompileError> Directive(const std::string& line, int lineNo, FileState& state, int depth,
                                        PreprocessedScript& out);
  std::optional<CompileError> Include(const std::string& rest, int lineNo, FileState& state, int depth,
                                      PreprocessedScript& out);
  std::optional<CompileError> Define(const std::string& rest, int lineNo, FileState& state, PreprocessedScript& out);
  std::optional<CompileError> ReadFile(const std::string& path, int depth, PreprocessedScript& out,
                                       const CompileError& failure);
  std::optional<std::string> FindInclude(const std::string& name, bool quoted, const std::string& from) const;

  std::vector<std::string> includeDirs_;
  std::vector<std::string> onceFiles_;
};

}  // namespace rescomp
