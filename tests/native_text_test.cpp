#include <gtest/gtest.h>

#include "native_text.h"
#include "sprite_name.h"

namespace {

TEST(NativeText, Utf16AndUtf8RoundTripEveryName) {
    const struct {
        std::u16string wide;
        std::string narrow;
    } cases[] = {
        {u"sun.bmp", "sun.bmp"},
        {u"Спрайт.bmp", "\xD0\xA1\xD0\xBF\xD1\x80\xD0\xB0\xD0\xB9\xD1\x82.bmp"},
        {u"\u20ACuro \u2018q\u2019.bmp",
         "\xE2\x82\xAC"
         "uro \xE2\x80\x98q\xE2\x80\x99.bmp"},
        {u"\U0001F600.bmp", "\xF0\x9F\x98\x80.bmp"},  // a surrogate pair: one 4-byte character
        {u"\u00E9\u07FF\u0800\uFFFF", "\xC3\xA9\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
        // Lone surrogates, legal in a Windows name, keep their 3 bytes.
        {std::u16string(u"a") + char16_t(0xD800) + u"b" + char16_t(0xDFFF),
         "a\xED\xA0\x80"
         "b\xED\xBF\xBF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8_from_utf16(c.wide), c.narrow) << c.narrow;
        EXPECT_EQ(utf16_from_utf8(c.narrow), c.wide) << c.narrow;
    }
}

TEST(NativeText, AHighSurrogateThatEndsANameStaysAlone) {
    // The name ends with a high surrogate; what follows it in memory (here
    // a low surrogate) is not part of the name and must not be taken in.
    const std::u16string memory = std::u16string(u"a") + char16_t(0xD83D) + char16_t(0xDE00);
    EXPECT_EQ(utf8_from_utf16(std::u16string_view(memory).substr(0, 2)), "a\xED\xA0\xBD");
    EXPECT_EQ(utf8_from_utf16(memory), "a\xF0\x9F\x98\x80");
}

TEST(NativeText, BytesThatAreNoUtf8BecomeReplacementCharacters) {
    const struct {
        std::string narrow;
        std::u16string wide;
    } cases[] = {
        {"\xFF", u"\uFFFD"},
        {"a\x80z", u"a\uFFFDz"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // an overlong '/': never a separator
        {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},            // the same in 3 bytes
        {"\xD0", u"\uFFFD"},                                // cut short
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        // F5 to FF start no sequence, whatever follows: each byte is its own U+FFFD.
        {"\xF5\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xF7\xBF\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xF8\x80\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"\xF8\x88\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xFC\x80\x80\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"a\xFEz", u"a\uFFFDz"},
        {"\xFF\xBF\xBF", u"\uFFFD\uFFFD\uFFFD"},
        {"\xC1\xBF", u"\uFFFD\uFFFD"},                      // C0 and C1 start only overlong forms
        {"\xE2\x82", u"\uFFFD\uFFFD"},                      // cut short after a lead of 3
        {"\xF0\x9F\x98", u"\uFFFD\uFFFD\uFFFD"},            // cut short after a lead of 4
        {"\xF0\x8F\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // an overlong U+FFFF
        // The largest of each length still stands.
        {"\x7F\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF",
         std::u16string(u"\x7F\u07FF\uFFFF") + char16_t(0xDBFF) + char16_t(0xDFFF)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf16_from_utf8(c.narrow), c.wide) << ::testing::PrintToString(c.narrow);
    }
}

TEST(NativeText, TheSpriteNameKeepsEveryCharacterWhole) {
    const std::string folder = utf8_from_utf16(u"Папка с файлами\\");
    EXPECT_EQ(make_output_name(folder + utf8_from_utf16(u"Кадр 1.€uro.bmp"), PathStyle::windows),
              folder + utf8_from_utf16(u"Кадр 1.spr"));
    EXPECT_EQ(utf16_from_utf8(make_output_name(utf8_from_utf16(u"C:\u2018q\u2019"), PathStyle::windows)),
              u"C:\u2018q\u2019.spr");
}

}  // namespace
