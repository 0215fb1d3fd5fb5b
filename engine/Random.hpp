#pragma once
#include <cstdint>

namespace engine {

// PCG32: small, fast, and the same sequence on every compiler and platform,
// which the standard distributions do not promise. A seed gives a repeatable
// deal; content generation relies on that.
class RandomGenerator {
public:
    explicit RandomGenerator(std::uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }
    void Seed(std::uint64_t seed);
    std::uint32_t NextU32();
    // Uniform in [min, maxExclusive); min when the range is empty.
    int Range(int min, int maxExclusive);
    // Uniform in [min, max].
    float Range(float min, float max);
    // Uniform in [0, 1].
    float Value();

private:
    std::uint64_t mState = 0;
    std::uint64_t mIncrement = 0;
};

// The game's one shared generator: seeded from entropy in the game, from a
// fixed seed in tests.
class Random {
public:
    static void Seed(std::uint64_t seed) { Shared().Seed(seed); }
    static void SeedFromEntropy();
    static int Range(int min, int maxExclusive) { return Shared().Range(min, maxExclusive); }
    static float Range(float min, float max) { return Shared().Range(min, max); }
    static float Value() { return Shared().Value(); }
    static RandomGenerator& Shared();
};

}  // namespace engine
