#include "engine/TextShaper.hpp"

#include "engine/Log.hpp"
#include "engine/Utf8.hpp"

namespace engine {
namespace {

bool IsRightToLeftLetter(char32_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFE) ||
           (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF);
}

class BlockTextShaper final : public ITextShaper {
public:
    std::string ToVisual(std::string_view text) override {
        // Warns once per instance, since text may be shaped very often.
        if (!mWarned) {
            Log::Warning("text shaper: none installed, right-to-left text is left in logical order");
            mWarned = true;
        }
        return std::string(text);
    }
    // One right-to-left letter is enough: U+0628 gives true, while a string of Arabic digits such
    // as U+0663 gives false.
    bool HasRightToLeft(std::string_view text) override {
        for (char32_t c : utf8::Decode(text)) {
            // Digits, marks and punctuation of the Arabic block are not letters.
            if (IsRightToLeftLetter(c) && !(c >= 0x0660 && c <= 0x066D) && !(c >= 0x06F0 && c <= 0x06F9) &&
                !(c >= 0x064B && c <= 0x065F) && c != 0x060C && c != 0x061B && c != 0x061F)
                return true;
        }
        return false;
    }

private:
    bool mWarned = false;
};

std::unique_ptr<ITextShaper>& Slot() {
    static std::unique_ptr<ITextShaper> slot;
    return slot;
}

}  // namespace

void TextShaper::Install(std::unique_ptr<ITextShaper> shaper) { Slot() = std::move(shaper); }

ITextShaper& TextShaper::Current() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<BlockTextShaper>();
    return *slot;
}

}  // namespace engine
