/*
 * Implements the seeded generator and the shared instance behind Random. Seed fixes the state and
 * increment, NextU32 advances them, and the ranged and fractional draws are built on its 32 bits,
 * so the order and number of calls decide every later value.
 */
#include "engine/Random.hpp"

#include <random>

namespace engine {

void RandomGenerator::Seed(std::uint64_t seed) {
    mState = 0;
    // The low bit is forced to 1 because the generator reaches its full period only with an odd
    // increment.
    mIncrement = (seed << 1u) | 1u;
    NextU32();
    mState += seed;
    NextU32();
}

std::uint32_t RandomGenerator::NextU32() {
    std::uint64_t old = mState;
    mState = old * 6364136223846793005ULL + mIncrement;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    // When rot is 0, the mask turns a shift by 32, which is undefined, into a shift by 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int RandomGenerator::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widened first, since the span from INT_MIN to INT_MAX does not fit an int.
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Lemire's multiply-and-reject: unbiased without a division per draw.
    std::uint64_t product = static_cast<std::uint64_t>(NextU32()) * span;
    auto low = static_cast<std::uint32_t>(product);
    if (low < span) {
        // This is 2^32 mod span: for a span of 6 it is 4, so low parts 0 to 3 are drawn again.
        auto threshold = static_cast<std::uint32_t>((0x100000000ULL - span) % span);
        while (low < threshold) {
            product = static_cast<std::uint64_t>(NextU32()) * span;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<int>(min + static_cast<std::int64_t>(product >> 32u));
}

float RandomGenerator::Value() {
    // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 makes 1 reachable.
    return static_cast<float>(NextU32() >> 8u) / static_cast<float>((1u << 24u) - 1u);
}

float RandomGenerator::Range(float min, float max) {
    return min + (max - min) * Value();
}

void Random::SeedFromEntropy() {
    std::random_device device;
    Seed((static_cast<std::uint64_t>(device()) << 32u) | device());
}

RandomGenerator& Random::Shared() {
    static RandomGenerator generator;
    return generator;
}

}  // namespace engine
