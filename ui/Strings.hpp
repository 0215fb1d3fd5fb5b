#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

// The game's on-screen texts, by key, from content/strings/fa.json: a flat
// JSON object of dotted lower-case keys ("loss.title") to texts. Code names a
// text only by its key, so the words can change without a build.
//
// A key is always written out whole where it is used: Strings::Get("menu.level").
// Where the key is picked at run time from a set (the praise words, the reward
// names), each key of the set is written where the set is as Strings::Key("...").
// The strings test finds every key through these three calls, so a key is never
// pieced together from parts.
class Strings {
public:
    using Table = std::map<std::string, std::string, std::less<>>;

    // Anything larger is not a string table.
    static constexpr std::uintmax_t kLargestFile = 4u * 1024u * 1024u;

    // Reads and installs a table. A refused file leaves the table as it was
    // and says why in *error (the key or the fault, and where).
    static bool LoadFile(const std::filesystem::path& path, std::string* error);
    // The strict reader behind LoadFile: a JSON object of key -> text, no
    // byte-order mark, no repeated key, no value other than a text.
    static bool Parse(std::string_view json, Table* table, std::string* error);
    // Puts a table in place (tests and tools); the keys warned about are forgotten.
    static void Install(Table table);
    static const Table& Installed();

    // The text of a key. A missing key is logged once and shows as the key
    // itself, so the gap is visible on screen and nothing fails.
    static const std::string& Get(std::string_view key);
    // The text with {0}, {1} ... replaced by the arguments in order. A
    // placeholder without an argument stays as written and is logged.
    static std::string Format(std::string_view key, std::initializer_list<std::string> args);
    static bool Has(std::string_view key);

    // Marks a key chosen at run time; the key as given.
    static constexpr std::string_view Key(std::string_view key) { return key; }
    // A dotted lower-case key: words of a-z, 0-9 and _ joined by single dots.
    static bool IsValidKey(std::string_view key);
};
