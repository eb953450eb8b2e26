/*
 * Reads the preprocessed tokens by recursive descent and fills a ResourceScript. Tokens come
 * through Peek and Next, which expand macros on the way, so the grammar methods see values and
 * keywords. Parse takes statements until the input ends and then runs Validate for the icon
 * references that cannot be settled earlier. The bool methods return false once Fail has stored an
 * error, and their callers pass that false straight up. A dialog, icon or version block joins the
 * output after it has been read in full.
 */
#include "ScriptParser.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "StyleNames.h"
#include "WindowStyles.h"

namespace rescomp {
namespace {

// Ignores case, so dialogex and DIALOGEX are one keyword. Macro names do not pass through here;
// Peek looks them up exactly as spelled.
bool SameWord(const std::string& a, const char* b) {
  size_t n = std::char_traits<char>::length(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string Describe(const Token& t) {
  switch (t.kind) {
    case TokenKind::End: return "the end of the file";
    case TokenKind::String: return "the string \"" + t.text + "\"";
    default: return "'" + t.text + "'";
  }
}

// Classes named by keyword in a CONTROL statement.
const char* ClassKeyword(const std::string& word) {
  // The table's spelling is returned, not the script's: the keyword STATIC is stored as Static,
  // the form Validate compares with.
  static constexpr const char* kClasses[] = {"Button", "Static", "Edit", "ListBox", "ScrollBar", "ComboBox"};
  for (const char* name : kClasses)
    if (SameWord(word, name)) return name;
  return nullptr;
}

// Statements that share one layout (text, id, position, size, optional styles) and differ in class
// and starting style. ParseControl walks the table, so another such statement needs just a new
// row.
struct TextStatement {
  const char* keyword;
  const char* className;
  DWORD defaults;
};

// Every control starts as a visible child, and the script's style is applied on top. DEFPUSHBUTTON
// starts at 0x50010001; NOT WS_TABSTOP brings it to 0x50000001.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr TextStatement kTextStatements[] = {
    {"LTEXT", "Static", kChild | WS_GROUP | SS_LEFT},
    {"CTEXT", "Static", kChild | WS_GROUP | SS_CENTER},
    {"RTEXT", "Static", kChild | WS_GROUP | SS_RIGHT},
    {"PUSHBUTTON", "Button", kChild | WS_TABSTOP | BS_PUSHBUTTON},
    {"DEFPUSHBUTTON", "Button", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON},
};

// SkipMemoryFlags reads these words and drops them; they leave no trace in the output.
constexpr const char* kMemoryFlags[] = {"DISCARDABLE", "MOVEABLE", "FIXED",  "PURE",     "IMPURE",
                                        "PRELOAD",     "LOADONCALL", "SHARED", "NONSHARED"};

}  // namespace

ScriptParser::ScriptParser(const PreprocessedScript& input) : input_(input) {
  // The bottom cursor is the script itself. Its macro name is empty, which matches no identifier,
  // and Peek never pops it.
  cursors_.push_back(Cursor{input.tokens, 0, {}});
  if (!input.tokens.empty()) {
    // An error at the end of the input is thus reported at the last token. An empty script has no
    // such place to give.
    end_.file = input.tokens.back().file;
    end_.line = input.tokens.back().line;
  }
}

// ---------------------------------------------------------------- tokens

const Token& ScriptParser::Peek() {
  // Opens and closes macro bodies until a token stands ready, without consuming it. The reference
  // points into the top cursor, which a later Peek may pop, so callers that need the token
  // afterwards copy it.
  while (true) {
    Cursor& cursor = cursors_.back();
    if (cursor.pos >= cursor.tokens.size()) {
      if (cursors_.size() == 1) return end_;
      // A used-up body is dropped and reading goes on behind the macro's name. A macro with an
      // empty body simply vanishes this way.
      cursors_.pop_back();
      continue;
    }
    const Token& token = cursor.tokens[cursor.pos];
    if (token.kind != TokenKind::Identifier) return token;
    auto macro = input_.macros.find(token.text);
    // A name is left alone while its own body is being read, which ends cycles: with A defined as
    // B and B as A, reading A yields the plain identifier A.
    bool expanding = std::any_of(cursors_.begin(), cursors_.end(),
                                 [&](const Cursor& c) { return c.macro == token.text; });
    if (macro == input_.macros.end() || expanding) return token;
    // Splice the body in, placed where the name was used.
    Cursor body{macro->second.body, 0, token.text};
    // Errors then name the line that uses the macro, and ParseIcon resolves a file name held in a
    // macro from the using file's folder.
    for (Token& t : body.tokens) t.file = token.file, t.line = token.line;
    // Must come before push_back, which may reallocate cursors_ and leave this reference dangling.
    // Stepping past the name also keeps it from being read again when the body is done.
    ++cursor.pos;
    // The body goes in bare, without parentheses. With N defined as 1 + 2, the text 4 - N reads as
    // 4 - 1 + 2 and gives 5.
    cursors_.push_back(std::move(body));
  }
}

Token ScriptParser::Next() {
  Token token = Peek();
  // End is not stepped over, so it can be read again and again. Peek has just left the token's
  // cursor on top, which makes back() the right one to advance.
  if (token.kind != TokenKind::End) ++cursors_.back().pos;
  return token;
}

// Looks at the token after macro expansion, so a #define with a keyword's exact spelling takes the
// keyword's place.
bool ScriptParser::PeekKeyword(const char* word) {
  const Token& t = Peek();
  return t.kind == TokenKind::Identifier && SameWord(t.text, word);
}

bool ScriptParser::AcceptKeyword(const char* word) {
  if (!PeekKeyword(word)) return false;
  Next();
  return true;
}

bool ScriptParser::AcceptComma() {
  if (!PeekIs(TokenKind::Comma)) return false;
  Next();
  return true;
}

bool ScriptParser::Fail(const Token& at, std::string message) {
  // The first error wins: a later Fail on the way up cannot cover the real cause. The result is
  // false in either case, so callers can return the call itself.
  if (!error_) error_ = CompileError{at.file, at.line, std::move(message)};
  return false;
}

bool ScriptParser::Expect(TokenKind kind, const char* what) {
  if (PeekIs(kind)) {
    Next();
    return true;
  }
  return Fail(Peek(), std::string("expected ") + what + ", found " + Describe(Peek()));
}

bool ScriptParser::ExpectComma(const char* before) {
  return PeekIs(TokenKind::Comma) ? (Next(), true)
                                  : Fail(Peek(), std::string("expected ',' before ") + before + ", found " +
                                                     Describe(Peek()));
}

bool ScriptParser::ExpectBegin(const char* what) {
  // BEGIN and { are interchangeable, as are END and } in AtEnd; the two ends of a block need not
  // be of the same sort.
  if (AcceptKeyword("BEGIN") || (PeekIs(TokenKind::LeftBrace) && (Next(), true))) return true;
  return Fail(Peek(), std::string("expected BEGIN of ") + what + ", found " + Describe(Peek()));
}

// True in `atEnd` when the block's END (or '}') is next, which it consumes.
bool ScriptParser::AtEnd(const char* what, bool& atEnd) {
  atEnd = AcceptKeyword("END") || (PeekIs(TokenKind::RightBrace) && (Next(), true));
  // Returning false means an error, while true with atEnd false means another entry follows.
  // Without this test a block cut off by the end of the input would get a less helpful message
  // from its entry parser.
  if (!atEnd && PeekIs(TokenKind::End)) return Fail(Peek(), std::string(what) + " is never closed by END");
  return true;
}

void ScriptParser::SkipMemoryFlags() {
  while (Peek().kind == TokenKind::Identifier &&
         std::any_of(std::begin(kMemoryFlags), std::end(kMemoryFlags),
                     [&](const char* flag) { return SameWord(Peek().text, flag); }))
    Next();
}

// ---------------------------------------------------------------- values

// Operators are taken left to right with equal precedence, as the resource
// compiler of the original toolchain does.
bool ScriptParser::ParseExpr(uint32_t& value) {
  if (!ParseUnary(value)) return false;
  while (true) {
    // Any other token ends the expression and stays unread. That is how an id is split from the
    // resource type or string behind it with no separator.
    TokenKind op = Peek().kind;
    if (op != TokenKind::Pipe && op != TokenKind::Plus && op != TokenKind::Minus && op != TokenKind::Ampersand)
      return true;
    Next();
    uint32_t rhs = 0;
    if (!ParseUnary(rhs)) return false;
    // Strictly left to right: 1 | 2 + 3 is (1 | 2) + 3 = 6, where C would give 5. Sums and
    // differences wrap at 32 bits.
    if (op == TokenKind::Pipe) value |= rhs;
    else if (op == TokenKind::Plus) value += rhs;
    else if (op == TokenKind::Minus) value -= rhs;
    else value &= rhs;
  }
}

bool ScriptParser::ParseUnary(uint32_t& value) {
  Token t = Next();
  switch (t.kind) {
    case TokenKind::Number:
      value = t.value;
      return true;
    case TokenKind::Minus:
      if (!ParseUnary(value)) return false;
      // Negative numbers live as wrapped 32-bit values: -1 is 0xFFFFFFFF, which ParseShort and the
      // control ids cast back to -1.
      value = 0u - value;
      return true;
    case TokenKind::Tilde:
      if (!ParseUnary(value)) return false;
      value = ~value;
      return true;
    case TokenKind::LeftParen:
      // Parentheses start a fresh ParseExpr, which is the way to group against the left-to-right
      // order.
      return ParseExpr(value) && Expect(TokenKind::RightParen, "')'");
    case TokenKind::Identifier: {
      // NOT needs a current style to take bits from, and a plain expression has none; ParseStyle
      // consumes it before calling this method.
      if (SameWord(t.text, "NOT")) return Fail(t, "NOT is only allowed in a style");
      // Macros were expanded before this point, so what remains is a style name, an unknown name
      // or a macro met inside its own body.
      auto named = LookUpStyleName(t.text);
      if (!named) return Fail(t, "unknown identifier '" + t.text + "' (not #defined and not a known style name)");
      value = *named;
      return true;
    }
    default:
      return Fail(t, "expected a number, found " + Describe(t));
  }
}

// A list of flags joined by '|', applied in order to the statement's
// defaults; "NOT flag" takes a default away.
bool ScriptParser::ParseStyle(uint32_t initial, uint32_t& value) {
  value = initial;
  do {
    bool negate = AcceptKeyword("NOT");
    uint32_t term = 0;
    // ParseUnary leaves each | to this loop, so a NOT covers one term: NOT WS_VISIBLE | WS_BORDER
    // clears the first flag and sets the second. NOT (WS_VISIBLE | WS_BORDER) clears both.
    if (!ParseUnary(term)) return false;
    value = negate ? (value & ~term) : (value | term);
  } while (PeekIs(TokenKind::Pipe) && (Next(), true));
  return true;
}

bool ScriptParser::ParseShort(int16_t& value, const char* what) {
  // Copied before the expression is consumed, so a range error points at its start.
  Token at = Peek();
  uint32_t raw = 0;
  if (!ParseExpr(raw)) return false;
  // Read as signed first, so -5, held as 0xFFFFFFFB, passes. 0xFFFF is 65535 here and is refused,
  // not taken for -1.
  auto signedValue = static_cast<int32_t>(raw);
  if (signedValue < std::numeric_limits<int16_t>::min() || signedValue > std::numeric_limits<int16_t>::max())
    return Fail(at, std::string(what) + " " + std::to_string(signedValue) + " is out of range");
  value = static_cast<int16_t>(signedValue);
  return true;
}

bool ScriptParser::ParseWord(uint16_t& value, const char* what) {
  Token at = Peek();
  uint32_t raw = 0;
  if (!ParseExpr(raw)) return false;
  // Unsigned, unlike ParseShort: 65535 passes, while -1 arrives as 4294967295 and fails.
  if (raw > 0xFFFF) return Fail(at, std::string(what) + " " + std::to_string(raw) + " does not fit in 16 bits");
  value = static_cast<uint16_t>(raw);
  return true;
}

// Takes a single string token; neighbouring strings are not joined.
bool ScriptParser::ParseString(std::string& text, const char* what) {
  if (!PeekIs(TokenKind::String))
    return Fail(Peek(), std::string("expected ") + what + " as a quoted string, found " + Describe(Peek()));
  text = Next().text;
  return true;
}

bool ScriptParser::ParseTextOrNumber(std::string& text, uint32_t& number) {
  // Zero marks the text form. A number fills both outputs: 101 gives the number 101 and the text
  // #101.
  number = 0;
  if (PeekIs(TokenKind::String)) {
    text = Next().text;
    return true;
  }
  if (!ParseExpr(number)) return false;
  text = "#" + std::to_string(number);
  return true;
}

// ---------------------------------------------------------------- statements

std::optional<CompileError> ScriptParser::Parse(ResourceScript& out) {
  out_ = &out;
  while (!PeekIs(TokenKind::End))
    if (!ParseStatement()) return error_;
  // Runs last because a dialog may show an icon that is defined further down in the script.
  if (!Validate()) return error_;
  return std::nullopt;
}

bool ScriptParser::ParseStatement() {
  if (AcceptKeyword("STRINGTABLE")) return ParseStringTable();
  if (AcceptKeyword("LANGUAGE")) {
    // Both language numbers are checked for syntax and then dropped.
    uint32_t ignored = 0;
    return ParseExpr(ignored) && ExpectComma("the sublanguage") && ParseExpr(ignored);
  }
  Token at = Peek();
  // Without this test ParseUnary would still fail on the name, but with a message about styles. A
  // misspelt or undefined id is the likelier cause at the start of a statement.
  if (at.kind == TokenKind::Identifier && !LookUpStyleName(at.text))
    return Fail(at, "'" + at.text + "' is not a #defined resource id (or not a supported statement)");
  uint32_t id = 0;
  if (!ParseExpr(id)) return false;
  Token type = Next();
  if (type.kind != TokenKind::Identifier) return Fail(type, "expected a resource type, found " + Describe(type));
  if (SameWord(type.text, "DIALOG")) return ParseDialog(id, false, at);
  if (SameWord(type.text, "DIALOGEX")) return ParseDialog(id, true, at);
  if (SameWord(type.text, "ICON")) return ParseIcon(id, at);
  if (SameWord(type.text, "VERSIONINFO")) return ParseVersion(at);
  return Fail(type, "unsupported resource type '" + type.text + "'");
}

bool ScriptParser::ParseStringTable() {
  SkipMemoryFlags();
  if (!ExpectBegin("STRINGTABLE")) return false;
  while (true) {
    bool atEnd = false;
    if (!AtEnd("STRINGTABLE", atEnd)) return false;
    if (atEnd) return true;
    Token at = Peek();
    StringDef entry;
    if (!ParseExpr(entry.id)) return false;
    // The comma between id and text is optional.
    AcceptComma();
    if (!ParseString(entry.text, "the string's text")) return false;
    auto& strings = out_->strings;
    // Compared with the strings of earlier tables too, as they all share one list.
    if (std::any_of(strings.begin(), strings.end(), [&](const StringDef& s) { return s.id == entry.id; }))
      return Fail(at, "string " + std::to_string(entry.id) + " is defined twice");
    strings.push_back(std::move(entry));
  }
}

bool ScriptParser::ParseDialog(uint32_t id, bool extended, const Token& at) {
  auto& dialogs = out_->dialogs;
  // Checked before the body is read, so the message points at the repeated id. Text and extended
  // dialogs share one set of ids.
  if (std::any_of(dialogs.begin(), dialogs.end(), [&](const DialogDef& d) { return d.id == id; }))
    return Fail(at, "dialog " + std::to_string(id) + " is defined twice");
  DialogDef dialog;
  dialog.id = id;
  dialog.extended = extended;
  SkipMemoryFlags();
  if (!ParseShort(dialog.x, "x") || !ExpectComma("y") || !ParseShort(dialog.y, "y") || !ExpectComma("width") ||
      !ParseShort(dialog.cx, "width") || !ExpectComma("height") || !ParseShort(dialog.cy, "height"))
    return false;
  uint32_t helpId = 0;
  // The help id is read for its syntax and not stored. In a plain DIALOG the comma stays unread
  // and fails as a dialog statement.
  if (extended && AcceptComma() && !ParseExpr(helpId)) return false;

  bool hasStyle = false;
  // At the end of the input ParseDialogOption receives the End token and fails, so the loop cannot
  // run on.
  while (!PeekKeyword("BEGIN") && !PeekIs(TokenKind::LeftBrace))
    if (!ParseDialogOption(dialog, hasStyle)) return false;
  // A separate flag is needed because STYLE 0 is a valid choice and must not bring the default
  // back.
  if (!hasStyle) dialog.style = WS_POPUP | WS_BORDER | WS_SYSMENU;
  // Added after all options are read, since CAPTION and FONT may stand before or after STYLE. Even
  // an explicit style gets these bits.
  if (!dialog.caption.empty()) dialog.style |= WS_CAPTION;
  if (dialog.font) dialog.style |= DS_SETFONT;

  if (!ExpectBegin("the dialog's controls")) return false;
  while (true) {
    bool atEnd = false;
    if (!AtEnd("the dialog", atEnd)) return false;
    if (atEnd) break;
    if (!ParseControl(dialog)) return false;
  }
  dialogs.push_back(std::move(dialog));
  return true;
}

bool ScriptParser::ParseDialogOption(DialogDef& dialog, bool& hasStyle) {
  Token option = Next();
  if (option.kind != TokenKind::Identifier)
    return Fail(option, "expected a dialog statement or BEGIN, found " + Describe(option));
  if (SameWord(option.text, "STYLE")) {
    hasStyle = true;
    // Starts from 0, not from the popup default, so a STYLE statement replaces the style as a
    // whole.
    return ParseStyle(0, dialog.style);
  }
  if (SameWord(option.text, "EXSTYLE")) return ParseStyle(0, dialog.exStyle);
  if (SameWord(option.text, "CAPTION")) return ParseString(dialog.caption, "the caption");
  if (SameWord(option.text, "FONT")) return ParseFont(dialog);
  if (SameWord(option.text, "LANGUAGE")) {
    uint32_t ignored = 0;
    return ParseExpr(ignored) && ExpectComma("the sublanguage") && ParseExpr(ignored);
  }
  if (SameWord(option.text, "CHARACTERISTICS") || SameWord(option.text, "VERSION")) {
    uint32_t ignored = 0;
    return ParseExpr(ignored);
  }
  // These two get a message of their own, apart from words that are not known at all.
  if (SameWord(option.text, "MENU") || SameWord(option.text, "CLASS"))
    return Fail(option, "dialog statement " + option.text + " is not supported");
  return Fail(option, "unknown dialog statement '" + option.text + "'");
}

bool ScriptParser::ParseFont(DialogDef& dialog) {
  FontDef font;
  uint32_t size = 0;
  if (!ParseExpr(size) || !ExpectComma("the font name") || !ParseString(font.name, "the font name")) return false;
  font.pointSize = static_cast<int>(size);
  if (PeekIs(TokenKind::Comma)) {
    if (!dialog.extended)
      return Fail(Peek(), "FONT of a DIALOG takes a size and a name only; weight, italic and charset need DIALOGEX");
    // The charset starts from FontDef's default of 1, so leaving it out keeps that value. A FONT
    // with just a weight of 700 gives 700, not italic, charset 1.
    uint32_t weight = 0, italic = 0, charset = font.charset;
    Next();
    if (!ParseExpr(weight)) return false;
    // If the italic value is missing, no comma is next and the charset test below finds none
    // either, so the values can be left out only from the end.
    if (AcceptComma() && !ParseExpr(italic)) return false;
    if (AcceptComma() && !ParseExpr(charset)) return false;
    font.weight = static_cast<int>(weight);
    font.italic = italic != 0;
    font.charset = static_cast<int>(charset);
  }
  dialog.font = std::move(font);
  return true;
}

bool ScriptParser::ParseControl(DialogDef& dialog) {
  Token keyword = Next();
  ControlDef control;
  // Kept for Validate, which reports a missing icon at this statement long after its tokens were
  // read.
  control.file = keyword.file;
  control.line = keyword.line;
  if (keyword.kind != TokenKind::Identifier)
    return Fail(keyword, "expected a control statement or END, found " + Describe(keyword));
  for (const TextStatement& statement : kTextStatements) {
    if (!SameWord(keyword.text, statement.keyword)) continue;
    control.className = statement.className;
    control.style = statement.defaults;
    if (!ParseString(control.text, "the control's text") || !ExpectComma("the control id")) return false;
    if (!ParseControlTail(control, dialog.extended, false)) return false;
    dialog.controls.push_back(std::move(control));
    return true;
  }
  if (SameWord(keyword.text, "ICON")) {
    control.className = "Static";
    control.style = kChild | SS_ICON;
    // Accepts an icon by number, unlike the table's statements, which insist on a string. A number
    // sets iconId and so makes Validate look for the icon.
    if (!ParseTextOrNumber(control.text, control.iconId) || !ExpectComma("the control id")) return false;
    if (!ParseControlTail(control, dialog.extended, true)) return false;
    dialog.controls.push_back(std::move(control));
    return true;
  }
  if (SameWord(keyword.text, "CONTROL")) {
    if (!ParseGenericControl(control, dialog.extended)) return false;
    dialog.controls.push_back(std::move(control));
    return true;
  }
  return Fail(keyword, "unknown control statement '" + keyword.text + "'");
}

// id, x, y, cx, cy [, style [, exstyle [, help id]]] -- the size may be left
// out where the statement allows it (icons take the picture's size).
bool ScriptParser::ParseControlTail(ControlDef& control, bool extended, bool sizeOptional) {
  uint32_t id = 0;
  if (!ParseExpr(id) || !ExpectComma("x") || !ParseShort(control.x, "x") || !ExpectComma("y") ||
      !ParseShort(control.y, "y"))
    return false;
  control.id = static_cast<int32_t>(id);
  // Leaves cx and cy at 0. Once a comma follows, both width and height are required.
  if (sizeOptional && !PeekIs(TokenKind::Comma)) return true;
  if (!ExpectComma("width") || !ParseShort(control.cx, "width") || !ExpectComma("height") ||
      !ParseShort(control.cy, "height"))
    return false;
  if (!AcceptComma()) return true;
  // The current style, passed by value, is the starting point, so the statement's defaults survive
  // unless a NOT removes them.
  if (!ParseStyle(control.style, control.style)) return false;
  if (!AcceptComma()) return true;
  if (!ParseStyle(0, control.exStyle)) return false;
  uint32_t helpId = 0;
  if (PeekIs(TokenKind::Comma) && !extended) return Fail(Peek(), "a help id needs DIALOGEX");
  // True when no help id follows; otherwise its syntax decides. The number itself is not stored.
  return !AcceptComma() || ParseExpr(helpId);
}

// CONTROL text, id, class, style, x, y, cx, cy [, exstyle [, help id]]
bool ScriptParser::ParseGenericControl(ControlDef& control, bool extended) {
  uint32_t id = 0;
  if (!ParseTextOrNumber(control.text, control.iconId) || !ExpectComma("the control id") || !ParseExpr(id) ||
      !ExpectComma("the class"))
    return false;
  control.id = static_cast<int32_t>(id);
  Token cls = Next();
  if (cls.kind == TokenKind::String) {
    // A quoted class is stored exactly as written; a keyword goes through ClassKeyword and gets
    // the table's spelling.
    control.className = cls.text;
  } else if (const char* name = cls.kind == TokenKind::Identifier ? ClassKeyword(cls.text) : nullptr) {
    control.className = name;
  } else {
    return Fail(cls, "expected the control's class, found " + Describe(cls));
  }
  // Here the style is required and precedes the position, unlike in ParseControlTail. It still
  // starts from a visible child, so a script must write NOT WS_VISIBLE for a hidden control.
  if (!ExpectComma("the style") || !ParseStyle(kChild, control.style) || !ExpectComma("x") ||
      !ParseShort(control.x, "x") || !ExpectComma("y") || !ParseShort(control.y, "y") || !ExpectComma("width") ||
      !ParseShort(control.cx, "width") || !ExpectComma("height") || !ParseShort(control.cy, "height"))
    return false;
  if (!AcceptComma()) return true;
  if (!ParseStyle(0, control.exStyle)) return false;
  uint32_t helpId = 0;
  if (PeekIs(TokenKind::Comma) && !extended) return Fail(Peek(), "a help id needs DIALOGEX");
  return !AcceptComma() || ParseExpr(helpId);
}

bool ScriptParser::ParseIcon(uint32_t id, const Token& at) {
  auto& icons = out_->icons;
  if (std::any_of(icons.begin(), icons.end(), [&](const IconDef& i) { return i.id == id; }))
    return Fail(at, "icon " + std::to_string(id) + " is defined twice");
  SkipMemoryFlags();
  Token nameToken = Peek();
  std::string name;
  if (!ParseString(name, "the icon's file name")) return false;
  namespace fs = std::filesystem;
  // A relative name starts from the folder of the script file that holds the statement, which may
  // be an included one. The include directories are not searched.
  fs::path path = fs::path(name).is_absolute() ? fs::path(name) : fs::path(nameToken.file).parent_path() / name;
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(nameToken, "cannot read icon file \"" + name + "\"");
  // The extra parentheses around the first argument are needed: without them the line would
  // declare a function.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Listed before decoding, so a damaged icon still appears among the files read.
  filesRead_.push_back(path.lexically_normal().string());
  IcoDecodeResult decoded = DecodeIco(bytes);
  if (decoded.error) return Fail(nameToken, "icon file \"" + name + "\": " + *decoded.error);
  icons.push_back(IconDef{id, std::move(decoded.images)});
  return true;
}

bool ScriptParser::ParseVersion(const Token& at) {
  if (out_->version) return Fail(at, "a second VERSIONINFO; the program has one version block");
  VersionDef version;
  while (!PeekKeyword("BEGIN") && !PeekIs(TokenKind::LeftBrace)) {
    Token field = Next();
    struct Field {
      const char* name;
      uint32_t* target;
    } fields[] = {{"FILEFLAGSMASK", &version.fileFlagsMask}, {"FILEFLAGS", &version.fileFlags},
                  {"FILEOS", &version.fileOS},               {"FILETYPE", &version.fileType},
                  {"FILESUBTYPE", &version.fileSubtype}};
    // Two flags, because a known statement with a bad value has already stored its own error,
    // while an unknown word still needs one.
    bool ok = false, known = false;
    if (field.kind == TokenKind::Identifier && SameWord(field.text, "FILEVERSION")) {
      known = true, ok = ParseVersionNumbers(version.fileVersion, "FILEVERSION");
    } else if (field.kind == TokenKind::Identifier && SameWord(field.text, "PRODUCTVERSION")) {
      known = true, ok = ParseVersionNumbers(version.productVersion, "PRODUCTVERSION");
    } else {
      for (const Field& f : fields)
        if (field.kind == TokenKind::Identifier && SameWord(field.text, f.name)) known = true, ok = ParseExpr(*f.target);
    }
    if (!known) return Fail(field, "unknown VERSIONINFO statement " + Describe(field));
    if (!ok) return false;
  }
  if (!ExpectBegin("VERSIONINFO") || !ParseVersionBlocks(version)) return false;
  out_->version = std::move(version);
  return true;
}

bool ScriptParser::ParseVersionNumbers(std::array<uint16_t, 4>& parts, const char* what) {
  // Cleared first, so a repeated statement with fewer numbers keeps nothing of the earlier one.
  // The input 1, 2 gives 1, 2, 0, 0.
  parts = {};
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0 && !AcceptComma()) return true;  // missing trailing parts are 0
    if (!ParseWord(parts[i], what)) return false;
  }
  if (PeekIs(TokenKind::Comma)) return Fail(Peek(), std::string(what) + " has more than four parts");
  return true;
}

bool ScriptParser::ParseVersionBlocks(VersionDef& version) {
  bool sawStrings = false;
  while (true) {
    bool atEnd = false;
    if (!AtEnd("VERSIONINFO", atEnd)) return false;
    if (atEnd) return true;
    Token block = Next();
    if (block.kind != TokenKind::Identifier || !SameWord(block.text, "BLOCK"))
      return Fail(block, "expected BLOCK or END in VERSIONINFO, found " + Describe(block));
    Token name = Peek();
    std::string blockName;
    if (!ParseString(blockName, "the block's name")) return false;
    // Block names are quoted strings and are compared with case, unlike the keywords.
    if (blockName == "StringFileInfo") {
      if (sawStrings) return Fail(name, "a second StringFileInfo block");
      sawStrings = true;
      if (!ParseStringFileInfo(version)) return false;
    } else if (blockName == "VarFileInfo") {
      if (!ParseVarFileInfo(version)) return false;
    } else {
      return Fail(name, "unknown version block \"" + blockName + "\"");
    }
  }
}

bool ScriptParser::ParseStringFileInfo(VersionDef& version) {
  if (!ExpectBegin("StringFileInfo")) return false;
  bool sawLanguage = false;
  while (true) {
    bool atEnd = false;
    if (!AtEnd("StringFileInfo", atEnd)) return false;
    if (atEnd) return true;
    if (!AcceptKeyword("BLOCK")) return Fail(Peek(), "expected BLOCK or END in StringFileInfo, found " + Describe(Peek()));
    Token name = Peek();
    if (sawLanguage) return Fail(name, "only one language block is supported in StringFileInfo");
    // Set before the block is read; a second BLOCK then fails, since VersionDef has room for one
    // block name and one list of strings.
    sawLanguage = true;
    if (!ParseString(version.blockName, "the language block's name") || !ExpectBegin("the language block"))
      return false;
    // This loop ends at the language block's own END. The outer loop then looks for the END that
    // closes StringFileInfo.
    while (true) {
      if (!AtEnd("the language block", atEnd)) return false;
      if (atEnd) break;
      if (!AcceptKeyword("VALUE")) return Fail(Peek(), "expected VALUE or END, found " + Describe(Peek()));
      std::string key, value;
      if (!ParseString(key, "the value's name") || !ExpectComma("the value") || !ParseString(value, "the value"))
        return false;
      // Scripts traditionally spell out the terminator ("...\0"); the table's strings end anyway.
      while (!value.empty() && value.back() == '\0') value.pop_back();
      // Kept in script order, and a repeated key is stored again, not merged.
      version.strings.emplace_back(std::move(key), std::move(value));
    }
  }
}

bool ScriptParser::ParseVarFileInfo(VersionDef& version) {
  if (!ExpectBegin("VarFileInfo")) return false;
  while (true) {
    bool atEnd = false;
    if (!AtEnd("VarFileInfo", atEnd)) return false;
    if (atEnd) return true;
    if (!AcceptKeyword("VALUE")) return Fail(Peek(), "expected VALUE or END, found " + Describe(Peek()));
    Token keyToken = Peek();
    std::string key;
    if (!ParseString(key, "the value's name")) return false;
    if (key != "Translation") return Fail(keyToken, "unknown VarFileInfo value \"" + key + "\"");
    // Both halves must fit in 16 bits, as in 0x409, 1200; a larger number is an error, not cut
    // down.
    if (!ExpectComma("the language") || !ParseWord(version.translationLanguage, "language") ||
        !ExpectComma("the code page") || !ParseWord(version.translationCodePage, "code page"))
      return false;
    if (PeekIs(TokenKind::Comma)) return Fail(Peek(), "only one translation pair is supported");
  }
}

bool ScriptParser::Validate() {
  for (const DialogDef& dialog : out_->dialogs) {
    for (const ControlDef& control : dialog.controls) {
      // SS_ICON is 3, a number in the low five bits and not a flag, so a bit test would also match
      // SS_CENTER (1) and SS_RIGHT (2). The class is checked because 3 means something else
      // elsewhere, such as BS_AUTOCHECKBOX on a button. An iconId of 0 means the control was given
      // text.
      if (control.iconId == 0 || (control.style & 0x1F) != SS_ICON || control.className != "Static") continue;
      bool known = std::any_of(out_->icons.begin(), out_->icons.end(),
                               [&](const IconDef& icon) { return icon.id == control.iconId; });
      if (!known) {
        // A token made up just to carry the control's place to Fail.
        Token at;
        at.file = control.file;
        at.line = control.line;
        return Fail(at, "icon " + std::to_string(control.iconId) + " shown in dialog " + std::to_string(dialog.id) +
                            " is not defined");
      }
    }
  }
  return true;
}

}  // namespace rescomp
