/*
 * Turns one line of script text into tokens, each stamped with the file and line it belongs to.
 * LineLexer walks the text once from left to right: Run picks a reader by the next character, and
 * that reader moves pos_ past what it took and emits a token. A failure is kept in error_ and ends
 * the walk, but tokens appended before it stay in the output. Keywords and macro names are not
 * told apart at this stage; both come out as identifiers.
 */
#include "Lexer.h"

#include <cctype>

namespace rescomp {
namespace {

// The cast matters here and below: the <cctype> functions are undefined for negative values other
// than EOF, and a char above 0x7F may be negative.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class LineLexer {
 public:
  LineLexer(std::string_view text, const std::string& file, int line, std::vector<Token>& out)
      : text_(text), file_(file), line_(line), out_(out) {}

  std::optional<CompileError> Run() {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (std::isspace(static_cast<unsigned char>(c))) {
        ++pos_;
      } else if ((c == 'L' || c == 'l') && pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
        // The next round sees the quote and reads the string. The quote must stand right behind
        // the L, so a name such as LTEXT still reaches LexIdentifier.
        ++pos_;  // wide-string prefix: texts are kept as 8-bit bytes either way
      } else if (c == '"') {
        if (!LexString()) return error_;
      } else if (IsDigit(c)) {
        if (!LexNumber()) return error_;
      } else if (IsIdentStart(c)) {
        LexIdentifier();
      } else if (!LexPunctuation(c)) {
        return Fail(std::string("unexpected character '") + c + "'");
      }
    }
    return std::nullopt;
  }

 private:
  // Stores the error as well as returning it, because the bool readers can only signal failure and
  // Run then returns error_ for them.
  std::optional<CompileError> Fail(std::string message) {
    error_ = CompileError{file_, line_, std::move(message)};
    return error_;
  }

  void Emit(TokenKind kind, std::string text = {}, uint32_t value = 0) {
    out_.push_back(Token{kind, std::move(text), value, file_, line_});
  }

  bool LexPunctuation(char c) {
    static constexpr struct {
      char c;
      TokenKind kind;
    } kPunctuation[] = {
        {',', TokenKind::Comma},     {'|', TokenKind::Pipe},       {'+', TokenKind::Plus},
        {'-', TokenKind::Minus},     {'~', TokenKind::Tilde},      {'&', TokenKind::Ampersand},
        {'(', TokenKind::LeftParen}, {')', TokenKind::RightParen}, {'{', TokenKind::LeftBrace},
        {'}', TokenKind::RightBrace},
    };
    for (const auto& p : kPunctuation) {
      if (p.c == c) {
        Emit(p.kind, std::string(1, c));
        ++pos_;
        return true;
      }
    }
    return false;
  }

  void LexIdentifier() {
    size_t start = pos_;
    while (pos_ < text_.size() && IsIdentChar(text_[pos_])) ++pos_;
    Emit(TokenKind::Identifier, std::string(text_.substr(start, pos_ - start)));
  }

  bool LexNumber() {
    size_t start = pos_;
    uint64_t value = 0;
    int base = 10;
    if (text_[pos_] == '0' && pos_ + 1 < text_.size() && (text_[pos_ + 1] == 'x' || text_[pos_ + 1] == 'X')) {
      base = 16;
      pos_ += 2;
    }
    size_t digitsStart = pos_;
    while (pos_ < text_.size()) {
      int d = base == 16 ? HexDigit(text_[pos_]) : (IsDigit(text_[pos_]) ? text_[pos_] - '0' : -1);
      if (d < 0) break;
      value = value * base + d;
      // Tested after each digit, so the 64-bit value cannot overflow itself. 4294967295 passes;
      // 4294967296 fails at its last digit.
      if (value > 0xFFFFFFFFull) {
        Fail("number '" + std::string(text_.substr(start, pos_ + 1 - start)) + "...' does not fit in 32 bits");
        return false;
      }
      ++pos_;
    }
    // A bare 0x ends up here. A decimal number cannot, since Run calls this method on a digit.
    if (pos_ == digitsStart) {
      Fail("hexadecimal number without digits");
      return false;
    }
    while (pos_ < text_.size() && (text_[pos_] == 'L' || text_[pos_] == 'l' || text_[pos_] == 'U' || text_[pos_] == 'u'))
      ++pos_;
    // Makes 12ab an error instead of the number 12 followed by the name ab.
    if (pos_ < text_.size() && IsIdentChar(text_[pos_])) {
      Fail("malformed number '" + std::string(text_.substr(start, pos_ + 1 - start)) + "'");
      return false;
    }
    // The text keeps prefix and suffix as written: 0x10L has the value 16 and the text 0x10L.
    // Preprocessor::Define compares macro bodies by that text.
    Emit(TokenKind::Number, std::string(text_.substr(start, pos_ - start)), static_cast<uint32_t>(value));
    return true;
  }

  // Resource-script strings: a doubled quote stands for one quote, and the
  // C escapes are understood.
  bool LexString() {
    ++pos_;  // opening quote
    std::string bytes;
    while (true) {
      if (pos_ >= text_.size()) {
        Fail("unterminated string");
        return false;
      }
      char c = text_[pos_++];
      if (c == '"') {
        if (pos_ < text_.size() && text_[pos_] == '"') {
          bytes += '"';
          ++pos_;
          continue;
        }
        break;
      }
      if (c != '\\') {
        bytes += c;
        continue;
      }
      if (!LexEscape(bytes)) return false;
    }
    Emit(TokenKind::String, std::move(bytes));
    return true;
  }

  // Reads what follows a backslash that LexString has already taken, and appends exactly one byte
  // on success.
  bool LexEscape(std::string& bytes) {
    if (pos_ >= text_.size()) {
      Fail("unterminated string");
      return false;
    }
    char c = text_[pos_++];
    switch (c) {
      case 'n': bytes += '\n'; return true;
      case 't': bytes += '\t'; return true;
      case 'r': bytes += '\r'; return true;
      case 'a': bytes += '\a'; return true;
      case 'b': bytes += '\b'; return true;
      case 'f': bytes += '\f'; return true;
      case 'v': bytes += '\v'; return true;
      case '\\': bytes += '\\'; return true;
      case '"': bytes += '"'; return true;
      case '\'': bytes += '\''; return true;
      case '?': bytes += '?'; return true;
      case 'x': case 'X': return LexHexEscape(bytes);
      default: break;
    }
    if (c >= '0' && c <= '7') {
      int value = c - '0';
      // With the digit already taken this reads three at most: \101 is 65, the letter A, and \0 is
      // a zero byte. \400 is 256 and fails the test below.
      for (int i = 0; i < 2 && pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '7'; ++i)
        value = value * 8 + (text_[pos_++] - '0');
      if (value > 0xFF) {
        Fail("octal escape out of range");
        return false;
      }
      bytes += static_cast<char>(value);
      return true;
    }
    Fail(std::string("unknown escape '\\") + c + "'");
    return false;
  }

  // Stops after two digits, so \x41B is the byte 0x41 followed by the letter B.
  bool LexHexEscape(std::string& bytes) {
    int value = 0, digits = 0;
    while (digits < 2 && pos_ < text_.size() && HexDigit(text_[pos_]) >= 0) {
      value = value * 16 + HexDigit(text_[pos_++]);
      ++digits;
    }
    if (digits == 0) {
      Fail("\\x escape without hexadecimal digits");
      return false;
    }
    bytes += static_cast<char>(value);
    return true;
  }

  std::string_view text_;
  const std::string& file_;
  int line_;
  std::vector<Token>& out_;
  size_t pos_ = 0;
  std::optional<CompileError> error_;
};

}  // namespace

std::optional<CompileError> LexLine(std::string_view text, const std::string& file, int line,
                                    std::vector<Token>& out) {
  // The lexer holds references to file and out, so it lives only for this call.
  return LineLexer(text, file, line, out).Run();
}

}  // namespace rescomp
