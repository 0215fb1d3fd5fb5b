#pragma once

// The names are the storage keys of the charges and part of analytics names.
enum class PerksType { Hint = 0, Shuffle = 1, Undo = 2 };

inline const char* PerksTypeName(PerksType type) {
    switch (type) {
        case PerksType::Hint: return "Hint";
        case PerksType::Shuffle: return "Shuffle";
        case PerksType::Undo: return "Undo";
    }
    return "Unknown";
}
