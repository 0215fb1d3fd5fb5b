#include "core/NormalLevel.hpp"

// Main levels read exactly like any level; the overrides exist so the daily
// kind can differ without touching these.
std::string NormalLevel::Name() const { return Level::Name(); }
bool NormalLevel::IsLock() const { return Level::IsLock(); }
bool NormalLevel::IsPassed() const { return Level::IsPassed(); }
