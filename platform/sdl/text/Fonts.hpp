#pragma once
#include <SDL_ttf.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

namespace platform::sdl::text {

// The faces in fallback order: a glyph cluster is drawn with the first face
// that has all of its characters (emoji clusters try Emoji first).
enum class Face : std::uint8_t { Main = 0, Arabic = 1, DejaVu = 2, Emoji = 3 };
inline constexpr std::size_t kFaceCount = 4;
std::string_view FaceName(Face face);

// Where each face's files are; an empty path is a face we do without.
struct FontPaths {
    std::array<std::filesystem::path, kFaceCount> regular{};
    std::array<std::filesystem::path, kFaceCount> bold{};

    // Vazirmatn from `mainDir`, the others at their Debian paths. Logs what
    // it found and warns about what is missing.
    static FontPaths Discover(const std::filesystem::path& mainDir = DefaultMainDir());
    // Where the game keeps Vazirmatn; the app sets it from where it is
    // installed (empty until then: drawn with the fallbacks).
    static std::filesystem::path DefaultMainDir();
    static void SetDefaultMainDir(std::filesystem::path dir);
};

// Opened fonts, one per face, pixel size and weight, kept open for the
// drawer's life. Needs SDL_ttf only (no window, no renderer).
class FontSet {
public:
    explicit FontSet(FontPaths paths);
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    bool Has(Face face) const { return !mPaths.regular[static_cast<std::size_t>(face)].empty(); }
    // The face lines are measured with: Main, or the first fallback present.
    Face MetricsFace() const;
    bool Usable() const;
    // nullptr when the face is absent or its file cannot be opened.
    TTF_Font* Get(Face face, int pixelSize, bool bold);
    bool Covers(Face face, char32_t c);
    // The colour emoji face has a single bitmap strike; its glyphs are drawn
    // at that size and scaled by this factor to match a text of pixelSize.
    float EmojiScale(int pixelSize);

    static constexpr int kMinPixelSize = 4;
    // The size a face is tried at and asked for coverage.
    static constexpr int kProbeSize = 16;
    static constexpr int kMaxPixelSize = 512;

private:
    // The font of a file at a size, read into memory once; nullptr when the
    // file cannot be read or is not a font.
    TTF_Font* Open(const std::filesystem::path& path, int pixelSize);

    FontPaths mPaths;
    bool mTtfReady = false;
    std::map<std::tuple<int, int, bool>, TTF_Font*> mFonts;
    // Font files in memory, shared by every size of a face; they outlive the fonts.
    std::map<std::string, std::string> mFileBytes;
    std::array<bool, kFaceCount> mFailed{};
};

}  // namespace platform::sdl::text
