/*
 * Turns a fight and the fight before it into line-based text and back, and ties that text to a
 * file on disk. FightToText writes a header, a "current" block, an optional "previous" block and
 * "end" through WriteData. ParseFightText walks the same layout with TLines, checking each count
 * against the lines left and each number against the fight's limits. LoadFight empties the fight
 * first and restores it only when the whole file parses; otherwise it renames the file aside and
 * logs it. SaveFightOnChanges installs the fight's change callback so each change is saved.
 */
#include "core/combat/FightFile.h"

#include "core/text/Cp1251.h"
#include "core/text/FileWriting.h"
#include "core/text/Log.h"
#include "core/text/NameMatching.h"
#include "core/text/Streams.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <limits>
#include <sys/stat.h>

namespace ovr {

namespace {

// 256 << 20 = 268,435,456 bytes; a larger file is not read and is set aside. The cap also keeps
// the size within int32_t for the Read call.
constexpr int64_t kMaxFightFileSize = int64_t{256} << 20;

// An absent value is written as "-", which ReadOptional turns back into an empty optional.
std::string Number(const std::optional<int32_t>& value) {
    return value ? std::to_string(*value) : "-";
}

const char* SideWord(TFightSide side) {
    return side == TFightSide::Party ? "party" : "foes";
}

// Writes one fight in exactly the order ReadData reads it, each count before its list so the
// reader can check the count against the lines left.
void WriteData(std::string& out, const TFightData& data) {
    const TFightRound& round = data.Round;
    out += "option " + std::to_string(data.ThrowPerFighter ? 1 : 0) + "\n";
    out += "round " + std::to_string(round.Number) + " " + std::to_string(round.PerFighter ? 1 : 0) + " " +
           std::to_string(round.PartyThrow) + " " + std::to_string(round.FoesThrow) + " " +
           (round.First ? SideWord(*round.First) : "both") + "\n";
    out += "known " + std::to_string(data.KnownMarks.size()) + "\n";
    for (const std::string& mark : data.KnownMarks)
        out += mark + "\n";
    out += "fighters " + std::to_string(data.Fighters.size()) + "\n";
    for (const TFighter& f : data.Fighters) {
        // Always ten space-separated words, the exact count ReadFighter demands.
        out += std::string("fighter ") + SideWord(f.Side) + " " + std::to_string(f.FullLife) + " " +
               std::to_string(f.Life) + " " + Number(f.ArmourClass) + " " + Number(f.Protection) + " " +
               Number(f.Morale) + " " + std::to_string(f.Initiative) + " " +
               std::to_string(f.Attacks.size()) + " " + std::to_string(f.Marks.size()) + "\n";
        out += f.Name + "\n" + f.Creature + "\n";
        for (const std::string& attack : f.Attacks)
            out += attack + "\n";
        for (const TFightMark& mark : f.Marks)
            out += std::to_string(mark.RoundsLeft) + " " + mark.Text + "\n";
    }
}

// Reads the text line by line; every line must end with a line break.
class TLines {
public:
    explicit TLines(std::string_view text) : text_(text) {}

    // Returns the text up to the next '\n' without the break. A trailing piece with no break is
    // never returned, so a file cut short fails to parse.
    bool Next(std::string_view& line) {
        const size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos)
            return false;
        line = text_.substr(pos_, end - pos_);
        pos_ = end + 1;
        return true;
    }
    // Whether `count` more lines can still follow (each takes at least its line break).
    bool CanHold(int64_t count) const {
        // Each line takes at least its one break byte, so a count larger than the bytes left
        // cannot be honest. For example, "fighters 10000" with 50 bytes left fails here before any
        // vector is resized.
        return count >= 0 && count <= static_cast<int64_t>(text_.size() - pos_);
    }
    bool AtEnd() const { return pos_ == text_.size(); }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

// Words of a line separated by single spaces.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t start = 0;
    // The `<=` also yields the piece after the last space: "a b" gives "a", "b"; "a " gives "a",
    // ""; an empty line gives one empty word. A double space leaves an empty word, which then
    // fails a word count or a number check.
    while (start <= line.size()) {
        const size_t space = line.find(' ', start);
        const size_t end = space == std::string_view::npos ? line.size() : space;
        words.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// The whole word must be consumed, so "12x" fails. from_chars also rejects a leading '+' and
// values outside int32_t, and the range check runs only on a clean parse.
bool ReadInt(std::string_view word, int32_t low, int32_t high, int32_t& value) {
    if (word.empty())
        return false;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc{} && end == word.data() + word.size() && value >= low && value <= high;
}

// Armour class, protection and morale share life's bound of ± kMaxFightLife.
bool ReadOptional(std::string_view word, std::optional<int32_t>& value) {
    if (word == "-") {
        value.reset();
        return true;
    }
    int32_t number = 0;
    if (!ReadInt(word, -kMaxFightLife, kMaxFightLife, number))
        return false;
    value = number;
    return true;
}

bool ReadSide(std::string_view word, TFightSide& side) {
    if (word != "party" && word != "foes")
        return false;
    side = word == "party" ? TFightSide::Party : TFightSide::Foes;
    return true;
}

// Reads exactly one line of at most kMaxFightText bytes; an empty line is accepted only where
// mayBeEmpty allows it, as for the creature line.
bool ReadText(TLines& lines, std::string& text, bool mayBeEmpty) {
    std::string_view line;
    if (!lines.Next(line) || line.size() > kMaxFightText || (!mayBeEmpty && line.empty()))
        return false;
    text = std::string(line);
    return true;
}

// "word N": the count, no more than the lines left.
bool ReadCount(TLines& lines, std::string_view word, int32_t limit, int32_t& count) {
    std::string_view line;
    if (!lines.Next(line))
        return false;
    const auto words = Words(line);
    return words.size() == 2 && words[0] == word && ReadInt(words[1], 0, limit, count) &&
           lines.CanHold(count);
}

bool ReadFighter(TLines& lines, TFighter& f) {
    std::string_view line;
    if (!lines.Next(line))
        return false;
    const auto w = Words(line);
    int32_t attacks = 0, marks = 0;
    // Full life must be at least 1 and the own throw 0...8. Before anything is resized, the lines
    // left must hold the name, the creature and every attack and mark line.
    if (w.size() != 10 || w[0] != "fighter" || !ReadSide(w[1], f.Side) ||
        !ReadInt(w[2], 1, kMaxFightLife, f.FullLife) ||
        !ReadInt(w[3], -kMaxFightLife, kMaxFightLife, f.Life) || !ReadOptional(w[4], f.ArmourClass) ||
        !ReadOptional(w[5], f.Protection) || !ReadOptional(w[6], f.Morale) ||
        !ReadInt(w[7], 0, 8, f.Initiative) || !ReadInt(w[8], 0, kMaxFighters, attacks) ||
        !ReadInt(w[9], 0, kMaxFighters, marks) || !lines.CanHold(int64_t{2} + attacks + marks))
        return false;
    // The name must not be empty; an empty creature line means a typed-in character.
    if (!ReadText(lines, f.Name, false) || !ReadText(lines, f.Creature, true))
        return false;
    f.Attacks.resize(static_cast<size_t>(attacks));
    for (std::string& attack : f.Attacks)
        if (!ReadText(lines, attack, false))
            return false;
    f.Marks.resize(static_cast<size_t>(marks));
    for (TFightMark& mark : f.Marks) {
        if (!lines.Next(line))
            return false;
        // Splits at the first space: "2 ослеплён надолго" gives 2 rounds and the text "ослеплён
        // надолго".
        const size_t space = line.find(' ');
        if (space == std::string_view::npos ||
            !ReadInt(line.substr(0, space), 0, kMaxMarkRounds, mark.RoundsLeft))
            return false;
        mark.Text = std::string(line.substr(space + 1));
        if (mark.Text.empty() || mark.Text.size() > kMaxFightText)
            return false;
    }
    return true;
}

// Reads the option, round, known and fighters parts in the order WriteData writes them; any
// mismatch fails the whole read.
bool ReadData(TLines& lines, TFightData& data) {
    std::string_view line;
    int32_t option = 0;
    if (!lines.Next(line))
        return false;
    auto w = Words(line);
    if (w.size() != 2 || w[0] != "option" || !ReadInt(w[1], 0, 1, option))
        return false;
    data.ThrowPerFighter = option == 1;
    if (!lines.Next(line))
        return false;
    w = Words(line);
    TFightRound& round = data.Round;
    int32_t perFighter = 0;
    if (w.size() != 6 || w[0] != "round" ||
        !ReadInt(w[1], 0, std::numeric_limits<int32_t>::max(), round.Number) ||
        !ReadInt(w[2], 0, 1, perFighter) || !ReadInt(w[3], 0, 8, round.PartyThrow) ||
        !ReadInt(w[4], 0, 8, round.FoesThrow))
        return false;
    round.PerFighter = perFighter == 1;
    // "both" stands for an empty First, a tie.
    if (w[5] == "both") {
        round.First.reset();
    } else {
        TFightSide side{};
        if (!ReadSide(w[5], side))
            return false;
        round.First = side;
    }
    int32_t known = 0;
    if (!ReadCount(lines, "known", static_cast<int32_t>(kMaxKnownMarks), known))
        return false;
    data.KnownMarks.resize(static_cast<size_t>(known));
    for (std::string& mark : data.KnownMarks)
        if (!ReadText(lines, mark, false))
            return false;
    int32_t fighters = 0;
    if (!ReadCount(lines, "fighters", kMaxFighters, fighters))
        return false;
    data.Fighters.resize(static_cast<size_t>(fighters));
    for (TFighter& fighter : data.Fighters)
        if (!ReadFighter(lines, fighter))
            return false;
    return true;
}

bool ReadWholeFile(const std::string& path1251, std::string& bytes) {
    TFileStream file(path1251);
    if (!file.IsOpen())
        return false;
    const int64_t size = file.Remaining();
    if (size < 0 || size > kMaxFightFileSize)
        return false;
    bytes.assign(static_cast<size_t>(size), '\0');
    return file.Read(bytes.data(), static_cast<int32_t>(size)) == size;
}

// True only when lstat fails with ENOENT; any other failure counts as present, so LoadFight tries
// to read the file instead of starting empty. lstat does not follow a link, so a link whose target
// is gone also counts as present.
bool Missing(const std::string& path1251) {
    struct stat info {};
    return ::lstat(ExactNativePath(path1251).c_str(), &info) != 0 && errno == ENOENT;
}

// Moves an unreadable file out of the way under the first free name; empty when it cannot.
std::string SetAside(const std::string& path1251) {
    // Tries "<path>.bad", then "<path>.bad2" up to "<path>.bad1000". At the first free name it
    // renames once and stops, returning empty if that rename fails.
    for (int i = 1; i <= 1000; ++i) {
        const std::string aside = path1251 + ".bad" + (i == 1 ? "" : std::to_string(i));
        if (!Missing(aside))
            continue;
        if (::rename(ExactNativePath(path1251).c_str(), ExactNativePath(aside).c_str()) == 0)
            return aside;
        return {};
    }
    return {};
}

} // namespace

std::string FightToText(const TFightData& current, const TFightData* previous) {
    std::string out(kFightFileHeader);
    out += "\ncurrent\n";
    WriteData(out, current);
    if (previous) {
        out += "previous\n";
        WriteData(out, *previous);
    }
    out += "end\n";
    return out;
}

bool ParseFightText(std::string_view text, TFightData& current, std::unique_ptr<TFightData>& previous) {
    TLines lines(text);
    std::string_view line;
    // Both outputs are cleared first. After a failure they may hold partly read data, which
    // LoadFight never uses.
    current = TFightData{};
    previous.reset();
    if (!lines.Next(line) || line != kFightFileHeader || !lines.Next(line) || line != "current" ||
        !ReadData(lines, current) || !lines.Next(line))
        return false;
    // After the current block, the next line is either "previous" or "end".
    if (line == "previous") {
        previous = std::make_unique<TFightData>();
        if (!ReadData(lines, *previous) || !lines.Next(line))
            return false;
    }
    // AtEnd rejects anything after "end\n", so trailing bytes make the whole file unreadable.
    return line == "end" && lines.AtEnd();
}

bool SaveFight(const std::string& path1251, const TFight& fight) {
    return WriteFileSafely(path1251, FightToText(fight.Data(), fight.Previous()));
}

TFightLoad LoadFight(const std::string& path1251, TFight& fight, std::string* setAsidePath) {
    // The fight is emptied (undo history too) before anything else, so every return leaves it
    // either empty or fully loaded.
    fight.Restore({}, nullptr);
    if (Missing(path1251))
        return TFightLoad::Missing;
    std::string bytes;
    TFightData current;
    std::unique_ptr<TFightData> previous;
    if (ReadWholeFile(path1251, bytes) && ParseFightText(bytes, current, previous)) {
        fight.Restore(std::move(current),
                      previous ? std::shared_ptr<const TFightData>(std::move(previous)) : nullptr);
        return TFightLoad::Loaded;
    }
    const std::string aside = SetAside(path1251);
    if (setAsidePath)
        *setAsidePath = aside;
    Log("Файл боя "_cp + path1251 + " не прочитан, бой начат заново; "_cp +
        (aside.empty() ? "отложить файл не удалось"_cp : "файл отложен как "_cp + aside));
    return TFightLoad::SetAside;
}

void SaveFightOnChanges(TFight& fight, const std::string& path1251) {
    // The path is captured by value so the callback outlives the caller's string; it replaces any
    // callback set before.
    fight.SetChanged([path1251](const TFight& changed) {
        if (!SaveFight(path1251, changed))
            Log("Бой не сохранён в "_cp + path1251);
    });
}

} // namespace ovr
