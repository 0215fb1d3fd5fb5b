#pragma once
#include <cstdint>

// Counts players like to poke at in memory (coins, perk charges, tickets, quest
// stars) live there only masked and are unmasked on every read. The mask is
// its own inverse. "WheelTicket" is saved masked, so kMask can never change
// without making saved tickets unreadable.
struct SecureInt {
    static constexpr std::uint32_t kMask = 0x5A17C3E9u;

    // Unsigned arithmetic wraps, so every int has a masked form and back.
    static constexpr int Encrypt(int value) {
        return static_cast<int>(0u - static_cast<std::uint32_t>(value) - kMask);
    }
    static constexpr int Decrypt(int masked) { return Encrypt(masked); }

    static const int Zero;
    static const int One;
};
inline constexpr int SecureInt::Zero = SecureInt::Encrypt(0);
inline constexpr int SecureInt::One = SecureInt::Encrypt(1);

struct SecureFloat {
    static constexpr double kMask = 7919.25;

    // The masked form is a double: constant minus twice the value is then exact
    // for any float from about 1e-5 in magnitude up (and for 0), so unmasking
    // returns what was masked bit for bit; in a float it would drift.
    static constexpr double Encrypt(float value) { return kMask - 2.0 * static_cast<double>(value); }
    static constexpr float Decrypt(double masked) { return static_cast<float>((masked - kMask) * -0.5); }

    static const double Zero;
};
inline constexpr double SecureFloat::Zero = SecureFloat::Encrypt(0.0f);
