// The session file's value encodings and reads that stop cleanly at the end of the data.
#include "core/text/StreamHelper.h"
#include "core/text/Cp1251.h"

#include <gtest/gtest.h>

#include <climits>

namespace ovr {
namespace {

// Builds a byte string from small integers, so a test can spell out exact bytes, including values
// above 0x7F that a char literal would need escapes for.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values)
        bytes += static_cast<char>(value);
    return bytes;
}

// Each case is checked both ways: writing the int must give exactly the listed four bytes, low
// byte first, and reading those bytes back must give the value again. For example, INT_MIN gives
// 00 00 00 80.
TEST(StreamHelperTest, IntegersAreFourBytesLittleEndian) {
    const struct {
        int value;
        std::string bytes;
    } cases[] = {
        {0, Bytes({0, 0, 0, 0})},
        {1, Bytes({1, 0, 0, 0})},
        {-1, Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
        {0x12345678, Bytes({0x78, 0x56, 0x34, 0x12})},
        {INT_MIN, Bytes({0, 0, 0, 0x80})},
        {INT_MAX, Bytes({0xFF, 0xFF, 0xFF, 0x7F})},
    };
    for (const auto& c : cases) {
        TMemoryStream stream;
        TStreamHelper(&stream) << c.value;
        EXPECT_EQ(stream.Bytes, c.bytes) << c.value;
        TMemoryStream input(c.bytes);
        TStreamHelper reader(&input);
        // The value is read through the helper's conversion to int, so the type of the target
        // picks what is read.
        const int read = reader;
        EXPECT_EQ(read, c.value);
    }
}

TEST(StreamHelperTest, BooleansAndStrings) {
    TMemoryStream stream;
    // A string is written as a four-byte length followed by its bytes. "Ключ" in 1251 is four
    // bytes, so its prefix is 04 00 00 00. The empty string is a zero length with nothing after
    // it, and the char literal is written the same way as a string.
    TStreamHelper(&stream) << true << false << std::string("Ключ"_cp) << std::string() << "go";
    EXPECT_EQ(stream.Bytes, Bytes({1, 0, 4, 0, 0, 0}) + "Ключ"_cp + Bytes({0, 0, 0, 0, 2, 0, 0, 0}) + "go");

    // One extra byte, 2, follows the written data, so the last boolean read checks a non-zero
    // value other than 1.
    TMemoryStream input(stream.Bytes + Bytes({2}));
    TStreamHelper reader(&input);
    const bool first = reader;
    const bool second = reader;
    const std::string key = reader;
    const std::string empty = reader;
    const std::string go = reader;
    const bool anyNonZero = reader;
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(key, "Ключ"_cp);
    EXPECT_EQ(empty, "");
    EXPECT_EQ(go, "go");
    EXPECT_TRUE(anyNonZero); // any byte other than 0 reads as true
    EXPECT_EQ(input.Remaining(), 0);
}

TEST(StreamHelperTest, ReadsFailAtTheEndOfTheData) {
    // Every proper prefix of a complete string record must throw rather than return a short
    // string. The prefixes run from zero bytes up to the length plus four of the five text bytes.
    const std::string whole = Bytes({5, 0, 0, 0}) + "abcde";
    for (size_t length = 0; length < whole.size(); ++length) {
        TMemoryStream input(whole.substr(0, length));
        EXPECT_THROW(TStreamHelper(&input).ReadString(), EStreamError) << length;
    }
    TMemoryStream empty;
    EXPECT_THROW(TStreamHelper(&empty).ReadBool(), EStreamError);
    TMemoryStream three(Bytes({1, 2, 3}));
    EXPECT_THROW(TStreamHelper(&three).ReadInt(), EStreamError);
}

TEST(StreamHelperTest, ImpossibleStringLengthsFailBeforeAllocating) {
    // The lengths -1, INT_MIN and INT_MAX all exceed the four bytes that follow them, so each read
    // must throw EStreamError.
    for (const std::string& length :
         {Bytes({0xFF, 0xFF, 0xFF, 0xFF}), Bytes({0, 0, 0, 0x80}), Bytes({0xFF, 0xFF, 0xFF, 0x7F})}) {
        TMemoryStream input(length + "tail");
        EXPECT_THROW(TStreamHelper(&input).ReadString(), EStreamError);
    }
}

TEST(StreamHelperTest, ViewStreamReadsWithoutCopying) {
    const std::string bytes = Bytes({3, 0, 0, 0}) + "abc";
    // The view reads straight from the given string. After the one record, nothing remains in it.
    TViewStream view(bytes);
    TStreamHelper reader(&view);
    EXPECT_EQ(reader.ReadString(), "abc");
    EXPECT_EQ(view.Remaining(), 0);
    EXPECT_THROW(TStreamHelper(&view) << 1, EStreamError); // a view takes no writes
}

} // namespace
} // namespace ovr
