#pragma once

// The praise words of a won level; each enumerator's name is the word shown.
enum class HypeType { عالی = 0, آفرین = 1, باریکلا = 2 };
inline constexpr int kHypeTypeCount = 3;

// The enumerator's name, as shown on the praise pop-up; an unknown value reads as the first word.
const char* HypeTypeName(HypeType type);
