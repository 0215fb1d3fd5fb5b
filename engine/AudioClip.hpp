#pragma once
#include <string>
#include <utility>

namespace engine {

// A sound set in the scene, by asset name ("sounds/MatchSound"); empty when none was set.
struct AudioClip {
    std::string name;
    AudioClip() = default;
    explicit AudioClip(std::string assetName) : name(std::move(assetName)) {}
    bool present() const { return !name.empty(); }
    explicit operator bool() const { return present(); }
    friend bool operator==(const AudioClip&, const AudioClip&) = default;
};

}  // namespace engine
