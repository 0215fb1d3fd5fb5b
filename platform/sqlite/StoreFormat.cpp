/*
 * Turns the type and value columns of a stored row into a typed preference value, and renders keys
 * for the log. Decode chooses a case by type code, checks the value's storage class and range
 * against it, and either returns the value or logs a warning and returns nothing. No state is kept
 * between calls.
 */
#include "platform/sqlite/StoreFormat.hpp"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/Log.hpp"

namespace platform::store_format {
namespace {

using engine::Log;
using engine::PrefType;
using engine::PrefValue;

std::string_view TypeCodeName(std::int64_t code) {
    switch (code) {
        case 0: return "int";
        case 1: return "float";
        case 2: return "string";
        case 3: return "64-bit int";
        default: return "unknown";
    }
}

std::string_view KindName(Column::Kind kind) {
    switch (kind) {
        case Column::Kind::Integer: return "an integer";
        case Column::Kind::Real: return "a real";
        case Column::Kind::Text: return "text";
        case Column::Kind::Blob: return "a blob";
        case Column::Kind::Null: return "null";
    }
    return "?";
}

}  // namespace

std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (unsigned char c : text) {
        // Bytes of 0x80 and up pass unchanged, so UTF-8 keys stay legible. The backslash is
        // escaped too, so a key with a real newline prints \x0a while one holding those four
        // characters prints \x5cx0a.
        if (c < 0x20 || c == 0x7f || c == '"' || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}

std::optional<PrefValue> Decode(const std::string& key, const Column& type, const Column& value) {
    using Kind = Column::Kind;
    // A type column that is not an integer becomes -1 and goes to the default branch, which looks
    // at the kind again to tell it from a stored but unknown code.
    const std::int64_t typeCode = type.kind == Kind::Integer ? type.integer : -1;
    auto skip = [&](std::string_view why) {
        Log::Warning("preferences: skipping stored key " + Printable(key) + ": " + std::string(why));
        return std::nullopt;
    };
    auto mismatch = [&]() {
        return skip("type " + std::string(TypeCodeName(typeCode)) + " holds " + std::string(KindName(value.kind)));
    };

    switch (typeCode) {
        case static_cast<int>(PrefType::Int): {
            if (value.kind != Kind::Integer) return mismatch();
            if (value.integer < std::numeric_limits<int>::min() || value.integer > std::numeric_limits<int>::max()) {
                return skip("int value " + std::to_string(value.integer) + " is out of range");
            }
            return PrefValue(static_cast<int>(value.integer));
        }
        case static_cast<int>(PrefType::Int64): {
            if (value.kind != Kind::Integer) return mismatch();
            return PrefValue(value.integer);
        }
        case static_cast<int>(PrefType::Float): {
            // SQLite cannot hold a NaN as a REAL and stores NULL for it.
            if (value.kind == Kind::Null) return PrefValue(std::numeric_limits<float>::quiet_NaN());
            if (value.kind != Kind::Real) return mismatch();
            // Infinities pass, since a float can hold them. A finite double beyond FLT_MAX, such
            // as 1e39, is refused because converting it to float is undefined behaviour.
            if (std::isfinite(value.real) && std::fabs(value.real) > static_cast<double>(FLT_MAX)) {
                return skip("float value is out of range");
            }
            // Written as the float widened to double, so this narrowing is exact.
            return PrefValue(static_cast<float>(value.real));
        }
        case static_cast<int>(PrefType::String): {
            if (value.kind != Kind::Text) return mismatch();
            // Copies the text, because bytes is a view of memory the value does not own.
            return PrefValue(std::string(value.bytes));
        }
        default:
            if (type.kind != Kind::Integer) return skip("type code is not an integer");
            return skip("unknown type code " + std::to_string(typeCode));
    }
}

}  // namespace platform::store_format
