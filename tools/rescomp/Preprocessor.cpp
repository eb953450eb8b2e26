#include "Preprocessor.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Lexer.h"

namespace rescomp {
namespace {

constexpr int kMaxIncludeDepth = 32;

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// Splits "word rest" after a directive's '#'.
std::pair<std::string, std::string> SplitWord(const std::string& s) {
  // The word ends at the first character that cannot be in a name, so a leading blank would give
  // an empty word; callers pass trimmed text.
  size_t i = 0;
  while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_')) ++i;
  return {s.substr(0, i), Trim(s.substr(i))};
}

// Decides whether an included file gives directives only. The case of the extension does not
// matter, and .c counts as a header too.
bool IsHeader(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".h" || ext == ".hpp" || ext == ".hh" || ext == ".c";
}

// Replaces comments by spaces, keeping line breaks so line numbers hold.
std::optional<CompileError> StripComments(std::string& text, const std::string& file) {
  enum class State { Code, String, LineComment, BlockComment } state = State::Code;
  int line = 1, commentLine = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (c == '\n') {
      ++line;
      // A line comment ends here, and an unclosed quote reaches no further than its line. A block
      // comment runs on.
      if (state == State::LineComment || state == State::String) state = State::Code;
      continue;
    }
    switch (state) {
      case State::Code:
        if (c == '"') state = State::String;
        else if (c == '/' && next == '/') state = State::LineComment, text[i] = ' ';
        else if (c == '/' && next == '*') state = State::BlockComment, commentLine = line, text[i] = ' ', text[++i] = ' ';
        break;
      case State::String:
        // Steps over the escaped character, so \" does not end the string. A line break is left
        // for the next round, which has to count it.
        if (c == '\\' && next != '\n' && next != '\0') ++i;
        else if (c == '"') state = State::Code;
        break;
      case State::LineComment:
        text[i] = ' ';
        break;
      case State::BlockComment:
        // The slash is blanked ahead of time, so the next round sees a space and cannot take it
        // for the start of a new comment.
        if (c == '*' && next == '/') state = State::Code, text[i + 1] = ' ';
        text[i] = ' ';
        break;
    }
  }
  // Reported where the comment was opened, which is more use than the last line.
  if (state == State::BlockComment) return CompileError{file, commentLine, "unterminated comment"};
  return std::nullopt;
}

}  // namespace

std::optional<CompileError> Preprocessor::RunFile(const std::string& path, PreprocessedScript& out) {
  // Lets headers shared with C++ hide parts from the script by #ifndef RC_INVOKED. Being an
  // ordinary table entry, it can be removed by #undef.
  out.macros["RC_INVOKED"] = Macro{{Token{TokenKind::Number, "1", 1, "<built-in>", 0}}, "<built-in>", 0};
  return ReadFile(path, 0, out, CompileError{path, 0, "cannot read the file"});
}

std::optional<CompileError> Preprocessor::RunText(const std::string& text, const std::string& name,
                                                  PreprocessedScript& out) {
  out.macros["RC_INVOKED"] = Macro{{Token{TokenKind::Number, "1", 1, "<built-in>", 0}}, "<built-in>", 0};
  FileState state{name, false, {}};
  return Process(text, state, 0, out);
}

// The caller supplies the error for an unreadable file, so a failed include is reported at its
// #include line and a failed script at the script itself.
std::optional<CompileError> Preprocessor::ReadFile(const std::string& path, int depth, PreprocessedScript& out,
                                                   const CompileError& failure) {
  if (std::find(onceFiles_.begin(), onceFiles_.end(), path) != onceFiles_.end()) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return failure;
  std::ostringstream content;
  content << in.rdbuf();
  out.filesRead.push_back(path);
  // The script itself is at depth 0 and is read in full whatever its extension.
  FileState state{path, depth > 0 && IsHeader(path), {}};
  return Process(content.str(), state, depth, out);
}

std::optional<CompileError> Preprocessor::Process(const std::string& original, FileState& state, int depth,
                                                  PreprocessedScript& out) {
  std::string text = original;
  // Comments go first, so a # or a trailing backslash inside one has no effect on the steps below.
  if (auto error = StripComments(text, state.path)) return error;
  std::istringstream lines(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(lines, line)) {
    // Tokens and errors of a joined line carry the number of its first physical line.
    int first = ++lineNo;
    // A backslash at the end continues the line.
    while (!line.empty() && (line.back() == '\\' || (line.back() == '\r' && line.size() > 1 && line[line.size() - 2] == '\\'))) {
      // Cuts from the backslash on, which also removes the \r of a CRLF file. The loop then tests
      // the joined line again, so several continuations in a row work.
      line.erase(line.find_last_of('\\'));
      std::string more;
      if (!std::getline(lines, more)) break;
      ++lineNo;
      line += more;
    }
    std::string trimmed = Trim(line);
    if (!trimmed.empty() && trimmed[0] == '#') {
      // Directives go through even in a skipped branch, because nested #ifdef and #endif must
      // still be paired.
      if (auto error = Directive(Trim(trimmed.substr(1)), first, state, depth, out)) return error;
      continue;
    }
    bool active = state.conditionals.empty() || state.conditionals.back().active;
    if (!active || state.directivesOnly || trimmed.empty()) continue;
    if (auto error = LexLine(line, state.path, first, out.tokens)) return error;
  }
  // The stack is per file, so a block opened in a header must also be closed in it.
  if (!state.conditionals.empty())
    return CompileError{state.path, state.conditionals.back().line, "conditional block is never closed by #endif"};
  return std::nullopt;
}

std::optional<CompileError> Preprocessor::Directive(const std::string& line, int lineNo, FileState& state, int depth,
                                                    PreprocessedScript& out) {
  auto [word, rest] = SplitWord(line);
  auto fail = [&](std::string message) { return CompileError{state.path, lineNo, std::move(message)}; };
  bool active = state.conditionals.empty() || state.conditionals.back().active;

  if (word == "ifdef" || word == "ifndef") {
    auto [name, extra] = SplitWord(rest);
    if (name.empty() || !extra.empty()) return fail("#" + word + " needs one macro name");
    bool defined = out.macros.count(name) > 0;
    // A block inside a skipped branch is inactive whatever the macro says. The parent's state is
    // stored so that #else cannot switch such a block on.
    state.conditionals.push_back({active && (defined == (word == "ifdef")), active, false, lineNo});
    return std::nullopt;
  }
  if (word == "else" || word == "endif") {
    if (state.conditionals.empty()) return fail("#" + word + " without #ifdef or #ifndef");
    Conditional& top = state.conditionals.back();
    if (word == "endif") {
      state.conditionals.pop_back();
      return std::nullopt;
    }
    if (top.sawElse) return fail("second #else in one conditional block");
    top.sawElse = true;
    // Flipping is enough because sawElse allows one #else per block: a taken first branch turns
    // off, a skipped one turns on if the parent is active.
    top.active = top.parentActive && !top.active;
    return std::nullopt;
  }
  if (!active) return std::nullopt;  // the skipped branch may hold anything

  if (word == "include") return Include(rest, lineNo, state, depth, out);
  if (word == "define") return Define(rest, lineNo, state, out);
  if (word == "undef") {
    auto [name, extra] = SplitWord(rest);
    if (name.empty() || !extra.empty()) return fail("#undef needs one macro name");
    out.macros.erase(name);
    return std::nullopt;
  }
  if (word == "pragma") {
    // Takes effect at the next ReadFile of the same path; the rest of this file is still read.
    if (rest == "once") onceFiles_.push_back(state.path);
    return std::nullopt;  // other pragmas (code pages and the like) do not concern us
  }
  return fail("unsupported preprocessor directive '#" + word + "'");
}

std::optional<CompileError> Preprocessor::Include(const std::string& rest, int lineNo, FileState& state, int depth,
                                                  PreprocessedScript& out) {
  auto fail = [&](std::string message) { return CompileError{state.path, lineNo, std::move(message)}; };
  // A single quote character would match as both opening and closing mark, and the length below
  // would wrap; the test keeps that out.
  if (rest.size() < 2) return fail("#include needs a \"file\" or <file>");
  char open = rest.front(), close = rest.back();
  bool quoted = open == '"' && close == '"';
  if (!quoted && !(open == '<' && close == '>')) return fail("#include needs a \"file\" or <file>");
  std::string name = rest.substr(1, rest.size() - 2);
  if (depth + 1 > kMaxIncludeDepth) return fail("includes nested too deeply (at \"" + name + "\")");
  auto found = FindInclude(name, quoted, state.path);
  if (!found) return fail("cannot find include file \"" + name + "\"");
  return ReadFile(*found, depth + 1, out, fail("cannot read include file \"" + name + "\""));
}

std::optional<std::string> Preprocessor::FindInclude(const std::string& name, bool quoted,
                                                     const std::string& from) const {
  namespace fs = std::filesystem;
  std::vector<fs::path> candidates;
  if (fs::path(name).is_absolute()) candidates.emplace_back(name);
  else {
    // The including file's own folder comes before the include directories, and only for the
    // quoted form. After that the first match in list order wins.
    if (quoted) candidates.push_back(fs::path(from).parent_path() / name);
    for (const auto& dir : includeDirs_) candidates.push_back(fs::path(dir) / name);
  }
  std::error_code ec;
  for (const auto& candidate : candidates)
    if (fs::is_regular_file(candidate, ec)) return candidate.lexically_normal().string();
  return std::nullopt;
}

std::optional<CompileError> Preprocessor::Define(const std::string& rest, int lineNo, FileState& state,
                                                 PreprocessedScript& out) {
  auto fail = [&](std::string message) { return CompileError{state.path, lineNo, std::move(message)}; };
  auto [name, body] = SplitWord(rest);
  // SplitWord accepts leading digits, so a name such as 9A has to be refused here.
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return fail("#define needs a macro name");
  // As in C, only a parenthesis touching the name makes parameters: A(x) is refused, while A (x)
  // defines A with the body (x).
  if (rest.size() > name.size() && rest[name.size()] == '(')
    return fail("function-like macro '" + name + "' is not supported");
  Macro macro{{}, state.path, lineNo};
  // The body is lexed at once, also in headers, so text that the script lexer does not know fails
  // at its #define.
  if (auto error = LexLine(body, state.path, lineNo, macro.body)) return error;
  auto existing = out.macros.find(name);
  if (existing != out.macros.end()) {
    // Same kind and same text are required: 0x10 and 16 differ although their values are equal.
    // Line numbers and spacing play no part.
    auto sameTokens = [](const std::vector<Token>& a, const std::vector<Token>& b) {
      return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                        [](const Token& x, const Token& y) { return x.kind == y.kind && x.text == y.text; });
    };
    if (!sameTokens(existing->second.body, macro.body))
      return fail("'" + name + "' redefined (first defined at " + existing->second.file + ":" +
                  std::to_string(existing->second.line) + ")");
    // An identical redefinition is accepted, and the first one keeps its recorded place.
    return std::nullopt;
  }
  out.macros.emplace(name, std::move(macro));
  return std::nullopt;
}

}  // namespace rescomp
