#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

// How the simulated ad networks behave. Read from "ads-sim.txt" in the data
// directory and from --ads (the flag wins), both as key=value pairs separated
// by commas or new lines. Probabilities are 0..1, times in seconds.
struct AdSimSettings {
    double fill = 1.0;          // share of requests that get an ad
    double delay = 0.5;         // seconds before a request, init or show answers
    double fail = 0.0;          // share of requests that fail with an error
    double initFail = 0.0;      // share of initialisations that fail
    double showFail = 0.0;      // share of shows that fail
    double skip = 0.0;          // share of rewarded videos closed before the reward
    double video = 5.0;         // length of a rewarded video
    double interstitial = 2.0;  // seconds before an interstitial can be closed
    std::optional<std::uint64_t> seed;  // unset: a fresh sequence each run

    // Applies the pairs on top of this; false (and the first problem) on an
    // unknown key or a value out of range, leaving this unchanged.
    bool Apply(std::string_view text, std::string* error);
    // The file's pairs; a missing file is no error. A bad file is logged and ignored.
    static AdSimSettings FromFile(const std::filesystem::path& path);
    static constexpr const char* kFileName = "ads-sim.txt";
    static constexpr const char* kHelp =
        "fill=0..1 (1), delay=seconds (0.5), fail=0..1 (0), initFail=0..1 (0), showFail=0..1 (0), "
        "skip=0..1 (0), video=seconds (5), interstitial=seconds (2), seed=N";
};

}  // namespace sim
