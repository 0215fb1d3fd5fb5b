#pragma once
#include "core/Level.hpp"

// A level of the main progression.
class NormalLevel : public Level {
public:
    NormalLevel() : Level(LevelType::Normal) {}

    std::string Name() const override;
    bool IsLock() const override;
    bool IsPassed() const override;
};
