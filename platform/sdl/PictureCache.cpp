/*
 * Turns picture files into textures for one renderer and keeps them between frames. Picture loads
 * a texture as it is, while Baked prepares a copy in memory that is already scaled, sliced and
 * tinted, splits it into opaque and blended pieces and stores it under a key made from those
 * inputs. Decoded files come from SourcePixels, whose store is trimmed during a frame and emptied
 * at its end. Picture and Baked mark what they hand out with mFrame; EndFrame evicts by these
 * marks before it advances the counter, so it belongs after the frame's drawing.
 */
#include "platform/sdl/PictureCache.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Log.hpp"
#include "platform/sdl/AssetPath.hpp"

namespace platform::sdl {

namespace {

// White, with alpha falling off over one pixel at the rounded edge.
SDL_Texture* RoundedSquareTexture(SDL_Renderer* renderer, int size, float radius) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    auto* pixels = static_cast<Uint32*>(surface->pixels);
    const float fsize = static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float px = static_cast<float>(x) + 0.5f;
            float py = static_cast<float>(y) + 0.5f;
            // The nearest point of the inner square that the corner circles are centred on. The
            // clamp needs radius to be at most half of size.
            float cx = std::clamp(px, radius, fsize - radius);
            float cy = std::clamp(py, radius, fsize - radius);
            float d = std::hypot(px - cx, py - cy);
            // For size 64 and radius 14, pixel (0, 0) lies 19.1 from (14, 14), which gives -4.6
            // and so alpha 0; pixel (0, 32) lies 13.5 away, which gives 1 and full alpha.
            float coverage = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
            auto a = static_cast<Uint8>(std::lround(coverage * 255.0f));
            pixels[y * (surface->pitch / 4) + x] = SDL_MapRGBA(surface->format, 255, 255, 255, a);
        }
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

// Splits a picture into bands of rows; in each band the span that is opaque on
// every row is copied without blending and the sides are blended. The bands
// are chosen to balance blended pixels against the cost of each extra blit.
std::vector<PicturePiece> OpaquePieces(const SDL_Surface* surface) {
    using Piece = PicturePiece;
    // Alpha is read from the top byte, so the surface must be ARGB8888. An empty result means the
    // picture has no useful split and is drawn whole.
    const int w = surface->w, h = surface->h;
    // Each row's span runs from left up to but not including right; a row without opaque pixels
    // keeps 0 and 0.
    std::vector<int> left(static_cast<std::size_t>(h), 0), right(static_cast<std::size_t>(h), 0);
    bool all = true, any = false;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        // The longest run of opaque pixels in the row.
        int bestL = 0, bestR = 0;
        for (int x = 0; x < w;) {
            if ((row[x] >> 24) != 0xFF) {
                ++x;
                continue;
            }
            int start = x;
            while (x < w && (row[x] >> 24) == 0xFF) ++x;
            // Only a longer run replaces the best one, so of equal runs the leftmost stays.
            if (x - start > bestR - bestL) {
                bestL = start;
                bestR = x;
            }
        }
        left[static_cast<std::size_t>(y)] = bestL;
        right[static_cast<std::size_t>(y)] = bestR;
        all = all && bestL == 0 && bestR == w;
        any = any || bestR > bestL;
    }
    std::vector<Piece> pieces;
    if (all) {
        pieces.push_back({{0, 0, w, h}, true});
        return pieces;
    }
    if (!any || h > 4096) return pieces;
    // Costs in blended pixels: an opaque copy runs at memory speed.
    constexpr double kBlit = 300.0, kCopy = 0.3, kMinCore = 8;
    // best[end] is the lowest cost of the rows above end, and from[end] is where the last band of
    // that solution starts.
    std::vector<double> best(static_cast<std::size_t>(h) + 1, 0.0);
    std::vector<int> from(static_cast<std::size_t>(h) + 1, 0);
    // With w 200, 100 rows and a core from 10 to 190, three blits cost 900 and the pixels 100 *
    // (20 + 54) = 7400, together 8300. Blending the band whole would cost 300 + 20000 = 20300.
    auto bandCost = [&](int rows, int l, int r) {
        if (r - l < kMinCore) return kBlit + static_cast<double>(rows) * w;
        int blits = 1 + (l > 0) + (r < w);
        return kBlit * blits + static_cast<double>(rows) * ((w - (r - l)) + kCopy * (r - l));
    };
    for (int end = 1; end <= h; ++end) {
        int l = 0, r = w;
        double bestHere = 1e300;
        int bestFrom = end - 1;
        // The band grows upwards row by row, so the span shared by its rows can only shrink and is
        // updated without rescanning. A row with nothing opaque brings r to 0, and from there on
        // the band is priced as blended.
        for (int start = end - 1; start >= 0; --start) {
            l = std::max(l, left[static_cast<std::size_t>(start)]);
            r = std::min(r, right[static_cast<std::size_t>(start)]);
            double cost = best[static_cast<std::size_t>(start)] + bandCost(end - start, l, r);
            if (cost < bestHere) {
                bestHere = cost;
                bestFrom = start;
            }
        }
        best[static_cast<std::size_t>(end)] = bestHere;
        from[static_cast<std::size_t>(end)] = bestFrom;
    }
    // Follows from[] back from the last row, so bands come out bottom first. They do not overlap,
    // so their order does not affect the picture.
    for (int end = h; end > 0;) {
        int start = from[static_cast<std::size_t>(end)];
        int l = 0, r = w;
        for (int y = start; y < end; ++y) {
            l = std::max(l, left[static_cast<std::size_t>(y)]);
            r = std::min(r, right[static_cast<std::size_t>(y)]);
        }
        const int rows = end - start;
        // The same test as in bandCost; if the two differed, the pieces would not be those that
        // were priced.
        if (r - l < kMinCore) {
            pieces.push_back({{0, start, w, rows}, false});
        } else {
            pieces.push_back({{l, start, r - l, rows}, true});
            if (l > 0) pieces.push_back({{0, start, l, rows}, false});
            if (r < w) pieces.push_back({{r, start, w - r, rows}, false});
        }
        end = start;
    }
    // Past what one mask holds the picture is drawn whole.
    if (pieces.size() > 64) pieces.clear();
    return pieces;
}

// A part copied at its own size needs no filter: the corners stay pixel for pixel.
void CopyPart(const SDL_Surface* from, const SDL_Rect& s, SDL_Surface* to, const SDL_Rect& d) {
    // Both surfaces need 4 bytes per pixel, and d must have the size of s. Rows are copied singly
    // because the pitches may differ.
    for (int y = 0; y < s.h; ++y) {
        const auto* src = static_cast<const Uint8*>(from->pixels) + (s.y + y) * from->pitch + s.x * 4;
        auto* dst = static_cast<Uint8*>(to->pixels) + (d.y + y) * to->pitch + d.x * 4;
        std::memcpy(dst, src, static_cast<std::size_t>(s.w) * 4);
    }
}

}  // namespace

PictureCache::PictureCache(SDL_Renderer* renderer, std::filesystem::path assetDir, bool software)
    : mRenderer(renderer), mAssetDir(std::move(assetDir)), mSoftware(software) {}

PictureCache::~PictureCache() { Clear(); }

// Must run while the renderer exists. Pointers handed out earlier by Picture, Baked or
// SourcePixels are dead afterwards, and names that failed to load are looked up afresh.
void PictureCache::Clear() {
    for (auto& [name, picture] : mPictures) {
        if (picture.texture) SDL_DestroyTexture(picture.texture);
    }
    mPictures.clear();
    mPictureBytes = 0;
    if (mPlaceholder) SDL_DestroyTexture(mPlaceholder);
    mPlaceholder = nullptr;
    for (auto& [radius, texture] : mCorners) {
        if (texture) SDL_DestroyTexture(texture);
    }
    mCorners.clear();
    for (auto& [key, entry] : mBaked) {
        if (entry.baking.texture) SDL_DestroyTexture(entry.baking.texture);
        if (entry.baking.opaque) SDL_DestroyTexture(entry.baking.opaque);
    }
    mBaked.clear();
    mBakedBytes = 0;
    mOwners.clear();
    mSizes.clear();
    DropSources();
}

SDL_Texture* PictureCache::Picture(const std::string& name) {
    auto it = mPictures.find(name);
    if (it != mPictures.end()) {
        // Marks the picture as used in this frame, which keeps Evict from destroying a texture
        // that may still be drawn.
        it->second.lastFrame = mFrame;
        return it->second.texture;
    }
    SDL_Texture* texture = nullptr;
    std::filesystem::path path = AssetFile(mAssetDir, name, ".png");
    if (!path.empty()) {
        if (SDL_Surface* surface = IMG_Load(path.string().c_str())) {
            texture = SDL_CreateTextureFromSurface(mRenderer, surface);
            SDL_FreeSurface(surface);
        }
    }
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    } else {
        // Once per name: a screen full of one missing tile must not flood the log.
        engine::Log::Info("picture \"" + name + "\" not found in " + mAssetDir.string() +
                          "; drawn as a plain rounded rectangle");
    }
    LoadedPicture loaded{texture, 0, mFrame};
    int w = 0, h = 0;
    if (texture && SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) == 0) {
        loaded.bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u;
    }
    mPictureBytes += loaded.bytes;
    // A failed load is stored as well, with a null texture and 0 bytes, so later calls return at
    // once without touching the disk or the log.
    mPictures.emplace(name, loaded);
    return texture;
}

bool PictureCache::Size(const std::string& name, int& width, int& height) {
    // Without the software renderer the texture itself is asked for its size; with it, no texture
    // is made just to learn one.
    if (!mSoftware) {
        SDL_Texture* texture = Picture(name);
        return texture && SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) == 0;
    }
    auto known = mSizes.find(name);
    if (known == mSizes.end()) {
        // Decoded once to be sure it is a picture; the bakes of this frame use it.
        SDL_Surface* source = SourcePixels(name);
        // A missing picture is remembered as 0 x 0, for which this returns false. Sizes stay after
        // the decoded pixels are dropped, so the file is not decoded again to answer this.
        known = mSizes.emplace(name, source ? std::pair{source->w, source->h} : std::pair{0, 0}).first;
        if (!source) {
            engine::Log::Info("picture \"" + name + "\" not found in " + mAssetDir.string() +
                              "; drawn as a plain rounded rectangle");
        }
    }
    width = known->second.first;
    height = known->second.second;
    return width > 0 && height > 0;
}

// The surface belongs to the cache and may be freed by the next call that decodes another picture,
// or by EndFrame, so callers use it at once. It is null without the software renderer, and Baked
// then returns null for named pictures.
SDL_Surface* PictureCache::SourcePixels(const std::string& name) {
    if (!mSoftware) return nullptr;
    for (auto& [key, surface] : mSources) {
        if (key == name) return surface;
    }
    // Decoded for bakes and soon dropped: a picture kept decoded, or as a
    // texture, beside its bakes would hold its pixels twice.
    SDL_Surface* decoded = nullptr;
    std::filesystem::path path = AssetFile(mAssetDir, name, ".png");
    if (SDL_Surface* surface = path.empty() ? nullptr : IMG_Load(path.string().c_str())) {
        // Brought to the format of the surfaces Baked draws into, since CopyPart moves raw bytes
        // and the stretch needs equal formats.
        decoded = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
    }
    if (!decoded) return nullptr;
    // A screen that bakes many pictures at once holds only the last few.
    TrimSources(kSourcesInFrameBytes - std::min(kSourcesInFrameBytes, Bytes(decoded)));
    // Added after the trim, so it cannot be the one dropped. If it alone exceeds the budget, the
    // min above makes the allowance 0 instead of letting the subtraction wrap, and it is held by
    // itself.
    mSources.emplace_back(name, decoded);
    return decoded;
}

SDL_Texture* PictureCache::Placeholder() {
    // Made on first use; after a failure the pointer stays null and the next call tries again.
    if (!mPlaceholder) mPlaceholder = RoundedSquareTexture(mRenderer, 64, 14.0f);
    return mPlaceholder;
}

SDL_Texture* PictureCache::Corners(int radius) {
    auto it = mCorners.find(radius);
    if (it != mCorners.end()) return it->second;
    // At twice the radius the square has no straight edges, just four quarter circles. A null
    // result is stored too, so a failure is not retried until Clear.
    SDL_Texture* texture = RoundedSquareTexture(mRenderer, 2 * radius, static_cast<float>(radius));
    mCorners.emplace(radius, texture);
    return texture;
}

const PictureCache::Baking* PictureCache::Baked(const void* owner, const std::string& picture, int width, int height,
                                               engine::Color tint, int radius, const Slices* slices) {
    // Null here, as on the other early returns, means there is no bake to draw now; it need not
    // mean that the picture is missing.
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return nullptr;
    if (owner) {
        // An owner 100 wide in frame 7 and 104 in frame 8 counts as moving and gets null; still
        // 104 in frame 9, it is baked. This spares a bake for each step of a size animation. A
        // null owner skips the test.
        auto [seen, first] = mOwners.try_emplace(owner, OwnerSize{width, height, mFrame});
        // Drawn at another size in the frame before: it is still changing.
        const bool moving = !first && seen->second.frame + 1 == mFrame &&
                            (seen->second.width != width || seen->second.height != height);
        // Recorded before the return below, so the next frame compares with this size.
        seen->second = {width, height, mFrame};
        if (moving) {
            mProvisional = true;
            return nullptr;
        }
    }
    // Whatever alters the baked pixels has to be in the key, or two different bakes would share an
    // entry. The tint is packed into one number: 255, 128, 0 becomes 16744448.
    std::string key = picture;
    key += '|';
    key += std::to_string(width) + 'x' + std::to_string(height) + '|' +
           std::to_string((tint.r << 16) | (tint.g << 8) | tint.b) + '|' + std::to_string(radius);
    if (slices) {
        for (int i = 1; i < 3; ++i) {
            key += '|' + std::to_string(slices->srcX[i]) + ',' + std::to_string(slices->srcY[i]) + ',' +
                   std::to_string(slices->dstX[i]) + ',' + std::to_string(slices->dstY[i]);
        }
    }
    if (auto it = mBaked.find(key); it != mBaked.end()) {
        it->second.lastFrame = mFrame;
        // An entry whose texture could not be created also lands here and yields null, without
        // another attempt while it is kept.
        return it->second.baking.texture ? &it->second.baking : nullptr;
    }
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    if (picture.empty()) {
        // The placeholder: a rounded box.
        const float round = std::min({static_cast<float>(radius), width * 0.5f, height * 0.5f});
        // The radius was capped at half the shorter side, so 14 becomes 10 in a box of 40 x 20;
        // otherwise the clamps below would get a lower bound above the upper one.
        auto* pixels = static_cast<Uint32*>(out->pixels);
        const float fw = static_cast<float>(width), fh = static_cast<float>(height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                float cx = std::clamp(px, round, fw - round), cy = std::clamp(py, round, fh - round);
                float coverage = std::clamp(round - std::hypot(px - cx, py - cy) + 0.5f, 0.0f, 1.0f);
                pixels[y * (out->pitch / 4) + x] =
                    SDL_MapRGBA(out->format, tint.r, tint.g, tint.b, static_cast<Uint8>(std::lround(coverage * 255.0f)));
            }
        }
    } else {
        SDL_Surface* source = SourcePixels(picture);
        bool drawn = source != nullptr;
        if (drawn && slices) {
            for (int j = 0; j < 3 && drawn; ++j) {
                for (int i = 0; i < 3 && drawn; ++i) {
                    // Cell (i, j) lies between neighbouring lines. With srcX 0, 20, 80, 100 and
                    // dstX 0, 20, 180, 200 the outer columns keep their 20 pixels while the middle
                    // one is stretched from 60 to 160.
                    const SDL_Rect s{slices->srcX[i], slices->srcY[j], slices->srcX[i + 1] - slices->srcX[i],
                                     slices->srcY[j + 1] - slices->srcY[j]};
                    const SDL_Rect d{slices->dstX[i], slices->dstY[j], slices->dstX[i + 1] - slices->dstX[i],
                                     slices->dstY[j + 1] - slices->dstY[j]};
                    if (s.w <= 0 || s.h <= 0 || d.w <= 0 || d.h <= 0) continue;
                    if (s.w == d.w && s.h == d.h) {
                        CopyPart(source, s, out, d);
                    } else {
                        // A failed stretch ends both loops and discards the whole bake, so no
                        // half-filled picture is kept.
                        drawn = SDL_SoftStretchLinear(source, &s, out, &d) == 0;
                    }
                }
            }
        } else if (drawn) {
            drawn = SDL_SoftStretchLinear(source, nullptr, out, nullptr) == 0;
        }
        if (!drawn) {
            // Nothing is stored on this path, so a later call tries again.
            SDL_FreeSurface(out);
            return nullptr;
        }
        // White would leave each channel as it is, so the pass is skipped.
        if (tint.r != 255 || tint.g != 255 || tint.b != 255) {
            auto* pixels = static_cast<Uint32*>(out->pixels);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    Uint32& p = pixels[y * (out->pitch / 4) + x];
                    Uint8 r, g, b, a;
                    SDL_GetRGBA(p, out->format, &r, &g, &b, &a);
                    // Each channel is scaled and rounded down: 200 under a tint of 128 becomes 200
                    // * 128 / 255 = 100. Alpha is kept, so tinting does not alter which pixels are
                    // opaque.
                    p = SDL_MapRGBA(out->format, static_cast<Uint8>(r * tint.r / 255), static_cast<Uint8>(g * tint.g / 255),
                                    static_cast<Uint8>(b * tint.b / 255), a);
                }
            }
        }
    }
    Baking baking;
    baking.pieces = OpaquePieces(out);
    baking.texture = SDL_CreateTextureFromSurface(mRenderer, out);
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    if (baking.pieces.size() == 1 && baking.pieces[0].opaque && baking.pieces[0].rect.w == width &&
        baking.pieces[0].rect.h == height) {
        // Opaque all over (a backdrop): copied unblended as it is, no second copy needed.
        baking.pieces.clear();
        blend = SDL_BLENDMODE_NONE;
    }
    // A second copy for the opaque pieces: switching one texture's blend mode per
    // piece makes SDL work out its blitter anew every time.
    if (baking.texture && !baking.pieces.empty()) {
        baking.opaque = SDL_CreateTextureFromSurface(mRenderer, out);
        if (baking.opaque) {
            SDL_SetTextureBlendMode(baking.opaque, SDL_BLENDMODE_NONE);
        } else {
            // Without the second texture the pieces cannot be copied unblended, so they are
            // dropped and the picture is blended as a whole.
            baking.pieces.clear();
        }
    }
    SDL_FreeSurface(out);
    if (baking.texture) SDL_SetTextureBlendMode(baking.texture, blend);
    Entry entry;
    entry.baking = std::move(baking);
    entry.lastFrame = mFrame;
    // Counts 0 for a failed texture and double when the opaque copy exists: 100 x 50 takes 20000
    // bytes, or 40000 with both. Evict subtracts this same number, which keeps mBakedBytes in
    // step.
    entry.bytes = (entry.baking.texture ? 1u : 0u) * static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u *
                  (entry.baking.opaque ? 2u : 1u);
    mBakedBytes += entry.bytes;
    auto placed = mBaked.emplace(std::move(key), std::move(entry)).first;
    return placed->second.baking.texture ? &placed->second.baking : nullptr;
}

std::size_t PictureCache::Bytes(const SDL_Surface* surface) {
    return static_cast<std::size_t>(surface->h) * static_cast<std::size_t>(surface->pitch);
}

void PictureCache::TrimSources(std::size_t keepBytes) {
    std::size_t bytes = 0;
    for (auto& [name, surface] : mSources) bytes += Bytes(surface);
    // Surfaces go in the order they were decoded; using one again does not move it back in the
    // queue.
    while (!mSources.empty() && bytes > keepBytes) {
        bytes -= Bytes(mSources.front().second);
        SDL_FreeSurface(mSources.front().second);
        mSources.erase(mSources.begin());
    }
}

void PictureCache::DropSources() { TrimSources(0); }

void PictureCache::EndFrame(std::size_t outputPixels) {
    DropSources();
    // The budget grows with the output, at 4 bytes per pixel, but never falls below 4 MiB. This
    // must come before the counter advances, since Evict spares entries marked with the current
    // frame.
    Evict(std::max<std::size_t>(4u << 20, kBakedBudgetScreens * outputPixels * 4u));
    // Owners not drawn for a while (gone, or hidden) are forgotten.
    if (mFrame % 256 == 0) {
        // Swept once in 256 frames: at frame 512 an owner last seen in 510 stays and one from 509
        // goes. The moving test in Baked needs no more than the frame before.
        std::erase_if(mOwners, [this](const auto& owner) { return owner.second.frame + 2 < mFrame; });
    }
    ++mFrame;
    mProvisional = false;
}

void PictureCache::Evict(std::size_t bakedBudget) {
    // On the software renderer a picture's texture only serves what is drawn
    // unbaked (a fade, a turn); one not drawn in this frame can be loaded again.
    if (mSoftware && mPictureBytes > kUnbakedBudgetBytes) {
        for (auto it = mPictures.begin(); it != mPictures.end() && mPictureBytes > kUnbakedBudgetBytes;) {
            // Entries without a texture stay: they hold no bytes, and erasing them would repeat
            // the file search and the log message.
            if (it->second.texture && it->second.lastFrame != mFrame) {
                SDL_DestroyTexture(it->second.texture);
                mPictureBytes -= it->second.bytes;
                it = mPictures.erase(it);
            } else {
                ++it;
            }
        }
    }
    constexpr std::size_t kMaxEntries = 2048;
    // Size and number are limited separately, since many small or failed bakes would hardly show
    // in the byte count.
    if (mBakedBytes <= bakedBudget && mBaked.size() <= kMaxEntries) return;
    std::vector<std::pair<std::uint64_t, std::string>> unused;
    for (const auto& [key, entry] : mBaked) {
        // Bakes used in this frame are no candidates, so the totals may stay above the limits when
        // one frame needs that much.
        if (entry.lastFrame != mFrame) unused.emplace_back(entry.lastFrame, key);
    }
    // Pairs sort by frame first, so the bakes unused for longest go first, and the loop stops as
    // soon as both limits are met.
    std::sort(unused.begin(), unused.end());
    for (const auto& [frame, key] : unused) {
        if (mBakedBytes <= bakedBudget && mBaked.size() <= kMaxEntries) break;
        // The key was copied from this map and occurs once in the list, so the lookup finds its
        // entry.
        auto it = mBaked.find(key);
        if (it->second.baking.texture) SDL_DestroyTexture(it->second.baking.texture);
        if (it->second.baking.opaque) SDL_DestroyTexture(it->second.baking.opaque);
        mBakedBytes -= it->second.bytes;
        mBaked.erase(it);
    }
}


}  // namespace platform::sdl
