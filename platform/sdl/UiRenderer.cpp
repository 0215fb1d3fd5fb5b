#include "platform/sdl/UiRenderer.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/Log.hpp"
#include "engine/ui/Layout.hpp"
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
    for (auto& [key, texture] : mBaked) {
        if (texture) SDL_DestroyTexture(texture);
    }
    mBaked.clear();
    for (auto& [name, surface] : mPictureSurfaces) SDL_FreeSurface(surface);
    mPictureSurfaces.clear();
}

SDL_Texture* UiRenderer::Picture(const std::string& name) {
    auto it = mPictures.find(name);
    if (it != mPictures.end()) return it->second;
    SDL_Texture* texture = nullptr;
    std::filesystem::path path = AssetFile(mAssetDir, name, ".png");
    if (!path.empty()) {
        if (SDL_Surface* surface = IMG_Load(path.string().c_str())) {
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

SDL_Texture* UiRenderer::Baked(const std::string& picture, int width, int height, engine::Color tint, int radius) {
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return nullptr;
    std::string key = picture;
    key += '|';
    key += std::to_string(width) + 'x' + std::to_string(height) + '|' +
           std::to_string((tint.r << 16) | (tint.g << 8) | tint.b) + '|' + std::to_string(radius);
    if (auto it = mBaked.find(key); it != mBaked.end()) return it->second;
    // A screen that keeps changing sizes (an animation) would grow this without end.
    if (mBaked.size() >= 2048) {
        for (auto& [k, texture] : mBaked) {
            if (texture) SDL_DestroyTexture(texture);
        }
        mBaked.clear();
    }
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
        if (source == mPictureSurfaces.end() || SDL_SoftStretchLinear(source->second, nullptr, out, nullptr) != 0) {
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
    SDL_Texture* texture = SDL_CreateTextureFromSurface(mRenderer, out);
    SDL_FreeSurface(out);
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    mBaked.emplace(std::move(key), texture);
    return texture;
}

void UiRenderer::BeforeDrawing(const SDL_Rect* opaqueCover) {
    if (!mClearPending) return;
    mClearPending = false;
    if (opaqueCover && opaqueCover->x <= 0 && opaqueCover->y <= 0 && opaqueCover->x + opaqueCover->w >= mOutputW &&
        opaqueCover->y + opaqueCover->h >= mOutputH) {
        return;
    }
    SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
    SDL_RenderClear(mRenderer);
}

UiRenderer::Stats UiRenderer::Draw(const engine::World& world, int outputWidth, int outputHeight) {
    Frame frame;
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
    return frame.stats;
}

void UiRenderer::DrawNode(engine::GameObject& node, const NodeSpace& parent, float alpha, Frame& frame) {
    if (node.destroyed() || !node.activeSelf()) return;
    NodeSpace space = parent;
    if (auto* rt = node.GetComponent<engine::ui::RectTransform>()) {
        space.local = rt->LocalRect({parent.local.width, parent.local.height});
        space.toPixels = parent.toPixels * rt->LocalToParent(parent.local);
    }
    if (auto* group = node.GetComponent<engine::ui::CanvasGroup>()) alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
    if (alpha <= 0.0f) return;
    if (auto* image = node.GetComponent<engine::ui::Image>()) DrawImage(*image, space, alpha, frame);
    if (auto* text = node.GetComponent<engine::ui::Text>()) DrawText(*text, space, alpha, frame);
    for (auto* child : node.children()) DrawNode(*child, space, alpha, frame);
}

namespace {

// Draws the source part of a texture over a local rectangle mapped by m.
void Blit(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src, const Affine& m, const Rect& r) {
    SDL_FRect dst;
    bool axisAligned = std::fabs(m.b) < 1e-4f && std::fabs(m.c) < 1e-4f;
    if (axisAligned) {
        Vector2 p0 = m.Apply({r.x, r.y});
        Vector2 p1 = m.Apply({r.x + r.width, r.y + r.height});
        int flip = SDL_FLIP_NONE;
        if (p1.x < p0.x) {
            std::swap(p0.x, p1.x);
            flip |= SDL_FLIP_HORIZONTAL;
        }
        if (p1.y < p0.y) {
            std::swap(p0.y, p1.y);
            flip |= SDL_FLIP_VERTICAL;
        }
        dst = {p0.x, p0.y, p1.x - p0.x, p1.y - p0.y};
        if (flip == SDL_FLIP_NONE) {
            SDL_RenderCopyF(renderer, texture, src, &dst);
        } else {
            SDL_RenderCopyExF(renderer, texture, src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
        }
        return;
    }
    // Rotated: SDL turns a box about its centre, so find the unrotated box around the same centre.
    float sx = std::hypot(m.a, m.b);
    float sy = std::hypot(m.c, m.d);
    Vector2 centre = m.Apply(r.Center());
    float w = r.width * sx;
    float h = r.height * sy;
    dst = {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
    double angle = std::atan2(m.b, m.a) * 180.0 / std::numbers::pi;
    SDL_RenderCopyExF(renderer, texture, src, &dst, angle, nullptr, SDL_FLIP_NONE);
}

// A clockwise pie from the top, as a triangle fan over the texture.
void BlitRadial(SDL_Renderer* renderer, SDL_Texture* texture, const Affine& m, const Rect& r, float amount,
                bool counterClockwise, SDL_Color color) {
    const int segments = std::max(2, static_cast<int>(std::ceil(amount * 48.0f)));
    std::vector<SDL_Vertex> vertices;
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
    SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
}

}  // namespace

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
        SDL_SetRenderDrawColor(mRenderer, colour.r, colour.g, colour.b, colour.a);
        SDL_SetRenderDrawBlendMode(mRenderer, colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderFillRect(mRenderer, &whole);
        SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_BLEND);
        return true;
    }
    BeforeDrawing();
    // About 20 reference units of radius, never more than half the box.
    int corner = static_cast<int>(std::min({20.0f * std::fabs(m.a), (x1 - x0) * 0.5f, (y1 - y0) * 0.5f}));
    SDL_SetRenderDrawColor(mRenderer, colour.r, colour.g, colour.b, colour.a);
    SDL_SetRenderDrawBlendMode(mRenderer, colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const SDL_Rect fills[3] = {{x0 + corner, y0, x1 - x0 - 2 * corner, corner},
                               {x0, y0 + corner, x1 - x0, y1 - y0 - 2 * corner},
                               {x0 + corner, y1 - corner, x1 - x0 - 2 * corner, corner}};
    for (const SDL_Rect& f : fills) {
        if (f.w > 0 && f.h > 0) SDL_RenderFillRect(mRenderer, &f);
    }
    SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_BLEND);
    if (corner <= 0) return true;
    SDL_Texture* corners = Corners(corner);
    if (!corners) return true;
    SDL_SetTextureColorMod(corners, colour.r, colour.g, colour.b);
    SDL_SetTextureAlphaMod(corners, colour.a);
    const SDL_Rect src[4] = {{0, 0, corner, corner}, {corner, 0, corner, corner}, {0, corner, corner, corner},
                             {corner, corner, corner, corner}};
    const SDL_Rect dst[4] = {{x0, y0, corner, corner}, {x1 - corner, y0, corner, corner},
                             {x0, y1 - corner, corner, corner}, {x1 - corner, y1 - corner, corner, corner}};
    for (int i = 0; i < 4; ++i) SDL_RenderCopy(mRenderer, corners, &src[i], &dst[i]);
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
    if (image.preserveAspect && !placeholder && tw > 0 && th > 0) {
        float scale = std::min(r.width / static_cast<float>(tw), r.height / static_cast<float>(th));
        float w = static_cast<float>(tw) * scale;
        float h = static_cast<float>(th) * scale;
        r = {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
    }
    const engine::Color& tint = image.color;
    auto a = static_cast<Uint8>(std::lround(std::clamp(alpha * static_cast<float>(tint.a), 0.0f, 255.0f)));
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
            if (SDL_Texture* baked = Baked(placeholder ? std::string() : image.picture, dst.w, dst.h, tint, radius)) {
                SDL_RenderCopy(mRenderer, baked, nullptr, &dst);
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

    float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (!(fill > 0.0f)) return;
    if (image.fillMethod == engine::ui::FillMethod::Radial && fill < 1.0f) {
        BlitRadial(mRenderer, texture, space.toPixels, r, fill, image.fillFromEnd, SDL_Color{tint.r, tint.g, tint.b, a});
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
        if (!sliced && src.w > 0 && src.h > 0) Blit(mRenderer, texture, &src, space.toPixels, r);
    }
    ++frame.stats.images;
    if (placeholder) ++frame.stats.placeholders;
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
    Blit(mRenderer, image.texture, nullptr, m, Rect{x, y, w, h});
    ++frame.stats.texts;
}

}  // namespace platform::sdl
