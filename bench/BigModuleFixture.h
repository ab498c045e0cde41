/*
 * Builds a generated module on disk once per process and points the application folder at it.
 * TGenerator turns random word picks into lines, prose and location texts from a fixed seed, so
 * each run writes the same bytes. TBigModule writes the description, a shared text, the item files
 * and every location through WriteFile, summing the location bytes. It then calls SetAppDir and
 * ResetLogStarted. BigModule hands out one function-local static instance, so the files are
 * written on first use and removed by its destructor at program exit.
 */
#pragma once
// A generated module of 5,000 locations of about 3 KB each (100 of them sectors) with 40 items,
// written once per run into a temporary folder that becomes the installation folder.
#include "core/text/Cp1251.h"
#include "core/text/Folders.h"
#include "core/text/Log.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace ovr::bench {

constexpr int kRooms = 5000;
// The last kSectors indices, 4900 to 4999, become .sector files, and Target never picks them.
constexpr int kSectors = 100; // part of the 5,000 locations
constexpr int kItems = 40;

const char* const kWords[] = {
    "зал"_cp,    "колонны"_cp, "факел"_cp, "тень"_cp,      "дверь"_cp,  "лестница"_cp, "пыль"_cp,
    "старый"_cp, "в"_cp,       "и"_cp,     "на"_cp,        "когда"_cp,  "стражник"_cp, "слышит"_cp,
    "шорох"_cp,  "сундук"_cp,  "ключ"_cp,  "подвал"_cp,    "камень"_cp, "серебро"_cp,  "ловушка"_cp,
    "магия"_cp,  "отряд"_cp,   "герои"_cp, "осторожно"_cp, "тихо"_cp,   "Ольверно"_cp,
};

class TGenerator {
public:
    explicit TGenerator(unsigned seed) : random_(seed) {}

    // Reduces the engine output modulo n, so n must be positive, since zero would divide by zero.
    int Pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

    std::string Line() {
        std::string line;
        // Words are added until the line reaches at least 72 bytes, so the last word may carry it
        // past 72.
        while (line.size() < 72) {
            if (!line.empty())
                line += ' ';
            line += kWords[Pick(static_cast<int>(std::size(kWords)))];
        }
        return line;
    }

    std::string Prose(int lines) {
        std::string text;
        for (int i = 0; i < lines; ++i)
            text += Line() + "\n";
        return text;
    }

    // Pick(4900) yields 0 to 4899, so targets name only regular rooms such as "r123", never
    // sectors.
    std::string Target() { return std::string("r").append(std::to_string(Pick(kRooms - kSectors))); }

    // A location of about 3 KB: three text parts, variants with go targets and item tags, an
    // include of a shared file, note and include tags in the text.
    std::string Location(int index) {
        std::string text = "[НАЗВАНИЕ]\n"_cp + std::to_string(index) + "\n";
        text += "[ТЕКСТ]\n"_cp + Prose(11) + "Здесь лежит <ITEM=item"_cp + std::to_string(Pick(kItems)) +
                ">, а дверь ведёт <go="_cp + Target() + ">дальше</go>. <note=secret><inc=more>\n";
        text += "[ФАЙЛ = common.txt]\n"_cp;
        text +=
            "[ВАРИАНТ = "_cp + Target() + "]\nИдти в <ITEM=item"_cp + std::to_string(Pick(kItems)) + ">\n";
        text += "[ВАРИАНТ = secret]\nОсмотреться <hidden=secret>внимательно</hidden>\n"_cp;
        text += "[ТЕКСТ = secret]\n"_cp + Prose(11) + "<if>если найдут</if> <go=#end>уйти</go>\n";
        text += "[ВАРИАНТ = "_cp + Target() + ".#end]\nУйти\n";
        text += "[ТЕКСТ = more]\n"_cp + Prose(14);
        text += "[НЕТВАРИАНТОВ]\n"_cp;
        return text;
    }

private:
    std::mt19937 random_;
};

inline size_t WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    // The temporary stream is flushed and closed at the end of the statement; write failures go
    // unreported, and the size returned is that of the bytes asked for.
    std::ofstream(path, std::ios::binary) << bytes;
    return bytes.size();
}

// The generated module, written once per run into a temporary folder.
class TBigModule {
public:
    TBigModule() {
        root_ =
            std::filesystem::temp_directory_path() / ("olverno-module-bench-" + std::to_string(::getpid()));
        const std::filesystem::path folder = root_ / "Modules" / "big";
        std::filesystem::create_directories(folder);
        // The shared text, the items and then the locations draw from one generator in this order,
        // so reordering these writes changes every later text.
        TGenerator generator(7);
        WriteFile(folder / "big.module", "[НАЗВАНИЕ]\nБольшой модуль\n[ВХОД]\nr0 = Начало\n"_cp);
        WriteFile(folder / "common.txt", generator.Prose(6));
        for (int i = 0; i < kItems; ++i)
            WriteFile(folder / ("item" + std::to_string(i) + ".item"),
                      "[НАЗВАНИЕ]\nВещь "_cp + std::to_string(i) + "\n[ОПИСАНИЕ]\n"_cp + generator.Prose(4));
        for (int i = 0; i < kRooms; ++i) {
            // For i >= 4900 the name is "s4900.sector" and so on; otherwise "r0.room" to
            // "r4899.room", which matches the names Target produces.
            const bool sector = i >= kRooms - kSectors;
            std::string name = sector ? "s" : "r";
            name.append(std::to_string(i)).append(sector ? ".sector" : ".room");
            locationBytes_ += WriteFile(folder / name, generator.Location(i));
        }
        // This runs after every file exists, so the application folder names a complete
        // installation.
        SetAppDir(root_.string());
        ResetLogStarted();
    }
    ~TBigModule() {
        std::error_code ignored;
        // The error_code overload keeps the destructor from throwing if removal fails.
        std::filesystem::remove_all(root_, ignored);
    }
    std::string DescriptionFile() const { return (root_ / "Modules" / "big" / "big.module").string(); }
    // Divides by kRooms, sectors included: 15,360,000 bytes gives 15,360,000 / 5000 / 1024 = 3.0
    // KB.
    double AverageLocationKb() const { return static_cast<double>(locationBytes_) / kRooms / 1024; }

private:
    std::filesystem::path root_;
    size_t locationBytes_ = 0;
};

inline const TBigModule& BigModule() {
    // A function-local static is built on the first call, with thread-safe initialization, and
    // destroyed at program exit.
    static TBigModule module;
    return module;
}

} // namespace ovr::bench
