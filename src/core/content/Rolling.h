#pragma once
// The table tools' random rolls: a character parameter (three best of four six-sided dice) and
// the dice page's throw with its derived values; the rules for typed parameter values; and the
// characters that a set of parameter values allows.
#include "core/content/CharacterInfo.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ovr {

// The program's random numbers: 0 ... n - 1, or 0 when n is 0 or less. The generator is seeded
// from the current time on first use unless SeedRandom came first.
int32_t RandomInt(int32_t n);
void SeedRandom(uint32_t seed);

// Where a roll takes its numbers: a function like RandomInt.
using TRandomSource = std::function<int32_t(int32_t)>;

// The sum of the three highest of four throws: the lowest is dropped once, whatever the ties.
int32_t BestThreeOfFour(const std::array<int32_t, 4>& throws);
// Four throws of a six-sided die, the three best summed: 3 ... 18.
int32_t RollParameter(const TRandomSource& random = RandomInt);

// One throw of the dice page: four six-sided dice, a three-sided die and the 0-6-12 die.
struct TDiceThrow {
    int32_t A = 1, B = 1, C = 1, D = 1; // six-sided dice, 1-6
    int32_t T = 1;                      // three-sided die, 1-3
    int32_t Z = 0;                      // 0-6-12 die: 0, 6 or 12

    int32_t Value1To11() const { return A + B - 1; }
    int32_t Value1To8() const { return A + T - 1; }
    int32_t Value1To18() const { return A + Z; }
    int32_t Value3To18() const { return BestThreeOfFour({A, B, C, D}); }
};

// Draws A, B, C, D, T, Z in this order.
TDiceThrow ThrowDice(const TRandomSource& random = RandomInt);

constexpr int32_t kMinParamValue = 3;
constexpr int32_t kMaxParamValue = 18;
// A parameter value of 0 means "not set yet".
constexpr int32_t kUnsetParam = 0;

inline bool IsParamValue(int64_t value) {
    return value >= kMinParamValue && value <= kMaxParamValue;
}

// A typed parameter value: a whole number from 3 to 18, blanks around it allowed. Returns an empty
// string and sets `value` when the text is one, else the message that says what to type (1251).
std::string ReadTypedParam(std::string_view text, int32_t& value);

bool AnyParamUnset(const TParamValues& params);
// The first unset parameter stepping forward (or backward) from `start`, wrapping around; `start`
// itself is checked last. -1 when all are set.
int NextUnsetParam(const TParamValues& params, int start);
int PrevUnsetParam(const TParamValues& params, int start);

// The characters of `characters` (pointers or owning pointers), in their order, that the list
// shows: all of them with the filter off, otherwise those whose requirements the values meet.
template <class Range>
std::vector<TCharacterInfo*> ListedCharacters(const Range& characters, bool filterOn,
                                              const TParamValues& params) {
    std::vector<TCharacterInfo*> listed;
    for (const auto& character : characters)
        if (!filterOn || character->MatchesParams(params))
            listed.push_back(&*character);
    return listed;
}

} // namespace ovr
