/*
 * Turns styled text into textures and caches them. Draw looks up the renderer, text, style and
 * width; on a miss the layouter places the runs, RasterizeLayout paints them on a transparent
 * surface, OutlineText may add a ring, and the result is uploaded. PlaceInBox then positions such
 * an image, allowing for its ring. The cache has two limits: Draw enforces the entry count,
 * EndFrame the byte budget. EndFrame belongs after a renderer's last Draw of a frame, because it
 * also advances the frame number that protects images just drawn.
 */
#include "platform/sdl/text/SdlTextDrawer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/Log.hpp"
#include "engine/Utf8.hpp"

namespace platform::sdl::text {
namespace {

// Source-over for straight (not premultiplied) alpha, which SDL's own blit
// gets wrong on a transparent target (dark fringes around the glyphs).
void BlendOver(SDL_Surface* src, SDL_Surface* dst, int dx, int dy) {
    for (int y = 0; y < src->h; ++y) {
        int ty = dy + y;
        if (ty < 0 || ty >= dst->h) continue;
        // Rows are reached through the pitch, since a surface may pad them. Both surfaces must be
        // ARGB8888, as the pixels are read as 32-bit words with alpha on top.
        auto* srow = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(src->pixels) +
                                                            static_cast<std::ptrdiff_t>(y) * src->pitch);
        auto* drow = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(dst->pixels) +
                                                      static_cast<std::ptrdiff_t>(ty) * dst->pitch);
        for (int x = 0; x < src->w; ++x) {
            int tx = dx + x;
            if (tx < 0 || tx >= dst->w) continue;
            std::uint32_t s = srow[x];
            std::uint32_t sa = s >> 24;
            if (sa == 0) continue;
            std::uint32_t d = drow[tx];
            std::uint32_t da = d >> 24;
            if (sa == 255 || da == 0) {
                drow[tx] = s;
                continue;
            }
            // What remains of the destination's alpha under the source. With sa 128 over an opaque
            // pixel, keep is 127 and oa 255, so a channel of 200 over 0 becomes 200 * 128 / 255 =
            // 100. Dividing by oa makes the colour straight again, and oa cannot be zero because
            // sa is not.
            std::uint32_t keep = da * (255 - sa) / 255;
            std::uint32_t oa = sa + keep;
            auto channel = [&](int shift) {
                std::uint32_t sc = (s >> shift) & 0xFF;
                std::uint32_t dc = (d >> shift) & 0xFF;
                return ((sc * sa + dc * keep) / oa) << shift;
            };
            drow[tx] = (oa << 24) | channel(16) | channel(8) | channel(0);
        }
    }
}

// The result depends on the seed so far, so the same values mixed in another order generally give
// another hash.
void HashMix(std::size_t& seed, std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }

}  // namespace

// The caller owns the returned surface and must free it. Null means an empty layout or a failed
// allocation; a run that cannot be drawn is skipped and the rest of the image is still returned.
SDL_Surface* RasterizeLayout(FontSet& fonts, const TextLayout& layout, engine::Color color) {
    if (layout.width <= 0 || layout.height <= 0) return nullptr;
    int width = layout.width;
    int height = layout.height;
    if (width > SdlTextDrawer::kMaxImageSide || height > SdlTextDrawer::kMaxImageSide) {
        engine::Log::Warning("text: image of " + std::to_string(width) + " x " + std::to_string(height) +
                             " cut to " + std::to_string(SdlTextDrawer::kMaxImageSide) + " a side");
        width = std::min(width, SdlTextDrawer::kMaxImageSide);
        height = std::min(height, SdlTextDrawer::kMaxImageSide);
    }
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!target) {
        engine::Log::Error(std::string("text: cannot make a surface: ") + SDL_GetError());
        return nullptr;
    }
    SDL_FillRect(target, nullptr, 0);
    // Alpha is applied to the texture, so runs are drawn opaque.
    SDL_Color fg{color.r, color.g, color.b, 255};
    for (const auto& line : layout.lines) {
        // Relies on the lines running from top to bottom: the first one below the cut height ends
        // the loop.
        if (line.y >= height) break;
        for (const auto& run : line.runs) {
            const int left = line.x + run.x;
            if (run.width <= 0 || left >= width) continue;
            TTF_Font* font = fonts.Get(run.face, layout.pixelSize, layout.bold);
            if (!font) continue;
            // A run far past the image's right edge is drawn only as far as it shows:
            // the visual left part, which is the logical end of a right-to-left run.
            std::u32string_view shown = run.text;
            if (run.width > 2 * (width - left)) {
                // Estimates the characters that fit from the run's average advance, with two to
                // spare. For 1000 characters over 10000 pixels with 1000 pixels left, that is 1000
                // * 1000 / 10000 + 2 = 102.
                auto keep = static_cast<std::size_t>(
                    static_cast<double>(shown.size()) * (width - left) / run.width + 2);
                keep = std::min(keep, shown.size());
                shown = run.rightToLeft() ? shown.substr(shown.size() - keep) : shown.substr(0, keep);
            }
            // The font object is shared by runs of the same face, size and weight, so this run's
            // text and direction are handed over again before it is rendered.
            PrepareShaping(font, shown, run.rightToLeft(), run.face);
            const std::string utf8 = shown.size() == run.text.size() ? run.utf8 : engine::utf8::Encode(shown);
            SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, utf8.c_str(), fg);
            if (!drawn) {
                // An all-blank run (spaces only) has nothing to draw.
                continue;
            }
            SDL_Surface* argb = drawn->format->format == SDL_PIXELFORMAT_ARGB8888
                                    ? drawn
                                    : SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0);
            // Frees the original also when the conversion failed and argb is null; from here on
            // argb is the one surface to release.
            if (argb != drawn) SDL_FreeSurface(drawn);
            if (!argb) continue;
            if (run.face == Face::Emoji && std::fabs(run.scale - 1.0f) > 1e-3f) {
                // The emoji strike is 136 x 128 whatever the size: scale it smoothly.
                int w = std::max(1, static_cast<int>(std::lround(argb->w * run.scale)));
                int h = std::max(1, static_cast<int>(std::lround(argb->h * run.scale)));
                SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
                // The linear stretch needs two 32-bit surfaces of the same format, which the
                // conversion above ensures. If it fails, the emoji is drawn unscaled.
                if (scaled && SDL_SoftStretchLinear(argb, nullptr, scaled, nullptr) == 0) {
                    SDL_FreeSurface(argb);
                    argb = scaled;
                } else if (scaled) {
                    SDL_FreeSurface(scaled);
                }
            }
            if (SDL_MUSTLOCK(argb)) SDL_LockSurface(argb);
            BlendOver(argb, target, line.x + run.x, line.y + run.y);
            if (SDL_MUSTLOCK(argb)) SDL_UnlockSurface(argb);
            SDL_FreeSurface(argb);
        }
    }
    return target;
}

// Zero means no outline. A width of 0.3 rounds to 0 but is raised to 1, so a positive width in a
// visible colour still gives a ring.
int OutlinePixels(const engine::TextStyle& style) {
    if (!std::isfinite(style.outlineWidth) || style.outlineWidth <= 0.0f || style.outlineColor.a == 0) return 0;
    return std::clamp(static_cast<int>(std::lround(style.outlineWidth)), 1, kMaxOutline);
}

// Takes over the letters surface: on success it is freed and a new one, larger by width + 1 on all
// four sides, is returned. With nothing to do, or when the allocation fails, the same pointer
// comes back, so callers must go on with the returned one only.
SDL_Surface* OutlineText(SDL_Surface* letters, int width, engine::Color color) {
    if (!letters || width <= 0) return letters;
    // One pixel more than asked for the soft outer edge.
    const int pad = width + 1;
    SDL_Surface* out =
        SDL_CreateRGBSurfaceWithFormat(0, letters->w + 2 * pad, letters->h + 2 * pad, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) {
        engine::Log::Error(std::string("text: cannot make an outlined surface: ") + SDL_GetError());
        return letters;
    }
    // The ring is the letters' coverage spread over a disc of the width, its
    // rim anti-aliased by the distance.
    struct Offset {
        int dx, dy;
        float weight;
    };
    std::vector<Offset> disc;
    for (int dy = -pad; dy <= pad; ++dy) {
        for (int dx = -pad; dx <= pad; ++dx) {
            const float distance = std::hypot(static_cast<float>(dx), static_cast<float>(dy));
            // Full weight up to the width, then a fall to zero within one pixel. For width 2, a
            // distance of 2 gives 1, the offset (2, 1) at 2.24 gives 0.76, and a distance of 3
            // gives 0 and is left out.
            const float weight = std::clamp(static_cast<float>(width) + 1.0f - distance, 0.0f, 1.0f);
            if (weight > 0.0f) disc.push_back({dx, dy, weight});
        }
    }
    std::vector<float> ring(static_cast<std::size_t>(out->w) * out->h, 0.0f);
    if (SDL_MUSTLOCK(letters)) SDL_LockSurface(letters);
    auto alphaAt = [&](int x, int y) -> std::uint32_t {
        // Points outside count as transparent, so a solid pixel on the surface's border is not
        // taken for the inside of a stroke and still spreads.
        if (x < 0 || y < 0 || x >= letters->w || y >= letters->h) return 0;
        return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(letters->pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * letters->pitch)[x] >> 24;
    };
    for (int y = 0; y < letters->h; ++y) {
        for (int x = 0; x < letters->w; ++x) {
            const std::uint32_t coverage = alphaAt(x, y);
            if (coverage == 0) continue;
            // Inside a stroke (all eight neighbours solid) a pixel spreads nothing
            // its neighbour towards any point outside does not spread further.
            if (coverage == 255) {
                bool inside = true;
                for (int dy = -1; dy <= 1 && inside; ++dy) {
                    for (int dx = -1; dx <= 1 && inside; ++dx) inside = alphaAt(x + dx, y + dy) == 255;
                }
                if (inside) continue;
            }
            const float a = static_cast<float>(coverage) / 255.0f;
            for (const Offset& o : disc) {
                // Needs no range check: dx and dy lie within -pad..pad and the ring is larger by
                // pad on both sides, so the index runs from 0 to the last pixel at most.
                float& v = ring[static_cast<std::size_t>(y + pad + o.dy) * out->w + (x + pad + o.dx)];
                // Taking the maximum instead of a sum keeps the value within 0..1 where many
                // pixels reach the same point, so the alpha below cannot exceed color.a.
                v = std::max(v, a * o.weight);
            }
        }
    }
    const std::uint32_t rgb = (std::uint32_t{color.r} << 16) | (std::uint32_t{color.g} << 8) | color.b;
    for (int y = 0; y < out->h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(out->pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * out->pitch);
        for (int x = 0; x < out->w; ++x) {
            const float v = ring[static_cast<std::size_t>(y) * out->w + x];
            // The outline's own alpha is stored in the pixels. The text colour's alpha comes later
            // as texture modulation and fades ring and letters together.
            const auto alpha = static_cast<std::uint32_t>(std::lround(v * color.a));
            row[x] = alpha == 0 ? 0 : (alpha << 24) | rgb;
        }
    }
    // The letters go on top of the finished ring, so their soft edges mix with the outline colour.
    BlendOver(letters, out, pad, pad);
    if (SDL_MUSTLOCK(letters)) SDL_UnlockSurface(letters);
    SDL_FreeSurface(letters);
    return out;
}

SDL_Rect PlaceInBox(const TextImage& image, const SDL_Rect& box, const engine::TextStyle& style) {
    // The letters are aligned; an outline reaches past the box.
    SDL_Rect rect{box.x - image.outline, box.y - image.outline, image.width, image.height};
    switch (style.alignment) {
        case engine::TextAlignment::Left: break;
        case engine::TextAlignment::Center: rect.x = box.x + (box.w - image.width) / 2; break;
        // The letters end image.outline pixels before the image does. For a box of 100 at x 0 and
        // an image of 46 with a ring of 3, x is 57 and the letters end at 57 + 46 - 3 = 100.
        // Centring needs no such term, as the ring is equal on both sides.
        case engine::TextAlignment::Right: rect.x = box.x + box.w - image.width + image.outline; break;
    }
    switch (style.vertical) {
        case engine::VerticalAlignment::Top: break;
        case engine::VerticalAlignment::Middle: rect.y = box.y + (box.h - image.height) / 2; break;
        case engine::VerticalAlignment::Bottom: rect.y = box.y + box.h - image.height + image.outline; break;
    }
    return rect;
}

// Equal keys must hash equally, so only fields that key equality compares may be mixed in here.
std::size_t SdlTextDrawer::KeyHash::operator()(const Key& key) const {
    std::size_t seed = std::hash<std::string>{}(key.text);
    HashMix(seed, std::hash<const void*>{}(key.renderer));
    HashMix(seed, std::hash<float>{}(key.style.fontSize));
    HashMix(seed, std::hash<float>{}(key.style.lineSpacing));
    HashMix(seed, (std::size_t{key.style.color.r} << 24) | (key.style.color.g << 16) | (key.style.color.b << 8) |
                      key.style.color.a);
    // The enums get four bits apiece and the flags one bit each from bit 8 up, so they do not
    // overlap.
    HashMix(seed, static_cast<std::size_t>(key.style.alignment) | (static_cast<std::size_t>(key.style.vertical) << 4) |
                      (std::size_t{key.style.rightToLeft} << 8) | (std::size_t{key.style.wrap} << 9) |
                      (std::size_t{key.style.persianDigits} << 10) | (std::size_t{key.style.bold} << 11));
    HashMix(seed, std::hash<int>{}(key.maxWidth));
    HashMix(seed, std::hash<float>{}(key.style.outlineWidth));
    HashMix(seed, (std::size_t{key.style.outlineColor.r} << 24) | (key.style.outlineColor.g << 16) |
                      (key.style.outlineColor.b << 8) | key.style.outlineColor.a);
    return seed;
}

// The layouter is built on the font set, so mFonts has to be initialised before mLayouter.
SdlTextDrawer::SdlTextDrawer(FontPaths paths, std::size_t cacheCapacity, std::size_t byteBudget)
    : mFonts(std::make_unique<FontSet>(std::move(paths))), mLayouter(*mFonts),
      mCapacity(std::max<std::size_t>(1, cacheCapacity)), mByteBudget(byteBudget) {}

SdlTextDrawer::~SdlTextDrawer() { ClearCache(); }

// SDL_DestroyRenderer also frees the textures made with that renderer, so the cache has to be
// cleared before a renderer is destroyed. The frame counters are kept.
void SdlTextDrawer::ClearCache() {
    for (auto& [key, entry] : mEntries) {
        if (entry.image.texture) SDL_DestroyTexture(entry.image.texture);
    }
    mEntries.clear();
    mAges.clear();
    mBytes = 0;
}

// The texture in the result stays owned by the cache and must not be destroyed by the caller. It
// lasts until a later Draw, EndFrame or ClearCache drops the entry.
TextImage SdlTextDrawer::Draw(SDL_Renderer* renderer, const std::string& utf8, const engine::TextStyle& style,
                              int maxWidthPx) {
    if (!renderer) {
        engine::Log::Warning("text: asked to draw without a renderer");
        return {};
    }
    if (utf8.empty()) return {};
    // A text that wraps only cares about the width; one that does not, never.
    Key key{renderer, utf8, style, style.wrap ? std::max(0, maxWidthPx) : 0};
    // A NaN never equals itself and would never be found again.
    if (!std::isfinite(key.style.fontSize)) key.style.fontSize = 0.0f;
    if (!std::isfinite(key.style.lineSpacing)) key.style.lineSpacing = 1.0f;
    if (!std::isfinite(key.style.outlineWidth)) key.style.outlineWidth = 0.0f;
    if (auto found = mEntries.find(key); found != mEntries.end()) {
        ++mHits;
        // Moves the node to the front without copying the key, and the iterator stored in the
        // entry stays valid.
        mAges.splice(mAges.begin(), mAges, found->second.age);
        found->second.frame = mFrames[renderer];
        return found->second.image;
    }
    ++mMisses;

    // Lays out with the style from the key, whose non-finite numbers have been replaced, so the
    // image matches what it is stored under.
    TextLayout layout = mLayouter.Layout(utf8, key.style, key.maxWidth);
    TextImage image;
    SDL_Surface* surface = RasterizeLayout(*mFonts, layout, style.color);
    int ring = 0;
    if (surface && OutlinePixels(key.style) > 0) {
        const int letters = surface->w;
        surface = OutlineText(surface, OutlinePixels(key.style), key.style.outlineColor);
        // Half the growth in width is the ring: an outline of 2 adds 6 pixels and gives 3. It is 0
        // if OutlineText handed back its input.
        ring = (surface->w - letters) / 2;
    }
    if (surface) {
        image.texture = SDL_CreateTextureFromSurface(renderer, surface);
        if (image.texture) {
            image.width = surface->w;
            image.height = surface->h;
            image.outline = ring;
            SDL_SetTextureBlendMode(image.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureAlphaMod(image.texture, style.color.a);
            SDL_SetTextureScaleMode(image.texture, SDL_ScaleModeLinear);
        } else {
            engine::Log::Error(std::string("text: cannot make a texture: ") + SDL_GetError());
        }
        SDL_FreeSurface(surface);
    }

    // A failed image counts as 0 bytes but is cached as well, so the same text is not rasterized
    // again on the next call.
    const std::size_t bytes = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4u;
    // Drops the least recently used entries whatever frame they were drawn in, so with a small
    // capacity even an image from the current frame can go. A returned image should therefore be
    // used before the next Draw.
    while (!mAges.empty() && mEntries.size() >= mCapacity) {
        if (auto oldest = mEntries.find(mAges.back()); oldest != mEntries.end()) {
            if (oldest->second.image.texture) SDL_DestroyTexture(oldest->second.image.texture);
            mBytes -= oldest->second.bytes;
            mEntries.erase(oldest);
        }
        mAges.pop_back();
    }
    // The list gets its copy first, because the key is moved into the map below and the entry
    // stores this node's iterator.
    mAges.push_front(key);
    mBytes += bytes;
    mEntries.emplace(std::move(key), Entry{image, mAges.begin(), bytes, mFrames[renderer]});
    return image;
}

void SdlTextDrawer::EndFrame(SDL_Renderer* renderer) {
    std::uint64_t& frame = mFrames[renderer];
    // Oldest first; what this frame drew is newest and stays.
    for (auto age = mAges.end(); mBytes > mByteBudget && age != mAges.begin();) {
        // Steps back before reading, as the walk starts at end(). After an erase, age is the node
        // behind the removed one, so the next step reaches the next newer entry.
        --age;
        auto entry = mEntries.find(*age);
        // Other renderers' entries are passed over although their bytes count towards the shared
        // total, so the cache may stay above its budget. The same happens when this frame's images
        // alone exceed it.
        if (entry == mEntries.end() || entry->first.renderer != renderer || entry->second.frame == frame) continue;
        if (entry->second.image.texture) SDL_DestroyTexture(entry->second.image.texture);
        mBytes -= entry->second.bytes;
        mEntries.erase(entry);
        age = mAges.erase(age);
    }
    // From now on the images just drawn carry an old number, and the next EndFrame may free them
    // unless Draw returns them again first.
    ++frame;
}

}  // namespace platform::sdl::text
