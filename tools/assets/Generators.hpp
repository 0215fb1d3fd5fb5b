#pragma once
// Each generator writes its part of the asset directory; names follow docs/ASSETS.md.

#include <filesystem>
#include <string>
#include <vector>

#include "Canvas.hpp"

namespace assetgen {
namespace fs = std::filesystem;

void generateFaces(const fs::path& assetDir);
void generateBackgrounds(const fs::path& assetDir);
void generateUiKit(const fs::path& assetDir);
void generateSounds(const fs::path& assetDir);
void generateMusic(const fs::path& assetDir);
void writeManifest(const fs::path& assetDir);
// The house-ad pictures of the shipped server tree (content/server/).
void generateHouseAds(const fs::path& serverDir);
void writeContactSheet(const fs::path& assetDir, const fs::path& out);

// The empty tile, shared by the faces (drawn under every picture) and the UI kit.
constexpr int kTileSize = 128;
Image tileBody();
// Where the picture sits on the tile's top face.
struct FaceArea {
    float cx, cy, size;
};
FaceArea tileFaceArea();

const std::vector<std::string>& faceSetNames();
const std::vector<std::string>& uiKitNames();
const std::vector<std::string>& soundNames();
constexpr int kBackgroundCount = 7;  // the last is the menu at night
constexpr int kFacesPerSet = 24;

}  // namespace assetgen
