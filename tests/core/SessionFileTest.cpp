// The session file's bytes: the checked reading of a whole file, the writing of the records, and
// the save that never leaves a broken file in place of a good one.
#include "TestSupport.h"

#include "core/play/GameSession.h"
#include "core/play/SessionFile.h"
#include "core/text/Cp1251.h"
#include "core/text/FileAccess.h"
#include "core/text/Folders.h"
#include "core/text/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ovr {
namespace {

// Encodes an int exactly as the session writer does, through TStreamHelper into a memory stream,
// so the expected bytes below share its width and byte order without the tests assuming either.
std::string Int(int value) {
    TMemoryStream stream;
    TStreamHelper(&stream) << value;
    return stream.Bytes;
}

// A length-prefixed string: an Int of the byte count, then the bytes with no terminator, so
// Str("key") is Int(3) followed by "key".
std::string Str(const std::string& text) {
    return Int(static_cast<int>(text.size())) + text;
}

// A flag takes one byte, 1 for true and 0 for false.
std::string Bool(bool value) {
    return std::string(1, value ? '\x01' : '\0');
}

// The explicit length of 10 keeps the trailing '\0', which the C-string constructor would stop
// before; HeaderOnlyAndTheUncheckedTenthByte shows the parser ignores that tenth byte.
const std::string kMagic("OVSESSION\0", 10);

// Every record kind appears: an item with two mentions and one with none, a note, two full steps
// and a default step that is idle, current part 1, and a master note with a CRLF inside its text.
TSessionData SmallSession() {
    TSessionData data;
    data.Items = {{"key", {{"tower", "hall"}, {"tower", "cellar"}}}, {"coin", {}}};
    data.Notes = {{"tower", "hall", "secret", "<DIV>Тайник</DIV>"_cp}};
    data.Steps = {{false, true, "tower", "hall", "start"}, {false, false, "tower", "hall", "door"}, {}};
    data.CurrentPart = 1;
    data.MasterNotes = {{"План"_cp, "строка 1\r\nстрока 2"_cp}};
    return data;
}

// Compares sessions by their written bytes, so every field the writer emits takes part without a
// field-by-field check.
void ExpectSameSession(const TSessionData& a, const TSessionData& b) {
    EXPECT_EQ(SessionToBytes(a), SessionToBytes(b));
}

TEST(SessionFileTest, RecordsAreWrittenBackToBack) {
    // After the magic come five Ints (item, note and step counts, the current part, the master
    // note count), then the records in that order; a step's first flag byte, when 1, is the whole
    // idle record, otherwise a second flag and three strings follow.
    const std::string expected = kMagic + Int(2) + Int(1) + Int(3) + Int(1) + Int(1) +
                                 // items
                                 Str("key") + Int(2) + Str("tower") + Str("hall") + Str("tower") +
                                 Str("cellar") + Str("coin") + Int(0) +
                                 // notes
                                 Str("tower") + Str("hall") + Str("secret") + Str("<DIV>Тайник</DIV>"_cp) +
                                 // steps: complete, complete, idle
                                 Bool(false) + Bool(true) + Str("tower") + Str("hall") + Str("start") + //
                                 Bool(false) + Bool(false) + Str("tower") + Str("hall") + Str("door") + //
                                 Bool(true) +
                                 // master notes
                                 Str("План"_cp) + Str("строка 1\r\nстрока 2"_cp);
    EXPECT_EQ(SessionToBytes(SmallSession()), expected);

    TSessionData read;
    ASSERT_TRUE(ParseSession(expected, read));
    ExpectSameSession(read, SmallSession());
    EXPECT_EQ(read.CurrentPart, 1);
    EXPECT_TRUE(read.Steps[2].Idle);
    EXPECT_FALSE(read.Steps[1].Idle);
    EXPECT_EQ(read.Steps[1].Block, "door");
}

TEST(SessionFileTest, HeaderOnlyAndTheUncheckedTenthByte) {
    // A default session writes -1 as its current part, the value that means no step is current.
    const std::string empty = kMagic + Int(0) + Int(0) + Int(0) + Int(-1) + Int(0);
    EXPECT_EQ(SessionToBytes({}), empty);
    TSessionData read;
    EXPECT_TRUE(ParseSession(empty, read));
    EXPECT_TRUE(read.Steps.empty());
    EXPECT_EQ(read.CurrentPart, -1);

    std::string otherTenth = empty;
    // Index 9 is the magic's closing NUL; any byte there still parses.
    otherTenth[9] = 'X';
    EXPECT_TRUE(ParseSession(otherTenth, read));
    // Bytes after the last counted record are ignored.
    EXPECT_TRUE(ParseSession(empty + "trailing bytes", read));
}

TEST(SessionFileTest, EveryTruncationFails) {
    const std::string whole = SessionToBytes(SmallSession());
    TSessionData read;
    // Every proper prefix, the empty one included, must fail, so no cut file passes as a shorter
    // valid one.
    for (size_t length = 0; length < whole.size(); ++length)
        EXPECT_FALSE(ParseSession(std::string_view(whole).substr(0, length), read)) << length;
}

// The rules these cases enforce: counts are never negative, counts larger than the remaining bytes
// fail, the current part is -1 or an index below the step count (1 of 1 steps fails, as does 0
// with no steps), and string lengths lie between 0 and the bytes left.
TEST(SessionFileTest, ImpossibleHeadersAndLengthsFail) {
    const auto header = [](int items, int notes, int steps, int current, int masters) {
        return kMagic + Int(items) + Int(notes) + Int(steps) + Int(current) + Int(masters);
    };
    // One 1-byte is a complete idle step record, the cheapest way to supply steps.
    const std::string idleStep(1, '\x01');
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"foreign magic", "OVSESSIOM" + std::string(21, '\0')},
        {"lower-case magic", "ovsession" + std::string(21, '\0')},
        {"huge item count", header(INT32_MAX, 0, 0, -1, 0)},
        {"huge step count", header(0, 0, 0x7FFFFFF0, -1, 0) + idleStep},
        {"negative note count", header(0, -5, 0, -1, 0)},
        {"negative master note count", header(0, 0, 0, -1, INT32_MIN)},
        {"current index past the steps", header(0, 0, 1, 1, 0) + idleStep},
        {"current index with no steps", header(0, 0, 0, 0, 0)},
        {"current index below -1", header(0, 0, 1, -2, 0) + idleStep},
        {"negative string length", header(0, 0, 0, -1, 1) + Int(-1) + Str("")},
        {"string length past the end", header(0, 0, 0, -1, 1) + Int(1000) + Str("")},
        {"huge mention count", header(1, 0, 0, -1, 0) + Str("key") + Int(0x40000000)},
        {"negative mention count", header(1, 0, 0, -1, 0) + Str("key") + Int(-1)},
        {"fewer records than counted", header(0, 0, 3, 0, 0) + idleStep + idleStep},
    };
    for (const auto& c : cases) {
        TSessionData read;
        EXPECT_FALSE(ParseSession(c.bytes, read)) << c.what;
    }
}

TEST(SessionFileTest, FlippedBytesNeverCrash) {
    const std::string whole = SessionToBytes(SmallSession());
    for (size_t i = 0; i < whole.size(); ++i)
        for (const unsigned char mask : {0x01, 0x80, 0xFF}) {
            std::string damaged = whole;
            damaged[i] = static_cast<char>(damaged[i] ^ mask);
            TSessionData read;
            if (!ParseSession(damaged, read))
                continue;
            // A flip may leave a valid file (a name, a flag): what was read writes and reads back alike.
            const std::string rewritten = SessionToBytes(read);
            TSessionData reread;
            ASSERT_TRUE(ParseSession(rewritten, reread)) << i;
            // Whatever was accepted must write out and read back to identical bytes, so the parser
            // never accepts data the writer cannot reproduce.
            EXPECT_EQ(SessionToBytes(reread), rewritten) << i;
        }
}

// Filesystem permissions bind root too while this lives (the tests may run as root).
class TUnprivilegedFiles {
public:
    // Only when running as root, the filesystem uid moves away from 0 so folder write bits are
    // enforced; the destructor restores it, limiting the effect to the object's scope.
    TUnprivilegedFiles() {
        if (::geteuid() == 0)
            ::setfsuid(65534);
    }
    ~TUnprivilegedFiles() {
        if (::geteuid() == 0)
            ::setfsuid(0);
    }
};

std::vector<std::string> FolderEntries(const std::string& folder1251) {
    std::vector<std::string> names;
    for (const DirEntry& entry : ListDirectory(folder1251))
        names.push_back(entry.name);
    // Sorted so comparisons do not depend on listing order; the tests use it to prove no temporary
    // file is left beside the target.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SessionFileTest, SafeSaveReplacesTheFileInOneStep) {
    test::TempDir dir;
    const std::string path = dir.Path() + "Игра.ovsession"_cp;
    ASSERT_TRUE(WriteFileSafely(path, "first"));
    EXPECT_EQ(test::ReadAll(path), "first");
    // The second content is longer, so the result shows the whole file was replaced and the old
    // bytes are gone.
    ASSERT_TRUE(WriteFileSafely(path, "second, longer"));
    EXPECT_EQ(test::ReadAll(path), "second, longer");
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"Игра.ovsession"_cp}); // no temporary left
}

TEST(SessionFileTest, ASaveWritesExactlyTheNameGiven) {
    // A file whose name differs only in letter case is another file, never replaced.
    const struct {
        std::string existing, written;
    } cases[] = {
        {"game.ovsession", "Game.ovsession"},
        {"ИГРА.ovsession"_cp, "игра.ovsession"_cp},
        {"Saves/автосохранение.OVSESSION"_cp, "Saves/Автосохранение.ovsession"_cp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        test::TempDir dir;
        dir.Write(c.existing, "another game");
        ASSERT_TRUE(WriteFileSafely(dir.Path() + c.written, "this game"));
        EXPECT_EQ(test::ReadAll(dir.Path() + c.existing), "another game");
        EXPECT_EQ(test::ReadAll(dir.Path() + c.written), "this game");
        // The folder part of the written name, so the listing is taken where both files live.
        const std::string folder = ExtractFileDir(c.written);
        std::vector<std::string> names{ExtractFileName(c.existing), ExtractFileName(c.written)};
        std::sort(names.begin(), names.end());
        EXPECT_EQ(FolderEntries(dir.Path() + folder), names);
    }
}

TEST(SessionFileTest, FoldersThatAreLinksAreTheUsersChoiceAndFollowed) {
    // Only the last component of a file we write must be no link: Saves/ and the folder of the
    // program's files may lead elsewhere.
    test::TempDir dir, saves, files;
    // Saves and files in the program folder are links to other temporary folders; writes through
    // them must land in the targets.
    std::filesystem::create_directory_symlink(Cp1251ToUtf8(saves.Path()), Cp1251ToUtf8(dir.Path() + "Saves"));
    std::filesystem::create_directory_symlink(Cp1251ToUtf8(files.Path()), Cp1251ToUtf8(dir.Path() + "files"));
    SetAppDir(dir.Path());
    ASSERT_TRUE(CreateFolders(SavesDir()));
    EXPECT_TRUE(WriteFileSafely(AutoSavePath(), "game"));
    EXPECT_EQ(test::ReadAll(saves.Path() + "Автосохранение.ovsession"_cp), "game");
    // The writable folder is the linked files folder, so the log file ovrLog.txt must appear in
    // its target holding exactly the logged line.
    SetWritableDir(dir.Path() + "files/");
    ResetLogStarted();
    Log("line");
    EXPECT_EQ(test::ReadAll(files.Path() + "ovrLog.txt"), "line\n");
    // Clears the program folder so later tests do not inherit this one.
    SetAppDir("");
}

TEST(SessionFileTest, ASaveNeverReplacesAPipe) {
    test::TempDir dir;
    const std::string fifo = dir.Path() + "pipe.ovsession";
    ASSERT_EQ(::mkfifo(Cp1251ToUtf8(fifo).c_str(), 0600), 0);
    // The save fails rather than open the pipe, which stays a pipe, with no temporary left beside
    // it.
    EXPECT_FALSE(WriteFileSafely(fifo, "x"));
    EXPECT_TRUE(std::filesystem::is_fifo(Cp1251ToUtf8(fifo)));
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"pipe.ovsession"});
}

TEST(SessionFileTest, FailedSaveLeavesTheOldFileAndNoTemporary) {
    test::TempDir dir;
    // A folder where the file should be: the temporary is written, the rename fails.
    const std::string folderInTheWay = dir.Path() + "folder.ovsession";
    dir.Write("folder.ovsession/inside", "kept");
    // The rename over the directory fails, the directory's contents survive, and the temporary
    // written beside it is removed.
    EXPECT_FALSE(WriteFileSafely(folderInTheWay, "new"));
    EXPECT_EQ(test::ReadAll(folderInTheWay + "/inside"), "kept");
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"folder.ovsession"});

    // A read-only folder: nothing can be created beside the old file.
    const std::string old = dir.Write("Saves/old.ovsession", "last week");
    const std::filesystem::path saves(Cp1251ToUtf8(dir.Path() + "Saves"));
    // Write bits are removed for everyone, so nothing can be created in Saves, neither a temporary
    // for the old file nor a new file.
    std::filesystem::permissions(saves,
                                 std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    {
        // The scope limits the unprivileged filesystem uid to the two saves, so a root run also
        // meets the permission check.
        TUnprivilegedFiles unprivileged;
        EXPECT_FALSE(WriteFileSafely(old, "this week"));
        EXPECT_FALSE(WriteFileSafely(dir.Path() + "Saves/new.ovsession", "this week"));
    }
    // Owner write is given back before the checks that follow.
    std::filesystem::permissions(saves, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(test::ReadAll(old), "last week");
    EXPECT_EQ(FolderEntries(dir.Path() + "Saves"), std::vector<std::string>{"old.ovsession"});

    // A folder that does not exist.
    EXPECT_FALSE(WriteFileSafely(dir.Path() + "missing/x.ovsession", "x"));
}

TEST(SessionFileTest, ReadingRefusesWhatIsNotARegularFile) {
    test::TempDir dir;
    std::string bytes = "unchanged";
    dir.Write("folder.ovsession/inside", "x");
    EXPECT_FALSE(ReadSessionFile(dir.Path() + "folder.ovsession", bytes));
    EXPECT_FALSE(ReadSessionFile(dir.Path() + "missing.ovsession", bytes));
    const std::string fifo = dir.Path() + "pipe.ovsession";
    ASSERT_EQ(::mkfifo(Cp1251ToUtf8(fifo).c_str(), 0600), 0);
    // Opening a FIFO for reading normally blocks until a writer appears; the read must refuse it
    // without waiting.
    EXPECT_FALSE(ReadSessionFile(fifo, bytes)); // and does not wait for a writer
    // dir.Write returns the path it wrote, and a regular file is read whole into bytes.
    ASSERT_TRUE(ReadSessionFile(dir.Write("a.ovsession", kMagic), bytes));
    EXPECT_EQ(bytes, kMagic);
}

} // namespace
} // namespace ovr
