/*
 * Reads the maker's three page addresses from JSON and accepts them together or not at all.
 * LoadFile hands the file to ReadAuthoredFile with Parse as the check.
 */
#include "ui/MakerPages.hpp"

#include "core/AuthoredFile.hpp"
#include "core/StrictJson.hpp"
#include "engine/UrlOpener.hpp"

MakerPages MakerPages::Parse(std::string_view json) {
    MakerPages pages;
    auto fail = [](std::string message) {
        // Starts from a fresh value, so addresses read before the fault are not passed on.
        MakerPages refused;
        refused.error = std::move(message);
        return refused;
    };
    std::string error;
    const auto root = ParseStrictJson(json, error);
    if (!root) return fail(error);
    if (!root->is_object()) return fail("the maker's pages are not an object");
    for (auto [key, field] : {std::pair{"instagram", &pages.Instagram}, std::pair{"telegram", &pages.Telegram},
                              std::pair{"website", &pages.WebSite}}) {
        const auto at = root->find(key);
        if (at == root->end() || !at->is_string()) return fail(std::string("\"") + key + "\" is missing or not a text");
        *field = at->get<std::string>();
        if (!engine::UrlOpener::IsAllowed(*field)) {
            return fail(std::string("\"") + key + "\" is not an address the game opens: " + at->dump());
        }
    }
    return pages;
}

MakerPages MakerPages::LoadFile(const std::filesystem::path& path) {
    auto parsed = ReadAuthoredFile(path, "the maker's pages", "their buttons open nothing", &Parse);
    // The fallback carries no error, so ok() is true for it as well; its empty addresses show that
    // nothing was loaded.
    return parsed ? std::move(*parsed) : MakerPages{};
}
