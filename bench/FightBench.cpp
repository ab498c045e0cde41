// A fight of 200 fighters, each with marks, saved after every change as the fight page saves it:
// a new round, damage to ten selected fighters, and undo, each as the page does it on the main
// thread. The goal is a frame (16 ms) for each, the save included.
#include "core/combat/Fight.h"
#include "core/combat/FightFile.h"
#include "core/content/DiceLog.h"
#include "core/text/Cp1251.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

namespace ovr {
namespace {

constexpr int kFighters = 200;
constexpr int kMarksEach = 3;
constexpr int kSelected = 10;

std::string Cp(const char* utf8) {
    return Utf8ToCp1251(utf8);
}

class TBigFight {
public:
    TBigFight()
        : folder_(std::filesystem::temp_directory_path() /
                  ("olverno-fight-bench-" + std::to_string(getpid()))),
          fight_([this](int32_t n) {
              return n <= 0 ? 0 : std::uniform_int_distribution<int32_t>(0, n - 1)(engine_);
          }) {
        std::filesystem::create_directories(folder_);
        fight_.SetDiceLog(&log_, [] { return std::string("12:00:00"); });
        AddFighters();
        SaveFightOnChanges(fight_, (folder_ / "fight.txt").string());
    }
    ~TBigFight() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    TFight& Fight() { return fight_; }
    std::vector<int32_t> Selected() const {
        std::vector<int32_t> selected;
        for (int i = 0; i < kSelected; ++i)
            selected.push_back(i * (kFighters / kSelected));
        return selected;
    }

private:
    void AddFighters() {
        TFighterTemplate goblin;
        goblin.Name = Cp("Гоблин");
        goblin.Creature = "Goblin";
        TDiceExpression life;
        ParseDiceExpression(Cp("1к6+1000"), life); // enough life that damage never downs them
        goblin.LifeDice = life;
        goblin.ArmourClass = 6;
        goblin.Protection = 5;
        goblin.Morale = 7;
        goblin.Attacks = {Cp("1к6"), Cp("2к6+1")};
        fight_.AddFighters(goblin, kFighters - 10);
        for (int i = 0; i < 10; ++i)
            fight_.AddCharacter(Cp("Воин ") + std::to_string(i + 1), 30);
        std::vector<int32_t> all;
        for (int i = 0; i < kFighters; ++i)
            all.push_back(i);
        for (int mark = 0; mark < kMarksEach; ++mark)
            fight_.AddMark(all, Cp("под заклинанием Сон ") + std::to_string(mark), 1000);
    }

    std::filesystem::path folder_;
    std::mt19937 engine_{17};
    TDiceLog log_;
    TFight fight_;
};

void BM_NewRound(benchmark::State& state) {
    TBigFight big;
    for (auto _ : state)
        big.Fight().NewRound();
}
// Marks last 1,000 rounds: every timed round still counts all of them down.
BENCHMARK(BM_NewRound)->Iterations(900)->Unit(benchmark::kMillisecond);

void BM_DamageToTenSelected(benchmark::State& state) {
    TBigFight big;
    const std::vector<int32_t> selected = big.Selected();
    const std::string damage = Cp("2к6");
    for (auto _ : state)
        big.Fight().ChangeLife(selected, damage);
}
BENCHMARK(BM_DamageToTenSelected)->Unit(benchmark::kMillisecond);

// Each iteration undoes one damage; the damage that refills the history is not timed.
void BM_Undo(benchmark::State& state) {
    TBigFight big;
    const std::vector<int32_t> selected = big.Selected();
    for (auto _ : state) {
        state.PauseTiming();
        big.Fight().ChangeLife(selected, "7");
        state.ResumeTiming();
        big.Fight().Undo();
    }
}
BENCHMARK(BM_Undo)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ovr

BENCHMARK_MAIN();
