/*
 * Supplies the program's shared random source, the dice rolls built on it, the check of a typed
 * parameter value and the search for unset parameters. RandomInt draws from one generator kept by
 * RandomState, which is seeded from the clock on its first call unless SeedRandom ran before it.
 * The roll functions take any TRandomSource, so a caller can pass its own sequence in place of
 * RandomInt. NextUnsetParam and PrevUnsetParam share StepToUnset and differ only in the sign of
 * the step.
 */
#include "core/content/Rolling.h"

#include "core/text/Cp1251.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <numeric>
#include <random>

namespace ovr {

namespace {

// The generator and whether it has been seeded, kept together so that RandomInt can seed it on
// first use.
struct TRandomState {
    std::mt19937 Generator;
    bool Seeded = false;
};

TRandomState& RandomState() {
    static TRandomState state;
    return state;
}

// Takes up to kParamCount steps of `step` from `start`, wrapping, so `start` itself is reached
// last; an out-of-range start counts as 0. Adding kParamCount before the modulo keeps a backward
// step non-negative: for a count of 6, (0 - 1 + 6) % 6 = 5.
int StepToUnset(const TParamValues& params, int start, int step) {
    if (start < 0 || start >= kParamCount)
        start = 0;
    int index = start;
    for (int i = 0; i < kParamCount; ++i) {
        index = (index + step + kParamCount) % kParamCount;
        if (params[index] == kUnsetParam)
            return index;
    }
    return -1;
}

// The six characters that isspace treats as blanks in the C locale.
bool IsAtolSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

void SeedRandom(uint32_t seed) {
    RandomState().Generator.seed(seed);
    RandomState().Seeded = true;
}

int32_t RandomInt(int32_t n) {
    TRandomState& state = RandomState();
    if (!state.Seeded) {
        // Whole seconds since the epoch, so two runs started within the same second draw the same
        // numbers.
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        SeedRandom(static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count()));
    }
    if (n <= 0)
        return 0;
    // The 31-bit value always fits in int32_t; the modulo then maps it into 0 ... n - 1, so n = 6
    // gives 0-5.
    const uint32_t value = state.Generator() & 0x7FFFFFFFu; // a non-negative number
    return static_cast<int32_t>(value % static_cast<uint32_t>(n));
}

int32_t BestThreeOfFour(const std::array<int32_t, 4>& throws) {
    const int32_t sum = std::accumulate(throws.begin(), throws.end(), 0);
    // Subtracting the minimum drops exactly one lowest throw even on ties: {2, 2, 5, 6} gives 15 -
    // 2 = 13.
    return sum - *std::min_element(throws.begin(), throws.end());
}

int32_t RollParameter(const TRandomSource& random) {
    std::array<int32_t, 4> throws{};
    for (int32_t& value : throws)
        value = random(6) + 1;
    return BestThreeOfFour(throws);
}

TDiceThrow ThrowDice(const TRandomSource& random) {
    TDiceThrow dice;
    dice.A = random(6) + 1;
    dice.B = random(6) + 1;
    dice.C = random(6) + 1;
    dice.D = random(6) + 1;
    dice.T = random(3) + 1;
    // random(3) gives 0, 1 or 2, so Z is 0, 6 or 12.
    dice.Z = random(3) * 6;
    return dice;
}

std::string ReadTypedParam(std::string_view text, int32_t& value) {
    size_t first = 0, last = text.size();
    while (first < last && IsAtolSpace(text[first]))
        ++first;
    while (last > first && IsAtolSpace(text[last - 1]))
        --last;
    const std::string_view digits = text.substr(first, last - first);
    // Signs are not digits, so "+5" and "-5" fail; the nine-digit cap keeps `number` small before
    // the range check, so "0000000005" (ten digits) fails even though it is 5.
    const bool isNumber =
        !digits.empty() && digits.size() <= 9 &&
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    int64_t number = 0;
    // A text that is not a number loops over an empty view and leaves `number` at 0, which
    // IsParamValue then rejects.
    for (const char c : isNumber ? digits : std::string_view())
        number = number * 10 + (c - '0');
    if (!isNumber || !IsParamValue(number))
        return "Введите целое число от "_cp + std::to_string(kMinParamValue) + " до "_cp +
               std::to_string(kMaxParamValue);
    // `value` is written only on success, so a failed read leaves the caller's previous value.
    value = static_cast<int32_t>(number);
    return {};
}

bool AnyParamUnset(const TParamValues& params) {
    return std::find(params.begin(), params.end(), kUnsetParam) != params.end();
}

int NextUnsetParam(const TParamValues& params, int start) {
    return StepToUnset(params, start, 1);
}

int PrevUnsetParam(const TParamValues& params, int start) {
    return StepToUnset(params, start, -1);
}

} // namespace ovr
