#include "report/terminal_text.h"

#include <gtest/gtest.h>

namespace nimbrax::report {
namespace {

// Texts from outside as they may come: device names, and interface names, which may be any
// bytes. What is shown never holds a byte a terminal reads as a control, and reads back.
TEST(TerminalText, EveryControlAndEveryStrayByteIsEscaped) {
    const struct {
        std::string text;
        std::string shown;
        bool controls;
    } cases[] = {
        {"현관 센서", "현관 센서", false},
        {"a\\b", "a\\\\b", false},
        {"e\x1b]0;T\x07", "e\\x1b]0;T\\x07", true},
        {"a\tb\r\nc\x7f", "a\\tb\\r\\nc\\x7f", true},
        {"\xc2\x9bJ", "\\u009bJ", true},                 // C1 CSI in UTF-8
        {"n\x9b\xff", "n\\x9b\\xff", true},              // no UTF-8 at all
        {"\xed\xa0\x80", "\\xed\\xa0\\x80", true},       // a surrogate
        {"\xe0\x80\xaf", "\\xe0\\x80\\xaf", true},       // an overlong '/'
        {"\xea\xb0", "\\xea\\xb0", true},                // cut short
        {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80", false}, // four bytes, whole
        // Format and separator characters reorder or hide what is shown: "abcexe.jpg".
        {"abc\u202egpj.exe", "abc\\u202egpj.exe", true},
        {"a\u202a\u202b\u202c\u202d", "a\\u202a\\u202b\\u202c\\u202d", true},
        {"\u2066\u2067\u2068\u2069\u200e\u200f\u061c",
         "\\u2066\\u2067\\u2068\\u2069\\u200e\\u200f\\u061c", true},
        {"a\u200bb\u200c\u200d\u2060", "a\\u200bb\\u200c\\u200d\\u2060", true},
        {"\ufeffname\u2028x\u2029", "\\ufeffname\\u2028x\\u2029", true},
        {"tag\U000e0041", "tag\\U000e0041", true},
        {"\u00a0\u2027\u2030\u206f\u2070", "\u00a0\u2027\u2030\\u206f\u2070", true}, // edges
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(EscapeControls(c.text), c.shown);
        EXPECT_EQ(HoldsControls(c.text), c.controls);
    }
    // JSON keeps its meaning: a character beyond the first plane is its UTF-16 pair.
    EXPECT_EQ(EscapeJsonControls("[\"a\u202eb\U000e0041\u00e9\"]"),
              "[\"a\\u202eb\\udb40\\udc41\u00e9\"]");
    // Texts that quote escapes for the shell already keep their backslashes.
    EXPECT_EQ(EscapeControlsOnly("$'e\\x1b' e\x1b"), "$'e\\x1b' e\\x1b");
}

} // namespace
} // namespace nimbrax::report
