/*
 * Composes a frame from a list of drawing calls by comparing it with the list of the frame before.
 * When a layer texture can be had, only the boxes reported by Damage are redrawn into it, and the
 * layer is then copied to the render target; otherwise the whole list is drawn straight to the
 * target. Compose ends by swapping the new list into mLast, against which the next call compares,
 * so the layer's pixels and mLast have to describe the same frame. mLayerValid and mHasLast tell
 * whether they can be used for that.
 */
#include "platform/sdl/KeptLayer.hpp"

#include <string>

#include "engine/Log.hpp"

namespace platform::sdl {

KeptLayer::~KeptLayer() { Drop(); }

// The texture stays allocated; only its contents are given up, so the next layered Compose redraws
// the whole output and reports a change.
void KeptLayer::Invalidate() {
    mLayerValid = false;
    mHasLast = false;
    mLast.Clear();
}

void KeptLayer::Drop() {
    // Has to run while the renderer still exists, because SDL frees a renderer's textures together
    // with it.
    if (mLayer) SDL_DestroyTexture(mLayer);
    mLayer = nullptr;
    Invalidate();
}

bool KeptLayer::EnsureLayer(int width, int height) {
    int w = 0, h = 0;
    if (mLayer && SDL_QueryTexture(mLayer, nullptr, nullptr, &w, &h) == 0 && w == width && h == height) return true;
    if (mLayer) SDL_DestroyTexture(mLayer);
    // A new texture starts with undefined pixels, so whatever was valid in the old one must not be
    // carried over.
    mLayerValid = false;
    // The layer blends like the output only when it stores pixels the same way.
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    // The format comes from the texture being drawn into, else from the window. A renderer over a
    // plain surface has neither and keeps ARGB8888.
    if (SDL_Texture* current = SDL_GetRenderTarget(mRenderer)) {
        SDL_QueryTexture(current, &format, nullptr, nullptr, nullptr);
    } else if (SDL_Window* window = SDL_RenderGetWindow(mRenderer)) {
        format = SDL_GetWindowPixelFormat(window);
    }
    if (format == SDL_PIXELFORMAT_UNKNOWN) format = SDL_PIXELFORMAT_ARGB8888;
    mLayer = SDL_CreateTexture(mRenderer, format, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!mLayer) return false;
    // Without blending, copying the layer replaces what the output held instead of mixing with it.
    SDL_SetTextureBlendMode(mLayer, SDL_BLENDMODE_NONE);
    return true;
}

void KeptLayer::DrawAll(const DrawList& list, Occlusion& occlusion, Mode mode, Result& result) {
    const std::vector<DrawItem>& items = list.items();
    if (mode.software) {
        const auto& pieces = occlusion.Cull(list, list.output(), mode.culling, result.culled);
        // Cull walks the list backwards, but drawing goes forwards so that later items land on
        // top.
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (pieces[i]) Execute(mRenderer, items[i], pieces[i], mode.splitPictures);
        }
    } else {
        for (const DrawItem& item : items) Execute(mRenderer, item, kWholeItem, mode.splitPictures);
    }
    // The output's area is counted once, however many items overlap in it.
    result.redrawnPixels = static_cast<long long>(list.outputWidth()) * list.outputHeight();
    result.drawn = true;
}

KeptLayer::Result KeptLayer::Compose(DrawList& list, Occlusion& occlusion, Mode mode) {
    Result result;
    const SDL_Rect output = list.output();
    // EnsureLayer stands last in the chain, so no texture is made when layers are off, refused or
    // the output is empty.
    const bool layered = mode.layered && !mLayerRefused && output.w > 0 && output.h > 0 &&
                         EnsureLayer(output.w, output.h);
    if (!layered) {
        // This frame goes past the layer, whose pixels then no longer match mLast; the next
        // layered frame has to start with a full redraw.
        mLayerValid = false;
        result.changed = !mHasLast || !list.SameAs(mLast);
        if (result.changed || !mode.outputCurrent) DrawAll(list, occlusion, mode, result);
        mLast.Swap(list);
        mHasLast = true;
        return result;
    }
    // What changed since the kept frame, as a few boxes around the old and new places.
    bool full = !mLayerValid || !mHasLast;
    std::vector<SDL_Rect> damage;
    if (!full) {
        damage = Damage(mLast.items(), list.items(), output);
        // A single box as large as the output is a full redraw, so the clip and the per-item tests
        // can be left out.
        full = damage.size() == 1 && SameRect(damage[0], output);
    }
    // This also applies when the kept pixels are unusable although the lists are equal, so such a
    // frame counts as changed.
    if (full) damage = {output};
    result.changed = !damage.empty();
    if (!damage.empty()) {
        // The caller may itself be drawing into a texture, so its target is remembered and put
        // back before the layer is copied.
        SDL_Texture* previous = SDL_GetRenderTarget(mRenderer);
        if (SDL_SetRenderTarget(mRenderer, mLayer) != 0) {
            // No layer after all: this frame and the next draw straight to the output.
            SDL_DestroyTexture(mLayer);
            mLayer = nullptr;
            // The refusal flag ends the recursion after one step: the second call finds layered
            // false. The list has not been swapped yet, so it is still compared with the right
            // frame.
            mLayerRefused = true;
            engine::Log::Warning(std::string("renderer: no layer to keep frames in: ") + SDL_GetError());
            return Compose(list, occlusion, mode);
        }
        long long redrawn = 0;
        const std::vector<DrawItem>& items = list.items();
        // Boxes are culled one at a time, since an item hidden in one box may show in another. The
        // culled count therefore adds up over the boxes.
        for (const SDL_Rect& box : damage) {
            if (!full) SDL_RenderSetClipRect(mRenderer, &box);
            const auto& pieces = occlusion.Cull(list, box, mode.culling, result.culled);
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (pieces[i] && (full || SDL_HasIntersection(&items[i].bounds, &box))) {
                    Execute(mRenderer, items[i], pieces[i], mode.splitPictures);
                }
            }
            redrawn += static_cast<long long>(box.w) * box.h;
        }
        if (!full) SDL_RenderSetClipRect(mRenderer, nullptr);
        SDL_SetRenderTarget(mRenderer, previous);
        result.redrawnPixels = redrawn;
    }
    if (result.changed || !mode.outputCurrent) {
        // The layer holds the complete frame, so one whole copy serves both a small change and an
        // output that lost its contents.
        SDL_RenderCopy(mRenderer, mLayer, nullptr, &output);
        result.drawn = true;
    }
    // Set together with mLast, once the layer really shows this list.
    mLayerValid = true;
    mLast.Swap(list);
    mHasLast = true;
    return result;
}

std::vector<SDL_Rect> KeptLayer::Damage(const std::vector<DrawItem>& last, const std::vector<DrawItem>& now,
                                        const SDL_Rect& output) {
    // Items are matched in drawing order; where the lists differ, a short look
    // ahead finds items put in or taken out (a tile leaving the board, a flying
    // copy appearing), so the rest still counts as unchanged.
    constexpr std::size_t kLookAhead = 32;
    std::vector<SDL_Rect> boxes;
    // Everything is cut to the output, so a change wholly outside it yields no box.
    auto add = [&](const SDL_Rect& r) {
        const SDL_Rect shown = Intersect(r, output);
        if (!Empty(shown)) boxes.push_back(shown);
    };
    const std::size_t nOld = last.size(), nNew = now.size();
    std::size_t i = 0, j = 0;
    while (i < nOld && j < nNew) {
        if (now[j].SameAs(last[i])) {
            ++i;
            ++j;
            continue;
        }
        // With last A B C and now A X B C, B meets X; at k = 1 now[j + 1] equals B, so one
        // insertion is found. Only X's bounds are added, and B and C match again.
        std::size_t inserted = 0, removed = 0;
        for (std::size_t k = 1; k <= kLookAhead && !inserted && !removed; ++k) {
            if (j + k < nNew && now[j + k].SameAs(last[i])) inserted = k;
            else if (i + k < nOld && last[i + k].SameAs(now[j])) removed = k;
        }
        if (inserted) {
            for (std::size_t k = 0; k < inserted; ++k) add(now[j + k].bounds);
            j += inserted;
        } else if (removed) {
            for (std::size_t k = 0; k < removed; ++k) add(last[i + k].bounds);
            i += removed;
        } else {
            // No match nearby: taken as one item altered in place. The old place is needed too, to
            // repaint what the item uncovers.
            add(last[i].bounds);
            add(now[j].bounds);
            ++i;
            ++j;
        }
    }
    // At most one of these two loops runs, for the tail of the longer remainder.
    for (; i < nOld; ++i) add(last[i].bounds);
    for (; j < nNew; ++j) add(now[j].bounds);
    if (boxes.empty()) return boxes;

    // Boxes close together become one; an item a clip would draw differently
    // (scaled, rotated) is redrawn whole, so a box grows around it with a
    // pixel to spare; too many boxes become their union.
    constexpr std::size_t kMaxBoxes = 24;
    auto area = [](const SDL_Rect& r) { return static_cast<long long>(r.w) * r.h; };
    // Joined when one box around both costs hardly more than the two apart.
    auto near = [&](const SDL_Rect& a, const SDL_Rect& b) {
        // Two boxes of 100 x 100 with a gap of 10 have a union of 21000 pixels, within 20000 +
        // 2048, and are joined; with a gap of 30 it is 23000 and they stay apart.
        return area(Union(a, b)) <= area(a) + area(b) + 2048;
    };
    // A joined or grown box may reach others, so passes repeat until one changes nothing. That
    // ends, because each change removes a box or enlarges one inside the output.
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t a = 0; a < boxes.size(); ++a) {
            for (std::size_t b = a + 1; b < boxes.size(); ++b) {
                if (!near(boxes[a], boxes[b])) continue;
                boxes[a] = Union(boxes[a], boxes[b]);
                boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(b));
                changed = true;
                // The erase moved the next box into place b, so b is stepped back to test it too.
                --b;
            }
        }
        for (SDL_Rect& box : boxes) {
            // Only the new frame's items matter here, since they are what will be drawn under the
            // clip.
            for (const DrawItem& item : now) {
                if (item.ClipExact() || !SDL_HasIntersection(&item.bounds, &box)) continue;
                const SDL_Rect around =
                    Intersect(SDL_Rect{item.bounds.x - 1, item.bounds.y - 1, item.bounds.w + 2, item.bounds.h + 2}, output);
                const SDL_Rect grown = Union(box, around);
                // Only real growth counts as a change; an item already inside the box would
                // otherwise keep the outer loop running forever.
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
            // bestB is greater than bestA, so the erase does not shift the joined box.
            boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bestB));
            changed = true;
        }
    }
    return boxes;
}

}  // namespace platform::sdl
