#include "Audio.hpp"
#include "Generators.hpp"

namespace assetgen {
namespace {
// D with a flattened sixth and seventh (D E F# G A Bb C): major and sunny, with
// the step from Bb to A giving it an eastern, Persian colour.
constexpr double kBeat = 0.75;  // 80 beats a minute
constexpr double kEighth = kBeat / 2;
constexpr int kBars = 8;
constexpr double kBar = 4 * kBeat;

struct Note {
    int eighths;
    int pitch;  // semitones from A4
};

// Chord tones below the melody, one chord a bar: D | C | Gm | Am | D | C | Gm | Am
const int kChords[kBars][3] = {{-19, -15, -12}, {-21, -17, -14}, {-26, -23, -19}, {-24, -21, -17},
                               {-19, -15, -12}, {-21, -17, -14}, {-26, -23, -19}, {-24, -21, -17}};

const std::vector<std::vector<Note>> kMelody = {
    {{2, 0}, {1, -3}, {1, 0}, {3, 5}, {1, 7}},
    {{2, 7}, {1, 5}, {1, 3}, {4, -2}},
    {{2, 1}, {1, 0}, {1, -2}, {3, 5}, {1, 3}},
    {{2, 3}, {2, 0}, {4, 7}},
    {{2, 9}, {1, 7}, {1, 5}, {3, 0}, {1, 5}},
    {{1, 7}, {1, 9}, {2, 10}, {2, 7}, {2, 3}},
    {{2, 5}, {1, 1}, {1, 3}, {2, 0}, {2, -2}},
    {{2, -5}, {1, -2}, {1, 0}, {4, 5}},
};
}  // namespace

void generateMusic(const fs::path& assetDir) {
    // Files of an earlier run that this one no longer writes must not linger in the manifest.
    fs::remove_all(assetDir / "music");
    Buffer b(kBars * kBar, true);
    for (int bar = 0; bar < kBars; ++bar) {
        const double t = bar * kBar;
        for (int tone : kChords[bar]) pad(b, t, kBar + 0.6, noteHz(tone), 0.07f, 0.4, 0.8);
        // Bass on beats one and three.
        pluck(b, t, noteHz(kChords[bar][0] - 12), 1.4, 0.45f);
        pluck(b, t + 2 * kBeat, noteHz(kChords[bar][0] - 12), 1.4, 0.3f);
        // A soft broken chord in eighths, the santur's accompaniment.
        const int pattern[8] = {0, 1, 2, 1, 0, 1, 2, 1};
        for (int e = 1; e < 8; e += 2) pluck(b, t + e * kEighth, noteHz(kChords[bar][pattern[e]] + 12), 0.6, 0.14f);

        double at = t;
        for (const Note& n : kMelody[bar]) {
            const double len = n.eighths * kEighth;
            if (n.eighths >= 3) {
                // Long notes are held the santur way: a fading tremolo of quick strikes.
                const int strikes = n.eighths * 4;
                for (int k = 0; k < strikes; ++k)
                    pluck(b, at + k * kEighth / 4, noteHz(n.pitch), kEighth, 0.32f * (1.0f - 0.5f * k / strikes));
            } else {
                pluck(b, at, noteHz(n.pitch), len + 0.5, 0.42f);
            }
            at += len;
        }
        // A grace note from above into the second bar of each half.
        if (bar % 4 == 1) pluck(b, t - 0.06, noteHz(kMelody[bar][0].pitch + 2), 0.12, 0.16f);
    }
    normalise(b, 0.6f);
    writeWav(assetDir / "music" / "MenuMusic.wav", b);
}

}  // namespace assetgen
