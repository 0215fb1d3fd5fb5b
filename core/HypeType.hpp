#pragma once
#include <string>

// The praise words of a won level, named after the word shown ("great",
// "well done", "bravo").
enum class HypeType { Aali = 0, Afarin = 1, Barikala = 2 };
inline constexpr int kHypeTypeCount = 3;

// The word shown on the praise pop-up; an unknown value reads as the first word.
const std::string& HypeTypeName(HypeType type);
