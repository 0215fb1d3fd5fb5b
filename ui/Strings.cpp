/*
 * Holds the installed table of on-screen texts, answers lookups by key and fills the table through
 * a strict JSON reader. LoadFile reads a file, Parse runs it through TableReader into a fresh
 * table, and Install puts that in place only when the whole text was accepted. Get reads the table
 * and answers an absent key with a stored copy of the key itself, warning once per key until the
 * next Install. Format starts from Get and fills in the numbered placeholders. The lookups and
 * Install share the one State behind Current.
 */
#include "ui/Strings.hpp"

#include <mutex>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/ContentFile.hpp"
#include "engine/Log.hpp"

using engine::Log;

namespace {

struct State {
    Strings::Table table;
    // Stand-ins handed out for missing keys; never dropped, callers keep references.
    std::set<std::string, std::less<>> standIns;
    // Keys already logged as missing, so a text fetched every frame does not flood the log.
    std::set<std::string, std::less<>> warned;
    // Guards standIns and warned only. The table is read and replaced outside it, so Install has
    // to be kept apart from lookups on other threads.
    std::mutex missingLock;
};

State& Current() {
    // Built on first use, so a lookup made during static initialisation already finds it.
    static State state;
    return state;
}

std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

// Reads the document as events so that a repeated key, which a parsed object
// would silently collapse, is seen, and the fault names the key it is at.
class TableReader final : public nlohmann::json::json_sax_t {
public:
    explicit TableReader(Strings::Table& table) : mTable(table) {}
    const std::string& error() const { return mError; }

    bool null() override { return Value("null"); }
    bool boolean(bool) override { return Value("true or false"); }
    bool number_integer(number_integer_t) override { return Value("a number"); }
    bool number_unsigned(number_unsigned_t) override { return Value("a number"); }
    bool number_float(number_float_t, const string_t&) override { return Value("a number"); }
    bool binary(binary_t&) override { return Value("binary data"); }
    bool string(string_t& value) override {
        if (mDepth == 0) return Fail("the file is a single text, not an object of key -> text");
        // The key event just before this value set mKey and checked that it is new, so the emplace
        // does insert.
        mTable.emplace(mKey, value);
        return true;
    }
    bool start_object(std::size_t) override {
        // Depth is 0 before the outer object and 1 inside it. A second object would be nested and
        // is refused, so the depth never passes 1.
        if (mDepth == 1) return Value("an object");
        ++mDepth;
        return true;
    }
    bool end_object() override {
        --mDepth;
        return true;
    }
    bool start_array(std::size_t) override { return Value("a list"); }
    bool end_array() override { return true; }
    bool key(string_t& key) override {
        if (!Strings::IsValidKey(key)) {
            return Fail("key " + Quoted(key) + " is not a dotted lower-case key (words of a-z, 0-9, _ joined by dots)");
        }
        if (mTable.count(key)) return Fail("key " + Quoted(key) + " appears twice");
        mKey = key;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
        return Fail("not valid JSON at byte " + std::to_string(position) + " (" + ex.what() + ")");
    }

private:
    bool Value(std::string_view what) {
        if (mDepth == 0) return Fail("the file is " + std::string(what) + ", not an object of key -> text");
        return Fail("key " + Quoted(mKey) + " holds " + std::string(what) + ", not a text");
    }
    bool Fail(std::string message) {
        // Returning false makes sax_parse stop, and the first message is the one kept.
        if (mError.empty()) mError = std::move(message);
        return false;
    }

    Strings::Table& mTable;
    std::string mKey;
    std::string mError;
    int mDepth = 0;
};

}  // namespace

bool Strings::IsValidKey(std::string_view key) {
    if (key.empty() || key.front() == '.' || key.back() == '.') return false;
    char previous = 0;
    for (char c : key) {
        const bool word = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!word && c != '.') return false;
        // "loss.title" passes; "loss..title" is refused, as it would have an empty word between
        // its dots.
        if (c == '.' && previous == '.') return false;
        previous = c;
    }
    return true;
}

bool Strings::Parse(std::string_view json, Table* table, std::string* error) {
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    // The reader would step over a byte-order mark; editors that write one
    // write other surprises too, so the file is refused instead.
    if (json.substr(0, 3) == "\xEF\xBB\xBF") return fail("the file starts with a byte-order mark; save it as UTF-8 without one");
    // Filled aside, so a fault halfway through leaves the caller's table untouched. Both table and
    // error may be null.
    Table read;
    TableReader reader(read);
    const bool ok = nlohmann::json::sax_parse(json.begin(), json.end(), &reader);
    if (!ok) return fail(reader.error().empty() ? "not valid JSON" : reader.error());
    if (table) *table = std::move(read);
    return true;
}

bool Strings::LoadFile(const std::filesystem::path& path, std::string* error) {
    auto fail = [&](std::string message) {
        // Copied, not moved, because the log line below still needs the message.
        if (error) *error = message;
        Log::Error("string table refused: " + message);
        return false;
    };
    // Only a regular file of at most kLargestFile bytes, as every content file.
    const engine::ContentFile file = engine::ReadContentFile(path, kLargestFile);
    if (!file.ok()) return fail(file.error);
    Table table;
    std::string why;
    if (!Parse(file.text, &table, &why)) return fail(path.string() + ": " + why);
    Log::Info("strings: " + std::to_string(table.size()) + " texts from " + path.string());
    Install(std::move(table));
    return true;
}

void Strings::Install(Table table) {
    auto& state = Current();
    // References that Get gave out into the previous table end here, so a text must not be held
    // across an Install.
    state.table = std::move(table);
    std::lock_guard lock(state.missingLock);
    state.warned.clear();
}

const Strings::Table& Strings::Installed() { return Current().table; }

const std::string& Strings::Get(std::string_view key) {
    auto& state = Current();
    if (auto found = state.table.find(key); found != state.table.end()) return found->second;
    std::lock_guard lock(state.missingLock);
    if (state.warned.emplace(key).second) Log::Warning("strings: no text for key " + Quoted(key) + "; the key is shown");
    // Elements of a std::set do not move, so this reference stays good as other keys are added,
    // and asking again returns the same string.
    return *state.standIns.emplace(key).first;
}

bool Strings::Has(std::string_view key) { return Current().table.count(key) != 0; }

std::string Strings::Format(std::string_view key, std::initializer_list<std::string> args) {
    const std::string& pattern = Get(key);
    std::string out;
    out.reserve(pattern.size());
    const auto* given = args.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            std::size_t end = i + 1;
            std::size_t index = 0;
            // Takes at most three digits. "{12}" gives index 12, while "{1234}" stops before the
            // 4, finds no closing brace there and is copied as written.
            while (end < pattern.size() && pattern[end] >= '0' && pattern[end] <= '9' && end - i <= 3) {
                index = index * 10 + static_cast<std::size_t>(pattern[end] - '0');
                ++end;
            }
            // At least one digit is required, so "{}" stays plain text.
            if (end > i + 1 && end < pattern.size() && pattern[end] == '}') {
                if (index < args.size()) {
                    out += given[index];
                } else {
                    Log::Warning("strings: " + Quoted(key) + " has {" + std::to_string(index) + "} but " +
                                 std::to_string(args.size()) + " arguments were given");
                    out.append(pattern, i, end - i + 1);
                }
                // Resumes after the closing brace, so braces inside an inserted argument are not
                // read as placeholders.
                i = end;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}
