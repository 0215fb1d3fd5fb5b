#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameRules.hpp"
#include "core/NormalLevel.hpp"

// Reads the main level list from its JSON file and refuses any layout the
// deal or the board could not handle:
//   {"levels": [{"types": T, "cells": [[sheet, row, col], ...]}, ...]}
// in play order, level n being entry n - 1.
class LevelCatalogue {
public:
    struct Rules {
        int ColoumNumber = GameRules::kColoumNumber;  // even sheets are ColoumNumber square, odd ones one less
        int FaceCount = GameRules::kTileFacesPerSet;  // faces of the smallest tile-face set
        int MaxLevels = GameRules::kMaxLevel;  // the most levels the progression counts; a longer file is refused
    };

    struct Result {
        std::vector<std::shared_ptr<NormalLevel>> levels;
        std::string error;  // empty when every level was accepted
        bool ok() const { return error.empty(); }
    };

    static Result Parse(std::string_view json, const Rules& rules);
    static Result LoadFile(const std::filesystem::path& path, const Rules& rules);
    // Empty when the layout is playable, else the rule it breaks.
    static std::string Validate(const Level& level, const Rules& rules);
};
