/*
 * Checks the text conversions by comparing strings. One test body runs over a table of menu texts,
 * each with the label and accelerator expected of it, and a separate test covers the functions
 * that don't split at a tab.
 */
#include "MenuText.h"

#include <gtest/gtest.h>

namespace platform::gtk {
namespace {

struct MenuCase {
  const char* text;
  const char* label;
  const char* accelerator;
};

class MenuTextTest : public testing::TestWithParam<MenuCase> {};

TEST_P(MenuTextTest, ConvertsMnemonicsAndAccelerators) {
  const GtkMenuText converted = ConvertMenuText(GetParam().text);
  EXPECT_EQ(converted.label, GetParam().label);
  EXPECT_EQ(converted.accelerator, GetParam().accelerator);
}

// The last two cases are the edges: a final '&' has nothing to mark and vanishes, and a tab with
// nothing after it gives an empty accelerator.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuTextTest,
    testing::Values(MenuCase{"&About Tamblo...", "_About Tamblo...", ""},
                    MenuCase{"&Close\tAlt+F4", "_Close", "<Alt>F4"},
                    MenuCase{"Mi&nimize", "Mi_nimize", ""},
                    MenuCase{"Save && Exit", "Save & Exit", ""},        // '&&' is a literal ampersand
                    MenuCase{"file_name", "file__name", ""},            // GTK would take '_' as a mnemonic
                    MenuCase{"&Save\tCtrl+Shift+S", "_Save", "<Control><Shift>S"},
                    MenuCase{"Trailing&", "Trailing", ""},
                    MenuCase{"Tab only\t", "Tab only", ""}));

TEST(PlainTextTest, DropsMarksButKeepsLiteralCharacters) {
  EXPECT_EQ(PlainText("&About Tamblo..."), "About Tamblo...");
  // The underscore stays single, since only mnemonic labels double it.
  EXPECT_EQ(PlainText("R&&D_notes"), "R&D_notes");
  EXPECT_EQ(MnemonicLabel("Load &RAR"), "Load _RAR");
}

}  // namespace
}  // namespace platform::gtk
