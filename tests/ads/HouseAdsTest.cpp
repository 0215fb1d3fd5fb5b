/*
 * Exercises house ads from the JSON lists on a server to the banner a player taps, and then the
 * pieces below that path. The fixture writes a small server tree, installs a real HTTP client and
 * a recording URL opener, and each fixture test builds the ad world against a file address or the
 * loopback server. Downloads run in real time while the world moves in steps, so results are
 * polled rather than expected at once. The plain tests at the end feed document readers, address
 * rules and size arithmetic directly, without a world.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>

#include "ads/BrimoxDocuments.hpp"
#include "ads/UIBrimoxInterstialBanner.hpp"
#include "engine/Http.hpp"
#include "engine/Pictures.hpp"
#include "engine/UrlOpener.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/RectTransform.hpp"
#include "platform/curl/CurlHttpClient.hpp"
#include "tests/ads/AdFixture.hpp"
#include "tests/support/LoopbackServer.hpp"

namespace {

namespace fs = std::filesystem;

// A valid PNG header of any size, and enough bytes after it to pass for a file.
std::string PngOf(int w, int h) {
    // The explicit length of 16 is needed because the literal holds zero bytes; without it the
    // string would end at the first one. The 16 bytes are the 8-byte signature, the 4-byte chunk
    // length and the 4-byte chunk name.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (int v : {w, h}) {
        // PNG stores width and height with the high byte first, so 600 (0x0258) is written as 00
        // 00 02 58.
        for (int shift : {24, 16, 8, 0}) png.push_back(static_cast<char>((v >> shift) & 0xff));
    }
    png += std::string(64, '\0');
    return png;
}

// Replaces an existing file, which lets a test swap a list between builds. The temporary stream
// closes at the end of its statement, so the text is on disk before the caller starts a download.
void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Builds one entry with the same picture for both orientations. The key also ends the URL, so a
// test can tell from the URL which entry survived. Nothing is escaped: key and picture must not
// contain quotes or backslashes.
std::string Interstitial(const std::string& key, const std::string& picture) {
    return R"({"Key":")" + key + R"(","ButtonURL":"pictures/button.png","PortraitBannerURL":"pictures/)" + picture +
           R"(","LandScapeBannerURL":"pictures/)" + picture + R"(","URL":"https://example.com/)" + key + R"("})";
}

// A server tree in a temporary directory, served as file:// or through the loopback server.
class HouseAdsTest : public testsupport::AdTest {
protected:
    // The process id keeps test processes running side by side out of each other's tree, and the
    // removal clears what an earlier run with the same id may have left. Of the five interstitials
    // only com.a and com.b are meant to survive: the others are the app itself, a picture too
    // large and a file that is no picture.
    HouseAdsTest() {
        dir = fs::temp_directory_path() / ("doranik-house-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        Write(dir / "BrimoxAds/pictures/button.png", PngOf(600, 200));
        Write(dir / "BrimoxAds/pictures/banner.png", PngOf(1000, 1500));
        Write(dir / "BrimoxAds/pictures/huge.png", PngOf(100000, 100000));
        Write(dir / "BrimoxAds/pictures/text.png", "hello, not a picture");
        WriteInterstitials({Interstitial("com.brimox.doranik", "banner.png"), Interstitial("com.a", "banner.png"),
                            Interstitial("com.b", "banner.png"), Interstitial("com.c", "huge.png"),
                            Interstitial("com.d", "text.png")});
        Write(dir / "BrimoxAds/BrimoxNativeBanners.json",
              R"({"NativeBrimoxBanners":[{"Key":"com.brimox.doranik","Title":"self"},
                  {"Key":"com.a","Title":"A","Url":"https://example.com/a","UrlOfIcon":"pictures/button.png"},
                  {"Key":"com.b","Title":7}]})");
        engine::Http::Install(std::make_shared<platform::CurlHttpClient>());
        // Records the address instead of opening it; returning true tells the caller that the
        // opening worked.
        engine::UrlOpener::Install([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    // The server stops and the HTTP client goes before the directory is deleted, so the tree is
    // not removed while it is still being served.
    ~HouseAdsTest() override {
        StopServer();
        engine::Http::Uninstall();
        fs::remove_all(dir);
    }
    void WriteInterstitials(const std::vector<std::string>& entries) {
        std::string list;
        // The comma is chosen while the list is still without the new entry, so the first entry
        // gets none and the JSON stays valid.
        for (const auto& e : entries) list += (list.empty() ? "" : ",") + e;
        Write(dir / "BrimoxAds/BrimoxInterstialBanners.json", R"({"Banners":[)" + list + "]}");
    }
    // The networks fill nothing, so every interstitial is a house one.
    static sim::AdSimSettings HouseOnly() {
        auto s = Quick();
        s.fill = 0.0;
        return s;
    }
    std::string FileServer() const { return "file://" + dir.string() + "/"; }
    // Real time passes for the worker; the world steps meanwhile.
    template <typename Done>
    bool WaitFor(Done done, double seconds = 8.0) {
        // One round is 10 ms of real time plus one world step, so the default 8 seconds give at
        // most 800 rounds. The condition is tested before each round and once more on return, so
        // it must be free of side effects.
        for (int i = 0; i < static_cast<int>(seconds * 100) && !done(); ++i) {
            ::usleep(10000);
            Step();
        }
        return done();
    }
    std::vector<std::string> BannerUrls() const {
        std::vector<std::string> urls;
        for (const auto& b : house->InterstialBanners) urls.push_back(b.URL);
        return urls;
    }
    // Files written after the start are served too, which the tests rely on when they replace a
    // list or add a document later.
    void StartServer() { ASSERT_TRUE(server.Start(dir)) << "the test server did not start"; }
    void StopServer() { server.Stop(); }
    std::string Web(const std::string& path) const { return server.Url(path); }

    fs::path dir;
    std::vector<std::string> opened;
    testsupport::LoopbackServer server;
};

TEST_F(HouseAdsTest, TheOwnAppAndBadPicturesAreLeftOutAndATappedBannerNeverReturns) {
    Build(HouseOnly(), AdPlatform::AndroidOnly, FileServer());
    // The two lists arrive independently, so both flags are awaited before either list is
    // examined.
    ASSERT_TRUE(WaitFor([&] { return house->IsBannerDownloaded() && house->IsNativeDownloaded(); }));
    EXPECT_EQ(BannerUrls(), (std::vector<std::string>{"https://example.com/com.a", "https://example.com/com.b"}))
        << "the running app itself, an enormous picture and a text file are skipped";
    ASSERT_EQ(house->OurNativeBanners.size(), 1u) << "the own app and the entry with a number for a title are left out";
    EXPECT_EQ(house->OurNativeBanners[0].Title, "A");
    EXPECT_FALSE(house->OurNativeBanners[0].IconImage.empty());

    // The interstitial: sized to the screen, the close control a second late, a tap opens and removes it.
    Prepare(AdZoneType::Interstitial);
    ASSERT_TRUE(AdManager::AdVideoAvailable(AdZoneType::Interstitial));
    AdManager::ShowAdd(AdZoneType::Interstitial, nullptr, nullptr);
    Step();
    UIBrimoxInterstialBanner* screen = house->Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->mClosButton->activeSelf());
    // 1.1 seconds steps just past the one-second delay; the check before it proves that the
    // control began hidden.
    StepSeconds(1.1);
    EXPECT_TRUE(screen->mClosButton->activeSelf());
    const auto& size = screen->mBanner->GetComponent<engine::ui::RectTransform>()->sizeDelta;
    // The 1000 by 1500 picture is scaled to the width of 1080, a factor of 1.08, which makes the
    // height 1500 * 1.08 = 1620.
    EXPECT_EQ(size.x, 1080.0f);
    EXPECT_EQ(size.y, 1620.0f);
    ASSERT_TRUE(engine::ui::EventSystem::TapPath(world(), "InterstialBanner/Frame/Banner"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_FALSE(screen->Shown());
    EXPECT_EQ(house->InterstialBanners.size(), 1u);
    // The tapped banner is remembered by its URL under a numbered key, starting at 0. This stored
    // value is what lets the next launch recognise it.
    EXPECT_EQ(prefs().GetString("ClickedInterstialBanner0"), opened[0]);

    // After a restart the tapped one is not downloaded again; once all are tapped, nothing is offered.
    RebuildWorld();
    // The stored preferences, the server tree and the opened list outlive the rebuild, while the
    // house object is a new one. Pointers taken before it, such as screen, must not be used from
    // here on.
    Build(HouseOnly(), AdPlatform::AndroidOnly, FileServer());
    ASSERT_TRUE(WaitFor([&] { return house->IsBannerDownloaded(); }));
    ASSERT_EQ(house->InterstialBanners.size(), 1u);
    EXPECT_NE(house->InterstialBanners[0].URL, opened[0]);
    // Calls the removal directly instead of tapping. The clicked list then holds two addresses:
    // one stored before the restart and this one.
    house->RemoveInterstialBanner(house->InterstialBanners[0]);
    Prepare(AdZoneType::Interstitial);
    EXPECT_EQ(house->ClickedInterstialBanners().size(), 2u);
}

TEST_F(HouseAdsTest, DownloadsThatGoWrongEndWithTheirReasonAndNothingElse) {
    StartServer();
    Write(dir / "ok.json", "{}");
    struct Case {
        std::string url;
        double timeout;
        engine::HttpResult expected;
    };
    // Each row isolates one outcome. The longest timeout, 5 seconds, is shorter than the 8 seconds
    // WaitFor allows, so a slow download still reports its own result before the test gives up.
    const Case cases[] = {
        {Web("ok.json"), 5, engine::HttpResult::Ok},
        {Web("status/404"), 5, engine::HttpResult::HttpError},
        {Web("status/500"), 5, engine::HttpResult::HttpError},
        {Web("redirect/2"), 5, engine::HttpResult::Ok},
        {Web("redirect/50"), 5, engine::HttpResult::TooManyRedirects},
        {Web("to-file"), 5, engine::HttpResult::RefusedAddress},
        {Web("big"), 5, engine::HttpResult::TooLarge},
        {Web("slow"), 0.5, engine::HttpResult::Timeout},
        {"ftp://127.0.0.1/x", 5, engine::HttpResult::RefusedAddress},
        {"javascript:alert(1)", 5, engine::HttpResult::RefusedAddress},
        {"http://127.0.0.1:1/", 5, engine::HttpResult::Failed},
    };
    for (const Case& c : cases) {
        // The callback shares ownership of this cell, so an answer that arrives after a failed
        // assertion has left the loop still writes to live memory. An empty optional means that no
        // answer has come yet.
        auto fetch = std::make_shared<std::optional<engine::HttpResponse>>();
        // The last two numbers are the limits that the big and redirect rows run into: 1 << 20 is
        // 1048576 bytes, and 5 is the number of redirects, so redirect/2 passes and redirect/50
        // does not.
        engine::Http::Get({c.url, c.timeout, 1 << 20, 5}, [fetch](engine::HttpResponse r) { *fetch = std::move(r); });
        EXPECT_FALSE(fetch->has_value()) << "answers come on a later frame";
        ASSERT_TRUE(WaitFor([&] { return fetch->has_value(); })) << c.url;
        EXPECT_EQ((*fetch)->result, c.expected) << c.url << ": " << (*fetch)->Describe();
    }
}

TEST_F(HouseAdsTest, BrokenListsFromAWebServerLeaveTheListsEmptyAndTryAgainLater) {
    StartServer();
    // The damage moves inward row by row: no JSON, a wrong root type, a wrong type for the list,
    // wrong types for its entries, and wrong types for the fields of an entry.
    const std::string broken[] = {
        "not json at all", "[1,2,3]", R"({"Banners":"no list"})", R"({"Banners":[1,"two",null]})",
        R"({"Banners":[{"Key":5,"URL":[]}]})",
    };
    for (const std::string& doc : broken) {
        RebuildWorld();
        Write(dir / "BrimoxAds/BrimoxInterstialBanners.json", doc);
        Build(HouseOnly(), AdPlatform::AndroidOnly, Web(""));
        // The native list is intact, so its arrival serves as the signal that the server answers.
        // The broken list gives nothing to wait for; the extra 0.2 seconds leave it time to be
        // handled.
        ASSERT_TRUE(WaitFor([&] { return house->IsNativeDownloaded(); }));
        StepSeconds(0.2);
        EXPECT_TRUE(house->InterstialBanners.empty()) << doc;
        Prepare(AdZoneType::Interstitial);
        EXPECT_FALSE(AdManager::AdVideoAvailable(AdZoneType::Interstitial)) << doc;
    }
    // Hundreds of entries: read up to the limit, with pictures only on the web server itself.
    std::vector<std::string> many;
    for (int i = 0; i < 300; ++i) many.push_back(Interstitial("com.x" + std::to_string(i), "banner.png"));
    WriteInterstitials(many);
    RebuildWorld();
    Build(HouseOnly(), AdPlatform::AndroidOnly, Web(""));
    // More time than the default is allowed because the accepted entries need their pictures as
    // well. All 300 are well formed, so the count checked next is set by the limit and not by
    // rejected entries.
    ASSERT_TRUE(WaitFor([&] { return house->IsBannerDownloaded(); }, 20.0));
    EXPECT_EQ(house->InterstialBanners.size(), brimox::kMaxEntries);
}

TEST(HouseAdDocuments, RandomAndMutatedDocumentsNeverBreakTheReaders) {
    std::ifstream in(std::string(DORANIK_SOURCE_DIR) + "/content/server/BrimoxAds/BrimoxNativeBanners.json");
    const std::string native((std::istreambuf_iterator<char>(in)), {});
    std::ifstream in2(std::string(DORANIK_SOURCE_DIR) + "/content/server/BrimoxAds/BrimoxInterstialBanners.json");
    const std::string inter((std::istreambuf_iterator<char>(in2)), {});
    // Makes sure the unchanged documents are readable before they are mutated. Adding or removing
    // an entry in the shipped content requires changing these counts.
    ASSERT_EQ(brimox::ReadNativeBanners(native, nullptr)->size(), 3u);
    ASSERT_EQ(brimox::ReadInterstialBanners(inter, nullptr)->size(), 4u);
    // A fixed seed repeats the same documents on each run of a build, so a failing round can be
    // reproduced.
    std::mt19937 rng(20260321);
    // Mostly JSON punctuation, digits and the letters of true, false and null, so random text
    // often comes close to valid syntax. The last byte, \xff, never occurs in valid UTF-8.
    const std::string alphabet = "{}[]\",:0123456789.-eE truefalsnul\\u\xd8\xa7\xff";
    int accepted = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string doc = round % 2 ? native : inter;
        // One round in ten is pure noise of 0 to 399 characters; the other nine damage a real
        // document in one to eight places.
        if (round % 10 == 9) {
            doc.assign(rng() % 400, ' ');
            for (char& c : doc) c = alphabet[rng() % alphabet.size()];
        } else {
            // An erase can leave the document empty, and the loop must then stop, because the
            // remainder by doc.size() would divide by zero.
            for (int m = 0, n = 1 + static_cast<int>(rng() % 8); m < n && !doc.empty(); ++m) {
                const std::size_t at = rng() % doc.size();
                switch (rng() % 4) {
                    case 0: doc[at] = alphabet[rng() % alphabet.size()]; break;
                    case 1: doc.erase(at, 1 + rng() % 20); break;
                    case 2: doc.insert(at, doc.substr(rng() % doc.size(), rng() % 200)); break;
                    // Up to 299 opening brackets in a row put deep nesting in front of the parser.
                    default: doc.insert(at, std::string(rng() % 300, '[')); break;
                }
            }
        }
        brimox::ReadNote note;
        // Both readers get each document, including the kind meant for the other. An empty
        // optional is a refusal and counts as zero entries below.
        const auto a = brimox::ReadNativeBanners(doc, &note);
        const auto b = brimox::ReadInterstialBanners(doc, &note);
        for (const auto& list : {a ? a->size() : 0u, b ? b->size() : 0u}) EXPECT_LE(list, brimox::kMaxEntries);
        if (a || b) ++accepted;
    }
    // Guards against an empty success: if the readers refused everything, the size check above
    // would compare nothing but zeros.
    EXPECT_GT(accepted, 100) << "the mutations leave some documents readable";
}

TEST(HouseAdDocuments, AddressesInADocumentStayWhereTheDocumentCameFrom) {
    struct Case {
        const char* document;
        const char* reference;
        std::optional<std::string> expected;
    };
    // A relative reference replaces the part after the document's last slash. A web document may
    // name another https host, but not a local file, a parent directory, a rooted path or an empty
    // reference.
    const Case cases[] = {
        {"https://s.example/BrimoxAds/list.json", "pictures/a.png", "https://s.example/BrimoxAds/pictures/a.png"},
        {"https://s.example/BrimoxAds/list.json", "https://cdn.example/a.png", "https://cdn.example/a.png"},
        {"https://s.example/BrimoxAds/list.json", "file:///etc/passwd", std::nullopt},
        {"https://s.example/BrimoxAds/list.json", "../../secret", std::nullopt},
        {"https://s.example/BrimoxAds/list.json", "/abs.png", std::nullopt},
        {"https://s.example/BrimoxAds/list.json", "ftp://x/a.png", std::nullopt},
        {"https://s.example/BrimoxAds/list.json", "", std::nullopt},
        {"file:///srv/BrimoxAds/list.json", "pictures/a.png", "file:///srv/BrimoxAds/pictures/a.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(brimox::ResolveAddress(c.document, c.reference), c.expected) << c.reference;
}

TEST(UrlOpener, OnlyTheSchemesTheGameKnowsAreOpened) {
    std::vector<std::string> opened;
    engine::UrlOpener::Install([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // The scheme is matched without regard to case, and the two slashes are required. Shell
    // characters, quotes and line breaks cause refusal even under an accepted scheme.
    const std::pair<const char*, bool> cases[] = {
        {"https://example.com/a?b=c", true},   {"http://example.com", true},
        {"bazaar://details?id=com.a", true},   {"myket://details?id=com.a", true},
        {"HTTPS://EXAMPLE.COM", true},         {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},        {"intent://x#Intent;end", false},
        {"https://a.com/$(rm -rf ~)", false},  {"https://a.com/\"; ls", false},
        {"https://a.com/x\nls", false},        {"", false},
        {"https:", false},                     {"bazaar:details", false},
    };
    for (auto [url, allowed] : cases) EXPECT_EQ(engine::UrlOpener::Open(url), allowed) << url;
    // Five rows are allowed, so five calls reached the handler; the refused addresses never got to
    // it.
    EXPECT_EQ(opened.size(), 5u);
    // The handler refers to the local vector, so it has to be removed before this function
    // returns.
    engine::UrlOpener::Install(nullptr);
}

TEST(InterstitialSizes, TheBannerFillsTheScreenOneWayAndTheButtonFitsItsShare) {
    using B = UIBrimoxInterstialBanner;
    EXPECT_EQ(B::BannerSize(1080, 2160, 1000, 1500).x, 1080);
    EXPECT_EQ(B::BannerSize(1080, 2160, 1000, 1500).y, 1620);
    // Filling the width would take a factor of 3.6 and a height of 4320, beyond the 1920
    // available. The height decides instead: 1920 / 1200 = 1.6, and 300 * 1.6 = 480.
    EXPECT_EQ(B::BannerSize(1080, 1920, 300, 1200).x, 480);
    // The button is limited to half the width here: 540 of 1080, a factor of 0.9, which turns the
    // height of 200 into 180.
    EXPECT_EQ(B::ButtonSize(1080, 2160, 600, 200).x, 540);
    EXPECT_EQ(B::ButtonSize(1080, 2160, 600, 200).y, 180);
    EXPECT_EQ(B::ButtonSize(1920, 1080, 300, 100).x, 300) << "small enough: its own size";
    EXPECT_FLOAT_EQ(B::CloseSide(1080, 2160), 108.0f);
}

}  // namespace
