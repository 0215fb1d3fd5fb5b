/*
 * Turns the UI tree into a list of draw items in output pixels once per frame, then has the kept
 * layer bring the target up to date from that list. Draw fits the reference space to the output
 * and starts DrawNode at each canvas; the walk goes down depth first, handing on a box, a map to
 * pixels and a product of alphas. Images and texts are pushed in the order they should cover each
 * other, so a later item lies on top. The list holds plain pointers to textures owned by the
 * picture cache and the text drawer, and both are told the frame is over only after Compose has
 * used them.
 */
#include "platform/sdl/UiRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/Log.hpp"
#include "engine/ui/Layout.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/UiTree.hpp"

namespace platform::sdl {

using engine::Vector2;
using engine::ui::Affine;
using engine::ui::Rect;

// The node's box and the map from its local space to output pixels.
struct NodeSpace {
    Affine toPixels;
    // In the node's own units; children anchor themselves inside this box.
    Rect local;
    // Set for the children of a scroll view's content: its viewport in output
    // pixels, outside which they are not drawn at all.
    bool culls = false;
    // Sorted so that 0 is the smaller edge, and meaningful only while culls is true.
    float cullX0 = 0, cullY0 = 0, cullX1 = 0, cullY1 = 0;
};

// Lives on Draw's stack and goes down the walk by reference, so the counts start from zero on each
// call.
struct UiRenderer::Frame {
    Stats stats;
};

// The smaller of the two scales wins, so the whole reference space fits. With sx 2 and sy 3 the
// scale is 2: offsetX is 0, and the unused third of the height becomes two equal bars above and
// below.
Letterbox Letterbox::Fit(int outputWidth, int outputHeight) {
    Letterbox box;
    float sx = static_cast<float>(outputWidth) / engine::ui::kReferenceWidth;
    float sy = static_cast<float>(outputHeight) / engine::ui::kReferenceHeight;
    // The floor keeps the scale positive for an output of zero size, because ToReference divides
    // by it.
    box.scale = std::max(std::min(sx, sy), 1e-6f);
    box.offsetX = (static_cast<float>(outputWidth) - engine::ui::kReferenceWidth * box.scale) * 0.5f;
    box.offsetY = (static_cast<float>(outputHeight) - engine::ui::kReferenceHeight * box.scale) * 0.5f;
    return box;
}

// Members are initialised in the order the class declares them, so mSoftware must stay declared
// before mPictures, which takes its value here.
UiRenderer::UiRenderer(SDL_Renderer* renderer, std::filesystem::path assetDir)
    : mRenderer(renderer),
      mSoftware([renderer] {
          // A failed query counts as not software, which leaves the software-only shortcuts off.
          SDL_RendererInfo info{};
          return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
      }()),
      mPictures(renderer, std::move(assetDir), mSoftware),
      mKept(renderer) {}

UiRenderer::~UiRenderer() { ClearCache(); }

// The list is emptied before the pictures go, since its items point at textures and piece lists
// that the picture cache owns. The text drawer belongs to someone else and keeps its images.
void UiRenderer::ClearCache() {
    mKept.Drop();
    mList.Clear();
    mPictures.Clear();
}

// What the layer holds was drawn under the old options, so the next frame must not build on it.
void UiRenderer::SetOptions(Options options) {
    mOptions = options;
    mKept.Invalidate();
}

UiRenderer::Stats UiRenderer::Draw(const engine::World& world, int outputWidth, int outputHeight, bool outputCurrent) {
    Frame frame;
    mList.Begin(outputWidth, outputHeight, mSoftware);
    Letterbox box = Letterbox::Fit(outputWidth, outputHeight);
    // The right-hand map applies first: scale, then shift. At scale 2 and offset 30, a reference x
    // of 10 lands on pixel 50.
    Affine toPixels = Affine::Translate(box.offsetX, box.offsetY) * Affine::Scale(box.scale, box.scale);
    Rect reference{0, 0, engine::ui::kReferenceWidth, engine::ui::kReferenceHeight};
    for (engine::ui::Canvas* canvas : engine::ui::CanvasesInDrawOrder(world)) {
        engine::GameObject& root = canvas->gameObject();
        // Boxes must be settled before the walk, because DrawNode reads each LocalRect as it goes
        // down.
        engine::ui::RebuildLayouts(root);
        // Each canvas starts again from the full reference box at full alpha, so nothing carries
        // over from the canvas before it.
        NodeSpace parent{toPixels, reference};
        DrawNode(root, parent, 1.0f, frame);
    }
    mList.BeforeDrawing();  // nothing drawn: still a clean frame
    // Layering and culling apply to the software renderer alone, while splitPictures follows its
    // option on any renderer. With both options off all three are false, which gives the plain
    // reference drawing.
    const KeptLayer::Result result = mKept.Compose(mList, mOcclusion,
                                                   {.layered = mSoftware && mOptions.retainedLayer,
                                                    .software = mSoftware,
                                                    .culling = mSoftware && mOptions.opaqueCulling,
                                                    .splitPictures = mOptions.opaqueCulling,
                                                    .outputCurrent = outputCurrent});
    frame.stats.culled = result.culled;
    frame.stats.redrawnPixels = result.redrawnPixels;
    frame.stats.changed = result.changed;
    frame.stats.drawn = result.drawn;
    frame.stats.provisional = mPictures.provisional();
    // Negative sizes become 0 before the cast, since a negative int turned into size_t would be an
    // enormous pixel count.
    mPictures.EndFrame(static_cast<std::size_t>(std::max(outputWidth, 0)) * static_cast<std::size_t>(std::max(outputHeight, 0)));
    if (mTextDrawer) mTextDrawer->EndFrame(mRenderer);
    return frame.stats;
}

// Draws a node and then its children, so children cover their parent. A destroyed or inactive node
// takes its whole subtree with it, and a node without a RectTransform passes its parent's box and
// map straight on.
void UiRenderer::DrawNode(engine::GameObject& node, const NodeSpace& parent, float alpha, Frame& frame) {
    if (node.destroyed() || !node.activeSelf()) return;
    NodeSpace space = parent;
    // Only direct children of a scroll view's content are tested against the viewport; their own
    // children are not tested again.
    space.culls = false;
    if (auto* rt = node.GetComponent<engine::ui::RectTransform>()) {
        space.local = rt->LocalRect({parent.local.width, parent.local.height});
        space.toPixels = parent.toPixels * rt->LocalToParent(parent.local);
        if (parent.culls) {
            // Opposite corners are compared through min and max, so a mirrored map works too. For
            // a viewport from y 100 to 900, a row from 40 to 90 is skipped with all it holds,
            // while one ending exactly at 100 is still drawn.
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
        // At this point parent is the scroll view's own space, so its corners are the viewport.
        // Other children of the scroll view do not match content and get no culling.
        const Vector2 b = parent.toPixels.Apply({parent.local.x + parent.local.width, parent.local.y + parent.local.height});
        space.culls = true;
        space.cullX0 = std::min(a.x, b.x);
        space.cullY0 = std::min(a.y, b.y);
        space.cullX1 = std::max(a.x, b.x);
        space.cullY1 = std::max(a.y, b.y);
    }
    // Nested groups multiply: 0.5 inside 0.5 draws at 0.25. Each factor is at most 1, so once the
    // product is 0 nothing deeper can show and the subtree is left out.
    if (auto* group = node.GetComponent<engine::ui::CanvasGroup>()) alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
    if (alpha <= 0.0f) return;
    // A node with both gets its text over its image.
    if (auto* image = node.GetComponent<engine::ui::Image>()) DrawImage(*image, space, alpha, frame);
    if (auto* text = node.GetComponent<engine::ui::Text>()) DrawText(*text, space, alpha, frame);
    for (auto* child : node.children()) DrawNode(*child, space, alpha, frame);
}

namespace {

// A clockwise pie from the top, as a triangle fan over the texture.
void RadialFan(std::vector<SDL_Vertex>& vertices, const Affine& m, const Rect& r, float amount,
               bool counterClockwise, SDL_Color color) {
    // One segment per 7.5 degrees and never fewer than two: an amount of 0.25 gives 12.
    const int segments = std::max(2, static_cast<int>(std::ceil(amount * 48.0f)));
    // Triangles are listed without indices, so each has its own three vertices and neighbours
    // repeat the points they share.
    vertices.reserve(static_cast<std::size_t>(segments) * 3);
    Vector2 c = r.Center();
    auto vertex = [&](Vector2 local) {
        Vector2 p = m.Apply(local);
        SDL_Vertex v;
        v.position = {p.x, p.y};
        v.color = color;
        // Texture positions follow the place in the box, so a growing pie uncovers the picture
        // where it lies instead of bending it. The caller has already turned away boxes without
        // width or height, which would divide by zero here.
        v.tex_coord = {(local.x - r.x) / r.width, (local.y - r.y) / r.height};
        return v;
    };
    // Points on the box's edge, found along rays from the centre.
    auto edge = [&](float turn) {
        // Turn 0 points up, since y grows downwards, and a quarter turn points right. Negating the
        // angle mirrors the sweep to the left.
        float angle = turn * 2.0f * std::numbers::pi_v<float>;
        if (counterClockwise) angle = -angle;
        float dx = std::sin(angle);
        float dy = -std::cos(angle);
        float hx = r.width * 0.5f;
        float hy = r.height * 0.5f;
        // The ray stops at whichever side it meets first. In a box of 100 by 60 a quarter turn
        // gives t = 50, the middle of the right side. A direction nearly parallel to a side gets a
        // huge distance there, so the other side decides.
        float t = std::min(std::fabs(dx) > 1e-6f ? hx / std::fabs(dx) : 1e9f,
                           std::fabs(dy) > 1e-6f ? hy / std::fabs(dy) : 1e9f);
        return Vector2{c.x + dx * t, c.y + dy * t};
    };
    for (int i = 0; i < segments; ++i) {
        // Both ends come from the index rather than a running sum, so one triangle's end equals
        // the next one's start exactly and no crack opens between them.
        float t0 = amount * static_cast<float>(i) / static_cast<float>(segments);
        float t1 = amount * static_cast<float>(i + 1) / static_cast<float>(segments);
        vertices.push_back(vertex(c));
        vertices.push_back(vertex(edge(t0)));
        vertices.push_back(vertex(edge(t1)));
    }
}

}  // namespace

// The placeholder keeps round corners of one size on any box. Only the four
// corners are pictures, drawn at their own size; the rest are plain fills,
// which the software renderer does at memory speed.
bool UiRenderer::DrawRoundedBox(const Affine& m, const Rect& r, SDL_Color colour) {
    // False means nothing was drawn and the caller must do it: a turned or skewed box cannot be
    // made of upright fills. True means handled, even when the box rounds away to nothing.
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
    if (x0 <= 0 && y0 <= 0 && x1 >= mList.outputWidth() && y1 >= mList.outputHeight()) {
        // A box over the whole output is the screen itself: no corners to round.
        mList.BeforeDrawing(colour.a == 255 ? &whole : nullptr);
        // At alpha 255 a plain write gives the same colour as blending. Only then is the box
        // offered to BeforeDrawing as covering the output, since a translucent one lets what is
        // beneath show through.
        mList.PushFill(whole, colour, colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        return true;
    }
    mList.BeforeDrawing();
    // About 20 reference units of radius, never more than half the box.
    int corner = static_cast<int>(std::min({20.0f * std::fabs(m.a), (x1 - x0) * 0.5f, (y1 - y0) * 0.5f}));
    // Three strips that leave the corner squares open. A box of 200 by 100 with corner 20 gets 160
    // by 20, 200 by 60 and 160 by 20. They do not overlap each other or the corners, so a
    // translucent colour is never blended twice.
    const SDL_Rect fills[3] = {{x0 + corner, y0, x1 - x0 - 2 * corner, corner},
                               {x0, y0 + corner, x1 - x0, y1 - y0 - 2 * corner},
                               {x0 + corner, y1 - corner, x1 - x0 - 2 * corner, corner}};
    for (const SDL_Rect& f : fills) {
        if (f.w > 0 && f.h > 0) mList.PushFill(f, colour, colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }
    // With no radius the middle strip has already filled the whole box.
    if (corner <= 0) return true;
    SDL_Texture* corners = mPictures.Corners(corner);
    // The strips are already in the list, so this still counts as handled; false would make the
    // caller draw the box a second time.
    if (!corners) return true;
    SDL_SetTextureColorMod(corners, colour.r, colour.g, colour.b);
    SDL_SetTextureAlphaMod(corners, colour.a);
    // The corner texture is a sheet of two by two tiles; src and dst both run top left, top right,
    // bottom left, bottom right.
    const SDL_Rect src[4] = {{0, 0, corner, corner}, {corner, 0, corner, corner}, {0, corner, corner, corner},
                             {corner, corner, corner, corner}};
    const SDL_Rect dst[4] = {{x0, y0, corner, corner}, {x1 - corner, y0, corner, corner},
                             {x0, y1 - corner, corner, corner}, {x1 - corner, y1 - corner, corner, corner}};
    for (int i = 0; i < 4; ++i) mList.PushCopy(corners, &src[i], dst[i]);
    return true;
}

// Tries the cheapest way first: on the software renderer, a fill or a copy baked at the exact
// size; otherwise the texture itself, as slices, a pie or a plain or partly filled rectangle.
// Paths that return early for lack of anything to draw leave the counts alone.
void UiRenderer::DrawImage(const engine::ui::Image& image, const NodeSpace& space, float alpha, Frame& frame) {
    Rect r = space.local;
    if (r.width <= 0 || r.height <= 0) return;
    int tw = 0, th = 0;
    const bool placeholder = image.picture.empty() || !mPictures.Size(image.picture, tw, th);
    // Only a plain box can vouch for covering the output; anything else clears first.
    if (!placeholder) mList.BeforeDrawing();
    // A baked copy needs no texture of the picture itself; it is made below when drawn otherwise.
    SDL_Texture* texture = nullptr;
    if (placeholder) {
        texture = mPictures.Placeholder();
        if (!texture) return;
        SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    }
    // Slicing needs a full fill; a partly filled sliced image is drawn further down as an ordinary
    // stretched picture.
    const bool sliced = !placeholder && image.type == engine::ui::ImageType::Sliced && !image.border.Empty() &&
                        image.fillAmount >= 1.0f && tw > 0 && th > 0;
    // The picture's own borders, shrunk to fit a picture smaller than them.
    int srcX[4], srcY[4];
    if (sliced) {
        SliceEdges(tw, image.border.left, image.border.right, srcX);
        SliceEdges(th, image.border.top, image.border.bottom, srcY);
    }
    if (image.preserveAspect && !placeholder && !sliced && tw > 0 && th > 0) {
        // The tighter side sets the scale and the rest is split evenly. A 200 by 100 picture in a
        // 100 by 100 box gets scale 0.5, so 100 by 50, moved down by 25.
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
    // A baked copy has its size and tint fixed, so this route takes only opaque, completely filled
    // images that are neither turned nor mirrored.
    if (mSoftware && a == 255 && image.fillAmount >= 1.0f && std::fabs(m.b) < 1e-4f && std::fabs(m.c) < 1e-4f &&
        m.a > 0 && m.d > 0) {
        Vector2 p0 = m.Apply({r.x, r.y});
        Vector2 p1 = m.Apply({r.x + r.width, r.y + r.height});
        SDL_Rect dst{static_cast<int>(std::lround(p0.x)), static_cast<int>(std::lround(p0.y)), 0, 0};
        // The size is the distance between rounded edges, not a rounded size, so neighbours
        // sharing an edge meet. Edges at 10.4 and 20.6 become 10 and 21, 11 pixels wide; rounding
        // the width of 10.2 would leave a gap.
        dst.w = static_cast<int>(std::lround(p1.x)) - dst.x;
        dst.h = static_cast<int>(std::lround(p1.y)) - dst.y;
        // Wide placeholders are mostly plain fill, which is quicker still.
        bool wideFill = placeholder && dst.w >= 400 && DrawRoundedBox(m, r, SDL_Color{tint.r, tint.g, tint.b, 255});
        if (!wideFill) {
            mList.BeforeDrawing();
            // The same 20 reference units that DrawRoundedBox uses, so narrow and wide
            // placeholders look alike.
            int radius = placeholder ? static_cast<int>(20.0f * m.a) : 0;
            PictureCache::Slices slices{};
            if (sliced) {
                // Source edges count picture pixels and target edges output pixels: a left border
                // of 12 at m.a 1.5 covers 18 pixels while the box has room for it.
                std::copy(srcX, srcX + 4, slices.srcX);
                std::copy(srcY, srcY + 4, slices.srcY);
                // One picture pixel per reference unit: the corners scale with the screen, not the box.
                SliceEdges(dst.w, image.border.left * m.a, image.border.right * m.a, slices.dstX);
                SliceEdges(dst.h, image.border.top * m.d, image.border.bottom * m.d, slices.dstY);
            }
            // An empty name asks for the placeholder shape. Null is no failure: the image is then
            // drawn from its texture below.
            if (const PictureCache::Baking* baked =
                    mPictures.Baked(&image, placeholder ? std::string() : image.picture, dst.w, dst.h, tint, radius,
                                    sliced ? &slices : nullptr)) {
                mList.PushCopy(baked->texture, nullptr, dst, &baked->pieces);
                if (mList.items().back().pieces) mList.items().back().opaque = baked->opaque;
                // From here on the flag means drawn by either shortcut, not just by the fill.
                wideFill = true;
            }
        }
        if (wideFill) {
            ++frame.stats.images;
            if (placeholder) ++frame.stats.placeholders;
            return;
        }
    }
    if (!texture) texture = mPictures.Picture(image.picture);
    if (!texture) return;
    mList.BeforeDrawing(nullptr);
    // Tint and alpha are state of the texture, which several images can share, so they are set
    // afresh for each image.
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, a);

    if (sliced) {
        mList.PushSliced(texture, srcX, srcY, m, r, image.border.left, image.border.right, image.border.top,
                         image.border.bottom);
        ++frame.stats.images;
        return;
    }
    float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (!(fill > 0.0f)) return;
    // A full pie is just the whole rectangle and takes the simpler copy below.
    if (image.fillMethod == engine::ui::FillMethod::Radial && fill < 1.0f) {
        DrawItem item;
        item.kind = DrawItem::Kind::Geometry;
        item.texture = texture;
        item.colour = SDL_Color{tint.r, tint.g, tint.b, a};
        // This item is filled in by hand, so the blend mode has to be taken over from the texture
        // here.
        SDL_GetTextureBlendMode(texture, &item.blend);
        RadialFan(item.vertices, space.toPixels, r, fill, image.fillFromEnd, item.colour);
        std::vector<Vector2> points;
        points.reserve(item.vertices.size());
        for (const SDL_Vertex& v : item.vertices) points.push_back({v.position.x, v.position.y});
        item.bounds = points.empty() ? SDL_Rect{0, 0, 0, 0}
                                     : Intersect(BoundsOf(points.data(), points.size()), mList.output());
        mList.Push(std::move(item));
    } else {
        SDL_Rect src{0, 0, tw, th};
        if (fill < 1.0f && image.fillMethod == engine::ui::FillMethod::Horizontal) {
            // Box and source shrink by the same share, so the bar uncovers the picture instead of
            // squeezing it. At fill 0.25, a width of 200 and a 64 pixel picture show 50 units of
            // the first 16 columns; from the end, x moves by 150 and src.x is 48.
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
            // As with the horizontal bar, but the default keeps the bottom part: at fill 0.25 a
            // height of 80 moves y down by 60 and, from 64 rows, reads the last 16.
            int sh = static_cast<int>(std::lround(static_cast<float>(th) * fill));
            if (!image.fillFromEnd) {
                r.y += r.height - h;
                src.y = th - sh;
            }
            r.height = h;
            src.h = sh;
        }
        // This inner sliced tells whether DrawRoundedBox handled a full placeholder; if not, the
        // texture is copied through the map.
        bool sliced = placeholder && fill >= 1.0f && DrawRoundedBox(space.toPixels, r, SDL_Color{tint.r, tint.g, tint.b, a});
        // A tiny fill can round to no source pixels at all: 0.005 of 64 is 0, and nothing is
        // pushed.
        if (!sliced && src.w > 0 && src.h > 0) mList.PushCopyF(texture, &src, space.toPixels, r);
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
    // The lengths of the mapped axes give the scale whatever the rotation: a quarter turn at scale
    // 2 has a = 0 and b of size 2, which still gives 2.
    float pxPerUnit = std::hypot(m.a, m.b);
    float pxPerUnitY = std::hypot(m.c, m.d);
    engine::TextStyle style = text.style;
    // Letters are rasterised at their final pixel size rather than stretched afterwards: 24 units
    // at a scale of 1.5 become 36 pixels, and never less than 1.
    style.fontSize = std::max(1.0f, style.fontSize * pxPerUnitY);
    style.outlineWidth *= pxPerUnitY;
    style.color.a = static_cast<std::uint8_t>(std::lround(std::clamp(alpha * style.color.a, 0.0f, 255.0f)));
    // Rounded down, so that lines wrapped to this width do not stick out of the box.
    int boxWidthPx = static_cast<int>(std::floor(space.local.width * pxPerUnit));
    TextImage image = mTextDrawer->Draw(mRenderer, text.text, style, style.wrap ? boxWidthPx : 0);
    if (!image.texture || image.width <= 0 || image.height <= 0) return;
    mList.BeforeDrawing();
    SDL_SetTextureAlphaMod(image.texture, style.color.a);
    // The image is in pixels; place it in the box in local units.
    const Rect& box = space.local;
    // Dividing by the scale here cancels the map applied when drawing, so the image keeps its own
    // pixel size: 90 pixels at scale 1.5 are 60 units.
    float w = static_cast<float>(image.width) / pxPerUnit;
    float h = static_cast<float>(image.height) / pxPerUnitY;
    // The letters are aligned in the box; an outline reaches past it.
    const float ringX = static_cast<float>(image.outline) / pxPerUnit;
    const float ringY = static_cast<float>(image.outline) / pxPerUnitY;
    // Moved out by the outline so the letters, not the ring, touch the edge: box.x 10 with a ring
    // of 2 starts the image at 8. On the right, with width 100 and an image of 44, x is 68 and the
    // letters end at 110. Centring needs no shift, as the ring is equal on both sides.
    float x = box.x - ringX;
    if (style.alignment == engine::TextAlignment::Center) x = box.x + (box.width - w) * 0.5f;
    if (style.alignment == engine::TextAlignment::Right) x = box.x + box.width - w + ringX;
    float y = box.y - ringY;
    if (style.vertical == engine::VerticalAlignment::Middle) y = box.y + (box.height - h) * 0.5f;
    if (style.vertical == engine::VerticalAlignment::Bottom) y = box.y + box.height - h + ringY;
    // A fingerprint of what the image shows, passed along with the texture because the pointer
    // alone says nothing about the words on it. Each step mixes the next value with the shifted
    // result so far, so the order of the steps matters. The box width takes part because it
    // decides where lines break.
    std::size_t content = std::hash<std::string>{}(text.text);
    content ^= std::hash<float>{}(style.fontSize) + 0x9e3779b97f4a7c15ULL + (content << 6) + (content >> 2);
    content ^= (std::size_t{style.color.r} << 24 | std::size_t{style.color.g} << 16 | std::size_t{style.color.b} << 8) +
               0x9e3779b97f4a7c15ULL + (content << 6) + (content >> 2);
    content ^= static_cast<std::size_t>(boxWidthPx) + 0x9e3779b97f4a7c15ULL + (content << 6) + (content >> 2);
    content ^= (std::size_t{style.outlineColor.r} << 24 | std::size_t{style.outlineColor.g} << 16 |
                std::size_t{style.outlineColor.b} << 8 | std::size_t{style.outlineColor.a}) +
               std::hash<float>{}(style.outlineWidth) + 0x9e3779b97f4a7c15ULL + (content << 6) + (content >> 2);
    mList.PushCopyF(image.texture, nullptr, m, Rect{x, y, w, h}, content);
    ++frame.stats.texts;
}


}  // namespace platform::sdl
