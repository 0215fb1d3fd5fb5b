#pragma once
#include <algorithm>
#include <cmath>

namespace platform::sdl {

// The mixer's 0..128 volume for a channel level in decibels (0 dB is full volume).
inline int MixerVolumeFromDecibels(float decibels) {
    if (std::isnan(decibels)) return 0;
    double v = std::round(128.0 * std::pow(10.0, static_cast<double>(decibels) / 20.0));
    return static_cast<int>(std::clamp(v, 0.0, 128.0));
}

}  // namespace platform::sdl
