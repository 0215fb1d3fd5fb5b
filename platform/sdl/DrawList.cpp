/*
 * Records the drawing calls of a frame as items and later replays them on an SDL renderer. Begin
 * starts a frame, and BeforeDrawing has to run before the first push, since the push methods do
 * not add the clear themselves. Each push stores the state its call needs and the output pixels it
 * may touch, so that SameAs can compare items and a caller can redraw only a part. Execute puts
 * the stored state back on the texture before it draws, so items do not depend on what was drawn
 * before them.
 */
#include "platform/sdl/DrawList.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::sdl {

using engine::Vector2;
using engine::ui::Affine;
using engine::ui::Rect;

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{};
    // SDL can leave a negative size in out when the two do not meet; one fixed zero rectangle
    // makes all such results equal under SameRect.
    if (!SDL_IntersectRect(&a, &b, &out)) return SDL_Rect{0, 0, 0, 0};
    return out;
}

bool Empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    // An empty side adds nothing, so a union can be built up from a zero rectangle without being
    // stretched to the origin.
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    SDL_Rect out{};
    SDL_UnionRect(&a, &b, &out);
    return out;
}

SDL_Rect BoundsOf(const Vector2* points, std::size_t count) {
    // Needs at least one point: the first is read without looking at count.
    float x0 = points[0].x, x1 = points[0].x, y0 = points[0].y, y1 = points[0].y;
    for (std::size_t i = 1; i < count; ++i) {
        x0 = std::min(x0, points[i].x);
        x1 = std::max(x1, points[i].x);
        y0 = std::min(y0, points[i].y);
        y1 = std::max(y1, points[i].y);
    }
    // The negated comparisons also catch a NaN span, which is not less than anything. Such a span,
    // or a huge one, gets a rectangle from -2^24 to 2^24 on both axes instead of going through the
    // casts below.
    if (!(x1 - x0 < 1e7f) || !(y1 - y0 < 1e7f)) return SDL_Rect{-(1 << 24), -(1 << 24), 1 << 25, 1 << 25};
    // Rounds outward and adds two pixels on each side: x from 10.3 to 20.6 becomes 8 to 23, a
    // width of 15.
    int ix0 = static_cast<int>(std::floor(x0)) - 2, iy0 = static_cast<int>(std::floor(y0)) - 2;
    int ix1 = static_cast<int>(std::ceil(x1)) + 2, iy1 = static_cast<int>(std::ceil(y1)) + 2;
    return SDL_Rect{ix0, iy0, ix1 - ix0, iy1 - iy0};
}

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

bool ClipExactSize(SDL_Texture* texture, const SDL_Rect& dst) {
    int tw = 0, th = 0;
    // If the query fails the size stays 0 by 0, which matches only an empty dst.
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    return tw == dst.w && th == dst.h;
}

void FitBorders(float length, float& a, float& b) {
    a = std::max(a, 0.0f);
    b = std::max(b, 0.0f);
    const float sum = a + b;
    if (sum > length && sum > 0.0f) {
        // Both shrink by the same factor and keep their ratio: borders 8 and 12 in a length of 10
        // give k = 0.5, so 4 and 6. A negative length counts as zero and removes both.
        const float k = std::max(length, 0.0f) / sum;
        a *= k;
        b *= k;
    }
}

void SliceEdges(int length, float a, float b, int out[4]) {
    FitBorders(static_cast<float>(length), a, b);
    out[0] = 0;
    out[1] = static_cast<int>(std::lround(a));
    out[3] = length;
    // Rounding can make the inner edges cross. Length 5 with borders 2.5 and 2.5 rounds to 3 and 5
    // - 3 = 2; the max lifts the second to 3, so the middle is empty rather than -1 wide.
    out[2] = std::max(out[1], length - static_cast<int>(std::lround(b)));
}

bool DrawItem::SameAs(const DrawItem& o) const {
    auto sameColour = [](SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
    // Pieces are compared by address, not by their contents, and src counts only when hasSrc says
    // it is in use.
    if (kind != o.kind || clear != o.clear || hasSrc != o.hasSrc || blend != o.blend || texture != o.texture ||
        content != o.content || !sameColour(colour, o.colour) || !SameRect(dst, o.dst) || !SameRect(bounds, o.bounds) ||
        pieces != o.pieces || (hasSrc && !SameRect(src, o.src))) {
        return false;
    }
    // The exact place of these items is in dstF, while bounds are whole pixels, so a move of a
    // fraction of a pixel shows up only here.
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

bool DrawItem::ClipExact() const {
    // A fill gives each pixel the same treatment, so a clip cannot change the result. Turned
    // copies and geometry are refused below, and a plain copy passes only when source and target
    // sizes match.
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

bool DrawItem::Opaque() const {
    // An unblended fill replaces what lies below whatever its alpha. A copy must be unblended, at
    // full alpha, unscaled and of the whole texture.
    return (kind == Kind::Fill && (clear || blend == SDL_BLENDMODE_NONE)) ||
           (kind == Kind::Copy && blend == SDL_BLENDMODE_NONE && colour.a == 255 && ClipExactSize(texture, dst) && !hasSrc);
}

void DrawList::Begin(int outputWidth, int outputHeight, bool software) {
    mItems.clear();
    // The clear is only noted here; BeforeDrawing decides whether it becomes an item.
    mClearPending = true;
    mSoftware = software;
    mOutputW = outputWidth;
    mOutputH = outputHeight;
}

void DrawList::BeforeDrawing(const SDL_Rect* opaqueCover) {
    if (!mClearPending) return;
    // Only the first call of a frame decides; a cover passed later changes nothing.
    mClearPending = false;
    // The cover has to reach all four edges: on a 1080 by 1920 output a box 1079 wide still gets
    // the clear. Whether it is really opaque is the caller's promise, not tested here.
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

void DrawList::PushFill(const SDL_Rect& rect, SDL_Color colour, SDL_BlendMode blend) {
    DrawItem item;
    item.kind = DrawItem::Kind::Fill;
    item.colour = colour;
    item.blend = blend;
    item.dst = rect;
    // Only bounds are cut to the output; dst stays as asked. An item wholly outside is still
    // recorded, with empty bounds.
    item.bounds = Intersect(rect, SDL_Rect{0, 0, mOutputW, mOutputH});
    mItems.push_back(std::move(item));
}

DrawItem DrawList::TextureItem(DrawItem::Kind kind, SDL_Texture* texture, const SDL_Rect* src) {
    DrawItem item;
    item.kind = kind;
    item.texture = texture;
    if (src) {
        item.hasSrc = true;
        item.src = *src;
    }
    // Read at the time of the push, so one texture can be recorded several times in a frame with
    // different tints, and each item replays with its own.
    SDL_GetTextureColorMod(texture, &item.colour.r, &item.colour.g, &item.colour.b);
    SDL_GetTextureAlphaMod(texture, &item.colour.a);
    SDL_GetTextureBlendMode(texture, &item.blend);
    return item;
}

void DrawList::PushCopy(SDL_Texture* texture, const SDL_Rect* src, const SDL_Rect& dst,
                        const std::vector<PicturePiece>* pieces) {
    DrawItem item = TextureItem(DrawItem::Kind::Copy, texture, src);
    item.dst = dst;
    // Pieces are in texture pixels and are placed without scaling, so they serve only a whole,
    // untinted, normally blended copy at its own size.
    if (pieces && !pieces->empty() && !src && item.colour.r == 255 && item.colour.g == 255 && item.colour.b == 255 &&
        item.colour.a == 255 && item.blend == SDL_BLENDMODE_BLEND && ClipExactSize(texture, dst)) {
        // Only the address is kept, so the vector must outlive the item. Until someone also sets
        // the item's opaque texture, Execute draws the picture whole.
        item.pieces = pieces;
    }
    item.bounds = Intersect(dst, SDL_Rect{0, 0, mOutputW, mOutputH});
    mItems.push_back(std::move(item));
}

void DrawList::PushCopyF(SDL_Texture* texture, const SDL_Rect* src, const Affine& m, const Rect& r,
                         std::size_t content) {
    SDL_FRect dst;
    double angle = 0.0;
    int flip = SDL_FLIP_NONE;
    // A quarter turn does not count as aligned: its scale sits in b and c, so it takes the rotated
    // path.
    bool axisAligned = std::fabs(m.b) < 1e-4f && std::fabs(m.c) < 1e-4f;
    if (axisAligned) {
        Vector2 p0 = m.Apply({r.x, r.y});
        Vector2 p1 = m.Apply({r.x + r.width, r.y + r.height});
        // A negative scale swaps the corners. Putting them back in order keeps the width positive,
        // and the flip flag carries the mirroring.
        if (p1.x < p0.x) {
            std::swap(p0.x, p1.x);
            flip |= SDL_FLIP_HORIZONTAL;
        }
        if (p1.y < p0.y) {
            std::swap(p0.y, p1.y);
            flip |= SDL_FLIP_VERTICAL;
        }
        dst = {p0.x, p0.y, p1.x - p0.x, p1.y - p0.y};
        // Flipped boxes stay out because a plain copy cannot mirror. The limits, which NaN also
        // fails, keep the casts within int: x 10.7 with width 20.6 becomes 10 and 20.
        if (flip == SDL_FLIP_NONE && mSoftware && std::fabs(dst.x) < 1e7f && std::fabs(dst.y) < 1e7f &&
            dst.w < 1e7f && dst.h < 1e7f) {
            // The software renderer cuts a float box to whole pixels this way itself;
            // whole pixels let the copy be compared, clipped and culled.
            SDL_Rect whole{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                           static_cast<int>(dst.h)};
            PushCopy(texture, src, whole);
            // PushCopy takes no content value, so it is set on the item just added.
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
    // dstF is the box before turning, so bounds must come from the mapped corners.
    const Vector2 corners[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.width, r.y}), m.Apply({r.x, r.y + r.height}),
                                m.Apply({r.x + r.width, r.y + r.height})};
    item.bounds = Intersect(BoundsOf(corners, 4), SDL_Rect{0, 0, mOutputW, mOutputH});
    mItems.push_back(std::move(item));
}

// On a box that is not turned, the parts meet on whole pixels so no seam opens between them.
void DrawList::PushSliced(SDL_Texture* texture, const int srcX[4], const int srcY[4], const Affine& m, const Rect& r,
                          float left, float right, float top, float bottom) {
    FitBorders(r.width, left, right);
    FitBorders(r.height, top, bottom);
    const float lx[4] = {r.x, r.x + left, r.x + r.width - right, r.x + r.width};
    const float ly[4] = {r.y, r.y + top, r.y + r.height - bottom, r.y + r.height};
    // Mirrored boxes are excluded too: their edges would run downwards, and the size test below
    // would drop every part.
    const bool axisAligned = std::fabs(m.b) < 1e-4f && std::fabs(m.c) < 1e-4f && m.a > 0 && m.d > 0;
    int px[4], py[4];
    for (int i = 0; i < 4; ++i) {
        // Each edge is rounded once and shared by both neighbours: 0, 10.4, 20.6, 30 become 0, 10,
        // 21, 30, giving widths 10, 11 and 9 that still add up to 30.
        px[i] = static_cast<int>(std::lround(m.Apply({lx[i], ly[0]}).x));
        py[i] = static_cast<int>(std::lround(m.Apply({lx[0], ly[i]}).y));
    }
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            const SDL_Rect src{srcX[i], srcY[j], srcX[i + 1] - srcX[i], srcY[j + 1] - srcY[j]};
            // A border of zero in the picture has no source pixels, so its parts are left out.
            if (src.w <= 0 || src.h <= 0) continue;
            if (axisAligned) {
                const SDL_Rect dst{px[i], py[j], px[i + 1] - px[i], py[j + 1] - py[j]};
                if (dst.w > 0 && dst.h > 0) PushCopy(texture, &src, dst);
            } else if (lx[i + 1] > lx[i] && ly[j + 1] > ly[j]) {
                // Turned or mirrored parts are mapped one by one from local units, without the
                // shared rounding.
                PushCopyF(texture, &src, m, Rect{lx[i], ly[j], lx[i + 1] - lx[i], ly[j + 1] - ly[j]});
            }
        }
    }
}

bool DrawList::SameAs(const DrawList& other) const {
    // Equal counts also make it valid to index both lists in the loop.
    if (mItems.size() != other.mItems.size() || mOutputW != other.mOutputW || mOutputH != other.mOutputH) return false;
    for (std::size_t i = 0; i < mItems.size(); ++i) {
        if (!mItems[i].SameAs(other.mItems[i])) return false;
    }
    return true;
}

void Execute(SDL_Renderer* renderer, const DrawItem& item, std::uint64_t pieces, bool splitPictures) {
    switch (item.kind) {
        case DrawItem::Kind::Fill:
            // SDL_RenderClear ignores the clip rectangle and would wipe the whole target. Under a
            // clip the clear is drawn as the unblended black fill it also describes.
            if (item.clear && !SDL_RenderIsClipEnabled(renderer)) {
                SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
                SDL_RenderClear(renderer);
                return;
            }
            SDL_SetRenderDrawColor(renderer, item.colour.r, item.colour.g, item.colour.b, item.colour.a);
            SDL_SetRenderDrawBlendMode(renderer, item.blend);
            SDL_RenderFillRect(renderer, &item.dst);
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            return;
        case DrawItem::Kind::Copy: {
            SDL_SetTextureColorMod(item.texture, item.colour.r, item.colour.g, item.colour.b);
            SDL_SetTextureAlphaMod(item.texture, item.colour.a);
            SDL_SetTextureBlendMode(item.texture, item.blend);
            // Splitting needs the pieces, the opaque texture and the caller's consent; otherwise
            // the whole copy is drawn and the mask is not read.
            if (!item.pieces || !item.opaque || !splitPictures) {
                SDL_RenderCopy(renderer, item.texture, item.hasSrc ? &item.src : nullptr, &item.dst);
                return;
            }
            const std::vector<PicturePiece>& parts = *item.pieces;
            for (std::size_t i = 0; i < parts.size(); ++i) {
                // Bit i selects part i, so a mask of 5 draws parts 0 and 2. For a split picture
                // kWholeItem would mean part 0 alone, and the mask has room for 64 parts.
                if (!(pieces & (std::uint64_t{1} << i))) continue;
                const SDL_Rect& part = parts[i].rect;
                // The part is both source and offset: with dst at 100, 50, a part at 8, 4 lands at
                // 108, 54.
                SDL_Rect to{item.dst.x + part.x, item.dst.y + part.y, part.w, part.h};
                SDL_RenderCopy(renderer, parts[i].opaque ? item.opaque : item.texture, &part, &to);
            }
            return;
        }
        case DrawItem::Kind::CopyEx:
            SDL_SetTextureColorMod(item.texture, item.colour.r, item.colour.g, item.colour.b);
            SDL_SetTextureAlphaMod(item.texture, item.colour.a);
            SDL_SetTextureBlendMode(item.texture, item.blend);
            if (item.angle == 0.0 && item.flip == SDL_FLIP_NONE) {
                SDL_RenderCopyF(renderer, item.texture, item.hasSrc ? &item.src : nullptr, &item.dstF);
            } else {
                // The null centre makes SDL turn about the middle of dstF, which is how PushCopyF
                // placed the box.
                SDL_RenderCopyExF(renderer, item.texture, item.hasSrc ? &item.src : nullptr, &item.dstF, item.angle,
                                  nullptr, item.flip);
            }
            return;
        case DrawItem::Kind::Geometry:
            SDL_SetTextureColorMod(item.texture, item.colour.r, item.colour.g, item.colour.b);
            SDL_SetTextureAlphaMod(item.texture, item.colour.a);
            SDL_SetTextureBlendMode(item.texture, item.blend);
            // Without an index list, each three vertices in a row form a triangle, so shared
            // corners must be repeated.
            SDL_RenderGeometry(renderer, item.texture, item.vertices.data(), static_cast<int>(item.vertices.size()),
                               nullptr, 0);
            return;
    }
}

}  // namespace platform::sdl
