// tamblo-rescomp's front end: what it accepts, and where it says it stops.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "ScriptCompiler.h"
#include "WindowStyles.h"

namespace {

namespace fs = std::filesystem;
using rescomp::CompileScriptText;

// Compiles script text and checks either the error's file, line and message or the parsed dialogs,
// strings and list of files read. The main script is passed as a string along with a path, which
// names it in errors and need not exist on disk. Included headers must be real files, so a test
// writes them to a temporary folder beside that path. The folder lasts as long as its object,
// which therefore has to outlive the compile call.
class TempDir {
 public:
  // The process id keeps test processes running side by side apart, and the counter keeps objects
  // within one process apart: process 4242 gets rescomp-test-4242-0, then rescomp-test-4242-1.
  TempDir() : path_(fs::temp_directory_path() / ("rescomp-test-" + std::to_string(::getpid()) + "-" +
                                                 std::to_string(counter_++))) {
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  // The stream is a temporary, so the file is flushed and closed before the path is returned and
  // can be read at once. Binary mode keeps the line ends exactly as given.
  std::string Write(const std::string& name, const std::string& content) const {
    std::ofstream(path_ / name, std::ios::binary) << content;
    return (path_ / name).string();
  }
  // Only builds the name and creates no file, which suits a main script handed over as text.
  std::string Path(const std::string& name) const { return (path_ / name).string(); }

 private:
  static inline int counter_ = 0;
  fs::path path_;
};

// One malformed script and the error it must give.
struct BadScript {
  const char* what;
  const char* script;
  int line;
  const char* message;  // a fragment of the message
};

// The expected messages are fragments, so wording around them may change, but the quoted names and
// phrases must stay.
const BadScript kBadScripts[] = {
    {"unknown style name", "1 DIALOG 0, 0, 10, 10\nSTYLE WS_POPUP |\n  WS_BOGUS\nBEGIN\nEND\n", 3, "WS_BOGUS"},
    {"unterminated string", "STRINGTABLE\nBEGIN\n  1 \"open\nEND\n", 3, "unterminated string"},
    {"missing comma", "1 DIALOG 0,0,10,10\nBEGIN\n  PUSHBUTTON \"a\" 7,0,0,1,1\nEND\n", 3, "expected ','"},
    {"unknown control", "1 DIALOG 0,0,10,10\nBEGIN\n  EDITTEXT 7,0,0,1,1\nEND\n", 3, "EDITTEXT"},
    {"unknown resource type", "\n1 MENU\nBEGIN\nEND\n", 2, "unsupported resource type 'MENU'"},
    {"undefined resource id", "IDD_NOPE DIALOG 0,0,1,1\nBEGIN\nEND\n", 1, "'IDD_NOPE' is not a #defined"},
    {"block never closed", "1 DIALOG 0,0,1,1\nBEGIN\n  LTEXT \"a\",-1,0,0,1,1\n", 3, "never closed by END"},
    {"unterminated comment", "// fine\n/* open\n\n", 2, "unterminated comment"},
    {"missing include", "\n#include \"no-such-header.h\"\n", 2, "cannot find include file"},
    {"unclosed #ifdef", "#ifdef RC_INVOKED\n#define A 1\n", 1, "#endif"},
    {"stray #endif", "\n\n#endif\n", 3, "#endif without"},
    {"unsupported directive", "#if 1\n#endif\n", 1, "unsupported preprocessor directive '#if'"},
    {"function-like macro", "#define F(x) x\n", 1, "function-like macro"},
    {"conflicting redefinition", "#define A 1\n\n#define A 2\n", 3, "'A' redefined"},
    {"string defined twice", "STRINGTABLE\nBEGIN\n  7 \"a\"\n  7 \"b\"\nEND\n", 4, "defined twice"},
    {"coordinate out of range", "1 DIALOG 0, 0, 40000, 10\nBEGIN\nEND\n", 1, "out of range"},
    {"number too large", "STRINGTABLE\nBEGIN\n  0x100000000 \"a\"\nEND\n", 3, "32 bits"},
    {"malformed number", "STRINGTABLE\nBEGIN\n  12ab \"a\"\nEND\n", 3, "malformed number"},
    {"font weight on DIALOG", "1 DIALOG 0,0,1,1\nFONT 8, \"Arial\", 700\nBEGIN\nEND\n", 2, "need DIALOGEX"},
    {"NOT outside a style", "1 DIALOG 0,0,1,1\nBEGIN\n  LTEXT \"a\",NOT 1,0,0,1,1\nEND\n", 3, "NOT is only allowed"},
    {"bad escape", "STRINGTABLE\nBEGIN\n  1 \"a\\qb\"\nEND\n", 3, "unknown escape"},
    {"icon control without icon", "1 DIALOG 0,0,1,1\nBEGIN\n  LTEXT \"a\",-1,0,0,1,1\n  ICON 5,-1,0,0\nEND\n", 4,
     "icon 5"},
    {"missing icon file", "\n5 ICON \"no-such.ico\"\n", 2, "cannot read icon file"},
    {"unknown version field", "1 VERSIONINFO\n FILEVERSION 1,0,0,1\n FILEDATE 0\nBEGIN\nEND\n", 3, "FILEDATE"},
    {"five version parts", "1 VERSIONINFO\n FILEVERSION 1,0,0,1,5\nBEGIN\nEND\n", 2, "more than four"},
    {"two translations",
     "1 VERSIONINFO\nBEGIN\n BLOCK \"VarFileInfo\"\n BEGIN\n  VALUE \"Translation\", 0x409, 1200, 0x407, 1252\n END\nEND\n",
     5, "one translation pair"},
    {"two version blocks", "1 VERSIONINFO\nBEGIN\nEND\n2 VERSIONINFO\nBEGIN\nEND\n", 4, "second VERSIONINFO"},
    {"caption not a string", "1 DIALOG 0,0,1,1\nCAPTION Hello\nBEGIN\nEND\n", 2, "quoted string"},
    {"macros naming each other", "#define A B\n#define B A\nSTRINGTABLE\nBEGIN\n  A \"x\"\nEND\n", 5,
     "unknown identifier 'A'"},
    {"stray character", "STRINGTABLE\nBEGIN\n  1 \"a\" ;\nEND\n", 3, "unexpected character ';'"},
};

TEST(ScriptCompiler, RejectsMalformedScriptsWithTheLine) {
  TempDir dir;
  for (const BadScript& bad : kBadScripts) {
    SCOPED_TRACE(bad.what);
    std::string name = dir.Path("bad.rc");
    auto result = CompileScriptText(bad.script, name, {});
    // Asserted since the checks below dereference the error; a script that is wrongly accepted
    // ends the whole loop.
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->file, name);
    EXPECT_EQ(result.error->line, bad.line) << result.error->Format();
    EXPECT_NE(result.error->message.find(bad.message), std::string::npos) << result.error->Format();
    // Finding the text at position 0 means that Format() starts with it, in the "file:line: error:
    // " form compilers use.
    EXPECT_EQ(result.error->Format().find(name + ":" + std::to_string(bad.line) + ": error: "), 0u);
  }
}

TEST(ScriptCompiler, ErrorsInsideAnIncludedHeaderNameTheHeader) {
  TempDir dir;
  // The stray #elif is on the header's second line while the main script has only one, so a line
  // counted in the wrong file would show.
  std::string header = dir.Write("ids.h", "#define A 1\n#elif B\n");
  auto result = CompileScriptText("#include \"ids.h\"\n", dir.Path("main.rc"), {});
  ASSERT_TRUE(result.error.has_value());
  EXPECT_EQ(result.error->file, header);
  EXPECT_EQ(result.error->line, 2);
}

TEST(ScriptCompiler, IncludeRecursionIsCutOff) {
  TempDir dir;
  // The header includes itself with no guard, so only a depth limit can end the recursion.
  dir.Write("loop.h", "#include \"loop.h\"\n");
  auto result = CompileScriptText("#include \"loop.h\"\n", dir.Path("main.rc"), {});
  ASSERT_TRUE(result.error.has_value());
  EXPECT_NE(result.error->message.find("nested too deeply"), std::string::npos);
}

// The parts of the syntax the program's own script does not happen to use.
TEST(ScriptCompiler, UnderstandsTheUsualSyntax) {
  TempDir dir;
  // The guard makes the second inclusion empty. TWO_FLAGS runs over a continued line and expands
  // to an expression, not a single number.
  dir.Write("ids.h",
            "#ifndef IDS_H\n#define IDS_H\n"
            "#define IDD_X 0x20L\n"
            "#define IDC_NONE (-1)\n"
            "#define TWO_FLAGS WS_BORDER | \\\n  WS_TABSTOP\n"
            "#ifndef RC_INVOKED\n"
            "constexpr int kOnlyForCode = 1;  // headers give only their directives\n"
            "#endif\n"
            "#endif\n");
  const char* script =
      "#include \"ids.h\"\n"
      "#include \"ids.h\"  /* guarded: no redefinition */\n"
      "#ifdef NOT_DEFINED\n"
      "garbage that is never read\n"
      "#else\n"
      "IDD_X DIALOG DISCARDABLE 1, 2, 3, 4\n"
      "#endif\n"
      "CAPTION \"Say \"\"hi\"\"\\t\\x41\\101\\n\"\n"
      "{\n"
      "  PUSHBUTTON \"b\", IDC_NONE, 1, 1, 1, 1, NOT WS_TABSTOP | WS_DISABLED\n"
      "  CONTROL \"\", 9, BUTTON, NOT WS_VISIBLE | TWO_FLAGS, 0, 0, 5, 5, WS_EX_CLIENTEDGE\n"
      "  CTEXT \"c\" , 10 , -1 , 2 + 3 , 4 - 1 , 1 | 2\n"
      "}\n"
      "STRINGTABLE { 5, L\"wide\"\n 6 \"plain\" }\n";
  auto result = CompileScriptText(script, dir.Path("main.rc"), {});
  ASSERT_FALSE(result.error) << result.error->Format();
  ASSERT_EQ(result.script.dialogs.size(), 1u);
  const auto& d = result.script.dialogs[0];
  EXPECT_EQ(d.id, 0x20u);
  // A doubled quote gives one quote, and \x41 and \101 are the hex and octal forms of the same
  // letter A.
  EXPECT_EQ(d.caption, "Say \"hi\"\tAA\n");
  EXPECT_EQ(d.style, WS_POPUP | WS_BORDER | WS_SYSMENU | WS_CAPTION) << "no STYLE: the default, plus the caption";
  EXPECT_FALSE(d.font.has_value());
  ASSERT_EQ(d.controls.size(), 3u);
  EXPECT_EQ(d.controls[0].id, -1);
  // NOT takes away the tab stop a push button has by default, and WS_DISABLED is then added.
  // BS_PUSHBUTTON is 0, so it leaves no trace here.
  EXPECT_EQ(d.controls[0].style, WS_CHILD | WS_VISIBLE | WS_DISABLED);
  EXPECT_EQ(d.controls[1].className, "Button");
  // NOT reaches only WS_VISIBLE; the flags from the macro after it are added as usual.
  EXPECT_EQ(d.controls[1].style, WS_CHILD | WS_BORDER | WS_TABSTOP);
  EXPECT_EQ(d.controls[1].exStyle, WS_EX_CLIENTEDGE);
  EXPECT_EQ(d.controls[2].x, -1);
  // Coordinates are expressions: 2 + 3 is 5, 4 - 1 is 3 and 1 | 2 is 3, while the x of -1 shows
  // that negative values are kept.
  EXPECT_EQ(d.controls[2].y, 5);
  EXPECT_EQ(d.controls[2].cx, 3);
  EXPECT_EQ(d.controls[2].cy, 3);
  // CTEXT has no style in the script, so all of this is its default.
  EXPECT_EQ(d.controls[2].style, WS_CHILD | WS_VISIBLE | WS_GROUP | SS_CENTER);
  ASSERT_EQ(result.script.strings.size(), 2u);
  // The L prefix is accepted and dropped, and the comma after a string's id is optional: 5 has one
  // and 6 does not.
  EXPECT_EQ(result.script.strings[0].text, "wide");
  EXPECT_EQ(result.script.strings[1].id, 6u);
  ASSERT_FALSE(result.filesRead.empty());
  // The main script came as text, so the first file actually read is the header.
  EXPECT_EQ(fs::path(result.filesRead[0]).filename(), "ids.h");
}

}  // namespace
