#pragma once
#include <string>
#include <vector>

// One set of tile faces: the picture of tile id i is Signs[i].
struct SignPack {
    std::string Name;
    std::vector<std::string> Signs;
};
