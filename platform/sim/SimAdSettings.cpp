/*
 * Turns key=value text into settings for the simulated ads. Apply cuts the text at commas and
 * newlines, parses each pair into a working copy and assigns that copy to the object only after
 * the last pair has passed, so one bad pair discards the whole text. FromFile starts from the
 * defaults, sends a file's text through Apply and logs the message if it fails. A later Apply
 * changes just the keys it names.
 */
#include "platform/sim/SimAdSettings.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/Log.hpp"

namespace sim {

namespace {
std::string Trim(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    return std::string(s.substr(a, b - a));
}
}  // namespace

bool AdSimSettings::Apply(std::string_view text, std::string* error) {
    AdSimSettings next = *this;
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    std::size_t start = 0;
    // For "fill=0.5, delay=2" the first piece ends at the comma at 8, the next starts at 9 and
    // loses its leading space in Trim. Empty text gives one empty piece, which is skipped and
    // succeeds.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(",\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string pair = Trim(text.substr(start, end - start));
        start = end + 1;
        if (pair.empty() || pair[0] == '#') continue;
        const auto eq = pair.find('=');
        if (eq == std::string::npos) return fail("\"" + pair + "\" is not key=value");
        const std::string key = Trim(pair.substr(0, eq));
        const std::string value = Trim(pair.substr(eq + 1));
        char* stop = nullptr;
        // strtoull reports an overflow only through errno, so it has to be zero before the call.
        errno = 0;
        // The seed is parsed as an integer because a double cannot hold every 64-bit value
        // exactly.
        if (key == "seed") {
            const unsigned long long seed = std::strtoull(value.c_str(), &stop, 10);
            if (value.empty() || *stop != '\0' || errno != 0) return fail("seed \"" + value + "\" is not a number");
            next.seed = seed;
            continue;
        }
        const double number = std::strtod(value.c_str(), &stop);
        // An empty value needs its own test, since strtod then stops at the terminator as if all
        // was read. strtod also accepts "inf" and "nan", which isfinite turns away.
        if (value.empty() || *stop != '\0' || !std::isfinite(number)) {
            return fail(key + " \"" + value + "\" is not a number");
        }
        // A key sets at most one of the two pointers, and the pointer that is set decides which
        // range applies.
        double* share = key == "fill" ? &next.fill
                        : key == "fail" ? &next.fail
                        : key == "initFail" ? &next.initFail
                        : key == "showFail" ? &next.showFail
                        : key == "skip" ? &next.skip
                                        : nullptr;
        double* seconds = key == "delay" ? &next.delay
                          : key == "video" ? &next.video
                          : key == "interstitial" ? &next.interstitial
                                                  : nullptr;
        if (share) {
            if (number < 0.0 || number > 1.0) return fail(key + " must be between 0 and 1");
            *share = number;
        } else if (seconds) {
            if (number < 0.0 || number > 3600.0) return fail(key + " must be between 0 and 3600 seconds");
            *seconds = number;
        } else {
            return fail("unknown setting \"" + key + "\"");
        }
        if (end == text.size()) break;
    }
    *this = next;
    return true;
}

AdSimSettings AdSimSettings::FromFile(const std::filesystem::path& path) {
    AdSimSettings settings;
    std::ifstream in(path);
    if (!in) return settings;
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!settings.Apply(text.str(), &error)) {
        engine::Log::Error("simulated ad settings in " + path.string() + " ignored: " + error);
    }
    return settings;
}

}  // namespace sim
