/*
 * Reads the shop's product file into a ShopCatalogue and refuses anything incomplete or
 * unexpected. LoadFile fetches the text and Parse checks the top level, then sends each product
 * and offer through ReadProduct before applying the rules that span products. Errors travel as
 * strings, where an empty string means success. The result is built in a local catalogue and moved
 * to the caller only at the end, so a failed load leaves the caller's catalogue as it was.
 */
#include "store/ShopCatalogue.hpp"

#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "core/StrictJson.hpp"
#include "engine/ContentFile.hpp"
#include "ui/Strings.hpp"

namespace {

using nlohmann::json;

// Serves as both the permitted and the required set, so a field added here must also be present in
// every product of the file.
const char* const kProductFields[] = {"key",     "title",   "icon",         "noAds", "coins",       "hint",
                                      "undo",    "shuffle", "wheelTickets", "cost",  "mostPopular", "sale"};

// Accepts 1 to 64 characters of lower-case letters, digits, underscore and dot; "coins_500"
// passes, "Coins500" does not.
bool ValidKey(const std::string& key) {
    if (key.empty() || key.size() > 64) return false;
    for (char c : key) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.')) return false;
    }
    return true;
}

// Fills out from one JSON object and returns the first error, prefixed with where, as in:
// products[2]: missing "cost". On an error out may already be partly filled, so the caller has to
// discard it.
std::string ReadProduct(const json& node, const std::string& where, bool offer, IAP& out) {
    if (!node.is_object()) return where + ": a product is an object";
    std::set<std::string> allowed(std::begin(kProductFields), std::end(kProductFields));
    // Only offers may carry these two fields, and they must. Their values are checked in Parse.
    if (offer) {
        allowed.insert("special");
        allowed.insert("availableSeconds");
    }
    for (auto it = node.begin(); it != node.end(); ++it) {
        if (!allowed.count(it.key())) return where + ": unknown field \"" + it.key() + "\"";
    }
    // Once this loop has passed, each listed field exists, which the node[field] lookups below
    // rely on: indexing a const json with an absent key is undefined.
    for (const std::string& field : allowed) {
        if (!node.contains(field)) return where + ": missing \"" + field + "\"";
    }
    auto text = [&](const char* field, std::string& to) -> std::string {
        if (!node[field].is_string()) return where + ": \"" + field + "\" must be a text";
        to = node[field].get<std::string>();
        return "";
    };
    auto whole = [&](const char* field, int min, int& to) -> std::string {
        const json& v = node[field];
        // The type test comes first, so 5.0 is refused as well as text. The upper limit fits an
        // int, so the conversion below loses nothing.
        if (!v.is_number_integer() || v.get<long long>() < min || v.get<long long>() > 100000000) {
            return where + ": \"" + field + "\" must be a whole number from " + std::to_string(min);
        }
        to = v.get<int>();
        return "";
    };
    auto flag = [&](const char* field, bool& to) -> std::string {
        if (!node[field].is_boolean()) return where + ": \"" + field + "\" must be true or false";
        to = node[field].get<bool>();
        return "";
    };
    // All the readers run, in the listed order, while the list is being built; the loop then
    // returns the first error. A cost of 0 is refused, while the amounts may be 0.
    for (std::string error : {text("key", out.Key), text("title", out.Title), text("icon", out.Icone),
                              flag("noAds", out.IsNoAds), whole("coins", 0, out.CoinAmount),
                              whole("hint", 0, out.HintAmount), whole("undo", 0, out.RotateAmount),
                              whole("shuffle", 0, out.ZoomAmount), whole("wheelTickets", 0, out.WheelTicketAmount),
                              whole("cost", 1, out.Cost), flag("mostPopular", out.MostPopular)}) {
        if (!error.empty()) return error;
    }
    if (!ValidKey(out.Key)) return where + ": \"" + out.Key + "\" is not a product identifier";
    if (!Strings::IsValidKey(out.Title)) return where + ": the title \"" + out.Title + "\" is not a string key";
    // The lookup is made only when a string table is installed, so a catalogue can also be parsed
    // without one.
    if (!Strings::Installed().empty() && !Strings::Has(out.Title)) {
        return where + ": the title \"" + out.Title + "\" has no text in the string table";
    }
    const json& sale = node["sale"];
    // Below 100, so a discount never reaches the full price.
    if (!sale.is_number() || !std::isfinite(sale.get<double>()) || sale.get<double>() < 0 || sale.get<double>() >= 100) {
        return where + ": \"sale\" must be a percent from 0 up to, not including, 100";
    }
    out.SalePrecent = sale.get<float>();
    return "";
}

}  // namespace

std::string ShopCatalogue::Parse(std::string_view text, ShopCatalogue* out) {
    std::string jsonError;
    const auto parsedDoc = ParseStrictJson(text, jsonError);
    if (!parsedDoc) return jsonError;
    const json& doc = *parsedDoc;
    if (!doc.is_object()) return "not a JSON object";
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& k = it.key();
        if (k != "noAds" && k != "test" && k != "products" && k != "offers") return "unknown field \"" + k + "\"";
    }
    for (const char* field : {"noAds", "test", "products", "offers"}) {
        if (!doc.contains(field)) return std::string("missing \"") + field + "\"";
    }
    ShopCatalogue parsed;
    // Shared by all four sections, so an offer cannot reuse the identifier of a normal product
    // either.
    std::set<std::string> keys;
    auto unique = [&](const IAP& iap, const std::string& where) -> std::string {
        if (!keys.insert(iap.Key).second) return where + ": the identifier \"" + iap.Key + "\" is used twice";
        return "";
    };
    // Both single products are read by the same steps; the field name doubles as the place named
    // in errors.
    for (const auto& [field, target] : {std::pair<const char*, IAP*>{"noAds", &parsed.NoAds}, {"test", &parsed.TestIap}}) {
        if (auto e = ReadProduct(doc[field], field, false, *target); !e.empty()) return e;
        if (auto e = unique(*target, field); !e.empty()) return e;
    }
    if (!parsed.NoAds.IsNoAds) return "noAds: the no-ads product must have \"noAds\" true";
    // An empty product list is an error, whereas a missing offer is caught by the count at the
    // end.
    if (!doc["products"].is_array() || doc["products"].empty()) return "\"products\" must be a list of products";
    for (std::size_t i = 0; i < doc["products"].size(); ++i) {
        auto iap = std::make_shared<IAP>();
        const std::string where = "products[" + std::to_string(i) + "]";
        if (auto e = ReadProduct(doc["products"][i], where, false, *iap); !e.empty()) return e;
        if (auto e = unique(*iap, where); !e.empty()) return e;
        if (iap->IsNoAds) return where + ": only the noAds product removes ads";
        parsed.Products.push_back(iap);
    }
    if (!doc["offers"].is_array()) return "\"offers\" must be a list of offers";
    std::set<SpecialType> kinds;
    for (std::size_t i = 0; i < doc["offers"].size(); ++i) {
        auto offer = std::make_shared<SpeciallOfferIAP>();
        const std::string where = "offers[" + std::to_string(i) + "]";
        const json& node = doc["offers"][i];
        if (auto e = ReadProduct(node, where, true, *offer); !e.empty()) return e;
        if (auto e = unique(*offer, where); !e.empty()) return e;
        const json& special = node["special"];
        // A value that is not a text becomes empty and ends in the same error as an unknown name.
        const std::string kind = special.is_string() ? special.get<std::string>() : "";
        if (kind == "Starter") offer->TypeOfSpecial = SpecialType::Starter;
        else if (kind == "BestOffer") offer->TypeOfSpecial = SpecialType::BestOffer;
        else if (kind == "WheelTicket") offer->TypeOfSpecial = SpecialType::WheelTicket;
        else return where + ": \"special\" must be Starter, BestOffer or WheelTicket";
        // insert reports false for a kind already seen. Together with the size check after the
        // loop, this leaves exactly one offer of each kind.
        if (!kinds.insert(offer->TypeOfSpecial).second) return where + ": a second " + kind + " offer";
        const json& seconds = node["availableSeconds"];
        if (!seconds.is_number_integer() || seconds.get<long long>() < 60 || seconds.get<long long>() > 31536000) {
            return where + ": \"availableSeconds\" must be a whole number of seconds from 60 to a year";
        }
        offer->AvailableTime = seconds.get<int>();
        parsed.Offers.push_back(offer);
    }
    // Duplicates were refused above, so a size other than 3 means a kind is absent: Starter and
    // BestOffer alone give 2.
    if (kinds.size() != 3) return "offers: one offer of each kind Starter, BestOffer and WheelTicket is needed";
    *out = std::move(parsed);
    return "";
}

// A read error is returned as it comes, while a parse error gets the path put in front. In both
// cases out is untouched.
std::string ShopCatalogue::LoadFile(const std::filesystem::path& path, ShopCatalogue* out) {
    const engine::ContentFile file = engine::ReadContentFile(path, 1u << 20);
    if (!file.ok()) return file.error;
    const std::string error = Parse(file.text, out);
    return error.empty() ? "" : path.string() + ": " + error;
}
