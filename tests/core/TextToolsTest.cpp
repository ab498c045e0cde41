/*
 * Tests the 1251 text layer: conversion between UTF-8 and code page 1251, the check for UTF-8
 * content files, and case mapping. It also covers the growing string accumulator, the cursor-based
 * scanners, indentation, hex coding, trimming and splitting. Each test feeds fixed inputs to one
 * family of functions and compares exact outputs.
 */
#include "core/text/TextTools.h"
#include "core/text/Cp1251.h"

#include <gtest/gtest.h>

namespace ovr {
namespace {

TEST(Cp1251, RoundTripsCyrillicAndYo) {
    // The text has 24 characters, each one byte in 1251, so the converted size is 24.
    const std::string utf8 = "Ёжик ёлка Дракон №1 «да»";
    const std::string cp = Utf8ToCp1251(utf8);
    EXPECT_EQ(cp, "Ёжик ёлка Дракон №1 «да»"_cp);
    EXPECT_EQ(cp.size(), 24u);
    EXPECT_EQ(Cp1251ToUtf8(cp), utf8);
}

// Every byte comes back from UTF-8 as itself, the unused 0x98 too: paths that carry it pass
// through the window's Unicode strings.
TEST(Cp1251, EveryByteRoundTrips) {
    // All 255 non-zero byte values must survive the trip to UTF-8 and back.
    std::string all;
    for (int byte = 1; byte < 256; ++byte)
        all += static_cast<char>(byte);
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
}

TEST(Cp1251, UnrepresentableCharactersBecomeQuestionMarks) {
    // The literal is split so that "b", itself a hex digit, is not taken into the preceding \x
    // escape.
    EXPECT_EQ(Utf8ToCp1251("a\xE4\xB8\xAD"
                           "b"),
              "a?b"); // a CJK character
    EXPECT_EQ(Utf8ToCp1251("a\xFF"
                           "b"),
              "a?b"); // not UTF-8 at all
}

TEST(Cp1251, ContentFilesMayBeUtf8) {
    // A UTF-8 byte order mark is dropped and UTF-8 text is converted to 1251.
    EXPECT_EQ(ContentBytesTo1251("\xEF\xBB\xBF"
                                 "abc"),
              "abc");
    EXPECT_EQ(ContentBytesTo1251("Сила"), "Сила"_cp);
    const std::string cp = "Сила"_cp;
    EXPECT_EQ(ContentBytesTo1251(cp), cp); // 1251 bytes are not valid UTF-8 and stay as they are
}

TEST(Cp1251, CaseMappingCoversCyrillicAndYo) {
    EXPECT_EQ(UpperCase1251("абвгдеёжзийклмнопрстуфхцчшщъыьэюя abc"_cp),
              "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ ABC"_cp);
    EXPECT_EQ(LowerCase1251("ЁЛКА Ya"_cp), "ёлка ya"_cp);
    EXPECT_TRUE(SameTextIgnoringCase("дРаКоН"_cp, "Дракон"_cp));
    EXPECT_FALSE(SameTextIgnoringCase("Дракон"_cp, "Дракона"_cp));
}

TEST(StringAccumulator, GrowsInSteps) {
    // Capacity starts at 16 and doubles to 32 once 17 bytes are appended. TakeString hands over
    // the text and leaves capacity 0, and the accumulator still takes new text after that.
    TStringAccumulator acc;
    EXPECT_EQ(acc.Capacity, 16);
    acc.AppendString("12345678901234567");
    EXPECT_EQ(acc.Capacity, 32);
    EXPECT_EQ(acc.TakeString(), "12345678901234567");
    EXPECT_EQ(acc.Capacity, 0);
    acc.AppendString("again");
    EXPECT_EQ(acc.TakeString(), "again");
}

TEST(StringAccumulator, CurrentLineIndentAndTrimEnd) {
    struct Case {
        const char* text;
        int indent;
    } cases[] = {{"  ab\n", 2}, {"  ab\r\n", 0}, {"", 0}, {"x\n   y", 3}, {"    ", 4}};
    for (const Case& c : cases) {
        TStringAccumulator acc;
        acc.AppendString(c.text);
        EXPECT_EQ(acc.CurrentLineIndent(), c.indent) << c.text;
    }
    TStringAccumulator acc;
    // TrimEnd drops trailing spaces, tabs and line breaks together.
    acc.AppendString("text \t\r\n");
    acc.TrimEnd();
    EXPECT_EQ(acc.TakeString(), "text");
}

TEST(Scanners, ReadInteger) {
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
        size_t cursorAfter;
    } cases[] = {
        {"  -12x", true, -12, 5}, {" +", false, 0, 1},  {"12-3", true, 12, 2},
        {"", false, 0, 0},        {"abc", false, 0, 0}, {"+7", true, 7, 2},
    };
    // ReadInteger skips leading spaces, takes an optional sign and digits, and leaves the cursor
    // after the last digit. A failure can still move the cursor past spaces: " +" leaves it at 1,
    // while "12-3" stops at the minus.
    for (const Case& c : cases) {
        const char* cursor = c.text;
        int32_t value = 0;
        EXPECT_EQ(ReadInteger(cursor, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
        EXPECT_EQ(static_cast<size_t>(cursor - c.text), c.cursorAfter) << c.text;
    }
}

TEST(Scanners, ReadIdentifier) {
    // The identifier keeps 1251 letters, digits and the underscore, and the cursor stops on the
    // space after it. A word starting with a digit gives nothing, with the cursor past the leading
    // space.
    const std::string word = " Дракон_2 ="_cp;
    const char* cursor = word.c_str();
    EXPECT_EQ(ReadIdentifier(cursor), "Дракон_2"_cp);
    EXPECT_EQ(*cursor, ' ');
    const char* digits = " 2abc";
    EXPECT_EQ(ReadIdentifier(digits), "");
    EXPECT_EQ(*digits, '2');
    const std::string yo = "ёж"_cp; // Ё/ё are not identifier characters
    const char* yoCursor = yo.c_str();
    EXPECT_EQ(ReadIdentifier(yoCursor), "");
}

TEST(Scanners, ReadQuotedString) {
    // A backslash before a quote escapes it, while one before another character is kept. Success
    // leaves the cursor past the closing quote, and an unclosed string fails with the cursor on
    // its opening quote.
    const char* text = R"( "a\"b" rest)";
    std::string value;
    EXPECT_TRUE(ReadQuotedString(text, value));
    EXPECT_EQ(value, "a\"b");
    EXPECT_STREQ(text, " rest");
    const char* open = R"(  "never closed)";
    EXPECT_FALSE(ReadQuotedString(open, value));
    EXPECT_EQ(*open, '"');
    const char* backslash = R"("a\b")";
    EXPECT_TRUE(ReadQuotedString(backslash, value));
    EXPECT_EQ(value, "a\\b");
}

TEST(TextTools, IndentText) {
    // With true the first line stays unindented. Every kind of line break becomes "\r\n", and a
    // trailing one is dropped.
    EXPECT_EQ(IndentText("a\nb\n", 2, true), "a\r\n  b");
    EXPECT_EQ(IndentText("a\r\nb\rc", 1, false), " a\r\n b\r\n c");
    EXPECT_EQ(IndentText("", 3, false), "");
}

TEST(TextTools, HexEncodingRoundTrips) {
    // Encoding uses upper-case digits. When decoding, a non-hex character counts as zero, so "4G"
    // gives 0x40, and a final odd digit is dropped.
    EXPECT_EQ(HexEncode("Ab"), "4162");
    EXPECT_EQ(HexEncode("\xE0"), "E0");
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(HexDecode(HexEncode(all)), all);
    EXPECT_EQ(HexDecode("4G"), "\x40");
    EXPECT_EQ(HexDecode("41e"), "A");
}

TEST(TextTools, TrimAndSplit) {
    EXPECT_EQ(Trim("\t a b \r\n"), "a b");
    // SplitPieces splits on any of the listed characters and trims each piece; with true it drops
    // empty pieces.
    EXPECT_EQ(SplitPieces("a, b,,\n c", ",\r\n", true), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(SplitLines("a\r\nb\rc\n"), (std::vector<std::string>{"a", "b", "c"}));
}

} // namespace
} // namespace ovr
