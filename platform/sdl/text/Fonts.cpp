#include "platform/sdl/text/Fonts.hpp"

#include <hb.h>

#include <algorithm>
#include <system_error>

#include "engine/ContentFile.hpp"
#include "engine/Log.hpp"

namespace platform::sdl::text {
namespace {

constexpr const char* kNotoDir = "/usr/share/fonts/truetype/noto/";
constexpr const char* kDejaVuDir = "/usr/share/fonts/truetype/dejavu/";

// Bitmap fonts ignore the size asked: SDL_ttf picks the strike by index.
constexpr int kEmojiStrike = 0;
// The colour emoji face is some 10 MB; nothing the game draws with is near this.
constexpr std::size_t kFontFileLimit = std::size_t{64} << 20;

std::filesystem::path IfExists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) ? path : std::filesystem::path();
}

}  // namespace

std::string_view FaceName(Face face) {
    switch (face) {
        case Face::Main: return "Vazirmatn";
        case Face::Arabic: return "Noto Sans Arabic UI";
        case Face::DejaVu: return "DejaVu Sans";
        case Face::Emoji: return "Noto Color Emoji";
    }
    return "?";
}

namespace {
std::filesystem::path& MainDirSlot() {
    static std::filesystem::path dir;
    return dir;
}
}  // namespace

std::filesystem::path FontPaths::DefaultMainDir() { return MainDirSlot(); }
void FontPaths::SetDefaultMainDir(std::filesystem::path dir) { MainDirSlot() = std::move(dir); }

FontPaths FontPaths::Discover(const std::filesystem::path& mainDir) {
    FontPaths paths;
    auto set = [&](Face face, const std::filesystem::path& regular, const std::filesystem::path& bold,
                   std::string_view package) {
        auto i = static_cast<std::size_t>(face);
        paths.regular[i] = regular.empty() ? regular : IfExists(regular);
        paths.bold[i] = bold.empty() ? bold : IfExists(bold);
        if (paths.regular[i].empty()) {
            engine::Log::Warning(std::string("fonts: ") + std::string(FaceName(face)) + " not found at " +
                                 regular.string() + " (" + std::string(package) + "); drawing without it");
        } else {
            engine::Log::Info(std::string("fonts: ") + std::string(FaceName(face)) + " at " + regular.string());
        }
    };
    // No folder is no face, not a look into the working directory.
    const bool hasMainDir = !mainDir.empty();
    set(Face::Main, hasMainDir ? mainDir / "Vazirmatn-Regular.ttf" : std::filesystem::path(),
        hasMainDir ? mainDir / "Vazirmatn-Bold.ttf" : std::filesystem::path(), "the game's fonts folder");
    set(Face::Arabic, std::string(kNotoDir) + "NotoSansArabicUI-Regular.ttf",
        std::string(kNotoDir) + "NotoSansArabicUI-Bold.ttf", "fonts-noto-ui-core");
    set(Face::DejaVu, std::string(kDejaVuDir) + "DejaVuSans.ttf", std::string(kDejaVuDir) + "DejaVuSans-Bold.ttf",
        "fonts-dejavu-core");
    set(Face::Emoji, std::string(kNotoDir) + "NotoColorEmoji.ttf", {}, "fonts-noto-color-emoji");
    return paths;
}

FontSet::FontSet(FontPaths paths) : mPaths(std::move(paths)) {
    // TTF_Init counts its callers, so several font sets may live side by side.
    if (TTF_Init() != 0) {
        engine::Log::Error(std::string("fonts: SDL_ttf failed to start: ") + TTF_GetError());
        return;
    }
    mTtfReady = true;
    int major = 0, minor = 0, patch = 0;
    TTF_GetHarfBuzzVersion(&major, &minor, &patch);
    if (major == 0 && minor == 0) {
        engine::Log::Error("fonts: SDL_ttf was built without HarfBuzz; Farsi letters will not join");
    } else {
        engine::Log::Debug(std::string("fonts: shaping with HarfBuzz ") + hb_version_string());
    }
    // The text faces are tried as they are found: a damaged file (empty, cut
    // short, not a font) is dropped here, so the fallbacks measure and draw
    // as they do when the file is missing, instead of every text coming out
    // blank. (The emoji face is large and rarely needed: it is tried when
    // first asked for, and only emoji depend on it.)
    for (Face face : {Face::Main, Face::Arabic, Face::DejaVu}) {
        const auto i = static_cast<std::size_t>(face);
        if (mPaths.regular[i].empty() || Get(face, kProbeSize, false)) continue;
        mPaths.regular[i].clear();
        mPaths.bold[i].clear();
    }
    if (!Usable()) engine::Log::Error("fonts: no text face found, texts will not be drawn");
}

FontSet::~FontSet() {
    for (auto& [key, font] : mFonts) {
        if (font) TTF_CloseFont(font);
    }
    if (mTtfReady) TTF_Quit();
}

Face FontSet::MetricsFace() const {
    for (Face face : {Face::Main, Face::Arabic, Face::DejaVu}) {
        if (Has(face)) return face;
    }
    return Face::Emoji;
}

bool FontSet::Usable() const { return Has(Face::Main) || Has(Face::Arabic) || Has(Face::DejaVu); }

TTF_Font* FontSet::Get(Face face, int pixelSize, bool bold) {
    auto index = static_cast<std::size_t>(face);
    if (!mTtfReady || !Has(face) || mFailed[index]) return nullptr;
    if (face == Face::Emoji) {
        pixelSize = kEmojiStrike;
        bold = false;
    } else {
        pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    }
    auto key = std::make_tuple(static_cast<int>(index), pixelSize, bold);
    if (auto found = mFonts.find(key); found != mFonts.end()) return found->second;

    const bool boldFile = bold && !mPaths.bold[index].empty();
    const auto& path = boldFile ? mPaths.bold[index] : mPaths.regular[index];
    TTF_Font* font = Open(path, pixelSize);
    if (!font && boldFile) {
        engine::Log::Error("fonts: the bold file " + path.string() + " is damaged; bold " +
                           std::string(FaceName(face)) + " is drawn from the regular one");
        mPaths.bold[index].clear();
        return Get(face, pixelSize, bold);
    }
    if (!font) {
        engine::Log::Error(std::string("fonts: cannot open ") + path.string() + ": " + TTF_GetError() +
                           "; drawing without " + std::string(FaceName(face)));
        mFailed[index] = true;
        return nullptr;
    }
    if (bold && !boldFile) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    TTF_SetFontHinting(font, TTF_HINTING_NONE);
    mFonts.emplace(key, font);
    return font;
}

TTF_Font* FontSet::Open(const std::filesystem::path& path, int pixelSize) {
    // FreeType reads a file-backed font through seeks and reads on every
    // glyph; from memory it is several times faster.
    auto [slot, fresh] = mFileBytes.try_emplace(path.string());
    if (fresh) {
        engine::ContentFile file = engine::ReadContentFile(path, kFontFileLimit);
        if (!file.ok()) engine::Log::Error("fonts: " + file.error);
        slot->second = std::move(file.text);
    }
    const std::string& bytes = slot->second;
    if (bytes.empty()) return nullptr;
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    TTF_Font* font = stream ? TTF_OpenFontRW(stream, 1, pixelSize) : nullptr;
    // FreeType takes some damaged files; a face without a single line height draws nothing.
    if (font && TTF_FontHeight(font) <= 0) {
        TTF_CloseFont(font);
        font = nullptr;
    }
    return font;
}

bool FontSet::Covers(Face face, char32_t c) {
    // Coverage does not depend on the size: ask one instance per face.
    TTF_Font* font = Get(face, kProbeSize, false);
    return font && TTF_GlyphIsProvided32(font, c) != 0;
}

float FontSet::EmojiScale(int pixelSize) {
    TTF_Font* font = Get(Face::Emoji, 0, false);
    if (!font) return 1.0f;
    int strikeHeight = TTF_FontHeight(font);
    if (strikeHeight <= 0) return 1.0f;
    // An emoji stands about as tall as the font's em.
    return static_cast<float>(std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize)) * 1.1f /
           static_cast<float>(strikeHeight);
}

}  // namespace platform::sdl::text
