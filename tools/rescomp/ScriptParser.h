// Turns the preprocessed tokens of a resource script into a ResourceScript.
// Macros are expanded as they are read, the way the C preprocessor would
// splice them in; messages name the line where a macro was used.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "CompileError.h"
#include "Preprocessor.h"
#include "ResourceScript.h"

namespace rescomp {

class ScriptParser {
 public:
  explicit ScriptParser(const PreprocessedScript& input);

  std::optional<CompileError> Parse(ResourceScript& out);
  // Files the script pulled in besides its includes (icons).
  const std::vector<std::string>& filesRead() const { return filesRead_; }

 private:
  struct Cursor {
    std::vector<Token> tokens;
    size_t pos = 0;
    std::string macro;  // the macro being expanded, empty for the script itself
  };

  // Tokens.
  const Token& Peek();
  Token Next();
  bool PeekIs(TokenKind kind) { return Peek().kind == kind; }
  bool PeekKeyword(const char* word);
  bool AcceptKeyword(const char* word);
  bool AcceptComma();
  bool Fail(const Token& at, std::string message);
  bool Expect(TokenKind kind, const char* what);
  bool ExpectComma(const char* before);
  bool ExpectBegin(const char* what);
  bool AtEnd(const char* what, bool& atEnd);
  void SkipMemoryFlags();

  // Values.
  bool ParseExpr(uint32_t& value);
  bool ParseUnary(uint32_t& value);
  bool ParseStyle(uint32_t initial, uint32_t& value);
  bool ParseShort(int16_t& value, const char* what);
  bool ParseWord(uint16_t& value, const char* what);
  bool ParseString(std::string& text, const char* what);
  bool ParseTextOrNumber(std::string& text, uint32_t& number);

  // Statements.
  bool ParseStatement();
  bool ParseStringTable();
  bool ParseDialog(uint32_t id, bool extended, const Token& at);
  bool ParseDialogOption(DialogDef& dialog, bool& hasStyle);
  bool ParseFont(DialogDef& dialog);
  bool ParseControl(DialogDef& dialog);
  bool ParseControlTail(ControlDef& control, bool extended, bool sizeOptional);
  bool ParseGenericControl(ControlDef& control, bool extended);
  bool ParseIcon(uint32_t id, const Token& at);
  bool ParseVersion(const Token& at);
  bool ParseVersionNumbers(std::array<uint16_t, 4>& parts, const char* what);
  bool ParseVersionBlocks(VersionDef& version);
  bool ParseStringFileInfo(VersionDef& version);
  bool ParseVarFileInfo(VersionDef& version);
  bool Validate();

  const PreprocessedScript& input_;
  std::vector<Cursor> cursors_;
  Token end_;
  ResourceScript* out_ = nullptr;
  std::vector<std::string> filesRead_;
  std::optional<CompileError> error_;
};

}  // namespace rescomp
