/*
 * Writes a deterministic installation of creatures, characters, spells and a rules book into a
 * per-process temporary folder for benchmarks. One TProse, seeded in the TGeneratedInstallation
 * constructor, supplies every word, line and paragraph. It is passed by reference through
 * WriteShared, the record builders and WriteBook, so the order of those calls fixes every
 * generated byte. Records are built from Section blocks and written through Write, which records
 * the path and size of each file start-up reads; Files and Bytes report that list and total. The
 * destructor removes the whole folder.
 */
#pragma once
// A large generated installation for the benchmarks: creatures, characters, spells and a rules
// book with the markup a content author writes, shared includes and tables, written once into a
// temporary folder and removed again.
#include "core/text/Cp1251.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace ovr::bench {

// How many records of each family the installation holds.
struct TInstallationSize {
    int Creatures = 5000;
    int Characters = 500;
    int Spells = 3000;
    // Only BookPages / 10 whole chapters are written, so 65 gives six chapters of ten pages and
    // the remaining five are dropped.
    int BookPages = 60; // in chapters of ten
};

// One creature in this many has a picture on disk (in "img/", written by whoever needs it:
// CreaturePicture); the others name a picture in a folder that does not exist ("pics/"), the way
// content often lacks its pictures.
inline constexpr int kCreaturePictureEvery = 50;

// Records pick their include and table by index modulo these counts: record 45 places t05.tbl (45
// % 3 == 0, 45 % 20 == 5) and includes common05.inc (45 % 40 == 5).
inline constexpr int kSharedIncludes = 40;
inline constexpr int kSharedTables = 20;

inline const char* const kProseWords[] = {
    "дракон"_cp, "пещера"_cp,    "огонь"_cp,   "меч"_cp,    "заклинание"_cp, "стража"_cp,   "старый"_cp,
    "лес"_cp,    "в"_cp,         "и"_cp,       "на"_cp,     "когда"_cp,      "чудовище"_cp, "нападает"_cp,
    "броня"_cp,  "яд"_cp,        "ночью"_cp,   "болото"_cp, "камень"_cp,     "серебро"_cp,  "кровь"_cp,
    "магия"_cp,  "противник"_cp, "удар"_cp,    "защита"_cp, "бросок"_cp,     "кубик"_cp,    "уровень"_cp,
    "герой"_cp,  "отряд"_cp,     "глубоко"_cp, "под"_cp,    "землёй"_cp,     "живёт"_cp,    "Ольверно"_cp,
};

// Deterministic prose with the markup a content author writes: emphasis, colours, links,
// breaks between paragraphs and indented continuation lines.
class TProse {
public:
    // `spellCount`: spell links name "s0" ... up to it.
    TProse(unsigned seed, int spellCount) : random_(seed), spellCount_(spellCount) {}

    // Lines in a paragraph are joined by newlines; one in four (Pick(4) == 0) continues with a
    // four-space indent. A "<br>" line separates paragraphs with none after the last, so
    // Paragraphs(2, 3) gives six lines and one "<br>".
    std::string Paragraphs(int count, int linesEach) {
        std::string text;
        for (int p = 0; p < count; ++p) {
            for (int line = 0; line < linesEach; ++line) {
                if (line > 0)
                    text += Pick(4) == 0 ? "\n    " : "\n";
                text += Line();
            }
            if (p + 1 < count)
                text += "<br>\n";
        }
        return text;
    }

    std::string Line() {
        std::string line;
        // The loop stops once the line holds at least 70 bytes, then a full stop is added. Cases 0
        // to 6 each come up with chance 1 in 24, and the other 17 in 24 draws add a plain word.
        while (line.size() < 70) {
            if (!line.empty())
                line += ' ';
            switch (Pick(24)) {
            case 0:
                line += "<b>" + Word() + "</b>";
                break;
            case 1:
                line += "<i>" + Word() + " " + Word() + "</i>";
                break;
            case 2:
                line += "<color=red>" + Word() + "<color=black>";
                break;
            case 3:
                line += "<creature=" + Word() + ">" + Word() + "</creature>";
                break;
            case 4:
                // Spell links name "s0" to "s" followed by spellCount_ - 1; spellCount_ must be
                // positive, or Pick divides by zero.
                line += "<spell=s" + std::to_string(Pick(spellCount_)) + ">" + Word() + "</spell>";
                break;
            case 5:
                line += "<page=index>" + Word() + "</page>";
                break;
            case 6:
                // Puts a bare ">" outside any tag into the text.
                line += "a > b";
                break;
            default:
                line += Word();
                break;
            }
        }
        return line + ".";
    }

    // The array's size divided by one element's size is its word count, 35, so every word can be
    // drawn.
    std::string Word() { return kProseWords[Pick(sizeof kProseWords / sizeof kProseWords[0])]; }
    int Pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

private:
    // minstd_rand's sequence is fixed by the standard, so a given seed yields the same text
    // everywhere.
    std::minstd_rand random_;
    int spellCount_;
};

inline std::string Section(const char* name, const std::string& body) {
    // Section("ID", "c7") gives "[ID]\nc7\n".
    return "[" + std::string(name) + "]\n" + body + "\n";
}

inline std::string Number(int value, int width) {
    std::string text = std::to_string(value);
    // Pads with zeros to the width: Number(7, 3) gives "007", while Number(1234, 2) stays "1234".
    return std::string(text.size() < static_cast<size_t>(width) ? width - text.size() : 0, '0') + text;
}

class TGeneratedInstallation {
public:
    explicit TGeneratedInstallation(TInstallationSize size = {}) : size_(size) {
        root_ = std::filesystem::temp_directory_path() / ("olverno-bench-" + std::to_string(::getpid()));
        // Clears a folder left behind by an earlier process with the same id; this overload throws
        // on failure.
        std::filesystem::remove_all(root_);
        TProse prose(20240601, size_.Spells);
        WriteShared("Creatures", prose);
        WriteShared("Characters", prose);
        WriteShared("Spells", prose);
        for (int i = 0; i < size_.Creatures; ++i)
            Write("Creatures/" + CreatureName(i) + ".creature", Creature(i, prose));
        for (int i = 0; i < size_.Characters; ++i)
            Write("Characters/" + std::string("Персонаж "_cp) + Number(i, 3) + ".character",
                  Character(i, prose));
        for (int i = 0; i < size_.Spells; ++i)
            Write("Spells/" + std::string("Заклинание "_cp) + Number(i, 5) + ".spell", Spell(i, prose));
        WriteBook(prose);
    }
    ~TGeneratedInstallation() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TGeneratedInstallation(const TGeneratedInstallation&) = delete;
    TGeneratedInstallation& operator=(const TGeneratedInstallation&) = delete;

    const TInstallationSize& Size() const { return size_; }
    // The Name of creature i (its file name without the extension).
    static std::string CreatureName(int i) { return "Существо "_cp + Number(i, 5); }
    // Whether creature i names a picture in "img/" rather than one in the missing "pics/".
    static bool HasPicture(int i) { return i % kCreaturePictureEvery == 0; }
    // The path (1251) of the picture creature i names.
    std::string CreaturePicture(int i) const { return Dir() + "Creatures/" + PictureName(i, '/'); }
    // The root path in 1251 with a trailing slash; Write converts paths built on it back to UTF-8
    // for the file system.
    std::string Dir() const { return Utf8ToCp1251(root_.string()) + "/"; }
    // The files start-up reads, and their bytes.
    const std::vector<std::string>& Files() const { return files_; }
    uint64_t Bytes() const { return bytes_; }

private:
    // `readAtStartup`: start-up reads the file (book pages are only looked up).
    void Write(const std::string& relative1251, const std::string& bytes, bool readAtStartup = true) {
        const std::string path = Dir() + relative1251;
        const std::filesystem::path native(Cp1251ToUtf8(path));
        std::filesystem::create_directories(native.parent_path());
        std::ofstream(native, std::ios::binary) << bytes;
        // Book pages are written but left out of Files and Bytes.
        if (!readAtStartup)
            return;
        files_.push_back(path);
        bytes_ += bytes.size();
    }

    // Include files and tables shared by the records of one folder.
    void WriteShared(const std::string& folder, TProse& prose) {
        for (int i = 0; i < kSharedIncludes; ++i)
            Write(folder + "/inc/common" + Number(i, 2) + ".inc", prose.Paragraphs(2, 3));
        for (int i = 0; i < kSharedTables; ++i) {
            // A three-column table: the first three cells are plain words, forming the header row,
            // and the other nine hold a number and a word, giving four rows in all.
            std::string table = Section("ТАБЛИЦА"_cp, "столбцов = 3, заголовок = да"_cp);
            for (int cell = 0; cell < 12; ++cell)
                table +=
                    Section("ЯЧЕЙКА"_cp,
                            cell < 3 ? prose.Word() : std::to_string(prose.Pick(100)) + " " + prose.Word());
            Write(folder + "/tables/t" + Number(i, 2) + ".tbl", table);
        }
    }

    // Every third record places a table; every record includes a shared text.
    std::string Description(int i, TProse& prose) {
        std::string text = prose.Paragraphs(3, 4);
        if (i % 3 == 0)
            text += "<br>\n<table=tables\\t" + Number(i % kSharedTables, 2) + ".tbl>";
        return text + "\n[ФАЙЛ = inc\\common"_cp + Number(i % kSharedIncludes, 2) + ".inc]";
    }

    std::string Creature(int i, TProse& prose) {
        return Section("НАЗВАНИЕ"_cp, prose.Word() + " " + prose.Word()) +
               Section("ID", "c" + std::to_string(i)) + Section("ФЛАГИ"_cp, i % 2 ? "Ж, Р"_cp : "Д,Л"_cp) +
               Section("ЗАМКИ"_cp, "да"_cp) + Section("МОРАЛЬ"_cp, std::to_string(i % 12)) +
               Section("ПБ"_cp, "как у бойца 3 уровня"_cp) + Section("КД"_cp, std::to_string(i % 9)) +
               Section("ЖК"_cp, std::to_string(1 + i % 8) + "+1") +
               Section("АТАКИ"_cp, prose.Paragraphs(1, 2)) + Section("ИО"_cp, std::to_string(10 * i)) +
               Section("ВУ"_cp, prose.Line()) + Section("ОПИСАНИЕ"_cp, Description(i, prose)) +
               Section("УЯЗВИМОСТЬ"_cp, prose.Line()) + Section("РИСУНОК"_cp, PictureName(i, '\\'));
    }

    std::string Character(int i, TProse& prose) {
        return Section("НАЗВАНИЕ"_cp, prose.Word()) + Section("ID", "ch" + std::to_string(i)) +
               Section("ПАРАМЕТРЫ"_cp, "Сила>=9, Ловкость<15\nМудрость=12"_cp) +
               Section("УЗ"_cp, "0, 1, 2, 3, 5, 8, 13") + Section("ОГРАНИЧЕНИЯ"_cp, prose.Paragraphs(2, 3)) +
               Section("ВОЗМОЖНОСТИ"_cp, prose.Paragraphs(2, 3)) + Section("ОР"_cp, prose.Paragraphs(1, 2)) +
               Section("МАГИЯ"_cp, prose.Paragraphs(1, 3)) + Section("ОПИСАНИЕ"_cp, Description(i, prose)) +
               Section("РИСУНОК"_cp, "ch" + std::to_string(i) + ".jpg");
    }

    std::string Spell(int i, TProse& prose) {
        static const char* const kElements[] = {"огонь"_cp, "Земля"_cp, "ВОДА"_cp, " воздух "_cp, "дух"_cp};
        return Section("НАЗВАНИЕ"_cp, prose.Word() + " " + prose.Word()) +
               Section("ID", "s" + std::to_string(i)) + Section("УЗ"_cp, std::to_string(i % 19)) +
               Section("СПЕЦИАЛЬНОЕ"_cp, i % 7 == 0 ? "да"_cp : "нет"_cp) +
               Section("СТИХИЯ"_cp, kElements[i % 5]) + Section("СЛОЖНОСТЬ"_cp, std::to_string(1 + i % 6)) +
               Section("ОГРАНИЧЕНИЯ"_cp, prose.Paragraphs(1, 2)) +
               Section("ОПИСАНИЕ"_cp, Description(i, prose));
    }

    void WriteBook(TProse& prose) {
        std::string info = "ITEM index \"Оглавление\" \"index.html\"\n"_cp;
        for (int chapter = 0; chapter < size_.BookPages / 10; ++chapter) {
            info += "MENU m" + std::to_string(chapter) + " \"" + prose.Word() + "\"\n";
            for (int page = 0; page < 10; ++page) {
                // File names are padded to three digits while the idents are not: entry "p5"
                // points at "p005.html".
                const std::string name = std::string("p") + Number(chapter * 10 + page, 3) + ".html";
                info += "  ITEM p" + std::to_string(chapter * 10 + page) + " \"" + prose.Word() + "\" \"" +
                        name + "\"\n";
                Write("RulesBook/" + name, "<html><body><p>" + prose.Paragraphs(3, 3) + "</p></body></html>",
                      false);
            }
            // Each chapter's menu ends with a DOC entry for sheet.pdf and an END line.
            info += "  DOC d" + std::to_string(chapter) + " \"" + prose.Word() + "\" \"sheet.pdf\"\nEND\n";
        }
        info += "FILE sheet \"Лист\" \"sheet.pdf\"\n"_cp;
        // Neither index.html nor the pages are counted; only RulesBook.info joins the start-up
        // files.
        Write("RulesBook/index.html", "<html><body>index</body></html>", false);
        Write("RulesBook/RulesBook.info", info);
    }

    static std::string PictureName(int i, char separator) {
        // Creature 50 gives "img\c50.png" and creature 51 gives "pics\c51.png" with a backslash
        // separator.
        return (HasPicture(i) ? "img" : "pics") + std::string(1, separator) + "c" + std::to_string(i) +
               ".png";
    }

    TInstallationSize size_;
    std::filesystem::path root_;
    // The 1251 paths passed to Write with readAtStartup set, in write order.
    std::vector<std::string> files_;
    uint64_t bytes_ = 0;
};

} // namespace ovr::bench
