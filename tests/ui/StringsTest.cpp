/*
 * Checks the Persian string table against everything that names its keys, and checks the reader
 * that loads it. A small tokenizer turns the game's sources into words and whole literals, UsesIn
 * picks the Strings calls out of those tokens, and ScanSources gathers the results for the tests
 * that compare them with the committed table. The StringFileTest cases write their own files to a
 * temporary folder and load them from there. The installed table is shared through static calls,
 * so a test installs or loads the table it needs before it looks a text up.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameRoot.hpp"
#include "engine/Utf8.hpp"
#include "tests/support/WorldFixture.hpp"
#include "ui/ScreenLoader.hpp"
#include "ui/Strings.hpp"

namespace fs = std::filesystem;

namespace {

// The build has to define this macro. The paths below start from it, so the tests do not depend on
// the working directory.
const fs::path kSource = DORANIK_SOURCE_DIR;
const fs::path kTable = kSource / "content" / "strings" / "fa.json";
// The folders of the game's own code (the platform, engine and tools show no game text).
const char* const kGameFolders[] = {"core", "persistence", "progression", "store", "ads",
                                    "services", "ui", "presentation", "debug", "app"};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The zero-width non-joiner, U+200C, lies outside these ranges, so Words has to accept it
// separately. The last range stops at U+FEFC, which keeps U+FEFF, the byte-order mark, from
// counting as text.
bool IsArabicScript(char32_t c) {
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
           (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC);
}

// A single character decides: a Latin literal with one Persian letter in it counts.
bool HasArabicScript(std::string_view text) {
    for (char32_t c : engine::utf8::Decode(text)) {
        if (IsArabicScript(c)) return true;
    }
    return false;
}

// A C++ source as the compiler reads its words: comments gone, literals whole.
struct Token {
    // Numbers have no kind because Tokens drops them. A Punct is one character, so "::" arrives as
    // two tokens, and UsesIn matches it that way.
    enum Kind { Word, Literal, Character, Punct } kind;
    std::string text;  // a literal's value, escapes resolved
    // For a raw literal this is the line where it opens, for a quoted one the line where it
    // closes.
    int line;
};

// Gives -1 for a character that is not a hexadecimal digit; Unescape uses that to find the end of
// an escape.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Unescape(std::string_view body) {
    std::string out;
    for (std::size_t i = 0; i < body.size(); ++i) {
        // A backslash in the last position has nothing after it to read, so it is kept as an
        // ordinary character.
        if (body[i] != '\\' || i + 1 == body.size()) {
            out += body[i];
            continue;
        }
        const char e = body[++i];
        if (e == 'u' || e == 'U') {
            const std::size_t digits = e == 'u' ? 4 : 8;
            char32_t code = 0;
            for (std::size_t d = 0; d < digits && i + 1 < body.size() && HexValue(body[i + 1]) >= 0; ++d) {
                code = code * 16 + static_cast<char32_t>(HexValue(body[++i]));
            }
            engine::utf8::Append(out, code);
        } else if (e == 'x') {
            // A hexadecimal escape has no length limit in C++, so this reads as far as the digits
            // go and then keeps the low byte.
            unsigned value = 0;
            while (i + 1 < body.size() && HexValue(body[i + 1]) >= 0) value = value * 16 + HexValue(body[++i]);
            out += static_cast<char>(value & 0xFF);
        } else if (e >= '0' && e <= '7') {
            unsigned value = static_cast<unsigned>(e - '0');
            // The first digit is already in value, so at most two more follow. \101 goes through 1
            // and 8 to 65, the letter A; \0 also ends up here.
            for (int d = 0; d < 2 && i + 1 < body.size() && body[i + 1] >= '0' && body[i + 1] <= '7'; ++d) {
                value = value * 8 + static_cast<unsigned>(body[++i] - '0');
            }
            out += static_cast<char>(value & 0xFF);
        } else {
            const std::map<char, char> simple = {{'n', '\n'}, {'t', '\t'}, {'r', '\r'}, {'a', '\a'},
                                                 {'b', '\b'}, {'f', '\f'}, {'v', '\v'}};
            auto it = simple.find(e);
            out += it == simple.end() ? e : it->second;
        }
    }
    return out;
}

// One pass in which each branch leaves i just past what it read. Literals are consumed whole, so a
// "//" inside one does not start a comment, and comments are tested before punctuation so that
// their slashes do not become tokens. Neighbouring literals stay separate tokens, so a key has to
// be written as one literal to be found.
std::vector<Token> Tokens(std::string_view src) {
    std::vector<Token> tokens;
    int line = 1;
    std::size_t i = 0;
    // Expects i on the opening quote and leaves it after the closing one.
    auto quoted = [&](char quote, Token::Kind kind) {
        const std::size_t start = ++i;
        while (i < src.size() && src[i] != quote) {
            // Steps over the backslash so that an escaped quote does not end the literal. This may
            // reach the end of the source, hence the bounds check that follows.
            if (src[i] == '\\') ++i;
            if (i < src.size() && src[i] == '\n') ++line;
            ++i;
        }
        tokens.push_back({kind, Unescape(src.substr(start, i - start)), line});
        ++i;
    };
    while (i < src.size()) {
        const char c = src[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (src.substr(i, 2) == "//") {
            while (i < src.size() && src[i] != '\n') ++i;
        } else if (src.substr(i, 2) == "/*") {
            const std::size_t end = src.find("*/", i + 2);
            // A comment without an end runs to the end of the source. Its newlines are still
            // counted below, or later tokens would report the wrong line.
            const std::size_t stop = end == std::string_view::npos ? src.size() : end + 2;
            for (; i < stop; ++i) line += src[i] == '\n';
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            const std::size_t start = i;
            while (i < src.size() && (std::isalnum(static_cast<unsigned char>(src[i])) || src[i] == '_')) ++i;
            const std::string_view word = src.substr(start, i - start);
            // These words are prefixes only when a quote follows at once. A variable named L goes
            // on to the last branch and becomes a Word.
            const bool prefix = word == "u8" || word == "u" || word == "U" || word == "L";
            const bool raw = word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR";
            if (i < src.size() && src[i] == '"' && raw) {
                const std::size_t open = src.find('(', i);
                // The closing mark repeats the delimiter between the quote and the parenthesis:
                // for R"x(a)x" it is )x", and the body is a. Looking for a plain quote would cut
                // short a body that contains one.
                const std::string close = ")" + std::string(src.substr(i + 1, open - i - 1)) + "\"";
                const std::size_t end = src.find(close, open);
                const std::string_view body = src.substr(open + 1, end - open - 1);
                // The body skips Unescape, since a backslash in a raw literal is an ordinary
                // character. It is pushed before its newlines are counted, so the token keeps the
                // opening line.
                tokens.push_back({Token::Literal, std::string(body), line});
                for (char b : body) line += b == '\n';
                i = end + close.size();
            } else if (i < src.size() && (src[i] == '"' || src[i] == '\'') && prefix) {
                quoted(src[i], src[i] == '"' ? Token::Literal : Token::Character);
            } else {
                tokens.push_back({Token::Word, std::string(word), line});
            }
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            // Numbers, with digit separators (1'000) that are not character literals.
            while (i < src.size() && (std::isalnum(static_cast<unsigned char>(src[i])) || src[i] == '.' ||
                                      src[i] == '\'' || src[i] == '_')) {
                // Nothing is pushed for a number. Without this branch the apostrophe in 1'000
                // would open a character literal that swallows code up to the next apostrophe.
                ++i;
            }
        } else if (c == '"') {
            quoted('"', Token::Literal);
        } else if (c == '\'') {
            quoted('\'', Token::Character);
        } else {
            if (!std::isspace(static_cast<unsigned char>(c))) tokens.push_back({Token::Punct, std::string(1, c), line});
            ++i;
        }
    }
    return tokens;
}

// One Strings::Get / Format / Key call with the keys written in its key argument.
struct Use {
    // The file and line of the word Strings, for the failure messages.
    std::string where;
    std::string call;
    // Holds several keys when the argument chooses between literals, as in a conditional
    // expression, and none when the key comes from a variable.
    std::vector<std::string> keys;
    // Stays at -1 when the count is unknown, and such a call is not checked; an empty braced list
    // gives 0.
    int arguments = -1;  // Format: the count of texts given, when written as a braced list
};

// Looks for the five tokens Strings, ":", ":", a method name and "(". The search moves on one
// token at a time instead of jumping past a call, so a call nested in another's arguments is found
// as well.
std::vector<Use> UsesIn(const std::vector<Token>& t, const std::string& file) {
    std::vector<Use> uses;
    // Written as i + 4 because t.size() - 4 would wrap to a huge number for a list shorter than
    // four tokens.
    for (std::size_t i = 0; i + 4 < t.size(); ++i) {
        if (t[i].text != "Strings" || t[i + 1].text != ":" || t[i + 2].text != ":" || t[i + 4].text != "(") continue;
        const std::string& call = t[i + 3].text;
        if (call != "Get" && call != "Format" && call != "Key") continue;
        Use use{file + ":" + std::to_string(t[i].line), call, {}, -1};
        // Counts the brackets opened inside the first argument; 0 means the level of the call
        // itself.
        int depth = 0;
        std::size_t j = i + 5;
        for (; j < t.size(); ++j) {
            const std::string& s = t[j].text;
            if (t[j].kind == Token::Punct && (s == "(" || s == "[" || s == "{")) ++depth;
            // A closing bracket at depth 0 belongs to the call and ends it; a deeper one just
            // lowers the depth. In Get(pick(a, "x.y")) the comma sits at depth 1, the first ")"
            // returns to 0 and the second one stops the loop. The kind is tested so that a literal
            // holding a bracket does not count.
            if (t[j].kind == Token::Punct && (s == ")" || s == "]" || s == "}") && depth-- == 0) break;
            // The key argument ends here, so literals in later arguments are not taken for keys.
            if (t[j].kind == Token::Punct && s == "," && depth == 0) break;
            if (t[j].kind == Token::Literal) use.keys.push_back(t[j].text);
        }
        // The loop above stopped on the comma after the key. Texts passed as a variable instead of
        // a braced list cannot be counted here.
        if (call == "Format" && j + 1 < t.size() && t[j].text == "," && t[j + 1].text == "{") {
            int inner = 0;
            use.arguments = 0;
            for (std::size_t k = j + 2; k < t.size(); ++k) {
                const std::string& s = t[k].text;
                if (t[k].kind != Token::Punct) {
                    // The first word or literal makes the count 1 and each comma at the list's own
                    // level adds one. For {Name(a, b), c} the comma within the parentheses is
                    // passed over, and the result is 2.
                    if (use.arguments == 0) use.arguments = 1;
                    continue;
                }
                if (s == "(" || s == "[" || s == "{") ++inner;
                if (s == ")" || s == "]" || s == "}") {
                    // A closing bracket with none open inside the list is the list's own end.
                    if (inner-- == 0) break;
                }
                if (s == "," && inner == 0) ++use.arguments;
            }
        }
        uses.push_back(std::move(use));
    }
    return uses;
}

struct SourceScan {
    std::vector<Use> uses;
    std::vector<std::string> farsiLiterals;  // where a literal holds Farsi
    // Lets a test tell a clean scan from one that found no sources at all.
    std::size_t files = 0;
};

// Reads the sources from disk again at each call, since no result is kept between tests.
SourceScan ScanSources() {
    SourceScan scan;
    for (const char* folder : kGameFolders) {
        const fs::path dir = kSource / folder;
        // A missing folder is passed over without a failure; a scan that comes out too small is
        // noticed by the file count in the first test.
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".hpp" && ext != ".h" && ext != ".in")) continue;
            ++scan.files;
            const std::string file = fs::relative(entry.path(), kSource).string();
            const auto tokens = Tokens(ReadAll(entry.path()));
            for (auto& use : UsesIn(tokens, file)) scan.uses.push_back(std::move(use));
            for (const Token& token : tokens) {
                // Comments never become tokens, so Persian is allowed in them.
                if (token.kind == Token::Literal && HasArabicScript(token.text)) {
                    scan.farsiLiterals.push_back(file + ":" + std::to_string(token.line) + " \"" + token.text + "\"");
                }
            }
        }
    }
    return scan;
}

// Texts written out in a screen description instead of named by key.
void FarsiIn(const nlohmann::json& node, const std::string& where, std::vector<std::string>& farsi) {
    // Iterating over a json object visits its values, so member names are not checked. The
    // recursion passes the same where down, so a failure names the file and the text but not the
    // place inside it.
    if (node.is_object() || node.is_array()) {
        for (const auto& member : node) FarsiIn(member, where, farsi);
    } else if (node.is_string() && HasArabicScript(node.get<std::string>())) {
        farsi.push_back(where + ": \"" + node.get<std::string>() + "\"");
    }
}

// Collects the distinct numbers in complete {n} marks. "{1} of {0}, {1}!" gives 0 and 1, the
// repeat counting once; "{x} {} {0" gives nothing, since its braces hold no digits or are never
// closed.
std::set<int> Placeholders(const std::string& text) {
    std::set<int> found;
    for (std::size_t i = text.find('{'); i != std::string::npos; i = text.find('{', i + 1)) {
        std::size_t end = i + 1;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        if (end > i + 1 && end < text.size() && text[end] == '}') found.insert(std::stoi(text.substr(i + 1, end - i - 1)));
    }
    return found;
}

Strings::Table CommittedTable() {
    Strings::Table table;
    std::string error;
    // An ASSERT needs a function that returns void, so this one records the failure and goes on.
    // The caller then works with an empty table.
    EXPECT_TRUE(Strings::Parse(ReadAll(kTable), &table, &error)) << error;
    return table;
}

// The table is complete and holds nothing else: every key the code or a
// screen description names has a text, and every text is named somewhere.
TEST(StringTable, EveryKeyUsedHasATextAndEveryTextIsUsed) {
    const Strings::Table table = CommittedTable();
    const SourceScan scan = ScanSources();
    // Fatal, because with no sources read nearly all texts would be reported as unused and hide
    // the real cause.
    ASSERT_GT(scan.files, 50u) << "the game's source was not found under " << kSource;

    // Filled from three places, the code, the screens and the shop, before the table is held
    // against it at the end.
    std::set<std::string> used;
    for (const Use& use : scan.uses) {
        for (const std::string& key : use.keys) {
            used.insert(key);
            // Not fatal, so one run lists the missing keys together with the places that name
            // them.
            EXPECT_TRUE(table.count(key)) << use.where << ": Strings::" << use.call << "(\"" << key
                                          << "\") has no text in content/strings/fa.json";
        }
    }
    // The screens name their texts by key, through their parts' parameters too: the loader
    // expands them and says which keys they name (and refuses a key without a text).
    Strings::Install(table);
    auto screens = ScreenLibrary::FromDirectory(kSource / "content" / "screens");
    for (const std::string& name : screens->Names()) {
        std::string refused;
        EXPECT_TRUE(screens->Description(name, &refused)) << refused;
        for (const std::string& key : screens->TextKeys(name)) used.insert(key);
    }
    // The files are read raw as well, since TextKeys tells which keys a screen names and not which
    // texts are written out in it.
    for (const auto& entry : fs::recursive_directory_iterator(kSource / "content" / "screens")) {
        if (entry.path().extension() != ".json") continue;
        // The last argument turns exceptions off: broken JSON comes back as a discarded value, and
        // the failure can name the file.
        const auto doc = nlohmann::json::parse(ReadAll(entry.path()), nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << entry.path() << " is not valid JSON";
        std::vector<std::string> farsi;
        FarsiIn(doc, fs::relative(entry.path(), kSource).string(), farsi);
        for (const auto& text : farsi) ADD_FAILURE() << text << ": a screen names its texts by key";
    }
    // The shop's catalogue names its products' titles by key.
    const auto shop = nlohmann::json::parse(ReadAll(kSource / "content" / "shop.json"), nullptr, false);
    ASSERT_FALSE(shop.is_discarded()) << "content/shop.json is not valid JSON";
    // shop is const, so operator[] cannot add a missing member. Both entries have to be in the
    // file, each with a title that is a string.
    for (const char* single : {"noAds", "test"}) used.insert(shop[single]["title"].get<std::string>());
    for (const char* list : {"products", "offers"}) {
        for (const auto& product : shop[list]) used.insert(product["title"].get<std::string>());
    }
    // The other direction. A key held in a plain literal outside a Strings call is invisible to
    // UsesIn; wrapping it in Strings::Key makes it count as used.
    for (const auto& [key, text] : table) {
        EXPECT_TRUE(used.count(key)) << "\"" << key << "\" (" << text << ") is used nowhere; a key picked at run "
                                     << "time is written where it is picked as Strings::Key(\"" << key << "\")";
    }
}

// Covers letters typed directly and letters written as escapes, because the tokens carry resolved
// values.
TEST(StringTable, NoFarsiTextIsWrittenInTheGamesCode) {
    for (const auto& literal : ScanSources().farsiLiterals) {
        ADD_FAILURE() << literal << ": on-screen texts come from content/strings/fa.json";
    }
}

// A placeholder without its argument shows "{0}" to the player; an argument
// without its placeholder is a number the player never sees.
TEST(StringTable, FormattedTextsTakeTheirArguments) {
    const Strings::Table table = CommittedTable();
    for (const Use& use : ScanSources().uses) {
        for (const std::string& key : use.keys) {
            auto found = table.find(key);
            // A key without a text is reported by the test above, so it is not reported again
            // here.
            if (found == table.end()) continue;
            const std::set<int> holes = Placeholders(found->second);
            // A Key call matches neither branch: it names a key without showing the text, so
            // placeholders in that text are no fault there.
            if (use.call == "Get") {
                EXPECT_TRUE(holes.empty()) << use.where << ": \"" << key << "\" has placeholders; use Strings::Format";
            } else if (use.call == "Format" && use.arguments >= 0) {
                // The placeholders must be exactly 0 to n - 1, in whatever order the sentence has
                // them. Two arguments fit "{1} of {0}", while "{0} {2}" fails both for lacking 1
                // and for having 2.
                std::set<int> expected;
                for (int n = 0; n < use.arguments; ++n) expected.insert(n);
                EXPECT_EQ(holes, expected) << use.where << ": \"" << key << "\" given " << use.arguments
                                           << " arguments for \"" << found->second << "\"";
            }
        }
    }
}

// Kept as a merge-friendly file: one key a line, in key order.
TEST(StringTable, TheFileHasOneKeyALineInKeyOrder) {
    // Read line by line because the order and the line breaks are lost once the text is parsed
    // into a table.
    std::ifstream in(kTable);
    std::vector<std::string> lines;
    // getline drops the newline, so a newline at the end of the file adds no extra line and the
    // last one is still the brace.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "{");
    EXPECT_EQ(lines.back(), "}");
    std::string previous;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        std::string member = lines[i];
        // With five lines the members are at 1 to 3, and 3 + 2 == 5 marks the last. It keeps its
        // ending as it is, so a comma there makes the parse below fail.
        const bool last = i + 2 == lines.size();
        if (!last) {
            // Has to be fatal, since back() and pop_back() must not be called on an empty string.
            ASSERT_FALSE(member.empty()) << "line " << i + 1;
            EXPECT_EQ(member.back(), ',') << "line " << i + 1;
            member.pop_back();
        }
        // Braces around the line make it an object of its own. Two keys on one line give a size of
        // 2 and a value split over lines does not parse, so both are refused.
        const auto one = nlohmann::json::parse("{" + member + "}", nullptr, false);
        ASSERT_TRUE(!one.is_discarded() && one.size() == 1) << "line " << i + 1 << " is not one key: " << lines[i];
        const std::string key = one.begin().key();
        // The comparison is strict and goes by bytes, so a key repeated on the next line fails
        // too. The empty starting value lets the first real key through.
        EXPECT_LT(previous, key) << "line " << i + 1 << ": \"" << key << "\" is out of order";
        previous = key;
    }
}

// Splits a text at whatever is not Persian script. The zero-width non-joiner stays inside a word,
// so a prefix joined by it remains part of its verb, while one cut off by a space comes out alone,
// where the sets below can match it.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char32_t c : engine::utf8::Decode(text)) {
        const bool part = IsArabicScript(c) || c == 0x200C;
        // The Arabic comma, semicolon and question mark lie inside the script's first range. Left
        // in, they would stick to the word before them and it would no longer match an entry of
        // the sets.
        if (part && c != 0x060C && c != 0x061B && c != 0x061F) {
            engine::utf8::Append(word, c);
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    // A text that ends in a letter has no separator after it to push its last word.
    if (!word.empty()) words.push_back(word);
    return words;
}

// The game's own texts (the ones it quotes word for word stay as they are):
// compounds joined by a zero-width non-joiner, not a space; one name for one
// thing; and the player addressed as «شما» throughout.
TEST(StringTable, OwnTextsJoinCompoundsNameThingsOneWayAndSayShoma) {
    const Strings::Table table = CommittedTable();
    const std::set<std::string> quotedAsTheyStand = {"debug.all_done",
                                                     "dialog.last_level",
                                                     "notification.quests.text",
                                                     "achievement.desc.open_chest",
                                                     "achievement.desc.unlock_background",
                                                     "achievement.name.get_daily_wheel",
                                                     "achievement.name.get_stars",
                                                     "dialog.video_not_watched",
                                                     "dialog.quest_video_not_watched"};
    // Parts of a word that a space cuts off: the verb prefix, the plural, the suffixes.
    const std::set<std::string> detached = {"می", "نمی", "ها", "های", "هایی", "اید", "سازی", "دار", "روزرسانی"};
    // The familiar "you" and its imperatives.
    const std::set<std::string> familiar = {"بزن", "کن", "باش", "ببین", "دستت", "گرفتی", "رویش", "داری"};
    for (const auto& [key, text] : table) {
        if (quotedAsTheyStand.count(key)) continue;
        // Words are compared whole, so a longer word that merely contains a listed part passes.
        for (const std::string& word : Words(text)) {
            EXPECT_FALSE(detached.count(word)) << key << ": \"" << word << "\" is a part of a word, joined by a ZWNJ: "
                                               << text;
            EXPECT_FALSE(familiar.count(word)) << key << ": \"" << word << "\" says «تو»: " << text;
            // «خانه» is the home button and nothing else (the extra deck slot is a «جا»).
            if (word == "خانه") {
                EXPECT_EQ(key, "button.home") << text;
            }
        }
    }
    // A perk has the name its reward gives it, wherever it is named.
    const struct {
        // The text under this key is the perk's name, against which the other three are held.
        const char* reward;
        const char* lessonTitle;
        const char* lessonText;  // opens with the name
        const char* demoLabel;
    } perks[] = {
        {"reward.hint", "tutorial.hint.title", "tutorial.hint.text", "demo.perk.hint"},
        {"reward.shuffle", "tutorial.shuffle.title", "tutorial.shuffle.text", "demo.perk.shuffle"},
        {"reward.undo", "tutorial.undo.title", "tutorial.undo.text", "demo.perk.undo"},
    };
    for (const auto& perk : perks) {
        for (const char* key : {perk.reward, perk.lessonTitle, perk.lessonText, perk.demoLabel}) {
            // Fatal, because table.at below throws for a key that is not there.
            ASSERT_TRUE(table.count(key)) << key;
        }
        const std::string& name = table.at(perk.reward);
        EXPECT_EQ(table.at(perk.lessonTitle), name);
        EXPECT_EQ(table.at(perk.demoLabel), name);
        // Searching backwards from position 0 can match at the start alone, which makes this a
        // prefix test. The added space keeps the name from matching the beginning of a longer
        // word.
        EXPECT_EQ(table.at(perk.lessonText).rfind(name + " ", 0), 0u) << perk.lessonText;
    }
}

// A refusal has to give its reason and leave the caller's table untouched. The accepted table at
// the end marks the other side of the rules.
TEST(StringTable, TheReaderRefusesWhatIsNotAFlatTableOfTexts) {
    struct Case {
        const char* name;
        std::string json;
        const char* fault;  // a fragment of the message
    };
    // Most cases are raw literals to keep the JSON readable. The byte-order mark and the bad UTF-8
    // need \x escapes, which a raw literal would not resolve; D8 opens a two-byte letter, and the
    // quote after it is not a valid second byte.
    const Case cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF{\"a.b\": \"x\"}", "byte-order mark"},
        {"repeated key", R"({"loss.title": "x", "dialog.ok": "y", "loss.title": "z"})", "\"loss.title\" appears twice"},
        {"number", R"({"menu.level": 3})", "\"menu.level\" holds a number"},
        {"null", R"({"menu.level": null})", "\"menu.level\" holds null"},
        {"true", R"({"menu.level": true})", "\"menu.level\" holds true or false"},
        {"list", R"({"menu.level": ["x"]})", "\"menu.level\" holds a list"},
        {"nested", R"({"menu": {"level": "x"}})", "\"menu\" holds an object"},
        {"top-level list", R"(["a"])", "the file is a list"},
        {"top-level text", R"("a")", "a single text"},
        {"upper case", R"({"Loss.Title": "x"})", "\"Loss.Title\" is not a dotted lower-case key"},
        {"empty key", R"({"": "x"})", "\"\" is not a dotted lower-case key"},
        {"double dot", R"({"loss..title": "x"})", "\"loss..title\" is not"},
        {"leading dot", R"({".loss": "x"})", "\".loss\" is not"},
        {"space", R"({"loss title": "x"})", "\"loss title\" is not"},
        {"trailing comma", R"({"a": "x",})", "not valid JSON"},
        {"cut short", R"({"a": "x")", "not valid JSON"},
        {"after the object", R"({"a": "x"} {"b": "y"})", "not valid JSON"},
        {"bad UTF-8", "{\"a\": \"\xD8\"}", "not valid JSON"},
        {"empty file", "", "not valid JSON"},
    };
    for (const Case& c : cases) {
        // Starts with an entry, so a reader that cleared the table or filled it halfway would
        // change the size checked below.
        Strings::Table table = {{"kept", "as it was"}};
        std::string error;
        EXPECT_FALSE(Strings::Parse(c.json, &table, &error)) << c.name;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(table.size(), 1u) << c.name;
    }

    Strings::Table table;
    std::string error;
    ASSERT_TRUE(Strings::Parse(R"({"a.b_2": "\u0628 {0}", "z": ""})", &table, &error)) << error;
    EXPECT_EQ(table, (Strings::Table{{"a.b_2", "\u0628 {0}"}, {"z", ""}}));
}

// Gives each test an empty folder of its own and removes it afterwards. The process id in the name
// keeps test processes that run at the same time out of each other's files.
class StringFileTest : public testsupport::WorldTest {
protected:
    StringFileTest() { fs::create_directories(dir); }
    ~StringFileTest() override { fs::remove_all(dir); }
    // A name may contain a subfolder, which has to exist already, as a stream does not create one.
    // The temporary stream closes at the end of its statement, so the file is complete when the
    // path is returned.
    fs::path Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }
    // Initialised before the constructor's body runs, which creates the folder.
    const fs::path dir = fs::temp_directory_path() / ("doranik-strings-" + std::to_string(::getpid()));
};

TEST_F(StringFileTest, ARefusedFileSaysWhyAndLeavesTheTableAsItWas) {
    // The text that has to survive each refused load below.
    Strings::Install({{"dialog.ok", "before"}});
    const fs::path big = Write("big.json", "{}");
    // Stretches the two-byte file to one byte over the limit without composing its contents in
    // memory.
    fs::resize_file(big, Strings::kLargestFile + 1);
    fs::create_directories(dir / "folder.json");
    const std::pair<fs::path, const char*> cases[] = {
        {dir / "missing.json", "no such file"},
        {dir / "folder.json", "is a directory, not a file"},
        {big, "bytes, above the 4 MB"},
        {Write("twice.json", R"({"dialog.ok": "a", "dialog.ok": "b"})"), "\"dialog.ok\" appears twice"},
    };
    for (const auto& [path, fault] : cases) {
        std::string error;
        EXPECT_FALSE(Strings::LoadFile(path, &error)) << path;
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
        EXPECT_NE(error.find(fault), std::string::npos) << error;
        // The log is not cleared between cases. The fragments differ, so each case looks for its
        // own message.
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, fault)) << path;
        EXPECT_EQ(Strings::Get("dialog.ok"), "before") << path;
    }
    std::string error;
    ASSERT_TRUE(Strings::LoadFile(Write("good.json", R"({"dialog.ok": "after"})"), &error)) << error;
    EXPECT_EQ(Strings::Get("dialog.ok"), "after");
    EXPECT_FALSE(Strings::Has("loss.title"));
}

// The game does not start over a broken string table, as it does not over a broken level.
TEST_F(StringFileTest, TheContentIsRefusedWithTheTablesFault) {
    fs::create_directories(dir / "levels");
    fs::create_directories(dir / "strings");
    // Stays unchanged up to the load that succeeds, so the refusals before it come from the string
    // table.
    Write("levels/main.json", R"({"levels": [{"types": 1, "cells": [[0,1,1],[0,1,2],[0,1,3]]}]})");
    GameRoot root(clock, wallClock);
    std::string error;
    EXPECT_FALSE(root.LoadContent(dir));
    EXPECT_NE(root.contentError().find("no such file"), std::string::npos) << root.contentError();
    // A refused load makes no levels available, although the level file itself could be read.
    EXPECT_EQ(root.levelCount(), 0u);

    Write("strings/fa.json", R"({"loss.title": 1})");
    // Asks the same root again: a refusal does not end its use, and contentError now tells the
    // newer fault.
    EXPECT_FALSE(root.LoadContent(dir));
    EXPECT_NE(root.contentError().find("\"loss.title\" holds a number"), std::string::npos) << root.contentError();

    // The shop's catalogue names its titles from the table, so the good table holds them.
    fs::copy_file(kSource / "content" / "shop.json", dir / "shop.json", fs::copy_options::overwrite_existing);
    Strings::Table good = CommittedTable();
    // Differs from the committed text, so the lookup at the end shows that this folder's file was
    // the one loaded.
    good["loss.title"] = "x";
    nlohmann::json table = nlohmann::json::object();
    for (const auto& [key, text] : good) table[key] = text;
    Write("strings/fa.json", table.dump());
    EXPECT_TRUE(root.LoadContent(dir)) << root.contentError();
    EXPECT_EQ(Strings::Get("loss.title"), "x");
}

TEST_F(StringFileTest, AMissingKeyShowsTheKeyAndIsLoggedOnce) {
    Strings::Install({{"menu.level", "level {0}"}});
    const std::string& first = Strings::Get("no.such_key");
    EXPECT_EQ(first, "no.such_key");
    // Compares addresses: the second lookup has to return the same stored string, and the
    // reference taken first must still be valid.
    EXPECT_EQ(&Strings::Get("no.such_key"), &first);
    EXPECT_EQ(Strings::Format("no.such_key", {"3"}), "no.such_key");
    // Looking a missing key up must not add it to the table.
    EXPECT_FALSE(Strings::Has("no.such_key"));
    EXPECT_TRUE(Strings::Has("menu.level"));
    std::size_t warnings = 0;
    for (const auto& line : log.lines()) warnings += line.text.find("\"no.such_key\"") != std::string::npos;
    // Three lookups, two through Get and one through Format, leave one line in the log.
    EXPECT_EQ(warnings, 1u);
    // A new table may fill the gap; one still missing is told again.
    Strings::Install({});
    Strings::Get("no.such_key");
    warnings = 0;
    for (const auto& line : log.lines()) warnings += line.text.find("\"no.such_key\"") != std::string::npos;
    // Installing a table forgets which keys were already reported. The log still holds the earlier
    // line, so one new warning makes two.
    EXPECT_EQ(warnings, 2u);
}

TEST_F(StringFileTest, FormatFillsThePlaceholdersInOrder) {
    Strings::Install({{"two", "{1} of {0}, {1}!"}, {"braces", "{x} {} {0"}, {"three", "{0}{1}{2}"}});
    EXPECT_EQ(Strings::Format("two", {"5", "3"}), "3 of 5, 3!");
    // An argument is put in as it is, never read for placeholders itself.
    EXPECT_EQ(Strings::Format("two", {"{1}", "a"}), "a of {1}, a!");
    // None of these braces forms a complete numbered placeholder, so the text comes back unchanged
    // and the argument goes unused.
    EXPECT_EQ(Strings::Format("braces", {"a"}), "{x} {} {0");
    // Leaves the warning from the next call as the one the check can find.
    log.Clear();
    // Argument 0 is filled in, while 1 and 2 have none and stay visible. The warning names the
    // first of them.
    EXPECT_EQ(Strings::Format("three", {"a"}), "a{1}{2}");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"three\" has {1} but 1 arguments were given"));
}

}  // namespace
