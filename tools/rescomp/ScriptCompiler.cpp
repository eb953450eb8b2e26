/*
 * Runs the preprocessor on a file or a text, passes its tokens and macros to ScriptParser, and
 * gathers script, file list and first error in one result.
 */
#include "ScriptCompiler.h"

#include "Preprocessor.h"
#include "ScriptParser.h"

namespace rescomp {
namespace {

CompileResult Finish(PreprocessedScript& input, std::optional<CompileError> error) {
  CompileResult result;
  // Filled before the error test, so a failed run also lists what was read.
  result.filesRead = input.filesRead;
  if (error) {
    result.error = std::move(error);
    return result;
  }
  ScriptParser parser(input);
  result.error = parser.Parse(result.script);
  result.filesRead.insert(result.filesRead.end(), parser.filesRead().begin(), parser.filesRead().end());
  // Parsing can fail after some resources were stored; those are dropped.
  if (result.error) result.script = {};
  return result;
}

}  // namespace

CompileResult CompileScriptFile(const std::string& path, const std::vector<std::string>& includeDirs) {
  PreprocessedScript input;
  auto error = Preprocessor(includeDirs).RunFile(path, input);
  return Finish(input, std::move(error));
}

CompileResult CompileScriptText(const std::string& text, const std::string& name,
                                const std::vector<std::string>& includeDirs) {
  PreprocessedScript input;
  auto error = Preprocessor(includeDirs).RunText(text, name, input);
  return Finish(input, std::move(error));
}

}  // namespace rescomp
