/*
 * Reads files into byte vectors and hashes them for the manifest's entries.
 */
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {
std::string sha256Hex(const std::vector<uint8_t>& data);
std::vector<uint8_t> readFile(const std::filesystem::path& path);
}  // namespace assetgen
