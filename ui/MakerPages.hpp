#pragma once
#include <filesystem>
#include <string>
#include <string_view>

// The maker's Instagram page, Telegram channel and web site, as the settings
// window opens them; authored in content/maker_pages.json:
//     {"instagram": "https://...", "telegram": "https://...", "website": "https://..."}
struct MakerPages {
    std::string Instagram;
    std::string Telegram;
    std::string WebSite;
    std::string error;  // empty when the file was accepted
    bool ok() const { return error.empty(); }

    // Each address must be one the checked opener would open; any fault
    // refuses the whole file, with the reason.
    static MakerPages Parse(std::string_view json);
    // The file's pages, or none (logged) when it is missing or refused: the
    // buttons then tell the player the page did not open.
    static MakerPages LoadFile(const std::filesystem::path& path);
};
