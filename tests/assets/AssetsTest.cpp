// The generated assets against their contract in docs/ASSETS.md: every name is
// there, pictures of a set can be told apart, sounds are well-formed and the
// build writes the same bytes every time.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ui/ScreenLoader.hpp"
#include "Canvas.hpp"
#include "Generators.hpp"
#include "Hash.hpp"

namespace {

namespace fs = std::filesystem;
using namespace assetgen;

// Root of the built assets; the paths in the contract and in the manifest are relative to it.
const fs::path kAssets = DORANIK_ASSET_DIR;

// A file that cannot be opened gives an empty string and no error, so callers notice it only
// through their own checks.
std::string readText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The texts between pairs of backticks, in line order and without the backticks. An empty pair
// does not match.
std::vector<std::string> backticked(const std::string& line) {
    std::vector<std::string> out;
    static const std::regex tick("`([^`]+)`");
    for (std::sregex_iterator it(line.begin(), line.end(), tick), end; it != end; ++it) out.push_back((*it)[1]);
    return out;
}

// The names the document promises. Music entries already hold their folder and extension; the
// others are bare names that files() completes.
struct Contract {
    std::vector<std::string> faceSets, backgrounds, sounds, music, ui;
    std::vector<std::string> files() const {
        std::vector<std::string> f;
        char nn[8];
        for (const auto& s : faceSets)
            for (int i = 0; i < kFacesPerSet; ++i) {
                // Two digits with a leading zero: face 3 of the set fruits becomes
                // faces/fruits/03.png.
                std::snprintf(nn, sizeof nn, "%02d", i);
                f.push_back("faces/" + s + "/" + nn + ".png");
            }
        for (const auto& b : backgrounds) f.push_back("backgrounds/" + b + ".png");
        for (const auto& s : sounds) f.push_back("sounds/" + s + ".wav");
        for (const auto& m : music) f.push_back(m);
        for (const auto& u : ui) f.push_back("ui/" + u + ".png");
        return f;
    }
};

// Reads the names from the document itself, so the document and the build cannot drift apart.
Contract contractFromDoc() {
    // Walks the document once, line by line, and picks table rows by how they begin. A row whose
    // opening words change is silently passed over, which is why the contract test asserts on the
    // lists before it uses them.
    Contract c;
    std::istringstream doc(readText(fs::path(DORANIK_SOURCE_DIR) / "docs" / "ASSETS.md"));
    std::string line;
    bool inUiList = false;
    static const std::regex word("^[a-z]+$"), field("^[A-Z][A-Za-z]*$"), numbered("^([A-Za-z]+)(\\d+)$");
    // The first pattern reads a span such as "N = 1..6". The second reads two names in backticks
    // joined by two dots, and its back-reference demands the same stem on both sides, so
    // `Foo1`..`Foo3` matches and `Foo1`..`Bar3` does not.
    static const std::regex range("N = (\\d+)\\.\\.(\\d+)"), fieldRange("`([A-Za-z]+)(\\d+)`\\.\\.`\\1(\\d+)`");
    while (std::getline(doc, line)) {
        // Every heading sets the flag anew, so the list ends at the next heading of whatever
        // level.
        if (line.rfind("#", 0) == 0) inUiList = line.find("UI kit names") != std::string::npos;
        // The first name in backticks on the row is the picture; later ones belong to other
        // columns.
        if (inUiList && line.rfind("| `", 0) == 0) c.ui.push_back(backticked(line).front());
        if (line.rfind("| tile faces", 0) == 0)
            for (const auto& t : backticked(line))
                if (std::regex_match(t, word)) c.faceSets.push_back(t);
        std::smatch m;
        if (line.rfind("| board backgrounds", 0) == 0 && std::regex_search(line, m, range))
            for (int i = std::stoi(m[1]); i <= std::stoi(m[2]); ++i) c.backgrounds.push_back(std::to_string(i));
        if (line.rfind("| effect sounds", 0) == 0) {
            // This pattern admits no digits, so the numbered ends of a range are not added here
            // and then again by the loop below.
            for (const auto& t : backticked(line))
                if (std::regex_match(t, field)) c.sounds.push_back(t);
            // Both ends are included: `Foo1`..`Foo3` adds Foo1, Foo2 and Foo3.
            for (std::sregex_iterator it(line.begin(), line.end(), fieldRange), end; it != end; ++it)
                for (int i = std::stoi((*it)[2]); i <= std::stoi((*it)[3]); ++i) c.sounds.push_back((*it)[1].str() + std::to_string(i));
        }
        if (line.rfind("| music", 0) == 0)
            for (const auto& t : backticked(line))
                if (t.find(".wav") != std::string::npos) c.music.push_back(t);
    }
    return c;
}

TEST(Sha256, MatchesPublishedDigests) {
    // The last message is 56 bytes long. With the padding byte and the eight length bytes it no
    // longer fits one 64-byte block, so it also tests the step to a second block.
    const std::pair<std::string, std::string> cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const auto& [text, digest] : cases) EXPECT_EQ(sha256Hex({text.begin(), text.end()}), digest) << text;
}

TEST(AssetContract, EveryNamedFileIsBuiltAndListedWithItsSizeAndHash) {
    const Contract c = contractFromDoc();
    // These assertions come first because an empty list would let the loop over the files pass
    // without checking anything.
    ASSERT_EQ(c.faceSets, (std::vector<std::string>{"fruits", "animals", "sweets", "objects", "shapes"}));
    ASSERT_GE(c.backgrounds.size(), 6u);
    ASSERT_EQ(c.sounds.size(), 21u);
    ASSERT_EQ(c.music, std::vector<std::string>{"music/MenuMusic.wav"});
    // Compares order as well as names.
    EXPECT_EQ(c.ui, uiKitNames()) << "the UI kit list of docs/ASSETS.md and the generator differ";
    EXPECT_EQ(c.sounds.size(), soundNames().size());

    const auto manifest = nlohmann::json::parse(readText(kAssets / "manifest.json"));
    std::map<std::string, nlohmann::json> listed;
    // Keyed by path for the lookups below; if a path were listed twice, the later entry would
    // count.
    for (const auto& f : manifest.at("files")) listed[f.at("path").get<std::string>()] = f;
    for (const auto& name : c.files()) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::is_regular_file(kAssets / name));
        ASSERT_TRUE(listed.count(name));
        const auto bytes = readFile(kAssets / name);
        EXPECT_EQ(listed[name].at("bytes").get<size_t>(), bytes.size());
        EXPECT_EQ(listed[name].at("sha256").get<std::string>(), sha256Hex(bytes));
    }
    // The other direction: an entry in the manifest must have its file, even when the document
    // does not name it.
    for (const auto& [path, entry] : listed) EXPECT_TRUE(fs::is_regular_file(kAssets / path)) << path;
}

// A small thumbnail of the picture area over white, the way a player glances at a tile.
std::vector<float> thumbnail(const Image& img, bool grey) {
    const FaceArea a = tileFaceArea();
    // Top left corner of the square picture area, cut to whole pixels; the tile's rim stays out of
    // the comparison.
    const int x0 = static_cast<int>(a.cx - a.size / 2), y0 = static_cast<int>(a.cy - a.size / 2);
    const int n = static_cast<int>(a.size);
    Image crop(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) crop.at(x, y) = img.at(x0 + x, y0 + y);
    const Image t = resample(crop, 16, 16);
    std::vector<float> v;
    for (const Color& c : t.px) {
        // Lays the pixel over white, with its colour taken as already multiplied by alpha. A clear
        // pixel of 0, 0, 0, 0 becomes 1, 1, 1; an opaque one stays as it is.
        const float r = c.r + (1 - c.a), g = c.g + (1 - c.a), b = c.b + (1 - c.a);
        if (grey) {
            // The weights add up to 1, so white stays 1. Grey gives one value per pixel, 256 in
            // all, and colour gives three, 768 in all.
            v.push_back(0.2126f * r + 0.7152f * g + 0.0722f * b);
        } else {
            v.insert(v.end(), {r, g, b});
        }
    }
    return v;
}
// Mean absolute difference per value, 0 for equal thumbnails. Both lists must come from the same
// grey setting, because b is read over the length of a, and a must not be empty.
float distance(const std::vector<float>& a, const std::vector<float>& b) {
    float d = 0;
    for (size_t i = 0; i < a.size(); ++i) d += std::fabs(a[i] - b[i]);
    return d / a.size();
}

// One comparison run: a face set, whether colour is dropped, and the smallest distance allowed
// between two faces.
struct SetCase {
    std::string set;
    bool grey;
    float minApart;
};

TEST(Faces, EachSetHasTwentyFourPicturesThatCanBeToldApart) {
    // The bare tile, against which each face is measured to catch one with nothing drawn on it.
    const Image body = loadPng(kAssets / "ui" / "tile_body.png");
    // Mean difference per channel of 16 x 16 thumbnails of the picture area; two
    // apples of nearly one red land well below these, distinct pictures well above.
    const SetCase cases[] = {{"fruits", false, 0.06f}, {"animals", false, 0.06f}, {"sweets", false, 0.06f},
                             {"objects", false, 0.06f}, {"shapes", false, 0.04f},
                             // Shapes must also part without colour.
                             {"shapes", true, 0.04f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set + (c.grey ? " in grey" : ""));
        std::vector<std::vector<float>> thumbs;
        char nn[8];
        for (int i = 0; i < kFacesPerSet; ++i) {
            std::snprintf(nn, sizeof nn, "%02d.png", i);
            const Image face = loadPng(kAssets / "faces" / c.set / nn);
            ASSERT_EQ(face.w, kTileSize);
            ASSERT_EQ(face.h, kTileSize);
            thumbs.push_back(thumbnail(face, c.grey));
            EXPECT_GT(distance(thumbs.back(), thumbnail(body, c.grey)), 0.05f) << nn << " looks like an empty tile";
        }
        // Faces count from 00, so 24 would be a twenty-fifth picture.
        EXPECT_FALSE(fs::exists(kAssets / "faces" / c.set / "24.png"));
        // Each pair once: 24 faces make 276 comparisons.
        for (int i = 0; i < kFacesPerSet; ++i)
            for (int j = i + 1; j < kFacesPerSet; ++j)
                EXPECT_GT(distance(thumbs[i], thumbs[j]), c.minApart) << "faces " << i << " and " << j;
    }
}

struct Wav {
    SDL_AudioSpec layout{};
    std::vector<int16_t> samples;
};
// Throws when SDL cannot read the file. SDL gives the length in bytes, hence the division by two
// for 16-bit samples; the samples are copied before SDL's buffer is freed. The format is not
// checked here but by the sound test.
Wav loadWav(const fs::path& p) {
    Wav w;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(p.string().c_str(), &w.layout, &buf, &len)) throw std::runtime_error(SDL_GetError());
    w.samples.assign(reinterpret_cast<int16_t*>(buf), reinterpret_cast<int16_t*>(buf) + len / 2);
    SDL_FreeWAV(buf);
    return w;
}

TEST(Sounds, EveryClipIsShortMonoSixteenBitAudibleAndUnclipped) {
    const Contract c = contractFromDoc();
    std::vector<std::string> clips;
    for (const auto& s : c.sounds) clips.push_back("sounds/" + s + ".wav");
    clips.insert(clips.end(), c.music.begin(), c.music.end());
    for (const auto& clip : clips) {
        SCOPED_TRACE(clip);
        const bool music = clip.rfind("music/", 0) == 0;
        const Wav w = loadWav(kAssets / clip);
        EXPECT_EQ(w.layout.freq, 44100);
        EXPECT_EQ(w.layout.format, AUDIO_S16LSB);
        EXPECT_EQ(w.layout.channels, 1);
        // With one channel a sample is a whole frame, so 44100 of them make a second.
        const double seconds = static_cast<double>(w.samples.size()) / 44100;
        if (music) {
            EXPECT_GE(seconds, 20.0);
            EXPECT_LE(seconds, 30.0);
        } else {
            EXPECT_GE(seconds, 0.04);
            EXPECT_LE(seconds, 2.0);
        }
        double peak = 0, energy = 0;
        for (int16_t s : w.samples) {
            // Dividing by 32768 brings full scale to 1, so a peak of 0.9 is a sample of about
            // 29491.
            peak = std::max(peak, std::fabs(s / 32768.0));
            energy += (s / 32768.0) * (s / 32768.0);
        }
        const double rms = std::sqrt(energy / w.samples.size());
        EXPECT_LT(peak, 0.9) << "no headroom";
        EXPECT_GT(peak, 0.4) << "too quiet";
        EXPECT_GT(rms, 0.03) << "nearly silent";
        if (!music) {
            // Starting or stopping away from zero is heard as a click.
            EXPECT_LT(std::abs(w.samples.front()), 330);
            // 330 is about one hundredth of full scale.
            EXPECT_LT(std::abs(w.samples.back()), 330);
        }
    }
}

TEST(Music, TheLoopJoinsItsEndToItsStartSmoothly) {
    const Wav w = loadWav(kAssets / "music" / "MenuMusic.wav");
    const auto& s = w.samples;
    ASSERT_GT(s.size(), 44100u);
    double meanStep = 0;
    // The samples are widened to int before the subtraction, so a jump between the extremes cannot
    // overflow.
    for (size_t i = 1; i < s.size(); ++i) meanStep += std::abs(s[i] - s[i - 1]);
    meanStep /= static_cast<double>(s.size() - 1);
    const double seam = std::abs(s.back() - s.front());
    // The seam may be up to four times an ordinary step, plus 8 so that a very quiet clip is not
    // held to nearly zero. A mean step of 100 allows 408.
    EXPECT_LT(seam, 4 * meanStep + 8) << "the jump from the last sample to the first is heard";
    // A clip that fades out at its end would join its start with a gap of silence.
    auto rms = [&](size_t from, size_t n) {
        double e = 0;
        for (size_t i = from; i < from + n; ++i) e += static_cast<double>(s[i]) * s[i];
        return std::sqrt(e / n);
    };
    // 2205 samples are 50 ms at 44100 per second.
    const size_t win = 2205;
    const double whole = rms(0, s.size()), end = rms(s.size() - win, win), start = rms(0, win);
    EXPECT_GT(end, 0.15 * whole);
    EXPECT_GT(start, 0.15 * whole);
}

TEST(Generators, WriteTheSameBytesAsTheBuild) {
    // The process id keeps test runs at the same time out of each other's folder; the removal that
    // follows clears what an earlier run with the same id may have left.
    const fs::path dir = fs::temp_directory_path() / ("doranik-assets-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    generateFaces(dir);
    generateBackgrounds(dir);
    generateUiKit(dir);
    generateSounds(dir);
    generateMusic(dir);
    // Written after all the generators, so that their files are there to be listed.
    writeManifest(dir);
    const std::string again = readText(dir / "manifest.json");
    fs::remove_all(dir);
    // Comparing the manifests stands for comparing the files, since an entry holds its file's size
    // and hash.
    EXPECT_EQ(again, readText(kAssets / "manifest.json"));
}

}  // namespace

namespace {

struct KitEntry {
    std::string name;
    int w = 0, h = 0;
    std::vector<int> insets;  // left, top, right, bottom; empty when drawn whole
};

// Reads the UI kit rows of the document, in their order, with size and insets.
std::vector<KitEntry> kitTable() {
    std::vector<KitEntry> out;
    std::istringstream doc(readText(fs::path(DORANIK_SOURCE_DIR) / "docs" / "ASSETS.md"));
    // A row such as "| `panel` | 96 x 64 | 24, 20, 24, 20 |" gives the name, 96, 64 and four
    // insets. A row with other characters in the inset column does not match and is left out.
    static const std::regex row("^\\| `([a-z_0-9]+)` \\| (\\d+) x (\\d+) \\| ([0-9, ]*)\\|.*");
    std::string line;
    while (std::getline(doc, line)) {
        std::smatch m;
        if (!std::regex_match(line, m, row)) continue;
        KitEntry e{m[1], std::stoi(m[2]), std::stoi(m[3]), {}};
        std::istringstream insets(m[4].str());
        // Splits at the commas and drops blank pieces, so an empty column leaves the list empty,
        // meaning drawn whole.
        for (std::string n; std::getline(insets, n, ',');)
            if (n.find_first_not_of(' ') != std::string::npos) e.insets.push_back(std::stoi(n));
        out.push_back(e);
    }
    return out;
}

TEST(UiKit, PicturesHaveTheDocumentedSizeAndStretchCleanlyBetweenTheirInsets) {
    const auto table = kitTable();
    // Equal counts show that the pattern lost no row.
    ASSERT_EQ(table.size(), uiKitNames().size());
    int stretchable = 0;
    for (const auto& e : table) {
        SCOPED_TRACE(e.name);
        const Image img = loadPng(kAssets / "ui" / (e.name + ".png"));
        EXPECT_EQ(img.w, e.w);
        EXPECT_EQ(img.h, e.h);
        if (e.insets.empty()) continue;
        ASSERT_EQ(e.insets.size(), 4u);
        ++stretchable;
        // The right edge is exclusive: a width of 96 with 24 on each side leaves columns 24 to 71
        // to stretch.
        const int left = e.insets[0], right = img.w - e.insets[2];
        ASSERT_LT(left, right);
        // A 9-slice stretches the middle columns sideways: they must all be alike,
        // or corners and highlights would smear.
        float worst = 0;
        for (int y = 0; y < img.h; ++y)
            for (int x = left; x < right; ++x) {
                const Color a = img.at(left, y), b = img.at(x, y);
                // Keeps the largest difference in any channel, alpha included, between a middle
                // pixel and the leftmost middle pixel of its row.
                worst = std::max({worst, std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b), std::fabs(a.a - b.a)});
            }
        // Allows two steps of an 8-bit channel, and the half keeps float rounding from deciding.
        EXPECT_LE(worst, 2.5f / 255) << "the middle columns differ";
    }
    // Guards against a table whose insets were read as empty, which would skip all the checks
    // above.
    EXPECT_GE(stretchable, 8);
}

// Holds the game's own borders to the same table, so a changed inset must be changed in both
// places.
TEST(UiKit, TheGameSlicesEveryPictureWithTheDocumentedInsets) {
    for (const auto& e : kitTable()) {
        SCOPED_TRACE(e.name);
        const engine::ui::SliceBorder b = screens::KitBorder("ui/" + e.name);
        if (e.insets.empty()) {
            EXPECT_TRUE(b.Empty()) << "drawn whole";
            continue;
        }
        EXPECT_EQ(b.left, e.insets[0]);
        EXPECT_EQ(b.top, e.insets[1]);
        EXPECT_EQ(b.right, e.insets[2]);
        EXPECT_EQ(b.bottom, e.insets[3]);
    }
}

}  // namespace
