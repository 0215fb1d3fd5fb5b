#include "core/HypeType.hpp"

const char* HypeTypeName(HypeType type) {
    switch (type) {
        case HypeType::عالی: return "عالی";
        case HypeType::آفرین: return "آفرین";
        case HypeType::باریکلا: return "باریکلا";
    }
    return "عالی";
}
