/*
 * Recognises PNG and JPEG data from the header alone, without decoding pixels, and keeps the
 * encoded bytes in a global map under a generated name. Adopt checks the data, fills the map and
 * returns a picture whose destructor removes the entry again. BytesOf looks the bytes up by name
 * in between. gMutex guards the map, so these calls may come from different threads.
 */
#include "engine/Pictures.hpp"

#include <atomic>
#include <map>
#include <mutex>

namespace engine {

namespace {

constexpr std::string_view kPrefix = "downloaded:";

std::mutex gMutex;
std::map<std::string, std::shared_ptr<const std::string>, std::less<>> gBytes;
// Atomic because Adopt draws a number before it takes gMutex.
std::atomic<std::uint64_t> gNext{1};

// Goes through unsigned char because plain char may be signed, and a byte of 0xFF would then turn
// into a huge number.
unsigned Byte(std::string_view b, std::size_t i) { return static_cast<unsigned char>(b[i]); }

std::optional<PictureHeader> PngHeader(std::string_view b) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 8 bytes of signature, 4 of chunk length, 4 of chunk type, then 4 each for width and height
    // make 24.
    if (b.size() < 24) return std::nullopt;
    for (std::size_t i = 0; i < 8; ++i) {
        if (Byte(b, i) != kSignature[i]) return std::nullopt;
    }
    if (b.substr(12, 4) != "IHDR") return std::nullopt;
    // Big-endian: the bytes 00 00 02 80 give 640.
    auto be32 = [&](std::size_t i) {
        return (Byte(b, i) << 24) | (Byte(b, i + 1) << 16) | (Byte(b, i + 2) << 8) | Byte(b, i + 3);
    };
    const unsigned w = be32(16), h = be32(20);
    // Larger sizes would not fit the int fields of the header.
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return std::nullopt;
    return PictureHeader{static_cast<int>(w), static_cast<int>(h)};
}

// Steps from segment to segment until one holds the frame size. Data that ends or breaks the
// marker pattern before that gives no header.
std::optional<PictureHeader> JpegHeader(std::string_view b) {
    if (b.size() < 4 || Byte(b, 0) != 0xFF || Byte(b, 1) != 0xD8) return std::nullopt;
    std::size_t i = 2;
    while (i + 4 <= b.size()) {
        if (Byte(b, i) != 0xFF) return std::nullopt;
        const unsigned marker = Byte(b, i + 1);
        // Extra 0xFF bytes may pad the space before a marker, so move on by one byte only.
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        // These markers stand alone, with no length after them.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            i += 2;
            continue;
        }
        const std::size_t length = (Byte(b, i + 2) << 8) | Byte(b, i + 3);
        // The length includes its own two bytes, so a smaller value is malformed.
        if (length < 2) return std::nullopt;
        // Start-of-frame markers hold the size; C4, C8 and CC are other segments.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Marker 2, length 2, precision 1, height 2 and width 2 make 9 bytes; height comes
            // before width.
            if (i + 9 > b.size()) return std::nullopt;
            const int h = static_cast<int>((Byte(b, i + 5) << 8) | Byte(b, i + 6));
            const int w = static_cast<int>((Byte(b, i + 7) << 8) | Byte(b, i + 8));
            if (w == 0 || h == 0) return std::nullopt;
            return PictureHeader{w, h};
        }
        // At the end of the image or the start of the pixel data, no size came first, so give up.
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;
        // The length leaves out the two marker bytes: a length of 16 moves on by 18.
        i += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<PictureHeader> ReadPictureHeader(std::string_view bytes) {
    if (auto png = PngHeader(bytes)) return png;
    return JpegHeader(bytes);
}

DownloadedPicture::~DownloadedPicture() {
    std::lock_guard lock(gMutex);
    // Only the map's reference goes away; a caller still holding the pointer from BytesOf keeps
    // the bytes alive.
    gBytes.erase(mName);
}

// Returns null on refusal and, if whyNot is given, puts the reason there. A side equal to maxSide
// is accepted: with 2048, a picture 2048 wide passes and one 2049 wide does not.
std::shared_ptr<DownloadedPicture> DownloadedPicture::Adopt(std::string bytes, int maxSide, std::string* whyNot) {
    auto header = ReadPictureHeader(bytes);
    if (!header) {
        if (whyNot) *whyNot = "not a PNG or JPEG picture (" + std::to_string(bytes.size()) + " bytes)";
        return nullptr;
    }
    if (header->width > maxSide || header->height > maxSide) {
        if (whyNot) {
            *whyNot = "picture of " + std::to_string(header->width) + " x " + std::to_string(header->height) +
                      " pixels is larger than " + std::to_string(maxSide) + " on a side";
        }
        return nullptr;
    }
    std::shared_ptr<DownloadedPicture> picture(new DownloadedPicture());
    picture->mName = std::string(kPrefix) + std::to_string(gNext++);
    picture->mWidth = header->width;
    picture->mHeight = header->height;
    std::lock_guard lock(gMutex);
    gBytes.emplace(picture->mName, std::make_shared<const std::string>(std::move(bytes)));
    return picture;
}

std::shared_ptr<const std::string> DownloadedPicture::BytesOf(std::string_view name) {
    std::lock_guard lock(gMutex);
    auto it = gBytes.find(name);
    return it == gBytes.end() ? nullptr : it->second;
}

// Looks only at the form of the name: the prefix alone is refused, and a true result does not mean
// the bytes are still held.
bool DownloadedPicture::IsDownloadedName(std::string_view name) {
    return name.size() > kPrefix.size() && name.substr(0, kPrefix.size()) == kPrefix;
}

std::size_t DownloadedPicture::LiveCount() {
    std::lock_guard lock(gMutex);
    return gBytes.size();
}

}  // namespace engine
