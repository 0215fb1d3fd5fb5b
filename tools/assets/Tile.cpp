#include "Generators.hpp"

namespace assetgen {

FaceArea tileFaceArea() { return {64, 57, 84}; }

Image tileBody() {
    Image img(kTileSize, kTileSize);
    const Vec2 c{64, 57};
    const Vec2 half{55, 53};
    const Sdf top = roundRect(c, half, 22);
    const Sdf base = roundRect({c.x, c.y + 8}, half, 22);
    shadow(img, base, {0, 4}, 5, hex(0x3B2A4A, 0.35f));
    fill(img, base, vertical(60, hex(0xE8C9A0), 120, hex(0xC99B6B)));
    fill(img, top, vertical(4, hex(0xFFFDF7), 110, hex(0xFBEBD2)));
    bevel(img, top, 7, 0.7f, 0.12f);
    // A thin warm rim keeps the tile legible on light backgrounds.
    fill(img, outline(top, 1.6f), hex(0xD9B68C, 0.55f));
    return img;
}

}  // namespace assetgen
