#include "platform/sdl/UiRenderer.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "engine/Log.hpp"
#include "engine/Pictures.hpp"
#include "engine/ui/Layout.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/UiTree.hpp"
#include "platform/sdl/AssetPath.hpp"

namespace platform::sdl {

using engine::Vector2;
using engine::ui::Affine;
using engine::ui::Rect;

// The node's box and the map from its local space to output pixels.
struct NodeSpace {
    Affine toPixels;
    Rect local;
    // Set for the children of a scroll view's content: its viewport in output
    // pixels, outside which they are not drawn at all.
    bool culls = false;
    float cullX0 = 0, cullY0 = 0, cullX1 = 0, cullY1 = 0;
};

struct UiRenderer::Frame {
    Stats stats;
};

Letterbox Letterbox::Fit(int outputWidth, int outputHeight) {
    Letterbox box;
    float sx = static_cast<float>(outputWidth) / engine::ui::kReferenceWidth;
    float sy = static_cast<float>(outputHeight) / engine::ui::kReferenceHeight;
    box.scale = std::max(std::min(sx, sy), 1e-6f);
    box.offsetX = (static_cast<float>(outputWidth) - engine::ui::kReferenceWidth * box.scale) * 0.5f;
    box.offsetY = (static_cast<float>(outputHeight) - engine::ui::kReferenceHeight * box.scale) * 0.5f;
    return box;
}

UiRenderer::UiRenderer(SDL_Renderer* renderer, std::filesystem::path assetDir)
    : mRenderer(renderer), mAssetDir(std::move(assetDir)) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0) mSoftware = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

UiRenderer::~UiRenderer() { ClearCache(); }

void UiRenderer::ClearCache() {
    for (auto& [name, texture] : mPictures) {
        if (texture) SDL_DestroyTexture(texture);
    }
    mPictures.clear();
    if (mPlaceholder) SDL_DestroyTexture(mPlaceholder);
    mPlaceholder = nullptr;
    for (auto& [radius, texture] : mCorners) {
        if (texture) SDL_DestroyTexture(texture);
    }
    mCorners.clear();
    for (auto& [key, baking] : mBaked) {
        if (baking.texture) SDL_DestroyTexture(baking.texture);
        if (baking.opaque) SDL_DestroyTexture(baking.opaque);
    }
    mBaked.clear();
    for (auto& [name, surface] : mPictureSurfaces) SDL_FreeSurface(surface);
    mPictureSurfaces.clear();
    if (mLayer) SDL_DestroyTexture(mLayer);
    mLayer = nullptr;
    mLayerValid = false;
    mItems.clear();
    mLastItems.clear();
}

void UiRenderer::SetOptions(Options options) {
    mOptions = options;
    mLayerValid = false;
}

SDL_Texture* UiRenderer::Picture(const std::string& name) {
    auto it = mPictures.find(name);
    if (it != mPictures.end()) return it->second;
    SDL_Texture* texture = nullptr;
    // Downloaded pictures live in memory; their bytes were checked when they arrived.
    const auto downloaded = engine::DownloadedPicture::BytesOf(name);
    std::filesystem::path path = downloaded ? std::filesystem::path() : AssetFile(mAssetDir, name, ".png");
    SDL_Surface* loaded = nullptr;
    if (downloaded) {
        loaded = IMG_Load_RW(SDL_RWFromConstMem(downloaded->data(), static_cast<int>(downloaded->size())), 1);
    } else if (!path.empty()) {
        loaded = IMG_Load(path.string().c_str());
    }
    {
        if (SDL_Surface* surface = loaded) {
            texture = SDL_CreateTextureFromSurface(mRenderer, surface);
            SDL_Surface* kept = mSoftware && texture ? SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
            if (kept) mPictureSurfaces.emplace(name, kept);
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
    mPictures.emplace(name, texture);
    return texture;
}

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
            float cx = std::clamp(px, radius, fsize - radius);
            float cy = std::clamp(py, radius, fsize - radius);
            float d = std::hypot(px - cx, py - cy);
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

}  // namespace

SDL_Texture* UiRenderer::Placeholder() {
    if (!mPlaceholder) mPlaceholder = RoundedSquareTexture(mRenderer, 64, 14.0f);
    return mPlaceholder;
}

SDL_Texture* UiRenderer::Corners(int radius) {
    auto it = mCorners.find(radius);
    if (it != mCorners.end()) return it->second;
    SDL_Texture* texture = RoundedSquareTexture(mRenderer, 2 * radius, static_cast<float>(radius));
    mCorners.emplace(radius, texture);
    return texture;
}

namespace {

// Splits a picture into bands of rows; in each band the span that is opaque on
// every row is copied without blending and the sides are blended. The bands
// are chosen to balance blended pixels against the cost of each extra blit.
std::vector<PicturePiece> OpaquePieces(const SDL_Surface* surface) {
    using Piece = PicturePiece;
    const int w = surface->w, h = surface->h;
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
    std::vector<double> best(static_cast<std::size_t>(h) + 1, 0.0);
    std::vector<int> from(static_cast<std::size_t>(h) + 1, 0);
    auto bandCost = [&](int rows, int l, int r) {
        if (r - l < kMinCore) return kBlit + static_cast<double>(rows) * w;
        int blits = 1 + (l > 0) + (r < w);
        return kBlit * blits + static_cast<double>(rows) * ((w - (r - l)) + kCopy * (r - l));
    };
    for (int end = 1; end <= h; ++end) {
        int l = 0, r = w;
        double bestHere = 1e300;
        int bestFrom = end - 1;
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
    for (int end = h; end > 0;) {
        int start = from[static_cast<std::size_t>(end)];
        int l = 0, r = w;
        for (int y = start; y < end; ++y) {
            l = std::max(l, left[static_cast<std::size_t>(y)]);
            r = std::min(r, right[static_cast<std::size_t>(y)]);
        }
        const int rows = end - start;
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

// Two borders along one axis, shrunk together when the length cannot hold both.
void FitBorders(float length, float& a, float& b) {
    a = std::max(a, 0.0f);
    b = std::max(b, 0.0f);
    const float sum = a + b;
    if (sum > length && sum > 0.0f) {
        const float k = std::max(length, 0.0f) / sum;
        a *= k;
        b *= k;
    }
}

// The four edges of a sliced axis in whole pixels: start, the two inner borders, end.
void SliceEdges(int length, float a, float b, int out[4]) {
    FitBorders(static_cast<float>(length), a, b);
    out[0] = 0;
    out[1] = static_cast<int>(std::lround(a));
    out[3] = length;
    out[2] = std::max(out[1], length - static_cast<int>(std::lround(b)));
}

// A part copied at its own size needs no filter: the corners stay pixel for pixel.
void CopyPart(const SDL_Surface* from, const SDL_Rect& s, SDL_Surface* to, const SDL_Rect& d) {
    for (int y = 0; y < s.h; ++y) {
        const auto* src = static_cast<const Uint8*>(from->pixels) + (s.y + y) * from->pitch + s.x * 4;
        auto* dst = static_cast<Uint8*>(to->pixels) + (d.y + y) * to->pitch + d.x * 4;
        std::memcpy(dst, src, static_cast<std::size_t>(s.w) * 4);
    }
}

}  // namespace

const UiRenderer::Baking* UiRenderer::Baked(const std::string& picture, int width, int height, engine::Color tint, int radius,
                                           const Slices* slices) {
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return nullptr;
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
    if (auto it = mBaked.find(key); it != mBaked.end()) return it->second.texture ? &it->second : nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    if (picture.empty()) {
        // The placeholder: a rounded box.
        const float round = std::min({static_cast<float>(radius), width * 0.5f, height * 0.5f});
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
        auto source = mPictureSurfaces.find(picture);
        bool drawn = source != mPictureSurfaces.end();
        if (drawn && slices) {
            for (int j = 0; j < 3 && drawn; ++j) {
                for (int i = 0; i < 3 && drawn; ++i) {
                    const SDL_Rect s{slices->srcX[i], slices->srcY[j], slices->srcX[i + 1] - slices->srcX[i],
                                     slices->srcY[j + 1] - slices->srcY[j]};
                    const SDL_Rect d{slices->dstX[i], slices->dstY[j], slices->dstX[i + 1] - slices->dstX[i],
                                     slices->dstY[j + 1] - slices->dstY[j]};
                    if (s.w <= 0 || s.h <= 0 || d.w <= 0 || d.h <= 0) continue;
                    if (s.w == d.w && s.h == d.h) {
                        CopyPart(source->second, s, out, d);
                    } else {
                        drawn = SDL_SoftStretchLinear(source->second, &s, out, &d) == 0;
                    }
                }
            }
        } else if (drawn) {
            drawn = SDL_SoftStretchLinear(source->second, nullptr, out, nullptr) == 0;
        }
        if (!drawn) {
            SDL_FreeSurface(out);
            return nullptr;
        }
        if (tint.r != 255 || tint.g != 255 || tint.b != 255) {
            auto* pixels = static_cast<Uint32*>(out->pixels);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    Uint32& p = pixels[y * (out->pitch / 4) + x];
                    Uint8 r, g, b, a;
                    SDL_GetRGBA(p, out->format, &r, &g, &b, &a);
                    p = SDL_MapRGBA(out->format, static_cast<Uint8>(r * tint.r / 255), static_cast<Uint8>(g * tint.g / 255),
                                    static_cast<Uint8>(b * tint.b / 255), a);
                }
            }
        }
    }
    Baking baking;
    baking.pieces = OpaquePieces(out);
    baking.texture = SDL_CreateTextureFromSurface(mRenderer, out);
    // A second copy for the opaque pieces: switching one texture's blend mode per
    // piece makes SDL work out its blitter anew every time.
    if (baking.texture && !baking.pieces.empty()) {
        baking.opaque = SDL_CreateTextureFromSurface(mRenderer, out);
        if (baking.opaque) {
            SDL_SetTextureBlendMode(baking.opaque, SDL_BLENDMODE_NONE);
        } else {
            baking.pieces.clear();
        }
    }
    SDL_FreeSurface(out);
    if (baking.texture) SDL_SetTextureBlendMode(baking.texture, SDL_BLENDMODE_BLEND);
    auto placed = mBaked.emplace(std::move(key), baking).first;
    return placed->second.texture ? &placed->second : nullptr;
}

void UiRenderer::BeforeDrawing(const SDL_Rect* opaqueCover) {
    if (!mClearPending) return;
    mClearPending = false;
    if (opaqueCover && opaqueCover->x <= 0 && opaqueCover->y <= 0 && opaqueCover->x + opaqueCover->w >= mOutputW &&
        opaqueCover->y + opaqueCover->h >= mOutputH) {
        return;
    }
    DrawItem clear;
    clear.kind = DrawItem::Kind::Fill;
    clear.clear = true;
    clear.blend = SDL_BLENDMODE_NONE;
    clear.colour = {0, 0, 0, 255};
    clear.dst = clear.bounds = {0, 0, mOutputW, mOutputH};
    mItems.push_back(std::move(clear));
}

UiRenderer::Stats UiRenderer::Draw(const engine::World& world, int outputWidth, int outputHeight) {
    Frame frame;
    // A screen that keeps changing sizes (an animation) would grow the baked copies
    // without end. Dropped between frames, as this frame's items will name them.
    if (mBaked.size() >= 2048) {
        for (auto& [k, baking] : mBaked) {
            if (baking.texture) SDL_DestroyTexture(baking.texture);
            if (baking.opaque) SDL_DestroyTexture(baking.opaque);
        }
        mBaked.clear();
        // The kept frame names textures that are gone (and whose addresses may come back).
        mLayerValid = false;
    }
    mItems.clear();
    mClearPending = true;
    mOutputW = outputWidth;
    mOutputH = outputHeight;
    Letterbox box = Letterbox::Fit(outputWidth, outputHeight);
    Affine toPixels = Affine::Translate(box.offsetX, box.offsetY) * Affine::Scale(box.scale, box.scale);
    Rect reference{0, 0, engine::ui::kReferenceWidth, engine::ui::kReferenceHeight};
    for (engine::ui::Canvas* canvas : engine::ui::CanvasesInDrawOrder(world)) {
        engine::GameObject& root = canvas->gameObject();
        engine::ui::RebuildLayouts(root);
        NodeSpace parent{toPixels, reference};
        DrawNode(root, parent, 1.0f, frame);
    }
    BeforeDrawing();  // nothing drawn: still a clean frame
    Present(frame.stats);
    return frame.stats;
}

void UiRenderer::DrawNode(engine::GameObject& node, const NodeSpace& parent, float alpha, Frame& frame) {
    if (node.destroyed() || !node.activeSelf()) return;
    NodeSpace space = parent;
    space.culls = false;
    if (auto* rt = node.GetComponent<engine::ui::RectTransform>()) {
        space.local = rt->LocalRect({parent.local.width, parent.local.height});
        space.toPixels = parent.toPixels * rt->LocalToParent(parent.local);
        if (parent.culls) {
            const Vector2 a = space.toPixels.Apply({space.local.x, space.local.y});
            const Vector2 b = space.toPixels.Apply({space.local.x + space.local.width, space.local.y + space.local.height});
            if (std::max(a.x, b.x) < parent.cullX0 || std::min(a.x, b.x) > parent.cullX1 ||
                std::max(a.y, b.y) < parent.cullY0 || std::min(a.y, b.y) > parent.cullY1) {
                return;
            }
        }
    }
    if (auto* holder = node.parent() ? node.parent()->GetComponent<engine::ui::ScrollRect>() : nullptr;
        holder && holder->content == &node) {
        // The content's box is the whole list; what it holds is tested against the viewport.
        const Vector2 a = parent.toPixels.Apply({parent.local.x, parent.local.y});
        const Vector2 b = parent.toPixels.Apply({parent.local.x + parent.local.width, parent.local.y + parent.local.height});
        space.culls = true;
        space.cullX0 = std::min(a.x, b.x);
        space.cullY0 = std::min(a.y, b.y);
        space.cullX1 = std::max(a.x, b.x);
        space.cullY1 = std::max(a.y, b.y);
    }
    if (auto* group = node.GetComponent<engine::ui::CanvasGroup>()) alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
    if (alpha <= 0.0f) return;
    if (auto* image = node.GetComponent<engine::ui::Image>()) DrawImage(*image, space, alpha, frame);
    if (auto* text = node.GetComponent<engine::ui::Text>()) DrawText(*text, space, alpha, frame);
    for (auto* child : node.children()) DrawNode(*child, space, alpha, frame);
}

namespace {

// A clockwise pie from the top, as a triangle fan over the texture.
void RadialFan(std::vector<SDL_Vertex>& vertices, const Affine& m, const Rect& r, float amount,
               bool counterClockwise, SDL_Color color) {
    const int segments = std::max(2, static_cast<int>(std::ceil(amount * 48.0f)));
    vertices.reserve(static_cast<std::size_t>(segments) * 3);
    Vector2 c = r.Center();
    auto vertex = [&](Vector2 local) {
        Vector2 p = m.Apply(local);
        SDL_Vertex v;
        v.position = {p.x, p.y};
        v.color = color;
        v.tex_coord = {(local.x - r.x) / r.width, (local.y - r.y) / r.height};
        return v;
    };
    // Points on the box's edge, found along rays from the centre.
    auto edge = [&](float turn) {
        float angle = turn * 2.0f * std::numbers::pi_v<float>;
        if (counterClockwise) angle = -angle;
        float dx = std::sin(angle);
        float dy = -std::cos(angle);
        float hx = r.width * 0.5f;
        float hy = r.height * 0.5f;
        float t = std::min(std::fabs(dx) > 1e-6f ? hx / std::fabs(dx) : 1e9f,
                           std::fabs(dy) > 1e-6f ? hy / std::fabs(dy) : 1e9f);
        return Vector2{c.x + dx * t, c.y + dy * t};
    };
    for (int i = 0; i < segments; ++i) {
        float t0 = amount * static_cast<float>(i) / static_cast<float>(segments);
        float t1 = amount * static_cast<float>(i + 1) / static_cast<float>(segments);
        vertices.push_back(vertex(c));
        vertices.push_back(vertex(edge(t0)));
        vertices.push_back(vertex(edge(t1)));
    }
}

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{};
    if (!SDL_IntersectRect(&a, &b, &out)) return SDL_Rect{0, 0, 0, 0};
    return out;
}

bool Empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    SDL_Rect out{};
    SDL_UnionRect(&a, &b, &out);
    return out;
}

// Around points in output pixels, with a pixel to spare for smoothing.
SDL_Rect BoundsOf(const Vector2* points, std::size_t count) {
    float x0 = points[0].x, x1 = points[0].x, y0 = points[0].y, y1 = points[0].y;
    for (std::size_t i = 1; i < count; ++i) {
        x0 = std::min(x0, points[i].x);
        x1 = std::max(x1, points[i].x);
        y0 = std::min(y0, points[i].y);
        y1 = std::max(y1, points[i].y);
    }
    if (!(x1 - x0 < 1e7f) || !(y1 - y0 < 1e7f)) return SDL_Rect{-(1 << 24), -(1 << 24), 1 << 25, 1 << 25};
    int ix0 = static_cast<int>(std::floor(x0)) - 2, iy0 = static_cast<int>(std::floor(y0)) - 2;
    int ix1 = static_cast<int>(std::ceil(x1)) + 2, iy1 = static_cast<int>(std::ceil(y1)) + 2;
    return SDL_Rect{ix0, iy0, ix1 - ix0, iy1 - iy0};
}

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

bool ClipExactSize(SDL_Texture* texture, const SDL_Rect& dst) {
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    return tw == dst.w && th == dst.h;
}

}  // namespace

bool UiRenderer::DrawItem::SameAs(const DrawItem& o) const {
    auto sameColour = [](SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
    if (kind != o.kind || clear != o.clear || hasSrc != o.hasSrc || blend != o.blend || texture != o.texture ||
        content != o.content || !sameColour(colour, o.colour) || !SameRect(dst, o.dst) || !SameRect(bounds, o.bounds) ||
        pieces != o.pieces || (hasSrc && !SameRect(src, o.src))) {
        return false;
    }
    if (kind == Kind::CopyEx) {
        return dstF.x == o.dstF.x && dstF.y == o.dstF.y && dstF.w == o.dstF.w && dstF.h == o.dstF.h &&
               angle == o.angle && flip == o.flip;
    }
    if (kind == Kind::Geometry) {
        if (vertices.size() != o.vertices.size()) return false;
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const SDL_Vertex &a = vertices[i], &b = o.vertices[i];
            if (a.position.x != b.position.x || a.position.y != b.position.y || a.tex_coord.x != b.tex_coord.x ||
                a.tex_coord.y != b.tex_coord.y || !sameColour(a.color, b.color)) {
                return false;
            }
        }
    }
    return true;
}

bool UiRenderer::DrawItem::ClipExact() const {
    if (kind == Kind::Fill) return true;
    if (kind != Kind::Copy) return false;
    // A scaled copy picks its source pixels from the clipped span, which can round another way.
    int tw = 0, th = 0;
    if (hasSrc) {
        tw = src.w;
        th = src.h;
    } else {
        SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    }
    return tw == dst.w && th == dst.h;
}

void UiRenderer::PushFill(const SDL_Rect& rect, SDL_Color colour, SDL_BlendMode blend) {
    DrawItem item;
    item.kind = DrawItem::Kind::Fill;
    item.colour = colour;
    item.blend = blend;
    item.dst = rect;
    item.bounds = Intersect(rect, SDL_Rect{0, 0, mOutputW, mOutputH});
    mItems.push_back(std::move(item));
}

// A copy of a texture as it is set up now: its tint, alpha and blend mode are
// part of what the frame draws, so changes to them mark the item as changed.
UiRenderer::DrawItem UiRenderer::TextureItem(DrawItem::Kind kind, SDL_Texture* texture, const SDL_Rect* src) {
    DrawItem item;
    item.kind = kind;
    item.texture = texture;
    if (src) {
        item.hasSrc = true;
        item.src = *src;
    }
    SDL_GetTextureColorMod(texture, &item.colour.r, &item.colour.g, &item.colour.b);
    SDL_GetTextureAlphaMod(texture, &item.colour.a);
    SDL_GetTextureBlendMode(texture, &item.blend);
    return item;
}

void UiRenderer::PushCopy(SDL_Texture* texture, const SDL_Rect* src, const SDL_Rect& dst,
                          const std::vector<Piece>* pieces) {
    DrawItem item = TextureItem(DrawItem::Kind::Copy, texture, src);
    item.dst = dst;
    if (pieces && !pieces->empty() && !src && item.colour.r == 255 && item.colour.g == 255 && item.colour.b == 255 && item.colour.a == 255 &&
        item.blend == SDL_BLENDMODE_BLEND && ClipExactSize(texture, dst)) {
        item.pieces = pieces;
    }
    item.bounds = Intersect(dst, SDL_Rect{0, 0, mOutputW, mOutputH});
    mItems.push_back(std::move(item));
}

// Draws the source part of a texture over a local rectangle mapped by m.
void UiRenderer::PushCopyF(SDL_Texture* texture, const SDL_Rect* src, const Affine& m, const Rect& r,
                           std::size_t content) {
    SDL_FRect dst;
    double angle = 0.0;
    int flip = SDL_FLIP_NONE;
    bool axisAligned = std::fabs(m.b) < 1e-4f && std::fabs(m.c) < 1e-4f;
    if (axisAligned) {
        Vector2 p0 = m.Apply({r.x, r.y});
        Vector2 p1 = m.Apply({r.x + r.width, r.y + r.height});
        if (p1.x < p0.x) {
            std::swap(p0.x, p1.x);
            flip |= SDL_FLIP_HORIZONTAL;
        }
        if (p1.y < p0.y) {
            std::swap(p0.y, p1.y);
            flip |= SDL_FLIP_VERTICAL;
        }
        dst = {p0.x, p0.y, p1.x - p0.x, p1.y - p0.y};
        if (flip == SDL_FLIP_NONE && mSoftware && std::fabs(dst.x) < 1e7f && std::fabs(dst.y) < 1e7f &&
            dst.w < 1e7f && dst.h < 1e7f) {
            // The software renderer cuts a float box to whole pixels this way itself;
            // whole pixels let the copy be compared, clipped and culled.
            SDL_Rect whole{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                           static_cast<int>(dst.h)};
            PushCopy(texture, src, whole);
            mItems.back().content = content;
            return;
        }
    } else {
        // Rotated: SDL turns a box about its centre, so find the unrotated box around the same centre.
        float sx = std::hypot(m.a, m.b);
        float sy = std::hypot(m.c, m.d);
        Vector2 centre = m.Apply(r.Center());
        float w = r.width * sx;
        float h = r.height * sy;
        dst = {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
        angle = std::atan2(m.b, m.a) * 180.0 / std::numbers::pi;
    }
    DrawItem item = TextureItem(DrawItem::Kind::CopyEx, texture, src);
    item.dstF = dst;
    item.angle = angle;
    item.flip = static_cast<SDL_RendererFlip>(flip);
    item.content = content;
    const Vector2 corners[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.width, r.y}), m.Apply({r.x, r.y + r.height}),
                                m.Apply({r.x + r.width, r.y + r.height})};
    item.bounds = Intersect(BoundsOf(corners, 4), SDL_Rect{0, 0, mOutputW, mOutputH});
    mItems.push_back(std::move(item));
}

// The placeholder keeps round corners of one size on any box. Only the four
// corners are pictures, drawn at their own size; the rest are plain fills,
// which the software renderer does at memory speed.
bool UiRenderer::DrawRoundedBox(const Affine& m, const Rect& r, SDL_Color colour) {
    if (std::fabs(m.b) > 1e-4f || std::fabs(m.c) > 1e-4f) return false;
    Vector2 p0 = m.Apply({r.x, r.y});
    Vector2 p1 = m.Apply({r.x + r.width, r.y + r.height});
    // Whole pixels, so the fills and the corners meet without seams.
    int x0 = static_cast<int>(std::lround(std::min(p0.x, p1.x)));
    int x1 = static_cast<int>(std::lround(std::max(p0.x, p1.x)));
    int y0 = static_cast<int>(std::lround(std::min(p0.y, p1.y)));
    int y1 = static_cast<int>(std::lround(std::max(p0.y, p1.y)));
    if (x1 <= x0 || y1 <= y0) return true;
    const SDL_Rect whole{x0, y0, x1 - x0, y1 - y0};
    if (x0 <= 0 && y0 <= 0 && x1 >= mOutputW && y1 >= mOutputH) {
        // A box over the whole output is the screen itself: no corners to round.
        BeforeDrawing(colour.a == 255 ? &whole : nullptr);
        PushFill(whole, colour, colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        return true;
    }
    BeforeDrawing();
    // About 20 reference units of radius, never more than half the box.
    int corner = static_cast<int>(std::min({20.0f * std::fabs(m.a), (x1 - x0) * 0.5f, (y1 - y0) * 0.5f}));
    const SDL_Rect fills[3] = {{x0 + corner, y0, x1 - x0 - 2 * corner, corner},
                               {x0, y0 + corner, x1 - x0, y1 - y0 - 2 * corner},
                               {x0 + corner, y1 - corner, x1 - x0 - 2 * corner, corner}};
    for (const SDL_Rect& f : fills) {
        if (f.w > 0 && f.h > 0) PushFill(f, colour, colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }
    if (corner <= 0) return true;
    SDL_Texture* corners = Corners(corner);
    if (!corners) return true;
    SDL_SetTextureColorMod(corners, colour.r, colour.g, colour.b);
    SDL_SetTextureAlphaMod(corners, colour.a);
    const SDL_Rect src[4] = {{0, 0, corner, corner}, {corner, 0, corner, corner}, {0, corner, corner, corner},
                             {corner, corner, corner, corner}};
    const SDL_Rect dst[4] = {{x0, y0, corner, corner}, {x1 - corner, y0, corner, corner},
                             {x0, y1 - corner, corner, corner}, {x1 - corner, y1 - corner, corner, corner}};
    for (int i = 0; i < 4; ++i) PushCopy(corners, &src[i], dst[i]);
    return true;
}

void UiRenderer::DrawImage(const engine::ui::Image& image, const NodeSpace& space, float alpha, Frame& frame) {
    Rect r = space.local;
    if (r.width <= 0 || r.height <= 0) return;
    SDL_Texture* texture = image.picture.empty() ? nullptr : Picture(image.picture);
    // Only a plain box can vouch for covering the output; anything else clears first.
    if (texture) BeforeDrawing();
    bool placeholder = !texture;
    if (placeholder) texture = Placeholder();
    if (!texture) return;
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    const bool sliced = !placeholder && image.type == engine::ui::ImageType::Sliced && !image.border.Empty() &&
                        image.fillAmount >= 1.0f && tw > 0 && th > 0;
    // The picture's own borders, shrunk to fit a picture smaller than them.
    int srcX[4], srcY[4];
    if (sliced) {
        SliceEdges(tw, image.border.left, image.border.right, srcX);
        SliceEdges(th, image.border.top, image.border.bottom, srcY);
    }
    if (image.preserveAspect && !placeholder && !sliced && tw > 0 && th > 0) {
        float scale = std::min(r.width / static_cast<float>(tw), r.height / static_cast<float>(th));
        float w = static_cast<float>(tw) * scale;
        float h = static_cast<float>(th) * scale;
        r = {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
    }
    const engine::Color& tint = image.color;
    auto a = static_cast<Uint8>(std::lround(std::clamp(alpha * static_cast<float>(tint.a), 0.0f, 255.0f)));
    // A clear image only takes taps (a blocker, a list's gaps): nothing to draw.
    if (a == 0) return;
    const Affine& m = space.toPixels;
    if (mSoftware && a == 255 && image.fillAmount >= 1.0f && std::fabs(m.b) < 1e-4f && std::fabs(m.c) < 1e-4f &&
        m.a > 0 && m.d > 0) {
        Vector2 p0 = m.Apply({r.x, r.y});
        Vector2 p1 = m.Apply({r.x + r.width, r.y + r.height});
        SDL_Rect dst{static_cast<int>(std::lround(p0.x)), static_cast<int>(std::lround(p0.y)), 0, 0};
        dst.w = static_cast<int>(std::lround(p1.x)) - dst.x;
        dst.h = static_cast<int>(std::lround(p1.y)) - dst.y;
        // Wide placeholders are mostly plain fill, which is quicker still.
        bool wideFill = placeholder && dst.w >= 400 && DrawRoundedBox(m, r, SDL_Color{tint.r, tint.g, tint.b, 255});
        if (!wideFill) {
            BeforeDrawing();
            int radius = placeholder ? static_cast<int>(20.0f * m.a) : 0;
            Slices slices{};
            if (sliced) {
                std::copy(srcX, srcX + 4, slices.srcX);
                std::copy(srcY, srcY + 4, slices.srcY);
                // One picture pixel per reference unit: the corners scale with the screen, not the box.
                SliceEdges(dst.w, image.border.left * m.a, image.border.right * m.a, slices.dstX);
                SliceEdges(dst.h, image.border.top * m.d, image.border.bottom * m.d, slices.dstY);
            }
            if (const Baking* baked = Baked(placeholder ? std::string() : image.picture, dst.w, dst.h, tint, radius,
                                            sliced ? &slices : nullptr)) {
                PushCopy(baked->texture, nullptr, dst, &baked->pieces);
                if (mItems.back().pieces) mItems.back().opaque = baked->opaque;
                wideFill = true;
            }
        }
        if (wideFill) {
            ++frame.stats.images;
            if (placeholder) ++frame.stats.placeholders;
            return;
        }
    }
    BeforeDrawing(nullptr);
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, a);

    if (sliced) {
        PushSliced(texture, srcX, srcY, m, r, image.border);
        ++frame.stats.images;
        return;
    }
    float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (!(fill > 0.0f)) return;
    if (image.fillMethod == engine::ui::FillMethod::Radial && fill < 1.0f) {
        DrawItem item;
        item.kind = DrawItem::Kind::Geometry;
        item.texture = texture;
        item.colour = SDL_Color{tint.r, tint.g, tint.b, a};
        SDL_GetTextureBlendMode(texture, &item.blend);
        RadialFan(item.vertices, space.toPixels, r, fill, image.fillFromEnd, item.colour);
        std::vector<Vector2> points;
        points.reserve(item.vertices.size());
        for (const SDL_Vertex& v : item.vertices) points.push_back({v.position.x, v.position.y});
        item.bounds = points.empty() ? SDL_Rect{0, 0, 0, 0}
                                     : Intersect(BoundsOf(points.data(), points.size()), SDL_Rect{0, 0, mOutputW, mOutputH});
        mItems.push_back(std::move(item));
    } else {
        SDL_Rect src{0, 0, tw, th};
        if (fill < 1.0f && image.fillMethod == engine::ui::FillMethod::Horizontal) {
            float w = r.width * fill;
            int sw = static_cast<int>(std::lround(static_cast<float>(tw) * fill));
            if (image.fillFromEnd) {
                r.x += r.width - w;
                src.x = tw - sw;
            }
            r.width = w;
            src.w = sw;
        } else if (fill < 1.0f && image.fillMethod == engine::ui::FillMethod::Vertical) {
            // Bars fill upwards unless told otherwise.
            float h = r.height * fill;
            int sh = static_cast<int>(std::lround(static_cast<float>(th) * fill));
            if (!image.fillFromEnd) {
                r.y += r.height - h;
                src.y = th - sh;
            }
            r.height = h;
            src.h = sh;
        }
        bool sliced = placeholder && fill >= 1.0f && DrawRoundedBox(space.toPixels, r, SDL_Color{tint.r, tint.g, tint.b, a});
        if (!sliced && src.w > 0 && src.h > 0) PushCopyF(texture, &src, space.toPixels, r);
    }
    ++frame.stats.images;
    if (placeholder) ++frame.stats.placeholders;
}

// The nine parts as nine copies. On a box that is not turned, the parts meet on
// whole pixels so no seam opens between them.
void UiRenderer::PushSliced(SDL_Texture* texture, const int srcX[4], const int srcY[4], const Affine& m, const Rect& r,
                            const engine::ui::SliceBorder& border) {
    float left = border.left, right = border.right, top = border.top, bottom = border.bottom;
    FitBorders(r.width, left, right);
    FitBorders(r.height, top, bottom);
    const float lx[4] = {r.x, r.x + left, r.x + r.width - right, r.x + r.width};
    const float ly[4] = {r.y, r.y + top, r.y + r.height - bottom, r.y + r.height};
    const bool axisAligned = std::fabs(m.b) < 1e-4f && std::fabs(m.c) < 1e-4f && m.a > 0 && m.d > 0;
    int px[4], py[4];
    for (int i = 0; i < 4; ++i) {
        px[i] = static_cast<int>(std::lround(m.Apply({lx[i], ly[0]}).x));
        py[i] = static_cast<int>(std::lround(m.Apply({lx[0], ly[i]}).y));
    }
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            const SDL_Rect src{srcX[i], srcY[j], srcX[i + 1] - srcX[i], srcY[j + 1] - srcY[j]};
            if (src.w <= 0 || src.h <= 0) continue;
            if (axisAligned) {
                const SDL_Rect dst{px[i], py[j], px[i + 1] - px[i], py[j + 1] - py[j]};
                if (dst.w > 0 && dst.h > 0) PushCopy(texture, &src, dst);
            } else if (lx[i + 1] > lx[i] && ly[j + 1] > ly[j]) {
                PushCopyF(texture, &src, m, Rect{lx[i], ly[j], lx[i + 1] - lx[i], ly[j + 1] - ly[j]});
            }
        }
    }
}

void UiRenderer::DrawText(const engine::ui::Text& text, const NodeSpace& space, float alpha, Frame& frame) {
    if (text.text.empty()) return;
    if (!mTextDrawer) {
        if (!mToldNoTextDrawer) engine::Log::Info("no text drawer installed; texts are not drawn");
        mToldNoTextDrawer = true;
        return;
    }
    const Affine& m = space.toPixels;
    float pxPerUnit = std::hypot(m.a, m.b);
    float pxPerUnitY = std::hypot(m.c, m.d);
    engine::TextStyle style = text.style;
    style.fontSize = std::max(1.0f, style.fontSize * pxPerUnitY);
    style.color.a = static_cast<std::uint8_t>(std::lround(std::clamp(alpha * style.color.a, 0.0f, 255.0f)));
    int boxWidthPx = static_cast<int>(std::floor(space.local.width * pxPerUnit));
    TextImage image = mTextDrawer->Draw(mRenderer, text.text, style, style.wrap ? boxWidthPx : 0);
    if (!image.texture || image.width <= 0 || image.height <= 0) return;
    BeforeDrawing();
    SDL_SetTextureAlphaMod(image.texture, style.color.a);
    // The image is in pixels; place it in the box in local units.
    const Rect& box = space.local;
    float w = static_cast<float>(image.width) / pxPerUnit;
    float h = static_cast<float>(image.height) / pxPerUnitY;
    float x = box.x;
    if (style.alignment == engine::TextAlignment::Center) x += (box.width - w) * 0.5f;
    if (style.alignment == engine::TextAlignment::Right) x += box.width - w;
    float y = box.y;
    if (style.vertical == engine::VerticalAlignment::Middle) y += (box.height - h) * 0.5f;
    if (style.vertical == engine::VerticalAlignment::Bottom) y += box.height - h;
    std::size_t content = std::hash<std::string>{}(text.text);
    content ^= std::hash<float>{}(style.fontSize) + 0x9e3779b97f4a7c15ULL + (content << 6) + (content >> 2);
    content ^= (std::size_t{style.color.r} << 24 | std::size_t{style.color.g} << 16 | std::size_t{style.color.b} << 8) +
               0x9e3779b97f4a7c15ULL + (content << 6) + (content >> 2);
    content ^= static_cast<std::size_t>(boxWidthPx) + 0x9e3779b97f4a7c15ULL + (content << 6) + (content >> 2);
    PushCopyF(image.texture, nullptr, m, Rect{x, y, w, h}, content);
    ++frame.stats.texts;
}


namespace {

constexpr std::uint64_t kWhole = 1u;

// True when the rectangle lies entirely under the union of the covers.
bool Covered(const SDL_Rect& r, const std::vector<SDL_Rect>& covers, std::vector<SDL_Rect>& fragments,
             std::vector<SDL_Rect>& scratch) {
    fragments.clear();
    fragments.push_back(r);
    for (auto c = covers.begin(); c != covers.end(); ++c) {
        scratch.clear();
        for (const SDL_Rect& f : fragments) {
            if (!SDL_HasIntersection(&f, &*c)) {
                scratch.push_back(f);
                continue;
            }
            const int fx1 = f.x + f.w, fy1 = f.y + f.h, cx1 = c->x + c->w, cy1 = c->y + c->h;
            if (c->y > f.y) scratch.push_back({f.x, f.y, f.w, c->y - f.y});
            if (cy1 < fy1) scratch.push_back({f.x, cy1, f.w, fy1 - cy1});
            const int y0 = std::max(f.y, c->y), y1 = std::min(fy1, cy1);
            if (c->x > f.x) scratch.push_back({f.x, y0, c->x - f.x, y1 - y0});
            if (cx1 < fx1) scratch.push_back({cx1, y0, fx1 - cx1, y1 - y0});
        }
        fragments.swap(scratch);
        if (fragments.empty()) return true;
        if (fragments.size() > 48) return false;  // too ragged to be worth the search
    }
    return false;
}

}  // namespace

void UiRenderer::Execute(const DrawItem& item, std::uint64_t pieces) {
    switch (item.kind) {
        case DrawItem::Kind::Fill:
            if (item.clear && !SDL_RenderIsClipEnabled(mRenderer)) {
                SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
                SDL_RenderClear(mRenderer);
                return;
            }
            SDL_SetRenderDrawColor(mRenderer, item.colour.r, item.colour.g, item.colour.b, item.colour.a);
            SDL_SetRenderDrawBlendMode(mRenderer, item.blend);
            SDL_RenderFillRect(mRenderer, &item.dst);
            SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_BLEND);
            return;
        case DrawItem::Kind::Copy: {
            SDL_SetTextureColorMod(item.texture, item.colour.r, item.colour.g, item.colour.b);
            SDL_SetTextureAlphaMod(item.texture, item.colour.a);
            SDL_SetTextureBlendMode(item.texture, item.blend);
            if (!item.pieces || !item.opaque || !mOptions.opaqueCulling) {
                SDL_RenderCopy(mRenderer, item.texture, item.hasSrc ? &item.src : nullptr, &item.dst);
                return;
            }
            const std::vector<Piece>& parts = *item.pieces;
            for (std::size_t i = 0; i < parts.size(); ++i) {
                if (!(pieces & (std::uint64_t{1} << i))) continue;
                const SDL_Rect& part = parts[i].rect;
                SDL_Rect to{item.dst.x + part.x, item.dst.y + part.y, part.w, part.h};
                SDL_RenderCopy(mRenderer, parts[i].opaque ? item.opaque : item.texture, &part, &to);
            }
            return;
        }
        case DrawItem::Kind::CopyEx:
            SDL_SetTextureColorMod(item.texture, item.colour.r, item.colour.g, item.colour.b);
            SDL_SetTextureAlphaMod(item.texture, item.colour.a);
            SDL_SetTextureBlendMode(item.texture, item.blend);
            if (item.angle == 0.0 && item.flip == SDL_FLIP_NONE) {
                SDL_RenderCopyF(mRenderer, item.texture, item.hasSrc ? &item.src : nullptr, &item.dstF);
            } else {
                SDL_RenderCopyExF(mRenderer, item.texture, item.hasSrc ? &item.src : nullptr, &item.dstF, item.angle,
                                  nullptr, item.flip);
            }
            return;
        case DrawItem::Kind::Geometry:
            SDL_SetTextureColorMod(item.texture, item.colour.r, item.colour.g, item.colour.b);
            SDL_SetTextureAlphaMod(item.texture, item.colour.a);
            SDL_SetTextureBlendMode(item.texture, item.blend);
            SDL_RenderGeometry(mRenderer, item.texture, item.vertices.data(), static_cast<int>(item.vertices.size()),
                               nullptr, 0);
            return;
    }
}

constexpr int kCoverCell = 128;

void UiRenderer::AddCover(const SDL_Rect& r) {
    const int index = static_cast<int>(mCovers.size());
    mCovers.push_back(r);
    mCoverStamp.push_back(0);
    const int x0 = std::max(0, r.x / kCoverCell), x1 = std::min(mCellsX - 1, (r.x + r.w - 1) / kCoverCell);
    const int y0 = std::max(0, r.y / kCoverCell), y1 = std::min(mCellsY - 1, (r.y + r.h - 1) / kCoverCell);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) mCoverCells[static_cast<std::size_t>(y * mCellsX + x)].push_back(index);
    }
}

bool UiRenderer::IsCovered(const SDL_Rect& r) {
    ++mStamp;
    mNear.clear();
    const int x0 = std::max(0, r.x / kCoverCell), x1 = std::min(mCellsX - 1, (r.x + r.w - 1) / kCoverCell);
    const int y0 = std::max(0, r.y / kCoverCell), y1 = std::min(mCellsY - 1, (r.y + r.h - 1) / kCoverCell);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            for (int index : mCoverCells[static_cast<std::size_t>(y * mCellsX + x)]) {
                auto& stamp = mCoverStamp[static_cast<std::size_t>(index)];
                if (stamp == mStamp) continue;
                stamp = mStamp;
                const SDL_Rect& c = mCovers[static_cast<std::size_t>(index)];
                if (SDL_HasIntersection(&c, &r)) {
                    mNear.push_back(c);
                }
            }
        }
    }
    if (mNear.empty()) return false;
    return Covered(r, mNear, mFragments, mScratch);
}

void UiRenderer::Cull(const SDL_Rect& clip, Stats& stats) {
    mPieces.assign(mItems.size(), std::uint64_t{0});
    mCovers.clear();
    mCoverStamp.clear();
    mCellsX = std::max(1, (mOutputW + kCoverCell - 1) / kCoverCell);
    mCellsY = std::max(1, (mOutputH + kCoverCell - 1) / kCoverCell);
    mCoverCells.resize(static_cast<std::size_t>(mCellsX * mCellsY));
    for (auto& cell : mCoverCells) cell.clear();
    for (std::size_t n = mItems.size(); n-- > 0;) {
        const DrawItem& item = mItems[n];
        const SDL_Rect shown = Intersect(item.bounds, clip);
        if (Empty(shown)) continue;
        const bool split = item.kind == DrawItem::Kind::Copy && item.pieces && item.opaque;
        if (!mOptions.opaqueCulling) {
            mPieces[n] = kWhole;
            continue;
        }
        if (split) {
            const std::vector<Piece>& parts = *item.pieces;
            for (std::size_t i = 0; i < parts.size(); ++i) {
                const SDL_Rect& part = parts[i].rect;
                SDL_Rect piece = Intersect(SDL_Rect{item.dst.x + part.x, item.dst.y + part.y, part.w, part.h}, clip);
                if (Empty(piece)) continue;
                if (IsCovered(piece)) {
                    ++stats.culled;
                } else {
                    mPieces[n] |= std::uint64_t{1} << i;
                }
            }
            for (std::size_t i = 0; i < parts.size(); ++i) {
                if (!parts[i].opaque) continue;
                const SDL_Rect& part = parts[i].rect;
                SDL_Rect piece = Intersect(SDL_Rect{item.dst.x + part.x, item.dst.y + part.y, part.w, part.h}, clip);
                if (!Empty(piece)) AddCover(piece);
            }
            continue;
        }
        if (IsCovered(shown)) {
            ++stats.culled;
            continue;
        }
        mPieces[n] = kWhole;
        const bool opaque = (item.kind == DrawItem::Kind::Fill && (item.clear || item.blend == SDL_BLENDMODE_NONE)) ||
                            (item.kind == DrawItem::Kind::Copy && item.blend == SDL_BLENDMODE_NONE &&
                             item.colour.a == 255 && ClipExactSize(item.texture, item.dst) && !item.hasSrc);
        if (opaque) AddCover(shown);
    }
}

bool UiRenderer::EnsureLayer() {
    int w = 0, h = 0;
    if (mLayer && SDL_QueryTexture(mLayer, nullptr, nullptr, &w, &h) == 0 && w == mOutputW && h == mOutputH) return true;
    if (mLayer) SDL_DestroyTexture(mLayer);
    mLayerValid = false;
    // The layer blends like the output only when it stores pixels the same way.
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    if (SDL_Texture* current = SDL_GetRenderTarget(mRenderer)) {
        SDL_QueryTexture(current, &format, nullptr, nullptr, nullptr);
    } else if (SDL_Window* window = SDL_RenderGetWindow(mRenderer)) {
        format = SDL_GetWindowPixelFormat(window);
    }
    if (format == SDL_PIXELFORMAT_UNKNOWN) format = SDL_PIXELFORMAT_ARGB8888;
    mLayer = SDL_CreateTexture(mRenderer, format, SDL_TEXTUREACCESS_TARGET, mOutputW, mOutputH);
    if (!mLayer) return false;
    SDL_SetTextureBlendMode(mLayer, SDL_BLENDMODE_NONE);
    return true;
}

std::vector<SDL_Rect> UiRenderer::Damage(const SDL_Rect& output) const {
    // Items are matched in drawing order; where the lists differ, a short look
    // ahead finds items put in or taken out (a tile leaving the board, a flying
    // copy appearing), so the rest still counts as unchanged.
    constexpr std::size_t kLookAhead = 32;
    std::vector<SDL_Rect> boxes;
    auto add = [&](const SDL_Rect& r) {
        const SDL_Rect shown = Intersect(r, output);
        if (!Empty(shown)) boxes.push_back(shown);
    };
    const std::size_t nOld = mLastItems.size(), nNew = mItems.size();
    std::size_t i = 0, j = 0;
    while (i < nOld && j < nNew) {
        if (mItems[j].SameAs(mLastItems[i])) {
            ++i;
            ++j;
            continue;
        }
        std::size_t inserted = 0, removed = 0;
        for (std::size_t k = 1; k <= kLookAhead && !inserted && !removed; ++k) {
            if (j + k < nNew && mItems[j + k].SameAs(mLastItems[i])) inserted = k;
            else if (i + k < nOld && mLastItems[i + k].SameAs(mItems[j])) removed = k;
        }
        if (inserted) {
            for (std::size_t k = 0; k < inserted; ++k) add(mItems[j + k].bounds);
            j += inserted;
        } else if (removed) {
            for (std::size_t k = 0; k < removed; ++k) add(mLastItems[i + k].bounds);
            i += removed;
        } else {
            add(mLastItems[i].bounds);
            add(mItems[j].bounds);
            ++i;
            ++j;
        }
    }
    for (; i < nOld; ++i) add(mLastItems[i].bounds);
    for (; j < nNew; ++j) add(mItems[j].bounds);
    if (boxes.empty()) return boxes;

    // Boxes close together become one; an item a clip would draw differently
    // (scaled, rotated) is redrawn whole, so a box grows around it with a
    // pixel to spare; too many boxes become their union.
    constexpr std::size_t kMaxBoxes = 24;
    auto area = [](const SDL_Rect& r) { return static_cast<long long>(r.w) * r.h; };
    // Joined when one box around both costs hardly more than the two apart.
    auto near = [&](const SDL_Rect& a, const SDL_Rect& b) {
        return area(Union(a, b)) <= area(a) + area(b) + 2048;
    };
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t a = 0; a < boxes.size(); ++a) {
            for (std::size_t b = a + 1; b < boxes.size(); ++b) {
                if (!near(boxes[a], boxes[b])) continue;
                boxes[a] = Union(boxes[a], boxes[b]);
                boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(b));
                changed = true;
                --b;
            }
        }
        for (SDL_Rect& box : boxes) {
            for (const DrawItem& item : mItems) {
                if (item.ClipExact() || !SDL_HasIntersection(&item.bounds, &box)) continue;
                const SDL_Rect around =
                    Intersect(SDL_Rect{item.bounds.x - 1, item.bounds.y - 1, item.bounds.w + 2, item.bounds.h + 2}, output);
                const SDL_Rect grown = Union(box, around);
                if (!SameRect(grown, box)) {
                    box = grown;
                    changed = true;
                }
            }
        }
        // Too many: join the two whose union adds the fewest pixels, until few enough.
        while (boxes.size() > kMaxBoxes) {
            std::size_t bestA = 0, bestB = 1;
            long long bestCost = -1;
            for (std::size_t a = 0; a < boxes.size(); ++a) {
                for (std::size_t b = a + 1; b < boxes.size(); ++b) {
                    const long long cost = area(Union(boxes[a], boxes[b])) - area(boxes[a]) - area(boxes[b]);
                    if (bestCost < 0 || cost < bestCost) {
                        bestCost = cost;
                        bestA = a;
                        bestB = b;
                    }
                }
            }
            boxes[bestA] = Union(boxes[bestA], boxes[bestB]);
            boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bestB));
            changed = true;
        }
    }
    return boxes;
}

void UiRenderer::Present(Stats& stats) {
    const SDL_Rect output{0, 0, mOutputW, mOutputH};
    const bool layered = mSoftware && mOptions.retainedLayer && mOutputW > 0 && mOutputH > 0 && EnsureLayer();
    if (!layered) {
        if (mSoftware) {
            Cull(output, stats);
        } else {
            mPieces.assign(mItems.size(), kWhole);
        }
        for (std::size_t i = 0; i < mItems.size(); ++i) {
            if (mPieces[i]) Execute(mItems[i], mPieces[i]);
        }
        stats.redrawnPixels = static_cast<long long>(mOutputW) * mOutputH;
        mLayerValid = false;
        mLastItems.clear();
        return;
    }
    // What changed since the kept frame, as a few boxes around the old and new places.
    bool full = !mLayerValid;
    std::vector<SDL_Rect> damage;
    if (!full) {
        damage = Damage(output);
        full = damage.size() == 1 && damage[0].x == 0 && damage[0].y == 0 && damage[0].w == mOutputW &&
               damage[0].h == mOutputH;
    }
    if (full) damage = {output};
    if (!damage.empty()) {
        SDL_Texture* previous = SDL_GetRenderTarget(mRenderer);
        if (SDL_SetRenderTarget(mRenderer, mLayer) != 0) {
            // No layer after all: this frame and the next draw straight to the output.
            SDL_DestroyTexture(mLayer);
            mLayer = nullptr;
            mOptions.retainedLayer = false;
            engine::Log::Warning(std::string("renderer: no layer to keep frames in: ") + SDL_GetError());
            Present(stats);
            return;
        }
        long long redrawn = 0;
        for (const SDL_Rect& box : damage) {
            if (!full) SDL_RenderSetClipRect(mRenderer, &box);
            Cull(box, stats);
            for (std::size_t i = 0; i < mItems.size(); ++i) {
                if (mPieces[i] && (full || SDL_HasIntersection(&mItems[i].bounds, &box))) Execute(mItems[i], mPieces[i]);
            }
            redrawn += static_cast<long long>(box.w) * box.h;
        }
        if (!full) SDL_RenderSetClipRect(mRenderer, nullptr);
        SDL_SetRenderTarget(mRenderer, previous);
        stats.redrawnPixels = redrawn;
    }
    SDL_RenderCopy(mRenderer, mLayer, nullptr, &output);
    mLayerValid = true;
    mLastItems.swap(mItems);
}

}  // namespace platform::sdl
