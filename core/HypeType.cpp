/*
 * Looks up the display text for a praise word.
 */
#include "core/HypeType.hpp"

#include "ui/Strings.hpp"

const std::string& HypeTypeName(HypeType type) {
    switch (type) {
        case HypeType::Aali: return Strings::Get("hype.aali");
        case HypeType::Afarin: return Strings::Get("hype.afarin");
        case HypeType::Barikala: return Strings::Get("hype.barikala");
    }
    // The switch has no default, so a value outside the enum lands here.
    return Strings::Get("hype.aali");
}
