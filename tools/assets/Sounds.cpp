/*
 * Synthesises short sound effects and writes each one as a WAV under sounds/. One table pairs a
 * file name with a length, a drawing function and a peak level. For each entry generateSounds
 * makes a fresh buffer, lets the function mix its tones in, scales the result to the entry's peak
 * and saves it. soundNames reads the same table, so the list of names cannot drift from the files
 * written. Note pitches are semitone counts from A4, which hz turns into a frequency.
 */
#include <functional>
#include <map>

#include "Audio.hpp"
#include "Generators.hpp"

namespace assetgen {
namespace {
// Semitones from A4, so chords read as music.
constexpr int C5 = 3, D5 = 5, E5 = 7, F5 = 8, G5 = 10, A5 = 12, B5 = 14, C6 = 15, D6 = 17, E6 = 19, G6 = 22,
              A4 = 0, D4 = -7, C4 = -9;
double hz(int n) { return noteHz(n); }

// Entries fill this by position, so the field order matters. An entry that stops after its
// function keeps the default peak.
struct Clip {
    // Becomes the WAV's file stem exactly as spelled, so changing a letter renames the asset.
    const char* name;
    double seconds;
    std::function<void(Buffer&)> draw;
    // Sounds heard many times in a row (taps, counting ticks) sit lower.
    float peak = 0.7f;
};

// Built on the first call and kept until the program ends, so both callers can hold references
// into it. In each entry the start plus the length of a tone stays within the clip's seconds; keep
// that when retiming. ChestOpen's last bell, for example, starts at 0.2 + 5 * 0.06 = 0.5 and lasts
// 0.5 of the clip's 1.0.
const std::vector<Clip>& clips() {
    static const std::vector<Clip> all = {
        {"RegularButtons", 0.12, [](Buffer& b) {
             sweep(b, 0, 0.11, 900, 560, 0.8f, Wave::Sine, 0.002, 0.08);
             bell(b, 0, hz(E6), 0.1, 0.15f, 0.04);
         }, 0.6f},
        {"OpenWindow", 0.36, [](Buffer& b) {
             whoosh(b, 0, 0.34, 500, 3500, 0.9f, 11);
             sweep(b, 0.02, 0.3, 260, 620, 0.25f, Wave::Sine, 0.05, 0.2);
         }},
        {"CoinDroped", 0.3, [](Buffer& b) {
             bell(b, 0, hz(B5 + 12), 0.28, 0.6f, 0.09);
             bell(b, 0.05, hz(E6 + 12), 0.25, 0.45f, 0.08);
         }},
        {"CoinClaimed", 0.45, [](Buffer& b) {
             bell(b, 0, hz(G6), 0.2, 0.5f, 0.08);
             bell(b, 0.08, hz(C6 + 12), 0.37, 0.6f, 0.13);
         }},
        {"EndLevel", 1.5, [](Buffer& b) {
             const int arp[] = {C5, E5, G5, C6};
             for (int i = 0; i < 4; ++i) bell(b, i * 0.11, hz(arp[i]), 0.6, 0.5f, 0.3);
             // The run above starts its last note at 0.33, so the full chord follows it at 0.48.
             for (int n : {C5, E5, G5, C6, E6}) bell(b, 0.48, hz(n), 1.0, 0.3f, 0.5);
             for (int n : {C4, G5 - 12}) pad(b, 0.48, 1.0, hz(n), 0.18f, 0.02, 0.6);
         }},
        {"FillRainbow", 0.9, [](Buffer& b) {
             sweep(b, 0, 0.85, 400, 1600, 0.35f, Wave::Triangle, 0.05, 0.25);
             const int up[] = {C5, D5, E5, G5, A5, C6, D6, E6};
             for (int i = 0; i < 8; ++i) bell(b, i * 0.085, hz(up[i] + 12), 0.25, 0.22f, 0.08);
         }},
        {"ProgresCountChange", 0.06, [](Buffer& b) {
             sweep(b, 0, 0.055, 1500, 1300, 0.7f, Wave::Sine, 0.002, 0.04);
         }, 0.5f},
        {"ShowNextLevel", 0.8, [](Buffer& b) {
             bell(b, 0, hz(G5), 0.5, 0.5f, 0.25);
             bell(b, 0.16, hz(C6), 0.64, 0.55f, 0.35);
             bell(b, 0.16, hz(E6), 0.64, 0.25f, 0.35);
         }},
        {"ShowReward", 0.9, [](Buffer& b) {
             for (int n : {C5, E5, G5}) pad(b, 0, 0.85, hz(n), 0.12f, 0.01, 0.5);
             const int sp[] = {C6, E6, G6, C6 + 12};
             for (int i = 0; i < 4; ++i) bell(b, 0.05 + i * 0.07, hz(sp[i]), 0.5, 0.3f, 0.15);
         }},
        {"PuzzleSwipe", 0.4, [](Buffer& b) { whoosh(b, 0, 0.38, 2200, 600, 1.0f, 23); }},
        {"FlyCell", 0.15, [](Buffer& b) {
             sweep(b, 0, 0.14, 500, 1400, 0.6f, Wave::Sine, 0.005, 0.08);
             whoosh(b, 0, 0.14, 1500, 5000, 0.3f, 31);
         }, 0.6f},
        {"Loss", 1.2, [](Buffer& b) {
             const int down[] = {E5, D5, C5, A4};
             // Each falling note lasts 0.34 but the next starts 0.22 later, so neighbours overlap
             // by 0.12. The fourth starts at 0.66, together with the closing A minor chord.
             for (int i = 0; i < 4; ++i) pad(b, i * 0.22, 0.34, hz(down[i]), 0.4f, 0.02, 0.2);
             for (int n : {A4 - 12, C5 - 12, E5 - 12}) pad(b, 0.66, 0.54, hz(n), 0.22f, 0.05, 0.45);
         }},
        {"MatchSound", 0.4, [](Buffer& b) {
             sweep(b, 0, 0.06, 300, 900, 0.4f, Wave::Sine, 0.002, 0.03);
             // G6 + 1 is G sharp, which makes this an E major chord.
             for (int n : {E6, G6 + 1, B5 + 12}) bell(b, 0.03, hz(n), 0.36, 0.35f, 0.12);
         }},
        {"Starts0", 0.6, [](Buffer& b) {
             bell(b, 0, hz(G5), 0.58, 0.6f, 0.22);
             bell(b, 0.04, hz(G5 + 12), 0.5, 0.2f, 0.12);
         }},
        {"Starts1", 0.6, [](Buffer& b) {
             bell(b, 0, hz(B5), 0.58, 0.6f, 0.22);
             bell(b, 0.04, hz(B5 + 12), 0.5, 0.2f, 0.12);
         }},
        {"Starts2", 0.8, [](Buffer& b) {
             bell(b, 0, hz(D6), 0.78, 0.6f, 0.3);
             bell(b, 0.04, hz(D6 + 12), 0.5, 0.22f, 0.12);
             // Steps of 5 semitones stack fourths: 22, 27 and 32 above A4.
             for (int i = 0; i < 3; ++i) bell(b, 0.12 + i * 0.06, hz(G6 + 5 * i), 0.3, 0.15f, 0.08);
         }},
        {"StarCoin", 0.4, [](Buffer& b) {
             for (int i = 0; i < 3; ++i) bell(b, i * 0.06, hz(E6 + 12 + 3 * i), 0.25, 0.35f, 0.07);
         }},
        {"ChestOpen", 1.0, [](Buffer& b) {
             sweep(b, 0, 0.18, 180, 90, 0.6f, Wave::Sine, 0.004, 0.1);
             whoosh(b, 0.05, 0.3, 800, 3000, 0.35f, 47);
             const int arp[] = {C5, E5, G5, C6, E6, G6};
             for (int i = 0; i < 6; ++i) bell(b, 0.2 + i * 0.06, hz(arp[i]), 0.5, 0.3f, 0.2);
         }},
        {"PerkVideoSound", 0.5, [](Buffer& b) {
             bell(b, 0, hz(E5), 0.3, 0.5f, 0.15);
             bell(b, 0.13, hz(A5), 0.37, 0.5f, 0.2);
         }},
        {"CoveredTile", 0.12, [](Buffer& b) {
             sweep(b, 0, 0.1, 320, 200, 0.35f, Wave::Sine, 0.004, 0.07);
         }, 0.5f},
        {"PerkBoldSound", 0.28, [](Buffer& b) {
             sweep(b, 0, 0.26, hz(D5), hz(F5), 0.6f, Wave::Triangle, 0.01, 0.18);
             pad(b, 0, 0.26, hz(D4), 0.2f, 0.01, 0.18);
         }},
    };
    return all;
}
}  // namespace

const std::vector<std::string>& soundNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& c : clips()) n.push_back(c.name);
        return n;
    }();
    return names;
}

void generateSounds(const fs::path& assetDir) {
    // Files of an earlier run that this one no longer writes must not linger in the manifest.
    fs::remove_all(assetDir / "sounds");
    for (const auto& c : clips()) {
        Buffer b(c.seconds);
        // Drawing has to finish before the level is set, because the scale depends on the whole
        // mix.
        c.draw(b);
        // Headroom: loud enough next to each other, never near clipping.
        normalise(b, c.peak);
        writeWav(assetDir / "sounds" / (std::string(c.name) + ".wav"), b);
    }
}

}  // namespace assetgen
