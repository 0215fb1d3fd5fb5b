#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The size a picture file says it has, read from its header (PNG or JPEG);
// nothing when the bytes are not one of those.
struct PictureHeader {
    int width = 0;
    int height = 0;
};
std::optional<PictureHeader> ReadPictureHeader(std::string_view bytes);

// Pictures that arrive at run time (downloaded house ads): bytes kept in
// memory under a generated name that an image part can show like any asset.
// The name stays valid while a handle to it lives.
class DownloadedPicture {
public:
    ~DownloadedPicture();
    DownloadedPicture(const DownloadedPicture&) = delete;
    DownloadedPicture& operator=(const DownloadedPicture&) = delete;

    const std::string& name() const { return mName; }
    int width() const { return mWidth; }
    int height() const { return mHeight; }

    // Checks the bytes first: refused (nothing, with the reason) when they are
    // not a PNG or JPEG picture, or when its sides pass maxSide pixels.
    static std::shared_ptr<DownloadedPicture> Adopt(std::string bytes, int maxSide, std::string* whyNot);

    // The bytes behind a name, for the renderer; null when no live picture has it.
    static std::shared_ptr<const std::string> BytesOf(std::string_view name);
    static bool IsDownloadedName(std::string_view name);
    static std::size_t LiveCount();

private:
    DownloadedPicture() = default;
    std::string mName;
    int mWidth = 0;
    int mHeight = 0;
};

}  // namespace engine
