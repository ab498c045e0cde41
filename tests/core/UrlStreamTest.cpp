/*
 * Tests LoadUrlToStream, which resolves a request against a base folder and returns a pointer to a
 * string of the file's bytes, or null when no file matches. The first test fills a temporary
 * program folder and checks a table of base and request pairs: slashes, letter case, 1251 names
 * and misses. The second checks that calls share one buffer, each holding the whole latest file.
 */
#include "TestSupport.h"

#include "core/content/UrlStream.h"
#include "core/text/Cp1251.h"
#include "core/text/Folders.h"

#include <gtest/gtest.h>

namespace ovr {
namespace {

TEST(LoadUrlToStream, FindsRequestedFilesUnderTheBaseFolder) {
    test::TempDir dir;
    // The "empty base" case resolves against this folder.
    SetAppDir(dir.Path());
    dir.Write("styles/creatures.css", "body { color: black }");
    dir.Write("creatures/pics/Wolf.png", std::string("\x89PNG\r\n\x1A\n\0\0", 10));
    dir.Write("Существа/рисунок.BMP"_cp, "BM");
    dir.Write("styles/folder/inner.txt", "inner");

    const struct {
        const char* name;
        std::string base;
        std::string request;
        const char* bytes; // null: nothing is returned
    } cases[] = {
        {"style sheet from the program folder", dir.Path(), "/styles/creatures.css", "body { color: black }"},
        {"empty base is the program folder", "", "/styles/creatures.css", "body { color: black }"},
        {"several leading slashes", dir.Path(), "///styles/creatures.css", "body { color: black }"},
        {"base without separator", dir.Path() + "creatures", "pics/Wolf.png", "\x89PNG\r\n\x1A\n"},
        {"other letter case and backslashes", dir.Path() + "CREATURES", "PICS\\wolf.PNG",
         "\x89PNG\r\n\x1A\n"},
        {"1251 names", dir.Path() + "существа"_cp, "/Рисунок.bmp"_cp, "BM"},
        {"missing file", dir.Path(), "/styles/none.css", nullptr},
        {"missing folder", dir.Path() + "nowhere", "a.css", nullptr},
        {"a folder is not a file", dir.Path(), "/styles/folder", nullptr},
        {"empty name", dir.Path(), "", nullptr},
    };
    for (const auto& c : cases) {
        const std::string* stream = LoadUrlToStream(c.base, c.request);
        if (!c.bytes) {
            EXPECT_EQ(stream, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(stream, nullptr) << c.name;
        // Only a prefix as long as the expected C string is compared, so the PNG case checks 8 of
        // its 10 bytes.
        EXPECT_EQ(stream->substr(0, std::string(c.bytes).size()), c.bytes) << c.name;
    }
}

TEST(LoadUrlToStream, ReusesOneBufferWithTheWholeFile) {
    test::TempDir dir;
    const std::string big(200000, 'x');
    dir.Write("big.bin", big);
    // The embedded zero shows the file is read whole, not up to the first zero.
    dir.Write("small.bin", std::string("a\0b", 3));
    const std::string* first = LoadUrlToStream(dir.Path(), "big.bin");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(*first, big);
    const std::string* second = LoadUrlToStream(dir.Path(), "small.bin");
    // The small file replaces the 200000 bytes wholly: exactly 3 bytes remain.
    EXPECT_EQ(second, first);
    EXPECT_EQ(*second, std::string("a\0b", 3));
}

} // namespace
} // namespace ovr
