/*
 * Mixes synthesised voices into a Buffer of float samples and writes the result as a 16-bit mono
 * WAV file. A voice turns its start and length in seconds into sample indices, computes each
 * sample from time counted from its own start, shapes it with a fade and hands it to Buffer::add,
 * which sums it onto what is there. Overlapping voices can add up beyond 1, so normalise belongs
 * after the last voice and before writeWav, which clips whatever is out of range.
 */
#include "Audio.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include "Canvas.hpp"

namespace assetgen {
namespace {
constexpr double kTau = 6.283185307179586;

// Raised-cosine edges: smooth in value and slope, so edges never click.
double edge(double t, double dur, double attack, double release) {
    double g = 1;
    // Rises from 0 at t = 0 through 0.5 at attack / 2 to 1. An attack of 0 skips the division,
    // since t starts at 0.
    if (t < attack) g *= 0.5 - 0.5 * std::cos(kTau * 0.5 * t / attack);
    const double left = dur - t;
    if (left < release) g *= 0.5 - 0.5 * std::cos(kTau * 0.5 * std::max(0.0, left) / release);
    return g;
}
double wave(Wave w, double phase) {
    // Phase counts cycles, not radians; floor keeps the fraction between 0 and 1 for negative
    // phases too.
    const double f = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine: return std::sin(kTau * f);
        case Wave::Triangle: return f < 0.5 ? 4 * f - 1 : 3 - 4 * f;
        case Wave::Square: {
            // Band-limited enough for short clips: the first three odd harmonics.
            const double p = kTau * f;
            return (std::sin(p) + std::sin(3 * p) / 3 + std::sin(5 * p) / 5) * 0.9;
        }
    }
    return 0;
}
}  // namespace

void Buffer::add(long i, float v) {
    const long n = static_cast<long>(s.size());
    if (ring) {
        // C++ keeps the sign in %, so n is added before the second %: with n = 100, -1 lands on 99
        // and 105 on 5. A ring needs at least one sample.
        s[static_cast<size_t>(((i % n) + n) % n)] += v;
    } else if (i >= 0 && i < n) {
        s[static_cast<size_t>(i)] += v;
    }
}

double noteHz(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

void bell(Buffer& b, double t0, double freq, double dur, float gain, double decay) {
    static const double ratios[] = {1.0, 2.0, 3.0, 4.16, 5.43};
    static const double gains[] = {1.0, 0.42, 0.2, 0.09, 0.04};
    const long start = std::lround(t0 * kSampleRate);
    const long n = std::lround(dur * kSampleRate);
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double env = edge(t, dur, 0.004, std::min(0.08, dur * 0.5));
        double v = 0;
        for (int k = 0; k < 5; ++k) {
            // Ratios ascend, so the first partial above 16 kHz ends the loop. A 4000 Hz bell keeps
            // 12000 and drops 4.16 * 4000 = 16640, staying well below half the sample rate.
            if (freq * ratios[k] > 16000) break;
            v += gains[k] * std::exp(-t / (decay / std::pow(ratios[k], 0.8))) * std::sin(kTau * freq * ratios[k] * t);
        }
        b.add(start + i, static_cast<float>(gain * env * v));
    }
}

void pluck(Buffer& b, double t0, double freq, double dur, float gain) {
    const long start = std::lround(t0 * kSampleRate);
    const long n = std::lround(dur * kSampleRate);
    // Two cents: 440 Hz is paired with about 440.51 Hz, a beat roughly every two seconds.
    const double detune = std::pow(2.0, 2.0 / 1200.0);
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double env = edge(t, dur, 0.002, std::min(0.06, dur * 0.5));
        double v = 0;
        for (int k = 1; k <= 5; ++k) {
            // Partials are stretched like those of a stiff string: the fifth sits at 5.0875 times
            // freq, not 5.
            const double f = freq * k * (1 + 0.0007 * k * k);
            if (f > 15000) break;
            const double a = std::exp(-t * (2.2 + 1.6 * k)) / k;
            v += a * (std::sin(kTau * f * t) + 0.7 * std::sin(kTau * f * detune * t + 0.3 * k));
        }
        b.add(start + i, static_cast<float>(gain * env * v * 0.6));
    }
}

void sweep(Buffer& b, double t0, double dur, double f0, double f1, float gain, Wave w, double attack, double release) {
    const long start = std::lround(t0 * kSampleRate);
    const long n = std::lround(dur * kSampleRate);
    double phase = 0;
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double f = f0 * std::pow(f1 / f0, t / dur);
        // Adding up f per sample keeps the wave continuous while the pitch moves; using f * t as
        // the phase would give the wrong pitch.
        phase += f / kSampleRate;
        b.add(start + i, static_cast<float>(gain * edge(t, dur, attack, release) * wave(w, phase)));
    }
}

void pad(Buffer& b, double t0, double dur, double freq, float gain, double attack, double release) {
    const long start = std::lround(t0 * kSampleRate);
    const long n = std::lround(dur * kSampleRate);
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double vib = 1 + 0.002 * std::sin(kTau * 4.5 * t);
        const double v = std::sin(kTau * freq * vib * t) + 0.25 * std::sin(kTau * 2 * freq * t) +
                         0.08 * std::sin(kTau * 3 * freq * t);
        b.add(start + i, static_cast<float>(gain * edge(t, dur, attack, release) * v));
    }
}

void whoosh(Buffer& b, double t0, double dur, double cutoff0, double cutoff1, float gain, uint32_t seed) {
    Rng rng(seed);
    const long start = std::lround(t0 * kSampleRate);
    const long n = std::lround(dur * kSampleRate);
    double lo = 0, hi = 0, lo2 = 0;
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double c = cutoff0 * std::pow(cutoff1 / cutoff0, t / dur);
        const double a = 1 - std::exp(-kTau * c / kSampleRate);
        const double a2 = 1 - std::exp(-kTau * c * 0.25 / kSampleRate);
        const double x = rng.uniform(-1, 1);
        // hi and lo are two low-pass stages in a row and lo2 a slower one at a quarter of the
        // cutoff, so lo - lo2 keeps a band and drops the rumble beneath it.
        hi += a * (x - hi);
        lo += a * (hi - lo);
        lo2 += a2 * (lo - lo2);
        // Half a sine, squared, is 0 at both ends, so no separate fade is needed.
        const double s = std::sin(kTau * 0.5 * t / dur);
        b.add(start + i, static_cast<float>(gain * s * s * (lo - lo2) * 3.0));
    }
}

void normalise(Buffer& b, float peak) {
    float m = 0;
    for (float v : b.s) m = std::max(m, std::fabs(v));
    // An empty or all-zero buffer stops here, before the division by m below.
    if (m <= 0) throw std::runtime_error("silent clip");
    for (float& v : b.s) v *= peak / m;
}

void writeWav(const std::filesystem::path& path, const Buffer& b) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    if (!out) throw std::runtime_error("cannot write " + path.string());
    // Bytes go out lowest first, as WAV requires, whatever the machine's own order.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF)); };
    auto u16 = [&](uint16_t v) { out.put(static_cast<char>(v & 0xFF)); out.put(static_cast<char>(v >> 8)); };
    const uint32_t dataBytes = static_cast<uint32_t>(b.s.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the file: 44 header bytes - 8 = 36.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kSampleRate);
    u32(kSampleRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (float v : b.s) {
        // Scaling by 32767 keeps both ends inside int16: 1 becomes 32767 and -1 becomes -32767.
        const long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        u16(static_cast<uint16_t>(static_cast<int16_t>(q)));
    }
}

}  // namespace assetgen
