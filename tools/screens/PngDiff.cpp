// Compares two PNG pictures, or two folders of them picture by picture (by
// file name), pixel for pixel: how many pixels differ, where, and by how much.
//   doranik_pngdiff A.png B.png
//   doranik_pngdiff docs/screens /tmp/shots [--diff OUT]
// --diff writes, for every picture that differs, OUT/<name>: the second
// picture dimmed, with the differing pixels in magenta. Exit status 0 when
// every picture is identical, 1 when one differs or is missing, 2 on misuse.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Holds one surface and frees it when it goes out of scope. The surface is null when loading
// failed, which SDL_FreeSurface accepts, so test the Picture before using Pixel.
struct Picture {
    SDL_Surface* surface = nullptr;
    ~Picture() { SDL_FreeSurface(surface); }
    explicit operator bool() const { return surface != nullptr; }
    // Needs the four-byte format Load converts to, and x and y inside the picture. Rows are
    // stepped by pitch because they may be padded beyond w * 4 bytes, and memcpy reads the pixel
    // without relying on alignment.
    Uint32 Pixel(int x, int y) const {
        const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        Uint32 p;
        std::memcpy(&p, row + x * 4, 4);
        return p;
    }
};

Picture Load(const fs::path& path) {
    Picture picture;
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    if (!loaded) return picture;
    // Both pictures are brought to one format, so a palette PNG and a true-colour one with the
    // same colours compare equal. RGBA32 means the bytes lie in memory as R, G, B, A on any
    // machine, which the painting in Compare depends on.
    picture.surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // The conversion made a new surface, so the loaded one is released here whether or not it
    // succeeded.
    SDL_FreeSurface(loaded);
    return picture;
}

// True when identical; prints one line either way.
bool Compare(const fs::path& a, const fs::path& b, const fs::path& diffDir) {
    const std::string name = b.filename().string();
    Picture first = Load(a), second = Load(b);
    if (!first || !second) {
        std::printf("%-24s cannot be read (%s)\n", name.c_str(), !first ? a.string().c_str() : b.string().c_str());
        return false;
    }
    // Pictures of different sizes count as different without a pixel comparison, and no diff
    // picture is written for them.
    if (first.surface->w != second.surface->w || first.surface->h != second.surface->h) {
        std::printf("%-24s sizes differ: %dx%d and %dx%d\n", name.c_str(), first.surface->w, first.surface->h,
                    second.surface->w, second.surface->h);
        return false;
    }
    const int w = first.surface->w, h = first.surface->h;
    long differing = 0;
    // The bounds start inside out, so the first differing pixel sets all four of them.
    int maxDelta = 0, left = w, top = h, right = -1, bottom = -1;
    // One mark per pixel, row after row: at width 100, x 5 and y 2 is entry 205.
    std::vector<bool> marks(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Uint32 p = first.Pixel(x, y), q = second.Pixel(x, y);
            if (p == q) continue;
            ++differing;
            marks[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] = true;
            // Takes the four channels apart, alpha included, and keeps the largest gap: 0x10
            // against 0x30 gives 32. Which byte is which channel makes no difference to a maximum.
            for (int shift = 0; shift < 32; shift += 8) {
                maxDelta = std::max(
                    maxDelta, std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)));
            }
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (differing == 0) {
        std::printf("%-24s identical\n", name.c_str());
        return true;
    }
    std::printf("%-24s %ld pixels differ (%.3f%%), within x %d..%d, y %d..%d, largest channel difference %d\n",
                name.c_str(), differing, 100.0 * static_cast<double>(differing) / (static_cast<double>(w) * h), left,
                right, top, bottom, maxDelta);
    if (!diffDir.empty()) {
        // Paints over the second picture in memory. That is possible only because the comparison
        // is finished and its result is kept in marks.
        auto* out = static_cast<Uint8*>(second.surface->pixels);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                Uint8* px = out + y * second.surface->pitch + x * 4;
                if (marks[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)]) {
                    px[0] = 255, px[1] = 0, px[2] = 255, px[3] = 255;
                } else {
                    // The first three bytes are the colours, so alpha stays as it was; a value of
                    // 200 becomes 66.
                    for (int c = 0; c < 3; ++c) px[c] = static_cast<Uint8>(px[c] / 3);
                }
            }
        }
        fs::create_directories(diffDir);
        IMG_SavePNG(second.surface, (diffDir / name).string().c_str());
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    fs::path diffDir;
    // The option may stand before, between or after the paths. Its two words are taken out, so
    // what remains can be counted as exactly two paths.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--diff" && i + 1 < args.size()) {
            diffDir = args[i + 1];
            args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
            break;
        }
    }
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: doranik_pngdiff A B [--diff OUT]   (two PNG files, or two folders of them)\n");
        return 2;
    }
    const fs::path a = args[0], b = args[1];
    bool same = true;
    // Goes picture by picture only when both paths are folders; any other pair is handed to
    // Compare as two files.
    if (fs::is_directory(a) && fs::is_directory(b)) {
        std::vector<fs::path> names;
        for (const auto& entry : fs::directory_iterator(b)) {
            if (entry.path().extension() == ".png") names.push_back(entry.path().filename());
        }
        // Folder listings have no fixed order; sorting gives the same report order each time.
        std::sort(names.begin(), names.end());
        for (const auto& n : names) {
            if (!fs::exists(a / n)) {
                std::printf("%-24s only in %s\n", n.string().c_str(), b.string().c_str());
                same = false;
                continue;
            }
            // Compare stands on the left so that it still runs after an earlier difference; the
            // other way round, && would skip the remaining pictures.
            same = Compare(a / n, b / n, diffDir) && same;
        }
    } else {
        same = Compare(a, b, diffDir);
    }
    return same ? 0 : 1;
}
