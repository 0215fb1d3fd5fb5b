// Pictures of the maker's other apps, for the house-ad server tree shipped in
// content/server/: a portrait and a landscape banner, a download button and an
// icon per app. Made on request (target doranik_house_ads), committed with the
// lists that name them.

#include <cmath>

#include "Generators.hpp"

namespace assetgen {

namespace {

struct App {
    const char* name;
    uint32_t sky, ground, accent;
    // The app's emblem, centred at c with radius r.
    Sdf (*emblem)(Vec2 c, float r);
};

Sdf Flower(Vec2 c, float r) {
    std::vector<Sdf> petals;
    for (int i = 0; i < 6; ++i) {
        const float a = static_cast<float>(i) * kPi / 3.0f;
        petals.push_back(circle({c.x + std::cos(a) * r * 0.55f, c.y + std::sin(a) * r * 0.55f}, r * 0.42f));
    }
    return unite(petals);
}
Sdf Star(Vec2 c, float r) { return star(c, 5, r, r * 0.45f, -kPi / 2); }
Sdf Fish(Vec2 c, float r) {
    return unite(ellipse(c, {r, r * 0.58f}),
                 polygon({{c.x + r * 0.8f, c.y}, {c.x + r * 1.45f, c.y - r * 0.6f}, {c.x + r * 1.45f, c.y + r * 0.6f}}));
}

const App kApps[] = {
    {"golestan", 0x7FD3F7, 0x6CC26B, 0xF06292, Flower},
    {"setareh", 0x2B2F77, 0x4B3F9E, 0xFFD54F, Star},
    {"mahi", 0x4FC3F7, 0x1565C0, 0xFF8A65, Fish},
};

Image Banner(const App& app, int w, int h) {
    Image img(w, h);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    fill(img, roundRect({fw / 2, fh / 2}, {fw / 2, fh / 2}, 0),
         vertical(0, lighten(hex(app.sky), 0.2f), fh, hex(app.sky)));
    // Rolling hills along the bottom third.
    fill(img, circle({fw * 0.25f, fh * 1.25f}, fh * 0.55f), hex(app.ground));
    fill(img, circle({fw * 0.8f, fh * 1.3f}, fh * 0.6f), darken(hex(app.ground), 0.15f));
    const float r = std::min(fw, fh) * 0.22f;
    const Vec2 c{fw / 2, fh * 0.4f};
    glow(img, app.emblem(c, r), r * 0.5f, withAlpha(hex(0xFFFFFF), 0.5f));
    shadow(img, app.emblem(c, r), {0, r * 0.08f}, r * 0.12f, hex(0x000000, 0.35f));
    fill(img, app.emblem(c, r), radial(c, r * 1.2f, lighten(hex(app.accent), 0.35f), hex(app.accent)));
    bevel(img, app.emblem(c, r), r * 0.1f, 0.25f, 0.2f);
    return img;
}

Image Button(const App& app) {
    Image img(600, 200);
    const Sdf body = roundRect({300, 96}, {280, 80}, 60);
    shadow(img, body, {0, 10}, 12, hex(0x000000, 0.4f));
    fill(img, body, vertical(16, lighten(hex(app.accent), 0.3f), 176, darken(hex(app.accent), 0.1f)));
    bevel(img, body, 10, 0.3f, 0.25f);
    // A download arrow over a tray.
    fill(img, unite(roundRect({300, 80}, {18, 40}, 6), polygon({{250, 110}, {350, 110}, {300, 150}})), hex(0xFFFFFF));
    fill(img, roundRect({300, 160}, {70, 7}, 5), hex(0xFFFFFF));
    return img;
}

Image Icon(const App& app) {
    Image img(192, 192);
    const Sdf body = roundRect({96, 96}, {88, 88}, 40);
    fill(img, body, vertical(8, lighten(hex(app.sky), 0.15f), 184, hex(app.ground)));
    fill(img, app.emblem({96, 96}, 52), radial({96, 96}, 60, lighten(hex(app.accent), 0.35f), hex(app.accent)));
    return img;
}

}  // namespace

void generateHouseAds(const fs::path& serverDir) {
    const fs::path dir = serverDir / "BrimoxAds" / "pictures";
    fs::create_directories(dir);
    for (const App& app : kApps) {
        const std::string name = app.name;
        savePng(Banner(app, 540, 960), dir / (name + "_portrait.png"));
        savePng(Banner(app, 960, 540), dir / (name + "_landscape.png"));
        savePng(Button(app), dir / (name + "_button.png"));
        savePng(Icon(app), dir / (name + "_icon.png"));
    }
}

}  // namespace assetgen
