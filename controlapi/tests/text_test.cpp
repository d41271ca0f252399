/*
 * Checks the conversions between UTF-8 and UTF-16 text held in BSTRs, std::string and fixed char
 * buffers. A round trip must keep every character, and null inputs must give empty results. Broken
 * sequences must become U+FFFD, and buffer and prefix cuts must fall on character boundaries.
 */
#include "TextConversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace QZN::Core;

namespace {

// Builds the string from SysStringLen units rather than reading up to the first zero unit, so each
// comparison also checks the stored length.
std::u16string bstrText(BSTR b)
{
    return std::u16string(b, SysStringLen(b));
}

TEST(TextConversion, Utf8ToBstrAndBackKeepsEveryCharacter)
{
    // ASCII, two-, three- and four-byte characters (the last one a surrogate
    // pair in UTF-16).
    const std::string utf8 = "Vorlant \xC3\xA9\xE2\x82\xAC \xF0\x9F\x98\x80!";
    BSTR b = nullptr;
    ASSERT_EQ(Utf8ToBstr(&b, utf8.c_str()), S_OK);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(bstrText(b), u"Vorlant \u00E9\u20AC \U0001F600!");
    // The count is 8 for the word and its blank, 1 each for the two- and three-byte characters, 1
    // for the blank, 2 for the pair and 1 for the mark: 14.
    EXPECT_EQ(SysStringLen(b), 14u); // the last but one character takes two units
    std::string back;
    EXPECT_EQ(BstrToUtf8String(b, back), S_OK);
    EXPECT_EQ(back, utf8);
    SysFreeString(b);
}

TEST(TextConversion, NullAndEmptyTexts)
{
    // A non-null starting value shows that a null text still replaces the output. What is stored
    // must read as length zero and be freeable.
    BSTR b = reinterpret_cast<BSTR>(1);
    ASSERT_EQ(Utf8ToBstr(&b, static_cast<const char *>(nullptr)), S_OK);
    EXPECT_EQ(SysStringLen(b), 0u);
    SysFreeString(b);
    EXPECT_EQ(Utf8ToBstr(nullptr, "x"), E_POINTER);
    std::string out = "stale";
    EXPECT_EQ(BstrToUtf8String(nullptr, out), S_OK);
    EXPECT_EQ(out, "");
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(BstrToUtf8Buffer(nullptr, buffer, sizeof buffer), S_OK);
    EXPECT_EQ(buffer[0], 0);
}

TEST(TextConversion, BrokenInputBecomesReplacementCharacters)
{
    const struct
    {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"a\xC0\x80z", u"a\uFFFD\uFFFDz"},                 // overlong NUL
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},           // an encoded surrogate
        {"\xF0\x9F\x98", u"\uFFFD\uFFFD\uFFFD"},           // cut short at the end
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // beyond U+10FFFF
        {"\x80x", u"\uFFFDx"},                             // stray continuation byte
        {"\xFF", u"\uFFFD"},
    };
    // In every case each byte of a rejected sequence becomes its own U+FFFD, even when its leading
    // byte promised more: the three bytes cut short from a four-byte character give three.
    for (const auto &c : cases) {
        BSTR b = nullptr;
        ASSERT_EQ(Utf8ToBstr(&b, c.utf8), S_OK);
        EXPECT_EQ(bstrText(b), c.utf16);
        SysFreeString(b);
    }
    // Lone surrogates in UTF-16 become U+FFFD in UTF-8.
    const char16_t lone[] = {u'a', 0xD83D, u'b', 0xDE00};
    EXPECT_EQ(Utf16ToUtf8(lone, 4), "a\xEF\xBF\xBD"
                                    "b\xEF\xBF\xBD");
}

TEST(TextConversion, BufferConversionKeepsWholeCharactersOnly)
{
    // 2000 characters into 1024 bytes: 1023 bytes and a zero.
    std::u16string longText(2000, u'a');
    BSTR b = SysAllocStringLen(longText.data(), 2000);
    char buffer[1024];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(BstrToUtf8Buffer(b, buffer, sizeof buffer), S_OK);
    EXPECT_EQ(std::strlen(buffer), 1023u);
    SysFreeString(b);

    // "aaa" + U+1F600 (4 bytes) + "b": cuts land before the pair, never inside.
    b = SysAllocString(u"aaa\U0001F600b");
    // Sizes count the terminating zero. With 7 the 3 + 4 bytes of "aaa" and the pair leave no room
    // for it, so the pair is dropped; with 8 it fits.
    const struct
    {
        size_t size;
        const char *expected;
    } cases[] = {
        {1, ""},
        {4, "aaa"},
        {7, "aaa"},
        {8, "aaa\xF0\x9F\x98\x80"},
        {9, "aaa\xF0\x9F\x98\x80"
            "b"},
        {64, "aaa\xF0\x9F\x98\x80"
             "b"},
    };
    for (const auto &c : cases) {
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(BstrToUtf8Buffer(b, buffer, c.size), S_OK);
        EXPECT_STREQ(buffer, c.expected) << c.size;
        // buffer[c.size] is the first byte outside the given size. It keeps the memset's 'x' only
        // if nothing was written there, not even the terminator.
        EXPECT_EQ(buffer[c.size], 'x') << "wrote past the buffer, size " << c.size;
    }
    SysFreeString(b);

    // Two- and three-byte characters are kept whole as well.
    b = SysAllocString(u"\u00E9\u20AC");
    // The two-byte character needs 3 bytes with the zero, and both together need 2 + 3 + 1 = 6. So
    // sizes 2 and 5 each stop before a character, never inside one.
    EXPECT_EQ(BstrToUtf8Buffer(b, buffer, 2), S_OK);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(BstrToUtf8Buffer(b, buffer, 5), S_OK);
    EXPECT_STREQ(buffer, "\xC3\xA9");
    EXPECT_EQ(BstrToUtf8Buffer(b, buffer, 6), S_OK);
    EXPECT_STREQ(buffer, "\xC3\xA9\xE2\x82\xAC");
    SysFreeString(b);
}

TEST(TextConversion, Utf8PrefixEndsOnACharacterBoundary)
{
    // Eight bytes: two ASCII, a two-byte character at 2..3 and a four-byte one at 4..7. A limit
    // inside a character (3 or 7) backs off to where it starts, and a limit past the end gives the
    // whole size.
    const std::string text = "ab\xC3\xA9\xF0\x9F\x98\x80";
    EXPECT_EQ(Utf8PrefixLength(text, 100), text.size());
    EXPECT_EQ(Utf8PrefixLength(text, 2), 2u);
    EXPECT_EQ(Utf8PrefixLength(text, 3), 2u);
    EXPECT_EQ(Utf8PrefixLength(text, 4), 4u);
    EXPECT_EQ(Utf8PrefixLength(text, 7), 4u);
    EXPECT_EQ(Utf8PrefixLength(text, 8), 8u);
    EXPECT_EQ(Utf8PrefixLength(text, 0), 0u);
}

} // namespace
