/*
 * Checks the conversions between UTF-8 and UTF-16, both for well-formed text in each direction and
 * for broken input, which must turn into U+FFFD instead of failing.
 */
#include <QELVizCore/UString.h>

#include <gtest/gtest.h>

using namespace QELVizCore;

TEST(UString, Utf8RoundTripsThroughUtf16) {
    struct Case {
        const char* utf8;
        UString utf16;
    };
    // The last case needs a surrogate pair: U+1D11E less 0x10000 is 0xD11E, whose upper ten bits
    // 0x34 give 0xD834 and lower ten 0x11E give 0xDD1E.
    const Case cases[] = {
        {"", UString()},
        {"ROOT", UString{'R', 'O', 'O', 'T'}},
        {"Grüße", UString{'G', 'r', 0xFC, 0xDF, 'e'}},
        {"\xE2\x82\xAC 5", UString{0x20AC, ' ', '5'}},
        {"\xF0\x9D\x84\x9E", UString{0xD834, 0xDD1E}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(ToUString(c.utf8), c.utf16);
        EXPECT_EQ(ToUString(std::string(c.utf8)), c.utf16);
        EXPECT_EQ(ToUtf8(c.utf16), c.utf8);
    }
}

TEST(UString, MalformedInputBecomesReplacementCharacters) {
    struct Case {
        const char* label;
        std::string utf8;
        UString utf16;
    };
    // Each undecodable byte yields its own U+FFFD, so the cut-off E2 82 gives two. The first
    // literal is split because \x80b would read as one escape.
    const Case cases[] = {
        {"stray continuation",
         "a\x80"
         "b",
         UString{'a', 0xFFFD, 'b'}},
        {"truncated sequence", "a\xE2\x82", UString{'a', 0xFFFD, 0xFFFD}},
        {"overlong encoding", "\xC0\xAF", UString{0xFFFD, 0xFFFD}},
        {"encoded surrogate", "\xED\xA0\x80", UString{0xFFFD, 0xFFFD, 0xFFFD}},
        {"invalid lead byte", "\xFF", UString{0xFFFD}},
        {"embedded nul kept", std::string("a\0b", 3), UString{'a', 0, 'b'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ToUString(c.utf8), c.utf16);
    }
    EXPECT_EQ(ToUString(static_cast<const char*>(nullptr)), UString());
    // An unpaired surrogate, high or low, becomes EF BF BD, the UTF-8 form of U+FFFD.
    EXPECT_EQ(ToUtf8(UString{'x', 0xD800}), "x\xEF\xBF\xBD");
    EXPECT_EQ(ToUtf8(UString{0xDC00, 'y'}), "\xEF\xBF\xBDy");
}
