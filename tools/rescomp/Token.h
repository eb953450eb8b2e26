// One lexical token of a resource script, with the place it came from.
#pragma once

#include <cstdint>
#include <string>

namespace rescomp {

enum class TokenKind {
  Identifier,
  Number,
  String,
  Comma,
  Pipe,
  Plus,
  Minus,
  Tilde,
  Ampersand,
  LeftParen,
  RightParen,
  LeftBrace,
  RightBrace,
  End,
};

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;    // identifier name, or the decoded bytes of a string
  uint32_t value = 0;  // numbers
  std::string file;
  int line = 0;
};

}  // namespace rescomp
