#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "Generators.hpp"
#include "Hash.hpp"

namespace assetgen {

void writeManifest(const fs::path& assetDir) {
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(assetDir)) {
        if (!e.is_regular_file()) continue;
        const std::string rel = fs::relative(e.path(), assetDir).generic_string();
        // The build's own bookkeeping (.stamps) is not an asset.
        if (rel == "manifest.json" || rel[0] == '.') continue;
        files.push_back(rel);
    }
    // Sorted by bytes, not by locale, so every machine writes the same file.
    std::sort(files.begin(), files.end());
    std::ofstream out(assetDir / "manifest.json", std::ios::binary);
    if (!out) throw std::runtime_error("cannot write manifest");
    out << "{\n  \"files\": [\n";
    for (size_t i = 0; i < files.size(); ++i) {
        const auto bytes = readFile(assetDir / files[i]);
        out << "    {\"path\": \"" << files[i] << "\", \"bytes\": " << bytes.size() << ", \"sha256\": \""
            << sha256Hex(bytes) << "\"}" << (i + 1 < files.size() ? "," : "") << "\n";
    }
    out << "  ]\n}\n";
}

}  // namespace assetgen
