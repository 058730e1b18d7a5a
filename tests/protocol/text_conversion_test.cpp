/*
 * Checks conversion between UTF-8 text and device bytes, in CP949 or another named code page.
 * Decoding goes on past bad bytes and marks them, while encoding returns no value when a character
 * cannot be held. The field encoders add a limit in characters and one in bytes, and cut a text
 * that is too long.
 */
#include "protocol/text_conversion.h"
#include "support/hex.h"

#include <gtest/gtest.h>

namespace nimbrax::protocol {
namespace {

using testing::FromHex;
using testing::ToHex;

TEST(TextConversion, Cp949RoundTripOfHangul) {
    EXPECT_EQ(ToHex(FromHex("B0A1")), "b0a1");
    const auto bytes = TextToAnsi("가");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, "\xB0\xA1");
    EXPECT_EQ(AnsiToText(FromHex("B0 A1")), "가");
    EXPECT_EQ(AnsiToText(FromHex("8C 63")), "똠"); // only in CP949, not EUC-KR
}

TEST(TextConversion, CharacterTheCodePageLacksIsAFailureNotAQuestionMark) {
    EXPECT_EQ(TextToAnsi("tea ☕"), std::nullopt);
    EXPECT_EQ(TextToAnsi(std::string_view("\xFF\xFE", 2)), std::nullopt); // not UTF-8
    EXPECT_EQ(TextToAnsi(""), std::string());
}

TEST(TextConversion, AnsiFieldsStopAtNulOrFieldEnd) {
    EXPECT_EQ(AnsiToText(FromHex("41 42 00 43")), "AB");
    EXPECT_EQ(AnsiToText(FromHex("41 42 43")), "ABC");
    EXPECT_EQ(AnsiToText({}), "");
}

TEST(TextConversion, UndecodableBytesShowAsReplacementCharacters) {
    EXPECT_EQ(AnsiToText(FromHex("41 B0")), "A\xEF\xBF\xBD"); // lone lead byte
    EXPECT_EQ(AnsiToText(FromHex("FF 41")), "\xEF\xBF\xBD"
                                            "A"); // never a CP949 lead
}

// C3 announces a second byte but 28 is not one, so C3 alone is replaced and the bracket is kept.
// The encoded surrogate gives one replacement for each of its three bytes.
TEST(TextConversion, Utf8NameKeepsEveryCharacter) {
    EXPECT_EQ(Utf8ToText(FromHex("EA B0 80")), "가");
    EXPECT_EQ(Utf8ToText(FromHex("E2 98 95 00 41")), "☕");
    EXPECT_EQ(Utf8ToText(FromHex("41 C3 28")), "A\xEF\xBF\xBD(");
    EXPECT_EQ(Utf8ToText(FromHex("ED A0 80")), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"); // surrogate
}

TEST(TextConversion, SelectableCodePage) {
    const CodePage eucKr("EUC-KR");
    EXPECT_TRUE(eucKr.isAvailable());
    EXPECT_EQ(TextToAnsi("똠", eucKr), std::nullopt);
    EXPECT_FALSE(CodePage("NO-SUCH-CODEPAGE").isAvailable());
    // A code page that is not available fails even for a plain A; there is no fallback to another.
    EXPECT_EQ(TextToAnsi("A", CodePage("NO-SUCH-CODEPAGE")), std::nullopt);
}

// The byte limit includes room for a NUL: 7 syllables of 2 bytes take 14 of 16, and an eighth
// would leave no byte for it. In UTF-8 ten syllables need 30 bytes, so nine go in, 27 of 28.
TEST(TextConversion, FieldEncodersCutAtCharacterBoundaries) {
    // 15 Hangul characters need 30 bytes: 15 fit a 16-byte field only up to 7 characters.
    const auto ansi = EncodeAnsiField("가가가가가가가가가가가가가가가", 15, 16);
    ASSERT_TRUE(ansi);
    EXPECT_EQ(ansi->size(), 14U);
    EXPECT_EQ(AnsiToText(FromHex(
                  ToHex(std::span(reinterpret_cast<const Byte*>(ansi->data()), ansi->size())))),
              "가가가가가가가");
    EXPECT_EQ(*EncodeAnsiField("abcdefghijklmnopqrstuvwxyz", 24, 28), "abcdefghijklmnopqrstuvwx");
    EXPECT_EQ(EncodeUtf8Field("가나다라마바사아자차", 24, 28), "가나다라마바사아자");
    EXPECT_EQ(EncodeUtf8Field("가나다라마바사아자", 24, 28), "가나다라마바사아자"); // 27 bytes
    // Invalid UTF-8 is refused, not cut down to the part that is valid.
    EXPECT_EQ(EncodeUtf8Field(std::string_view("\xC3", 1), 24, 28), std::nullopt);
}

TEST(TextConversion, CharacterHelpers) {
    EXPECT_EQ(CharacterCount("가a나"), 3U);
    EXPECT_EQ(FirstCharacters("가a나", 2), "가a");
    EXPECT_EQ(CharacterCount(std::string_view("\xFF\xFF", 2)), 2U);
    EXPECT_FALSE(IsValidUtf8(std::string_view("\xC0\x80", 2))); // overlong NUL
}

} // namespace
} // namespace nimbrax::protocol
