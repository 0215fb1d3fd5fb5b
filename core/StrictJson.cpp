/*
 * Parses JSON text into a value, or returns nothing and puts the reason in error. The byte-order
 * mark and empty text are turned away first; then the parser runs with a callback that follows the
 * nesting on its own stack and notes the first repeated key. The callback lets parsing go on after
 * a duplicate, so a syntax error later in the text is the one reported.
 */
#include "core/StrictJson.hpp"

#include <set>
#include <vector>

std::optional<nlohmann::json> ParseStrictJson(std::string_view text, std::string& error) {
    error.clear();
    if (text.starts_with("\xEF\xBB\xBF")) {
        error = "it starts with a byte-order mark; save it as UTF-8 without one";
        return std::nullopt;
    }
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        error = "not valid JSON (it is empty)";
        return std::nullopt;
    }
    // The containers being read, innermost last: an object's keys so far, an
    // array's count of values so far; `where` names the place of a duplicate.
    struct Open {
        bool array = false;
        std::size_t index = 0;
        std::string key;
        std::set<std::string> keys;
    };
    std::vector<Open> open;
    std::string duplicate;
    std::string where;
    auto place = [&] {
        std::string path;
        for (const Open& o : open) {
            // The innermost container is left out, since its key is the duplicate itself. For
            // {"a":[{"b":1,"b":2}]} the stack holds the root at key a, the array at index 0 and
            // the inner object, which gives a[0].
            if (&o == &open.back()) break;
            path += o.array ? "[" + std::to_string(o.index) + "]" : (path.empty() ? "" : ".") + o.key;
        }
        return path.empty() ? std::string("the top-level object") : path;
    };
    auto watch = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        auto valueDone = [&] {
            // Counts a finished value in the array around it, so the index names the element now
            // being read.
            if (!open.empty() && open.back().array) ++open.back().index;
        };
        switch (event) {
            case Event::object_start:
            case Event::array_start:
                open.emplace_back();
                open.back().array = event == Event::array_start;
                break;
            case Event::object_end:
            case Event::array_end:
                if (!open.empty()) open.pop_back();
                // Called after the pop, because a closed container is itself a value of its
                // parent.
                valueDone();
                break;
            case Event::key:
                if (open.empty()) break;
                open.back().key = parsed.get<std::string>();
                // insert reports false for a key already in the set; later duplicates leave the
                // first one's name and place alone.
                if (!open.back().keys.insert(open.back().key).second && duplicate.empty()) {
                    duplicate = open.back().key;
                    where = place();
                }
                break;
            case Event::value: valueDone(); break;
        }
        // Returning false would make the parser drop the value from the result.
        return true;
    };
    try {
        // The last two arguments turn exceptions on, which the catch below relies on, and leave
        // comments in the text a syntax error.
        auto root = nlohmann::json::parse(text.begin(), text.end(), watch, true, false);
        if (!duplicate.empty()) {
            error = "the key \"" + duplicate + "\" is given twice in " + where;
            return std::nullopt;
        }
        return root;
    } catch (const nlohmann::json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 2, column 5: ..." without the bracket.
        std::string what = e.what();
        if (auto close = what.find("] "); what.starts_with("[json.exception.") && close != std::string::npos) {
            what.erase(0, close + 2);
        }
        error = "not valid JSON (" + what + ")";
        return std::nullopt;
    }
}
