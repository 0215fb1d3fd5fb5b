#pragma once
// Tiny additive synthesiser for the game's effects and music. Every voice fades
// in and out over a few milliseconds so no clip starts or stops with a click.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace assetgen {

constexpr int kSampleRate = 44100;

struct Buffer {
    std::vector<float> s;
    // Music is rendered on a ring: a note that runs past the end continues at
    // the start, which is what makes the loop seamless.
    bool ring = false;
    explicit Buffer(double seconds, bool isRing = false)
        : s(static_cast<size_t>(seconds * kSampleRate + 0.5), 0.0f), ring(isRing) {}
    void add(long i, float v);
};

enum class Wave { Sine, Triangle, Square };

// A bell-like strike: a few partials, each fading on its own.
void bell(Buffer& b, double t0, double freq, double dur, float gain, double decay = 0.35);
// A hammered string, close to a santur: bright attack, quick decay, a detuned pair.
void pluck(Buffer& b, double t0, double freq, double dur, float gain);
// A tone whose pitch glides exponentially from f0 to f1.
void sweep(Buffer& b, double t0, double dur, double f0, double f1, float gain, Wave wave,
           double attack = 0.005, double release = 0.05);
// A soft sustained tone for pads and bass.
void pad(Buffer& b, double t0, double dur, double freq, float gain, double attack, double release);
// Low-passed noise with a sweeping cutoff, for whooshes.
void whoosh(Buffer& b, double t0, double dur, double cutoff0, double cutoff1, float gain, uint32_t seed);

void normalise(Buffer& b, float peak);
double noteHz(int semitonesFromA4);
void writeWav(const std::filesystem::path& path, const Buffer& b);

}  // namespace assetgen
